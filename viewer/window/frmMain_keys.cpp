// frmMain: the keyboard's way to the buttons and the menus. A button's access key acts on one press,
// also where a menu title shares its letter ("&Halt" and "&Help"): Qt takes a letter that two controls
// of a window share as ambiguous, and then only moves the focus to the button, or hands every second
// press to the menu bar. F10 opens the first menu that can open; the arrow keys lead on to the others.
#include <QKeySequence>
#include <QMenuBar>
#include <QShortcut>
#include <QShortcutEvent>

#include "window/frmMain.h"

std::array<QPushButton *, 7> frmMain::buttons() const {
    return {cmdClear, cmdConfig, cmdTransmit, cmdTrig, cmdHalt, cmdDefault, cmdSelectAll};
}

QPushButton *frmMain::buttonWithAccessKey(const QKeySequence &key) const {
    QPushButton *found = nullptr;
    for (QPushButton *b : buttons()) {
        if (!b->isVisible() || !b->isEnabled() || QKeySequence::mnemonic(b->text()) != key) continue;
        if (found) return nullptr;  // two buttons share the letter: presses move between them
        found = b;
    }
    return found;
}

void frmMain::buildAccessKeys() {
    for (QPushButton *b : buttons()) b->installEventFilter(this);
    menuBar()->installEventFilter(this);
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        for (QAction *title : menuBar()->actions()) {
            if (!title->isVisible() || !title->isEnabled()) continue;
            menuBar()->setActiveAction(title);
            return;
        }
    });
}

bool frmMain::eventFilter(QObject *watched, QEvent *event) {
    // An access key that a button shares with a menu title reaches the button or the menu bar as an
    // ambiguous shortcut; either way it presses the button. A disabled button leaves its letter to the
    // menu.
    if (event->type() == QEvent::Shortcut) {
        const auto *shortcut = static_cast<QShortcutEvent *>(event);
        if (QPushButton *b = shortcut->isAmbiguous() ? buttonWithAccessKey(shortcut->key()) : nullptr) {
            b->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
