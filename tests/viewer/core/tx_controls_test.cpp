// The buttons that transmit, configure and clear device errors, the Operate menu and the Tx Command
// dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "core/TELLARC.h"
#include "core/TX.h"
#include "core/startup.h"
#include "kit/text.h"
#include "shared/globals.h"
#include "tx_fixture.h"
#include "views/frmSelChan.h"
#include "window/frmTxCmd.h"

namespace {

using P = std::vector<std::pair<int, std::string>>;

// The device set for continuous scan gets CO ahead of its TR, the other selected one only TR, and
// index 2, which is not selected, gets nothing. Addresses in the sent pairs are the index plus
// one.
TEST_F(TxTest, TriggerMarksTheSelectedPolledDevices) {
    present({0, 1, 2});
    select({0, 1});
    g_QepConfig[0].ContScan = 1;
    win->cmdTrig->click();
    EXPECT_EQ(Pairs(Sent()), (P {{1, "CO"}, {1, "TR"}, {2, "TR"}}));
    EXPECT_EQ(g_Triggered[0], 1);
    EXPECT_EQ(g_Triggered[1], 1);
    EXPECT_EQ(g_Triggered[2], 0);
    EXPECT_TRUE(win->cmdTransmit->isEnabled()) << "a triggered device that does not scan";
    EXPECT_FALSE(win->cmdConfig->isEnabled()) << "a scan started: configuration commands off";
    EXPECT_TRUE(win->cmdTrig->isEnabled());
    EXPECT_TRUE(win->cmdHalt->isEnabled());
}

// One triggered device that does not scan is enough to leave Transmit on, so both are set to scan
// here; the last step clears ContScan on one of them and expects the button back.
TEST_F(TxTest, TriggerKeepsTransmitOffOnlyWhenEveryTriggeredDeviceScans) {
    present({0, 1});
    g_QepConfig[0].ContScan = 1;
    g_QepConfig[1].ContScan = 1;
    select({0, 1});
    win->cmdTrig_Click();
    EXPECT_FALSE(win->cmdTransmit->isEnabled());

    // Halt: nothing runs any more, so the configuration commands come back.
    win->cmdHalt_Click();
    // Devices are served in ascending order, so the last entry belongs to address 2.
    EXPECT_EQ(Pairs(Sent()).back(), (std::pair<int, std::string> {2, "HA"}));
    EXPECT_TRUE(win->cmdTransmit->isEnabled());
    EXPECT_TRUE(win->cmdConfig->isEnabled());
    EXPECT_TRUE(win->cmdTrig->isEnabled());
    EXPECT_TRUE(win->cmdHalt->isEnabled());
    EXPECT_EQ(g_Triggered[0], 1) << "halt does not change the trigger marks";

    // A device that is not set for continuous scan lets Transmit on.
    g_QepConfig[1].ContScan = 0;
    win->cmdTrig_Click();
    EXPECT_TRUE(win->cmdTransmit->isEnabled());
}

// Halt normally brings the configuration commands back. With a scan log running it must not, so
// they are switched off first and have to stay off.
TEST_F(TxTest, HaltLeavesConfigurationOffWhileALogRuns) {
    present({0});
    select({0});
    ConfigItems(0);
    g_ScanLogActive = 1;
    win->cmdHalt_Click();
    EXPECT_FALSE(win->cmdConfig->isEnabled());
    EXPECT_FALSE(win->cmdTransmit->isEnabled());
}

// Address 2 is index 1. Its failed send deselects it, and the trigger marks must reflect the
// devices left after sending, not those selected at the click.
TEST_F(TxTest, DeviceDroppedDuringTriggerIsNotTriggered) {
    present({0, 1});
    select({0, 1});
    FailAddress(2);
    win->cmdTrig_Click();
    EXPECT_EQ(g_Triggered[0], 1);
    EXPECT_EQ(g_Triggered[1], 0);
    EXPECT_EQ(g_QepSelected[1], 0);
}

// Clear Event Counter sends each selected device its clear commands alone. A device that a transmit
// error drops on the way is not selected again afterwards, and the count matches the selection.
TEST_F(TxTest, ClearEventCounterLeavesADroppedDeviceDeselected) {
    present({0, 3, 5});
    select({0, 3, 5});
    FailAddress(4);
    // Item 3 only opens the channel dialog; nothing is sent until its OK button is clicked.
    win->mnuOperateItem_Click(3);
    frmSelChan *d = nullptr;
    // The dialog is looked up among the application's top-level windows, and the visibility test
    // passes over any hidden instance.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *s = qobject_cast<frmSelChan *>(w); s && s->isVisible()) d = s;
    }
    ASSERT_NE(d, nullptr);
    d->chkChan[0]->setChecked(true);
    d->chkChan[19]->setChecked(true);
    d->cmdOK->click();
    // Each device gets all its commands before the next one is served, unlike TXString, which
    // sends one command to every device in turn. Address 4 fails on CL1, which is still recorded
    // as sent, and so never gets CL20. Check box 19 stands for channel 20.
    EXPECT_EQ(Pairs(Sent()), (P {{1, "CL1"}, {1, "CL20"}, {4, "CL1"}, {6, "CL1"}, {6, "CL20"}}));
    EXPECT_EQ(g_PollTab[3], 0);
    // Index 3 must stay deselected: putting back a selection saved before the sends would select
    // it again although it is no longer polled.
    for (int i = 0; i < kMaxQeps; ++i) EXPECT_EQ(g_QepSelected[i], i == 0 || i == 5 ? 1 : 0) << i;
    EXPECT_EQ(g_SelectedCount, 2);
}

TEST_F(TxTest, ClearTakesDroppedDevicesBack) {
    present({0, 3, 7});
    select({3});
    FailAddress(1);
    FailAddress(8);
    // This adds to the selection of index 3, so the command below goes to addresses 1, 4 and 8, of
    // which 1 and 8 fail.
    select({0, 7});
    TXString("EV1;");  // devices 1 and 8 are dropped
    ASSERT_EQ(g_PollTab[0], 0);
    ASSERT_EQ(g_PollTab[7], 0);
    // Both counters are noted after the failures, because taking devices back must change neither
    // of them.
    const int32_t errors = g_RxTxErrorCount;
    const int16_t count = g_QepCount;
    boxes.clear();

    win->cmdClear->click();
    EXPECT_EQ(FromQ(win->lblMsg->text()), "");
    ASSERT_EQ(boxes.size(), 2u) << "one reminder for each device taken back";
    for (const auto &b : boxes) {
        EXPECT_EQ(b.text, "You will need to re-transmit the configuration to the QEP(s) which had errors.");
        EXPECT_EQ(b.caption, "Clear QEP Errors");
        EXPECT_EQ(b.flags & mb::IconMask, mb::Information);
        EXPECT_EQ(b.flags & (mb::TaskModal | mb::SystemModal), 0) << "an ordinary box";
    }
    for (int k : {0, 7}) {
        EXPECT_EQ(g_PollTab[k], 1);
        EXPECT_EQ(g_QepTable[k].RxTxFailed, 0);
        EXPECT_EQ(g_QepTable[k].IconState, ICON_PLAIN);
        EXPECT_EQ(win->img_QEP[k]->pictureKey(), "img1QEP");
        EXPECT_TRUE(win->img_QEP[k]->isEnabled());
    }
    EXPECT_EQ(win->pnlErr->caption(), "");
    EXPECT_EQ(g_QepSelected[3], 1) << "a device without an error keeps its selection";
    EXPECT_EQ(g_RxTxErrorCount, errors);
    EXPECT_EQ(g_QepCount, count);

    const auto reads = StringCalls();
    // Two devices with four streams each make eight reads of one character. All four streams of
    // address 1 come before those of address 8, so read 5 is address 8, stream 1.
    ASSERT_EQ(reads.size(), 8u);
    for (std::size_t n = 0; n < reads.size(); ++n) {
        EXPECT_EQ(reads[n].address, n < 4 ? 1 : 8);
        EXPECT_EQ(reads[n].stream, static_cast<int>(n % 4));
        EXPECT_EQ(reads[n].numChars, 1);
    }
    // The three entries are the earlier EV1 to addresses 1, 4 and 8; Clear itself only reads.
    EXPECT_EQ(Sent().size(), 3u) << "nothing is sent";
}

// Which devices failed is the acquisition's own record: a device dropped before the acquisition was
// reset (a move to another interface) is not failed any more, whatever its hidden icon still shows.
TEST_F(TxTest, ClearTakesBackOnlyDevicesFailedSinceTheReset) {
    present({0, 1});
    FailAddress(2);
    select({0, 1});
    TXString("EV1;");
    ASSERT_EQ(g_PollTab[1], 0);
    ASSERT_EQ(win->img_QEP[1]->pictureKey(), "img1QEP_E");
    // The reset wipes the failure record but leaves the poll table alone, so index 1 stays
    // unpolled and Clear finds no failed device to read or take back. Going by the icon, which
    // still showed the error before the reset, would bring the device back wrongly.
    Initialise();
    boxes.clear();

    win->cmdClear->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_PollTab[1], 0);
    EXPECT_TRUE(StringCalls().empty());
}

// The interface together with any device is refused before devices are counted, so the second row
// gets the first message although two devices are selected. With nothing selected the button does
// nothing.
TEST_F(TxTest, ConfigButtonMessages) {
    present({0, 1});
    const struct {
        int16_t iface;
        std::vector<int> devices;
        const char *message;
    } cases[] = {
        {1, {0}, "Select either Interface or QEP Icon for Configuration"},
        {1, {0, 1}, "Select either Interface or QEP Icon for Configuration"},
        {0, {0, 1}, "More than 1 QEP Icon Selected for Configuration"},
        {0, {}, nullptr},
    };
    for (const auto &c : cases) {
        boxes.clear();
        beeps = 0;
        g_InterfaceSelected = c.iface;
        for (int k = 0; k < kMaxQeps; ++k) g_QepSelected[k] = 0;
        for (int k : c.devices) g_QepSelected[k] = 1;
        // The selection is written straight into the table, so the count has to be set to match
        // it.
        g_SelectedCount = static_cast<int16_t>(c.devices.size());
        win->cmdConfig_Click();
        // Without an expected message there must be no box and no beep, and the checks on the
        // first box have to be skipped.
        if (!c.message) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(beeps, 0);
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << c.message;
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].caption, "TELLARC");
        EXPECT_EQ(boxes[0].flags & mb::IconMask, mb::Information);
        EXPECT_EQ(beeps, 1);
    }
}

// An item is enabled only if every selected device allows it. U2 alone allows Clear Event Counter
// and D2 alone the two capture items, so U1 with D2 leaves all three off; D1 allows all three, but
// not next to a K1 or K4.
TEST_F(TxTest, OperateMenuEnabling) {
    const struct {
        std::vector<std::pair<int, const char *>> devices;
        bool clearCounter, captureOn, captureOff;
    } cases[] = {
        {{{0, "K1"}, {1, "D1"}}, false, false, false},
        {{{1, "D1"}, {0, "K4"}}, false, false, false},
        {{{0, "D2"}}, false, true, true},
        {{{0, "U2"}}, true, false, false},
        {{{0, "D1"}}, true, true, true},
        {{{0, "U1"}, {1, "D2"}}, false, false, false},
        {{{0, "NC"}}, true, true, true},
    };
    for (const auto &c : cases) {
        // Selections of the previous row would otherwise still take part in the result.
        for (int k = 0; k < kMaxQeps; ++k) g_QepSelected[k] = 0;
        for (const auto &[k, code] : c.devices) {
            g_QepTable[k].Ident = std::string(code) + "CA F V1.0";
            g_QepSelected[k] = 1;
        }
        win->mnuOperate->popup(QPoint(0, 0));  // opening the menu recomputes the items
        win->mnuOperate->hide();
        EXPECT_EQ(win->mnuOperateItem[3]->isEnabled(), c.clearCounter) << c.devices[0].second;
        EXPECT_EQ(win->mnuOperateItem[4]->isEnabled(), c.captureOn) << c.devices[0].second;
        EXPECT_EQ(win->mnuOperateItem[5]->isEnabled(), c.captureOff) << c.devices[0].second;
    }
}

TEST_F(TxTest, OperateMenuItems) {
    present({0, 1}, "D1");
    select({1});
    // The item states are brought up to date before the items are triggered without opening the
    // menu.
    win->CheckItems();
    win->mnuOperate_Click();
    win->mnuOperateItem[4]->trigger();
    win->mnuOperateItem[5]->trigger();
    win->mnuOperateItem[0]->trigger();
    win->mnuOperateItem[1]->trigger();
    EXPECT_EQ(Pairs(Sent()), (P {{2, "EV1"}, {2, "EV0"}, {2, "TR"}, {2, "HA"}}));
    EXPECT_EQ(g_Triggered[1], 1);
    // There is one wait for each command sent, in the order of the pairs above: the long one,
    // 3000, belongs to HA, the others to EV1, EV0 and TR.
    EXPECT_EQ(paces, (std::vector<int> {10, 10, 10, 3000}));

    win->mnuOperateItem_Click(3);
    EXPECT_EQ(g_SelChanMode, 1);

    win->mnuOperateItem[7]->trigger();
    ASSERT_NE(TxCmdForm(), nullptr);
    EXPECT_TRUE(TxCmdForm()->isVisible());
    EXPECT_EQ(TxCmdForm()->windowTitle(), "Tx Command");
    EXPECT_FALSE(TxCmdForm()->isModal());
    // The text field has the focus at once, so a command can be typed without a click.
    EXPECT_EQ(TxCmdForm()->focusWidget(), TxCmdForm()->txtTxCmd);
    win->mnuOperateItem_Click(7);  // shown again, not a second one
    EXPECT_EQ(QApplication::topLevelWidgets().count(TxCmdForm()), 1);
    TxCmdForm()->cmdCancel_Click();
}

// While a transmission waits, the Operate menu's Trigger is refused: no command, no change to the
// buttons that the running transmission switched off, no change to the text being sent.
TEST_F(TxTest, OperateTriggerRefusedDuringHalt) {
    present({0});
    select({0});
    bool tried = false;
    bool buttonsOffMeanwhile = false;
    // The hook runs inside the wait of the halt below, which is how the second command arrives
    // while the first is still in progress. The flag limits it to one attempt, so exactly one
    // refusal box is expected.
    SetTxPacingHookForTests([&](int) {
        if (!tried) {
            tried = true;
            win->mnuOperateItem_Click(0);
            // Read after the refused trigger, so it also shows that the refusal did not switch the
            // buttons back on early.
            buttonsOffMeanwhile = !win->cmdTrig->isEnabled() && !win->cmdHalt->isEnabled();
        }
        return 1;
    });
    win->cmdHalt_Click();
    EXPECT_TRUE(buttonsOffMeanwhile);
    EXPECT_EQ(Pairs(Sent()), (P {{1, "HA"}}));
    EXPECT_EQ(g_TxCommand, "HA;");
    EXPECT_EQ(g_Triggered[0], 0);
    ASSERT_EQ(boxes.size(), 1u);
    // Only the end of the halt itself enables the buttons again.
    EXPECT_TRUE(win->cmdTrig->isEnabled());
}

// A button's access key acts on every press, also where a menu title shares its letter: Alt+H halts
// although the Help menu is "&Help". The menus stay reachable with F10 and the arrow keys, and the Help
// menu has the letter while Halt is disabled.
TEST_F(TxTest, AccessKeyOfAButtonActsOnOnePress) {
    present({0});
    select({0});
    win->activateWindow();
    // Qt delivers shortcuts only to the active window, so the key presses below would be lost
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    // Qt treats a key shared by two enabled shortcuts as ambiguous and moves between them instead
    // of acting. Pressing twice shows that each press halts: after press 2 the list must hold
    // exactly two HA entries.
    for (int press = 1; press <= 2; ++press) {
        QTest::keyClick(win.get(), Qt::Key_H, Qt::AltModifier);
        EXPECT_EQ(Pairs(Sent()), P(static_cast<std::size_t>(press), {1, "HA"}));
        EXPECT_FALSE(win->mnuHelp->isVisible());
    }
    EXPECT_EQ(Pairs(Sent()).size(), 2u);

    QTest::keyClick(win.get(), Qt::Key_F10);
    ASSERT_TRUE(win->mnuConfig->isVisible());
    QTest::keyClick(win->mnuConfig, Qt::Key_Left);  // from the first title round to the last
    EXPECT_TRUE(win->mnuHelp->isVisible());
    // An open menu takes the keyboard, so it is closed before the next key goes to the window.
    win->mnuHelp->close();

    win->cmdHalt->setEnabled(false);
    QTest::keyClick(win.get(), Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(win->mnuHelp->isVisible());
    win->mnuHelp->close();
    // Still the two halts from before: with the button disabled the letter opened the menu and
    // sent nothing.
    EXPECT_EQ(Pairs(Sent()).size(), 2u);
}

class TxCmdDialogTest : public TxTest {
protected:
    // A null check with ASSERT_NE is not possible here, since it returns without a value and this
    // function returns a pointer; the failure is recorded and the null pointer is passed on.
    frmTxCmd *open() {
        win->mnuOperateItem_Click(7);
        frmTxCmd *d = TxCmdForm();
        EXPECT_NE(d, nullptr);
        return d;
    }
};

// The ampersands are part of the stored texts and mark the access keys E, T and C.
TEST_F(TxCmdDialogTest, Layout) {
    frmTxCmd *d = open();
    EXPECT_EQ(d->lblTxCmd->text(), "&Enter Command String to Transmit:");
    EXPECT_EQ(d->txtTxCmd->text(), "");
    EXPECT_EQ(d->cmdSend->text(), "&Transmit Command String");
    EXPECT_EQ(d->cmdCancel->text(), "&Cancel");
    d->cmdCancel_Click();
}

// The text is split at the semicolons, the empty command between the two is dropped and the blank
// before EV0 is removed. A closing semicolon is added to the text kept in g_TxCommand.
TEST_F(TxCmdDialogTest, TypedTextIsUpperCasedAndSentWithItsSeparator) {
    present({0, 1, 2});
    select({0, 2});
    // Being selected is enough to be sent the commands, so address 4 appears in the pairs below,
    // but a trigger mark also needs the device to be polled.
    g_QepSelected[3] = 1;  // selected but not polled: not marked triggered
    frmTxCmd *d = open();
    QTest::keyClicks(d->txtTxCmd, "ev1;; ev0");
    EXPECT_EQ(d->txtTxCmd->text(), "EV1;; EV0");
    // The guarded pointer turns null when the dialog is destroyed, which a plain pointer could not
    // show.
    QPointer<frmTxCmd> gone(d);
    d->cmdSend->click();
    EXPECT_EQ(Pairs(Sent()), (P {{1, "EV1"}, {3, "EV1"}, {4, "EV1"}, {1, "EV0"}, {3, "EV0"}, {4, "EV0"}}));
    EXPECT_EQ(g_TxCommand, "EV1;; EV0;");
    EXPECT_EQ(g_Triggered[0], 1);
    EXPECT_EQ(g_Triggered[1], 0);
    EXPECT_EQ(g_Triggered[2], 1);
    EXPECT_EQ(g_Triggered[3], 0);
    EXPECT_EQ(TxCmdForm(), nullptr);
    // A deferred delete is carried out only when its event is processed, so it is forced here;
    // TxCmdForm has already let go of the instance.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull()) << "the instance is released";

    // The next opening starts empty.
    d = open();
    EXPECT_EQ(d->txtTxCmd->text(), "");
    d->cmdCancel_Click();
}

// Refused text still closes the dialog, but no device is marked and polling is not started.
TEST_F(TxCmdDialogTest, EmptyTextIsRefused) {
    present({0});
    select({0});
    frmTxCmd *d = open();
    d->cmdSend_Click();
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No Command String was Entered!");
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    EXPECT_EQ(boxes[0].flags & mb::IconMask, mb::Information);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(TxCmdForm(), nullptr) << "the dialog stays closed";
    EXPECT_EQ(g_Triggered[0], 0);
    EXPECT_FALSE(win->tmrPoll->running());
}

// Three blanks are not an empty text, so the refusal does not apply. Splitting yields no command
// to send, yet the device is marked and polling starts as after a real command.
TEST_F(TxCmdDialogTest, OnlyBlanksSendNothingButTrigger) {
    present({0});
    select({0});
    frmTxCmd *d = open();
    QTest::keyClicks(d->txtTxCmd, "   ");
    d->cmdSend_Click();
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_Triggered[0], 1);
    EXPECT_TRUE(win->tmrPoll->running());
}

// Return in the text field only moves the focus to the Transmit button, so a command needs a
// second, deliberate key press; until then Escape can still drop it.
TEST_F(TxCmdDialogTest, EnterMovesToTransmitEscapeCancels) {
    present({0});
    select({0});
    frmTxCmd *d = open();
    QTest::keyClicks(d->txtTxCmd, "tr");
    QTest::keyClick(d->txtTxCmd, Qt::Key_Return);
    EXPECT_TRUE(Sent().empty()) << "Enter sends nothing by itself";
    EXPECT_EQ(d->focusWidget(), d->cmdSend);
    EXPECT_EQ(TxCmdForm(), d);

    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_EQ(TxCmdForm(), nullptr);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(g_Triggered[0], 0);
}

TEST_F(TxCmdDialogTest, EnterOnTransmitSends) {
    present({0});
    select({0});
    frmTxCmd *d = open();
    QTest::keyClicks(d->txtTxCmd, "tr");
    QTest::keyClick(d->txtTxCmd, Qt::Key_Return);
    // The same key now reaches the button, which has the focus, and sends the command.
    QTest::keyClick(d->cmdSend, Qt::Key_Return);
    EXPECT_EQ(Pairs(Sent()), (P {{1, "TR"}}));
}

// Sending while another transmission waits keeps the dialog open with its text.
TEST_F(TxCmdDialogTest, SendRefusedWhileTransmitting) {
    present({0});
    select({0});
    frmTxCmd *d = open();
    QTest::keyClicks(d->txtTxCmd, "ev1");
    bool tried = false;
    // The Send click comes from inside the wait of the HA below, once only, so one refusal box is
    // expected.
    SetTxPacingHookForTests([&](int) {
        if (!tried) {
            tried = true;
            d->cmdSend_Click();
        }
        return 1;
    });
    TXString("HA;");
    EXPECT_EQ(Pairs(Sent()), (P {{1, "HA"}}));
    // Unlike after an empty text, the dialog stays open with what was typed, so the command can be
    // sent again once the transmission has ended.
    EXPECT_EQ(TxCmdForm(), d);
    EXPECT_EQ(d->txtTxCmd->text(), "EV1");
    EXPECT_EQ(boxes.size(), 1u);
    d->cmdCancel_Click();
}

}  // namespace
