// The device configuration dialog opened offscreen as the Config menu opens it, with helpers that act
// as the user does: pick a list entry, click, type into a box and leave it.
#ifndef TELLARC_TESTS_CONFIG_DIALOGS_DEVICE_DIALOG_FIXTURE_H
#define TELLARC_TESTS_CONFIG_DIALOGS_DEVICE_DIALOG_FIXTURE_H

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config_dialogs/confqep.h"
#include "config_dialogs/frmConfigQEP.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"
#include "test_support.h"

// What the user does in the dialog.
// The user picks list position `position` (an enabled list only, as with the mouse).
inline void Pick(QComboBox *list, int position) {
    if (!list->isEnabled()) return;
    list->setCurrentIndex(position);
    emit list->activated(position);
}
// The user picks the entry whose item data is `code`.
inline void PickCode(QComboBox *list, int code) { Pick(list, list->findData(code)); }
inline void PickChannel(frmConfigQEP &f, int channelNumber) { Pick(f.cboChannel, channelNumber - 1); }
// The user types `text` into a box and moves the focus to `next` (the window must be active).
inline void Type(FormTextBox *box, const std::string &text, QWidget *next) {
    box->setFocus();
    box->setText(QString::fromLatin1(text.c_str()));
    next->setFocus();
}
// Shows the dialog and makes it the active window, so that the focus moves as the user moves it.
inline void Activate(QWidget *w) {
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}
// The item data of every entry of a list, in order.
inline std::vector<int> Codes(const QComboBox *list) {
    std::vector<int> codes;
    for (int i = 0; i < list->count(); ++i) codes.push_back(list->itemData(i).toInt());
    return codes;
}
inline std::vector<std::string> Texts(const QComboBox *list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i) texts.push_back(list->itemText(i).toStdString());
    return texts;
}

// Clicks `button` and, once the modal dialog of type D it opens is up and active, runs `act` in it.
// Answers whether that dialog came up; any other modal window is closed, and so is the dialog when
// `act` left it open (a refused OK cannot leave the test waiting on it).
template <typename D>
bool InModalDialog(QAbstractButton *button, const std::function<void(D &)> &act) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *d = qobject_cast<D *>(w)) {
            seen = true;
            Activate(d);
            act(*d);
            if (d->isVisible()) d->reject();
        } else if (w) {
            w->close();
        }
    });
    button->click();
    QApplication::processEvents();
    return seen;
}

// The lines of a text file (CR LF or LF), without their ends.
inline std::vector<std::string> FileLines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

// Selects the device at `address` alone on the main window.
inline void SelectOnly(int address) {
    std::fill(std::begin(g_QepSelected), std::end(g_QepSelected), int16_t {0});
    g_QepSelected[address - 1] = 1;
    g_SelectedCount = 1;
}

class DeviceDialogTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        g_TxConfigReminder = 1;
    }
    void TearDown() override {
        if (dlg) {
            dlg->setAttribute(Qt::WA_DeleteOnClose, false);
            delete dlg.data();
        }
        ViewerTest::TearDown();
    }

    // Device index qep as found on the network: its 12-character status text.
    static void Connect(int qep, const std::string &ident) { g_QepTable[qep].Ident = ident; }
    // The status text of a device of a type that can set both the scan period and the integration time.
    static std::string Ident(const std::string &code) { return code + "CA  F V1.0"; }
    // Master record of device index qep: the defaults of a type, channels in their default modes (or
    // skipped), armed.
    static QepConfigRec &Configure(int qep, int16_t type, int16_t modes = 1) {
        default_QEP_config(g_QepConfig[qep], type, modes);
        g_QepConfig[qep].ArmOn = 1;  // as a configured device is armed: opening then changes nothing
        return g_QepConfig[qep];
    }
    // Opens the dialog for device index qep (99: none chosen) and shows it.
    frmConfigQEP &Open(int qep) {
        g_CurQep = static_cast<int16_t>(qep);
        dlg = new frmConfigQEP;
        dlg->Form_Load();
        Activate(dlg);
        return *dlg;
    }
    frmConfigQEP &D() { return *dlg; }
    static QepConfigRec &Edit() { return g_QepConfigEdit[g_CurQep]; }

    std::string LastBox() const { return boxes.empty() ? std::string() : boxes.back().text; }

    QPointer<frmConfigQEP> dlg;
};

#endif
