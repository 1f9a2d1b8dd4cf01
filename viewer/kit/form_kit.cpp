/*
 * Builds forms and controls from twips, fits their texts and keeps windows drawn during long work.
 * SetUpFormLook registers the face that FormFont names, so it comes before texts are measured.
 * ShowPath fits a path through FitPathText, where mostThatFit tries the shortened texts of
 * withoutMiddle and measures each with TextWidth. ShowPainted, LetWindowsPaint and WorkAside each
 * run events by hand: LetWindowsPaint holds timers back, WorkAside lets them go on.
 */
#include "kit/form_kit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <future>

#include "kit/seams.h"
#include "kit/text.h"

namespace {
// The face's files as Debian installs them: Liberation 2 first, then Liberation 1.
constexpr const char *kFontFolders[] = {"/usr/share/fonts/truetype/liberation2/",
                                        "/usr/share/fonts/truetype/liberation/"};
constexpr const char *kFontFiles[] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"};
const QString kFontFamily = QStringLiteral("Liberation Sans");

// Registers the regular and bold files of the first folder that has them; false when none has.
bool loadFontFiles() {
    // A folder counts only when both files register. Once the regular file fails, the bold one is
    // skipped and the next folder is tried.
    for (const char *folder : kFontFolders) {
        bool loaded = true;
        for (const char *file : kFontFiles) {
            const QString path = QString::fromLatin1(folder) + QString::fromLatin1(file);
            loaded = loaded && QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0;
        }
        if (loaded) return true;
    }
    return false;
}
}  // namespace

QFont FormFont(bool bold) {
    QFont f(kFontFamily);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(kFormFontPixels);
    f.setHintingPreference(QFont::PreferVerticalHinting);
    f.setBold(bold);
    return f;
}

bool SetUpFormLook() {
    const bool loaded = loadFontFiles();
    if (!loaded) {
        std::fprintf(stderr,
                     "tellarc: the form font Liberation Sans was not found in %s or %s (Debian package "
                     "fonts-liberation2): windows are drawn in the nearest face, and some texts may not fit\n",
                     kFontFolders[0], kFontFolders[1]);
    }
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    QApplication::setFont(FormFont());
    return loaded;
}

int TextWidth(const QFont &font, const QString &text) {
    // The 0.01 keeps a trace of rounding from costing a whole pixel: 42.005 gives 42, while 42.3
    // gives 43.
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text) - 0.01));
}

namespace {
const QString kEllipsis = QStringLiteral("...");

// Part with its middle left out: the first and the last of Keep of its characters around "...", never
// half a character that takes two.
QString withoutMiddle(const QString &part, qsizetype keep) {
    // An odd character goes to the head: keep 5 gives head 3 and tail 2, so "abcdefgh" becomes
    // "abc...gh".
    qsizetype head = (keep + 1) / 2, tail = keep / 2;
    if (head > 0 && part.at(head - 1).isHighSurrogate()) --head;
    if (tail > 0 && part.at(part.size() - tail).isLowSurrogate()) --tail;
    return part.left(head) + kEllipsis + part.right(tail);
}

// The most characters, up to Most, that build(n) may keep and still fit Room; -1 when none fits.
qsizetype mostThatFit(const QFont &font, qsizetype most, int room, const std::function<QString(qsizetype)> &build) {
    if (TextWidth(font, build(0)) > room) return -1;
    // Halves the range between fits, known to fit, and over, taken as too long; this needs texts
    // that widen with n. With most 10 and 6 the longest that fits, mid runs 5, 8, 6, 7 and the
    // answer is 6.
    qsizetype fits = 0, over = most + 1;
    while (over - fits > 1) {
        const qsizetype mid = fits + (over - fits) / 2;
        if (TextWidth(font, build(mid)) <= room)
            fits = mid;
        else
            over = mid;
    }
    return fits;
}
}  // namespace

QString FitPathText(const QFont &font, const QString &Lead, const QString &Path, const QString &Tail, int Room) {
    const QString whole = Lead + Path + Tail;
    if (TextWidth(font, whole) <= Room) return whole;
    // Without a slash this is -1, so folders comes out empty and the whole path counts as the
    // name; otherwise folders keeps its closing slash.
    const qsizetype slash = Path.lastIndexOf(QLatin1Char('/'));
    const QString folders = Path.left(slash + 1), name = Path.mid(slash + 1);
    if (!folders.isEmpty()) {
        const auto inFolders = [&](qsizetype keep) { return Lead + withoutMiddle(folders, keep) + name + Tail; };
        // At most size() - 1 is kept, since dots added to the full folders would only widen a text
        // that is already too wide.
        const qsizetype keep = mostThatFit(font, folders.size() - 1, Room, inFolders);
        if (keep >= 0) return inFolders(keep);
    }
    const auto inName = [&](qsizetype keep) { return Lead + withoutMiddle(name, keep) + Tail; };
    // The folders are gone altogether here. An answer of -1 is raised to 0, so the name shrinks to
    // "..." at the least, even where that is still wider than Room.
    return inName(std::max<qsizetype>(mostThatFit(font, name.size() - 1, Room, inName), 0));
}

void ShowPath(QLabel *label, const QString &Caption, const std::string &Path) {
    const QString whole = PathToQ(Path);
    // The fit is reckoned once, from the label's present width and font, so set both before the
    // call; a later resize does not fit the path again.
    const int room = label->contentsRect().width() - 2 * label->margin();
    label->setTextFormat(Qt::PlainText);
    label->setText(whole.isEmpty() ? Caption : FitPathText(label->font(), Caption, whole, QString(), room));
    label->setToolTip(whole);
    label->setAccessibleName(Caption + whole);
    label->setAccessibleDescription(whole);
}

void PlaceTwips(QWidget *control, int x, int y, int w, int h) {
    // Each value is cut to whole pixels by itself, so edges can differ by one: x 100 and w 100 end
    // at 6 + 6 = 12, though 200 twips are 13 pixels.
    control->setGeometry(Twips(x), Twips(y), Twips(w), Twips(h));
}

void SetFixedSizeTwips(QWidget *widget, int w, int h) { widget->setFixedSize(Twips(w), Twips(h)); }

void SetUpForm(QWidget *form, const FormSpec &spec) {
    form->setObjectName(spec.name);
    if (!spec.caption.isEmpty()) form->setWindowTitle(spec.caption);
    // Qt hides a visible window when its flags change, so the set-up belongs before show().
    if (spec.flags) form->setWindowFlags(spec.flags);
    if (spec.unloadOnClose) form->setAttribute(Qt::WA_DeleteOnClose, true);
    if (spec.widthTw > 0 && spec.heightTw > 0) {
        if (spec.resizable)
            form->resize(Twips(spec.widthTw), Twips(spec.heightTw));
        else
            SetFixedSizeTwips(form, spec.widthTw, spec.heightTw);
    }
    // Comes last because the place is reckoned from the size set above.
    if (spec.centred) CentreOnScreen(form);
}

void ShowInFront(QWidget *w) {
    w->show();
    w->raise();
    w->activateWindow();
}

void CentreOnScreen(QWidget *w) {
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect s = screen->geometry();
    // The frame counts only once the window is visible; before that its bare size is used. A
    // window 360 wide on a screen 1920 wide goes to (1920 - 360) / 2 = 780.
    const QSize size = w->frameGeometry().size().isValid() && w->isVisible() ? w->frameGeometry().size() : w->size();
    w->move(s.x() + (s.width() - size.width()) / 2, s.y() + (s.height() - size.height()) / 2);
}

QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &caption, int x, int y, int w, int h) {
    auto *l = new QLabel(caption, parent);
    l->setObjectName(name);
    PlaceTwips(l, x, y, w, h);
    return l;
}

QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, int x, int y, int w, int h) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    PlaceTwips(b, x, y, w, h);
    return b;
}

QPushButton *MakeTipButton(QWidget *parent, const QString &name, const QString &caption, const QString &tip, int x,
                           int y, int w, int h) {
    QPushButton *b = MakeButton(parent, name, caption, x, y, w, h);
    if (!tip.isEmpty()) b->setToolTip(tip);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

Panel3D *MakePanel(QWidget *parent, const QString &name, int x, int y, int w, int h) {
    auto *p = new Panel3D(parent);
    p->setObjectName(name);
    PlaceTwips(p, x, y, w, h);
    return p;
}

FormTextBox::FormTextBox(QWidget *parent) : QLineEdit(parent) {}

FormTextBox::FormTextBox(QWidget *parent, const QString &name, int x, int y, int w, int h) : QLineEdit(parent) {
    setObjectName(name);
    PlaceTwips(this, x, y, w, h);
}

void FormTextBox::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    // After the mouse press that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, [this] {
        // The focus may have moved on before the timer fires, and then nothing is selected.
        if (hasFocus()) selectAll();
    });
}

namespace {
// Goes by the exact caption, ampersand included: a button captioned otherwise lets the check run.
bool isCancelButton(const QWidget *w) {
    const auto *b = qobject_cast<const QPushButton *>(w);
    return b && b->text() == QStringLiteral("&Cancel");
}
}  // namespace

void FormTextBox::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    if (!check_ || checking_) return;
    // Qt names the control that gets the focus before this box hears that it lost it.
    QWidget *next = QApplication::focusWidget();
    // The focus has left the program (next is null), gone to another window or reached Cancel: the
    // value stays unchecked.
    if (!next || next->window() != window() || isCancelButton(next)) return;
    const std::optional<std::string> message = check_(text());
    if (!message) return;
    // Stays set until the focus is back, so that a focus loss while the message stands does not
    // run the check again.
    checking_ = true;
    Beep();
    ShowMessageBox(*message, 48, "TELLARC");
    setFocus(Qt::OtherFocusReason);
    checking_ = false;
}

BusyPointer::BusyPointer() {
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        active_ = true;
    }
}

BusyPointer::~BusyPointer() { Release(); }

void BusyPointer::Release() {
    // Qt stacks override cursors. The flag lets each object take off only its own, once, even when
    // Release() comes before the destructor.
    if (active_) {
        QGuiApplication::restoreOverrideCursor();
        active_ = false;
    }
}

void LetWindowsPaint() {
    static bool running = false;
    if (running || !QCoreApplication::instance()) return;
    running = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    running = false;
}

void ShowPainted(QWidget *w) {
    w->show();
    // The window system draws a window only once it has put it on the screen (exposed it).
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        LetWindowsPaint();
        const QWindow *handle = w->windowHandle();
        // A widget without a native window of its own has no handle and ends the wait at once; the
        // time limit covers a window that is never exposed.
        if (!handle || handle->isExposed() || waited.elapsed() >= kShowPaintedLimitMs) break;
        QThread::msleep(2);
    }
    w->repaint();
}

void WorkAside(const std::function<void()> &work) {
    BusyPointer busy;
    // launch::async forces a thread. A deferred task would never report ready, and the loop below
    // would not end.
    auto done = std::async(std::launch::async, work);
    do {
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready);
    // Raises the work's exception here, after the loop; the busy pointer is taken off on that way
    // out too.
    done.get();
}
