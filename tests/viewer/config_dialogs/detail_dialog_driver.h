// Drives a channel detail dialog as the user does: clicks its button in the device dialog, acts on the
// modal dialog that opens, and closes it when the action left it open (so a failed check cannot leave
// the test waiting on it).
#ifndef TELLARC_TESTS_CONFIG_DIALOGS_DETAIL_DIALOG_DRIVER_H
#define TELLARC_TESTS_CONFIG_DIALOGS_DETAIL_DIALOG_DRIVER_H

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "config_dialogs/detail_dialog.h"

// False when the button is disabled or what opened is not a Dialog.
template <class Dialog>
bool DriveDetail(QPushButton *button, const std::function<void(Dialog &)> &act) {
    if (!button->isEnabled()) return false;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto *open = qobject_cast<DetailDialog *>(QApplication::activeModalWidget());
        if (auto *d = qobject_cast<Dialog *>(open)) {
            opened = true;
            act(*d);
        }
        if (open && open->isVisible()) open->reject();
    });
    button->click();
    return opened;
}

#endif
