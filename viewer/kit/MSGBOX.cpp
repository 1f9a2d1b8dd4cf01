#include "kit/MSGBOX.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <vector>

#include "kit/runtime_error.h"
#include "kit/seams.h"

int16_t Msg_Box(const MessageText &Text, int16_t Flags, std::string Caption) {
    return TrapResult<int16_t>("MSGBOX/Msg_Box", [&]() -> int16_t {
        const int flags = (static_cast<int>(Flags) & 0xFFFF) | mb::TaskModal | mb::SystemModal;
        return static_cast<int16_t>(ShowMessageBox(Text, flags, Caption));
    });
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
