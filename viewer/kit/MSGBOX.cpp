#include "kit/MSGBOX.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"

int16_t Msg_Box(const MessageText &Text, int16_t Flags, std::string Caption) {
    return TrapResult<int16_t>("MSGBOX/Msg_Box", [&]() -> int16_t {
        const int flags = (static_cast<int>(Flags) & 0xFFFF) | mb::TaskModal | mb::SystemModal;
        return static_cast<int16_t>(ShowMessageBox(Text, flags, Caption));
    });
}

namespace {
// The widest line a box's text may take: what a message box allows a wrapped line on the screen it
// stands on (half the screen, at most 500 pixels).
int lineRoom() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int width = screen ? screen->availableGeometry().width() : 1024;
    return std::min(width / 2, 500);
}
}  // namespace

void SetMessageBoxText(QMessageBox &box, const QString &text) {
    const int room = lineRoom();
    QStringList lines = text.split(QLatin1Char('\n'));
    bool shortened = false;
    for (QString &line : lines) {
        QStringList words = line.split(QLatin1Char(' '));
        for (QString &word : words) {
            if (TextWidth(box.font(), word) <= room) continue;
            word = FitPathText(box.font(), QString(), word, QString(), room);
            shortened = true;
        }
        line = words.join(QLatin1Char(' '));
    }
    box.setText(lines.join(QLatin1Char('\n')));
    if (shortened) box.setDetailedText(text);
}

void Unload_Msg_Box() {
    Trap("MSGBOX/Unload_Msg_Box", [] {
        std::vector<QPointer<QWidget>> found;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle().toUpper() == QLatin1String("TELLARC")) found.emplace_back(w);
        }
        for (const auto &w : found) {
            if (!w) continue;
            if (auto *dlg = qobject_cast<QDialog *>(w.data()))
                dlg->done(QDialog::Rejected);  // a box waiting in its own loop returns from it
            else
                w->close();
        }
    });
}
