// The device dialog's field editors (lists, boxes, options, text boxes with their checks and
// messages), the rule for changes made by code, and the commit: OK, Cancel, Esc and the close box.
#include <QKeyEvent>
#include <QTest>

#include "device_dialog_fixture.h"

namespace {

// A U1 device (channel 1 thermocouple, channel 19 digital) and a K2 device (channel 1 strain).
class FieldsTest : public DeviceDialogTest {
protected:
    void SetUp() override {
        DeviceDialogTest::SetUp();
        QepConfigRec &u = Configure(0, qep_type::U1);
        u.Chan[0].Mode = 33;
        u.Thermo.AmbientRef = 0;
        u.Thermo.ExtTemp = 20.0f;
        u.Chan[18].Mode = 70;
        u.Digital.SwWatchdog = 1;
        u.Digital.SwWatchdogTime = 5;
        QepConfigRec &k = Configure(1, qep_type::K2);
        k.Chan[0].Mode = 60;
        k.Strain[0].GaugeFactor = 2.0f;
        Open(99);
    }
};

}  // namespace

// Every text box check: the exact message, the focus kept, nothing stored; and the values that pass.
TEST_F(FieldsTest, TextBoxChecksGiveTheirMessages) {
    struct Case {
        int device;
        int channel;
        FormTextBox *frmConfigQEP::*box;
        const char *text;
        const char *message;  // nullptr: passes
    };
    const Case cases[] = {
        {0, 1, &frmConfigQEP::txtLabel, "A label of sixteen", "Label too long: Max 15 characters"},
        {0, 1, &frmConfigQEP::txtLabel, "Pump's", "Label cannot contain ' or ;"},
        {0, 1, &frmConfigQEP::txtUnit, "deg;C", "Unit cannot contain ' or ;"},
        {0, 1, &frmConfigQEP::txtUnit, "metres", "Unit too long - Max 5 Characters"},
        {0, 1, &frmConfigQEP::txtExtTemp, "", "External temperature must be a numeric value."},
        {0, 1, &frmConfigQEP::txtExtTemp, "81", "External temperature too high. For Centigrade must be 80 or below."},
        {0, 1, &frmConfigQEP::txtExtTemp, "-31", "External temperature too low. For Centigrade must be -30 or above."},
        {0, 19, &frmConfigQEP::txtSWWatchTime, "x", "Software Watch-Dog Timeout must be a number"},
        {0, 19, &frmConfigQEP::txtSWWatchTime, "0", "Software Watch-Dog Timeout value too low: Range = 1 or above"},
        {0, 19, &frmConfigQEP::txtSWWatchTime, "256", "Software Watch-Dog Timeout value too high: Range = 255 or less"},
        {0, 19, &frmConfigQEP::txtSWWatchTime, "100000",
         "Software Watch-Dog Timeout value too high: Range = 255 or less"},
        {1, 1, &frmConfigQEP::txtGaugeFactor, "", "Gauge Factor must be a entered"},
        {1, 1, &frmConfigQEP::txtGaugeFactor, "abc", "Gauge Factor must be a number"},
        {1, 1, &frmConfigQEP::txtOffset, " ", "Offset must be entered"},
        {1, 1, &frmConfigQEP::txtOffset, "1e", "Offset must be a number"},
        {1, 1, &frmConfigQEP::txtInitialVolt, "", "Initial Volt must be a entered"},
        {1, 1, &frmConfigQEP::txtInitialVolt, "1,5", "Initial Volt must be a number"},
        {1, 1, &frmConfigQEP::txtGaugeFactor, "1e40", "Gauge Factor must be a number"},
    };
    frmConfigQEP &f = D();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Pick(f.cboQEPNo, c.device);
        PickChannel(f, c.channel);
        const QepConfigRec before = Edit();
        boxes.clear();
        beeps = 0;
        FormTextBox *box = f.*c.box;
        Type(box, c.text, f.cmdOK);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].caption, "TELLARC");
        EXPECT_EQ(boxes[0].flags, mb::OK | mb::Exclamation);
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(box->text().toStdString(), c.text);
        EXPECT_TRUE(f.FieldCheckPending());
        EXPECT_EQ(Edit().Chan[c.channel - 1].Label, before.Chan[c.channel - 1].Label);
        EXPECT_EQ(Edit().Strain[0].GaugeFactor, before.Strain[0].GaugeFactor);
        EXPECT_EQ(Edit().Digital.SwWatchdogTime, before.Digital.SwWatchdogTime);
        Type(box, box == f.txtSWWatchTime ? "5" : box == f.txtExtTemp ? "20" : "2", f.cmdOK);  // a good value frees it
        EXPECT_FALSE(f.FieldCheckPending());
    }
}

// Values that pass: trimmed labels, rounding to the stored precision, whole numbers.
TEST_F(FieldsTest, TextBoxesStoreWhatTheyShow) {
    frmConfigQEP &f = D();
    Type(f.txtLabel, "  Pump 1  ", f.cmdOK);
    EXPECT_EQ(Edit().Chan[0].Label, "Pump 1");
    EXPECT_EQ(f.txtLabel->text(), "  Pump 1  ");
    EXPECT_EQ(g_DialogChanged, 1);
    g_DialogChanged = 0;
    Type(f.txtLabel, "Pump 1", f.cmdOK);
    EXPECT_EQ(g_DialogChanged, 0);

    Type(f.txtExtTemp, "12.6", f.cmdOK);
    EXPECT_EQ(Edit().Thermo.ExtTemp, 13.0f);
    EXPECT_EQ(f.txtExtTemp->text(), "13");

    // Out of range still marks the dialog changed; Fahrenheit takes 81.
    g_DialogChanged = 0;
    Type(f.txtExtTemp, "81", f.cmdOK);
    EXPECT_EQ(g_DialogChanged, 1);
    EXPECT_EQ(Edit().Thermo.ExtTemp, 13.0f);
    f.chkDegF->click();
    EXPECT_EQ(Edit().Analog.DegF, 0);  // refused: the temperature box holds the dialog
    Type(f.txtExtTemp, "13", f.cmdOK);
    f.chkDegF->click();
    EXPECT_EQ(Edit().Analog.DegF, 1);
    Type(f.txtExtTemp, "81", f.cmdOK);
    EXPECT_EQ(Edit().Thermo.ExtTemp, 81.0f);

    PickChannel(f, 19);
    Type(f.txtSWWatchTime, "12.4", f.cmdOK);
    EXPECT_EQ(Edit().Digital.SwWatchdogTime, 12);
    Type(f.txtSWWatchTime, "255", f.cmdOK);
    EXPECT_EQ(f.txtSWWatchTime->text(), "255");

    Pick(f.cboQEPNo, 1);
    Type(f.txtGaugeFactor, "2.1", f.cmdOK);
    EXPECT_EQ(Edit().Strain[0].GaugeFactor, 2.1f);
    EXPECT_EQ(f.txtGaugeFactor->text(), "02.100000");
    g_DialogChanged = 0;
    Type(f.txtGaugeFactor, "2.1000004", f.cmdOK);
    EXPECT_EQ(g_DialogChanged, 0);
    EXPECT_EQ(f.txtGaugeFactor->text(), "2.1000004");
    Type(f.txtOffset, "-0.5", f.cmdOK);
    EXPECT_EQ(Edit().Strain[0].Offset, -0.5f);
    EXPECT_EQ(f.txtOffset->text(), "-00.500000");
    EXPECT_TRUE(boxes.size() == 1u);  // only the refused 81 Centigrade
}

// The external temperature box lets the focus go to the ambient option or Cancel without a check.
TEST_F(FieldsTest, ExtTempChecksExceptTowardsAmbientOrCancel) {
    frmConfigQEP &f = D();
    f.optAmbTemp->click();
    EXPECT_EQ(Edit().Thermo.AmbientRef, 1);
    EXPECT_FALSE(f.txtExtTemp->isEnabled());
    f.optExtTemp->click();
    EXPECT_EQ(Edit().Thermo.AmbientRef, 0);
    EXPECT_TRUE(f.txtExtTemp->isEnabled());
    EXPECT_EQ(f.txtExtTemp->text(), "");
    Type(f.txtExtTemp, "", f.optAmbTemp);
    Type(f.txtExtTemp, "", f.cmdCancel);
    EXPECT_TRUE(boxes.empty());
    Type(f.txtExtTemp, "", f.chkOpenTC);
    EXPECT_EQ(LastBox(), "External temperature must be a numeric value.");
}

// A failed check stops the click that moved the focus; Cancel still runs.
TEST_F(FieldsTest, AFailedCheckStopsTheNextAction) {
    frmConfigQEP &f = D();
    Type(f.txtLabel, "Far too long a label", f.cmdOK);
    f.cmdOK->click();
    EXPECT_TRUE(f.isVisible());
    PickChannel(f, 2);
    EXPECT_EQ(f.cboChannel->currentIndex(), 0);  // refused, and the list shows channel 1 again
    f.chkContScan->click();
    EXPECT_FALSE(f.chkContScan->isChecked());
    EXPECT_EQ(Edit().ContScan, 0);
    answerBoxes({mb::IdNo});
    f.cmdCancel->click();
    EXPECT_FALSE(f.isVisible());
}

// Lists, boxes and options store their values; Cont Scan ticks Arm; Setup gives the type's default
// modes; the software watchdog box follows its check box.
TEST_F(FieldsTest, ListsAndBoxesStoreTheUsersChanges) {
    frmConfigQEP &f = D();
    Pick(f.cboScanPeriod, 11);
    EXPECT_EQ(Edit().ScanPeriod, 10000);
    Pick(f.cboIntegration, 4);
    EXPECT_EQ(Edit().Analog.Integration, 4);
    Pick(f.cboRange, 2);
    EXPECT_EQ(Edit().Chan[0].Range, 2);
    f.chkOpenTC->click();
    EXPECT_EQ(Edit().Thermo.OpenTcCheck, 1);

    f.chkArm->click();
    EXPECT_EQ(Edit().ArmOn, 0);
    f.chkContScan->click();
    EXPECT_EQ(Edit().ContScan, 1);
    EXPECT_EQ(Edit().ArmOn, 1);
    EXPECT_TRUE(f.chkArm->isChecked());

    PickChannel(f, 19);
    Pick(f.cboTimeout, 6);
    EXPECT_EQ(Edit().Digital.Timeout[18], 5);
    Pick(f.cboSampleRate, 3);
    EXPECT_EQ(Edit().Digital.SampleRate[18], 3);
    f.chkSWWatch->click();
    EXPECT_EQ(Edit().Digital.SwWatchdog, 0);
    EXPECT_FALSE(f.txtSWWatchTime->isEnabled());
    f.chkSWWatch->click();
    EXPECT_EQ(f.txtSWWatchTime->text(), "5");

    f.chkSetup->click();
    EXPECT_EQ(Edit().SetupOn, 1);
    EXPECT_EQ(Edit().ArmOn, 1);
    EXPECT_EQ(Edit().Chan[0].Mode, 10);
    EXPECT_EQ(Edit().Chan[18].Mode, 70);
    EXPECT_EQ(Edit().ContScan, 0);
    EXPECT_EQ(f.cboChannel->currentText(), "1");
    EXPECT_EQ(f.cboChanMode->currentText(), "Volts DC");
}

// Moving between channels, devices and types never changes the working copy by itself; the
// watchdogs are changed only by the user.
TEST_F(FieldsTest, ChangesMadeByCodeAreNotEdits) {
    frmConfigQEP &f = D();
    g_QepConfigEdit[0].Digital.HwWatchdog = 1;
    PickChannel(f, 19);
    EXPECT_TRUE(f.chkHWWatch->isChecked());
    PickChannel(f, 2);
    EXPECT_FALSE(f.chkHWWatch->isEnabled());
    Pick(f.cboQEPNo, 1);
    Pick(f.cboQEPNo, 0);
    EXPECT_EQ(Edit().Digital.HwWatchdog, 1);
    EXPECT_EQ(Edit().Digital.SwWatchdog, 1);
    EXPECT_EQ(g_DialogChanged, 0);
}

// OK commits all devices when changed, shows the status line and the reminder either way.
TEST_F(FieldsTest, OkCommitsEveryDevice) {
    frmConfigQEP &f = D();
    f.chkOpenTC->click();
    Pick(f.cboQEPNo, 1);
    f.chkContScan->click();
    f.cmdOK->click();
    EXPECT_EQ(g_QepConfig[0].Thermo.OpenTcCheck, 1);
    EXPECT_EQ(g_QepConfig[1].ContScan, 1);
    EXPECT_EQ(g_ConfigUnsaved, 1);
    EXPECT_EQ(g_DialogChanged, 0);
    EXPECT_FALSE(f.isVisible());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Configuration Changed");
    EXPECT_EQ(boxes[0].text.rfind("The new configuration must now be transmitted to the QEP by clicking the "
                                  "'Transmit' button.",
                                  0),
              0u);
}

TEST_F(FieldsTest, OkWithoutChangesCommitsNothing) {
    g_TxConfigReminder = 0;
    D().cmdOK->click();
    EXPECT_EQ(g_ConfigUnsaved, 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(D().isVisible());
}

// Cancel, Esc and the close box ask "Keep changes?" when something changed: Cancel keeps the dialog
// open with its edits, No discards, Yes commits.
TEST_F(FieldsTest, ClosingOtherwiseAsksToKeepChanges) {
    frmConfigQEP &f = D();
    f.chkOpenTC->click();
    answerBoxes({mb::IdCancel});
    f.cmdCancel->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(boxes.back().flags, mb::YesNoCancel | mb::Exclamation);
    EXPECT_EQ(Edit().Thermo.OpenTcCheck, 1);

    answerBoxes({mb::IdCancel});
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&f, &esc);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(boxes.size(), 2u);

    answerBoxes({mb::IdYes});
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(g_QepConfig[0].Thermo.OpenTcCheck, 1);
    EXPECT_EQ(g_ConfigUnsaved, 1);
}

TEST_F(FieldsTest, NoDiscardsAndTheNextOpeningShowsTheMaster) {
    D().chkOpenTC->click();
    answerBoxes({mb::IdNo});
    D().cmdCancel->click();
    EXPECT_EQ(g_QepConfig[0].Thermo.OpenTcCheck, 0);
    delete dlg.data();
    frmConfigQEP &f = Open(99);
    EXPECT_FALSE(f.chkOpenTC->isChecked());
    f.cmdCancel->click();
    EXPECT_EQ(boxes.size(), 1u);  // nothing changed: no question
}

// With the real focus: typing is limited to 15 characters, leaving by Tab runs the check, a click on
// OK after a failed check does not run OK, and an access key reaches its box.
TEST_F(FieldsTest, RealFocusRunsTheChecks) {
    frmConfigQEP &f = D();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTest::keyClick(&f, Qt::Key_L, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), f.txtLabel);
    QTest::keyClicks(f.txtLabel, "Sixteen letters!!");
    EXPECT_EQ(f.txtLabel->text(), "Sixteen letters");
    QTest::keyClick(f.txtLabel, Qt::Key_Tab);
    EXPECT_EQ(Edit().Chan[0].Label, "Sixteen letters");

    f.txtUnit->setText("too long");
    f.txtUnit->setFocus();
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    EXPECT_EQ(LastBox(), "Unit too long - Max 5 Characters");
    EXPECT_EQ(QApplication::focusWidget(), f.txtUnit);
    EXPECT_TRUE(f.isVisible());
    QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
}
