/*
 * Routes the program's dealings with the user, the clocks and the desktop through replaceable
 * functions. Each contact point has one handler variable, shared by the whole process: a setter
 * stores it, and the matching call uses it when it is set and otherwise does the real thing
 * through Qt or the system. The handler is looked up at each call, so a replacement takes effect
 * from the next call on. Ending the program differs in that control never comes back to the
 * caller, even when a replacement handler returns.
 */
#include "kit/seams.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "kit/MSGBOX.h"
#include "kit/runtime_error.h"
#include "kit/text.h"
#include "shared/numbers.h"

namespace {
MessageBoxHandler g_messageBoxHandler;
FileDialogHandler g_fileDialogHandler;
std::function<void()> g_beepHandler;
std::function<uint32_t()> g_tickHandler;
std::function<QDateTime()> g_clockHandler;
std::function<bool(const QString &)> g_textViewerHandler;
std::function<void(int)> g_programEndHandler;

// Splits the flags by mask into independent choices. With 291 (3 + 32 + 256), the low four bits
// give 3, Yes, No and Cancel; the next four give 32, the question icon; the 0xF00 bits give 256,
// the second button as default, here No.
int defaultMessageBox(const MessageBoxRequest &r) {
    QMessageBox box;
    box.setWindowTitle(ToQ(r.caption));
    // The texts carry CR LF / LF line breaks; a label needs only the LF.
    QString text = r.shown;
    text.remove(QLatin1Char('\r'));
    // Plain text keeps Qt from guessing at rich text: a file name or message holding "<" or "&"
    // appears as written.
    box.setTextFormat(Qt::PlainText);
    SetMessageBoxText(box, text);
    switch (r.flags & mb::IconMask) {
    case mb::Critical: box.setIcon(QMessageBox::Critical); break;
    case mb::Question: box.setIcon(QMessageBox::Question); break;
    case mb::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case mb::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct Btn {
        QMessageBox::StandardButton button;
        int id;
    };
    // Pairs each Qt button with the code the caller gets back. The order matters: the
    // default-button flags count positions in this list, while Qt arranges the buttons on screen
    // by its own rules.
    std::vector<Btn> buttons;
    switch (r.flags & mb::ButtonMask) {
    case mb::OKCancel: buttons = {{QMessageBox::Ok, mb::IdOK}, {QMessageBox::Cancel, mb::IdCancel}}; break;
    case mb::AbortRetryIgnore:
        buttons = {
            {QMessageBox::Abort, mb::IdAbort}, {QMessageBox::Retry, mb::IdRetry}, {QMessageBox::Ignore, mb::IdIgnore}};
        break;
    case mb::YesNoCancel:
        buttons = {{QMessageBox::Yes, mb::IdYes}, {QMessageBox::No, mb::IdNo}, {QMessageBox::Cancel, mb::IdCancel}};
        break;
    case mb::YesNo: buttons = {{QMessageBox::Yes, mb::IdYes}, {QMessageBox::No, mb::IdNo}}; break;
    case mb::RetryCancel: buttons = {{QMessageBox::Retry, mb::IdRetry}, {QMessageBox::Cancel, mb::IdCancel}}; break;
    default: buttons = {{QMessageBox::Ok, mb::IdOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const auto &b : buttons) set |= b.button;
    box.setStandardButtons(set);
    std::size_t def = 0;
    if ((r.flags & mb::DefaultMask) == mb::DefaultButton2) def = 1;
    if ((r.flags & mb::DefaultMask) == mb::DefaultButton3) def = 2;
    // A position past the end is ignored: an OK-only box asked for its second button as default
    // leaves the choice to Qt.
    if (def < buttons.size()) box.setDefaultButton(buttons[def].button);
    if (r.flags & (mb::TaskModal | mb::SystemModal)) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    auto *clicked = box.clickedButton();
    for (const auto &b : buttons) {
        if (clicked == box.button(b.button)) return b.id;
    }
    // Closed without a button (Escape or the window's close box): Cancel where there is one.
    for (const auto &b : buttons) {
        if (b.id == mb::IdCancel) return mb::IdCancel;
    }
    // Without a Cancel button, a lone button's code is answered, so an OK box gives IdOK. A box
    // with several buttons, such as Yes and No, gives IdCancel though it offers no such button, so
    // callers should not take every answer but Yes for No.
    return buttons.size() == 1 ? buttons.front().id : mb::IdCancel;
}

// "Config Files (*.CFG)|*.CFG|All Files (*.*)|*.*" becomes "Config Files (*.CFG);;All Files (*)".
QString qtFilter(const QString &filter) {
    // Reads the parts in pairs, description then patterns; a last part without a partner is
    // dropped, and an empty filter gives an empty string. "Logs|*.LOG;*.TXT" becomes "Logs (*.LOG
    // *.TXT)", as Qt separates patterns by spaces. "*.*" is turned into "*" because Qt would match
    // only names with a dot.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QLatin1String("*.*"), QLatin1String("*"));
        out << parts[i] + QLatin1String(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QLatin1String(";;"));
}

std::optional<QString> defaultFileDialog(const FileDialogRequest &r) {
    QFileDialog dlg(nullptr, r.title, r.initialDir, qtFilter(r.filter));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!r.defaultExt.isEmpty()) dlg.setDefaultSuffix(r.defaultExt);
    if (!r.fileName.isEmpty()) dlg.selectFile(r.fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().front();
}
}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) { g_messageBoxHandler = std::move(handler); }

int ShowMessageBox(const MessageText &text, int flags, const std::string &caption) {
    const MessageBoxRequest r {text.Bytes(), caption, flags, text.Shown()};
    return g_messageBoxHandler ? g_messageBoxHandler(r) : defaultMessageBox(r);
}

void SetFileDialogHandler(FileDialogHandler handler) { g_fileDialogHandler = std::move(handler); }

std::optional<QString> ShowFileDialog(const FileDialogRequest &request) {
    return g_fileDialogHandler ? g_fileDialogHandler(request) : defaultFileDialog(request);
}

void SetBeepHandler(std::function<void()> handler) { g_beepHandler = std::move(handler); }

void Beep() {
    if (g_beepHandler)
        g_beepHandler();
    else
        QApplication::beep();
}

void SetTickCountHandler(std::function<uint32_t()> handler) { g_tickHandler = std::move(handler); }

uint32_t GetTickCount() {
    if (g_tickHandler) return g_tickHandler();
    // The steady clock is used because changes to the wall clock do not move it, so measured
    // intervals stay right.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // Keeps the low 32 bits, so the count wraps to 0 after 4294967295, about every 49.7 days.
    // Unsigned subtraction still works across the wrap: from 4294967290 to 10 gives 16.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void SetClockHandler(std::function<QDateTime()> handler) { g_clockHandler = std::move(handler); }

QDateTime Now() { return g_clockHandler ? g_clockHandler() : QDateTime::currentDateTime(); }

void SetTextViewerHandler(std::function<bool(const QString &)> handler) { g_textViewerHandler = std::move(handler); }

bool StartTextViewer(const QString &path) {
    if (g_textViewerHandler) return g_textViewerHandler(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetProgramEndHandler(std::function<void(int)> handler) { g_programEndHandler = std::move(handler); }

void EndProgram(int status) {
    if (g_programEndHandler) {
        g_programEndHandler(status);
        throw ProgramEnded {status};  // a replacement that returns still ends the caller's work
    }
    // _exit does not flush the stdio buffers, so output still waiting in them would be lost
    // without this.
    std::fflush(nullptr);
    // At once: no further event runs, no destructor of a window asks anything.
    _exit(status);
}
