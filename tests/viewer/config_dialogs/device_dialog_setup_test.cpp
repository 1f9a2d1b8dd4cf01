// The device dialog's set-up: opening for each type, the mode, range and device-wide lists with their
// item data, the frames and enabling, the capability rules, the choice of device and type, the channel
// lists of universal and switch devices, the 6-pole rule and the Default button.
#include <QTimer>

#include "device_dialog_fixture.h"

namespace {

using CodeList = std::vector<int>;

struct TypeCase {
    int16_t type;
    const char *code;
    int channels;
    CodeList modes;  // channel 1's mode list
    int mode;        // channel 1's default mode, selected
    int ranges;      // entries of its range list
    bool analog, digital, watchdogs, calOn;
    int timeouts;  // entries of the time-out list
};

const TypeCase kTypes[] = {
    {qep_type::K1, "K1", 20, {0, 10, 31, 32, 33, 34, 35, 36, 37, 38, 50}, 10, 5, true, false, false, true, 5},
    {qep_type::K2,
     "K2",
     10,
     {0, 10, 20, 21, 40, 41, 60, 61, 62, 63, 64, 65, 66, 67},
     10,
     4,
     true,
     false,
     false,
     true,
     5},
    {qep_type::K3, "K3", 20, {0, 10, 31, 32, 33, 34, 35, 36, 37, 38, 50}, 10, 5, true, false, false, true, 5},
    {qep_type::K4, "K4", 20, {0, 10, 31, 32, 33, 34, 35, 36, 37, 38, 50}, 10, 5, true, false, false, true, 5},
    {qep_type::D1, "D1", 20, {0, 70, 74, 75, 76, 80, 90, 91, 92}, 70, 1, false, true, false, false, 5},
    {qep_type::D2, "D2", 32, {0, 70, 76}, 70, 1, false, true, true, false, 5},
    {qep_type::U1,
     "U1",
     20,
     {0, 10, 20, 21, 22, 31, 32, 33, 34, 35, 36, 37, 38, 39, 30, 40, 41, 42, 43, 50, 70},
     10,
     5,
     true,
     false,
     false,
     true,
     7},
    {qep_type::U2,
     "U2",
     20,
     {0, 10, 20, 21, 22, 31, 32, 33, 34, 35, 36, 37, 38, 39, 30, 40, 41, 42, 43, 50, 70},
     10,
     5,
     true,
     false,
     false,
     true,
     7},
};

}  // namespace

// Every type, opened for a chosen device (modeless) and with none chosen (modal): the lists, item
// data, selections, frames and enabling of the type applied.
TEST_F(DeviceDialogTest, OpensEveryTypeWithItsListsAndFrames) {
    for (const TypeCase &c : kTypes) {
        for (int chosen : {4, 99}) {
            SCOPED_TRACE(std::string(c.code) + (chosen == 99 ? " none chosen" : " chosen"));
            ResetDialogState();
            Connect(4, Ident(c.code));
            Configure(chosen == 99 ? 0 : 4, c.type);
            frmConfigQEP &f = Open(chosen);
            EXPECT_EQ(f.cboQEPNo->isEnabled(), chosen == 99);
            EXPECT_EQ(f.cboQEPType->currentData().toInt(), c.type);
            EXPECT_EQ(f.cboChannel->count(), c.channels);
            EXPECT_EQ(f.cboChannel->currentText(), "1");
            EXPECT_EQ(Codes(f.cboChanMode), c.modes);
            EXPECT_EQ(f.cboChanMode->currentData().toInt(), c.mode);
            EXPECT_EQ(f.cboRange->count(), c.ranges);
            EXPECT_EQ(f.cboRange->currentIndex(), 0);
            EXPECT_EQ(f.fmeAnalogQEPs->isEnabled(), c.analog);
            EXPECT_EQ(f.cboIntegration->isEnabled(), c.analog);
            EXPECT_FALSE(f.fmeThermoQEPs->isEnabled());
            EXPECT_FALSE(f.fmeStrain->isEnabled());
            EXPECT_EQ(f.fmeDigitalQEPs->isEnabled(), c.digital);
            EXPECT_EQ(f.chkHWWatch->isEnabled(), c.watchdogs);
            EXPECT_EQ(f.cboSampleRate->isEnabled(), c.type == qep_type::D1);
            EXPECT_EQ(f.chkCalOn->isEnabled(), c.calOn);
            EXPECT_EQ(f.chkCalOn->isChecked(), c.calOn);
            EXPECT_TRUE(f.chkArm->isChecked());
            EXPECT_EQ(f.cboTimeout->count(), c.timeouts);
            EXPECT_TRUE(f.cboScanPeriod->isEnabled());
            EXPECT_TRUE(f.cmdOK->isEnabled() && f.cmdCancel->isEnabled() && f.cmdDefault->isEnabled());
            delete dlg.data();
        }
    }
}

// The device-wide lists: texts, item data (or none where the position is stored), nothing selected on
// a type without them.
TEST_F(DeviceDialogTest, DeviceWideListsCarryTheirCodes) {
    Configure(0, qep_type::D1);
    frmConfigQEP &f = Open(0);
    EXPECT_EQ(Codes(f.cboScanPeriod), (CodeList {0, 250, 500, 750, 1000, 1500, 2000, 2500, 3000, 4000, 5000, 10000}));
    EXPECT_EQ(f.cboScanPeriod->itemText(11), "10000ms");
    EXPECT_EQ(Codes(f.cboTimeout), (CodeList {6, 0, 1, 2, 3}));
    EXPECT_EQ(f.cboTimeout->itemText(0), "Default (TI1)");
    EXPECT_EQ(f.cboIntegration->count(), 6);
    EXPECT_FALSE(f.cboIntegration->itemData(0).isValid());
    EXPECT_FALSE(f.cboSampleRate->itemData(4).isValid());
    EXPECT_EQ(f.cboIntegration->currentIndex(), -1);
    EXPECT_EQ(f.cboTimeout->currentIndex(), 0);  // channel 1's default time-out (6)
    EXPECT_EQ(Texts(f.cboQEPType),
              (std::vector<std::string> {"No Device", "K1 Solid State 3 Pole", "K2 Solid State 6 Pole",
                                         "K3 Reed Relay 3 Pole", "K4 Reed Relay 500V", "U1 Universal QEP",
                                         "U2 Universal QEP 500V", "D1 Digital I/O", "D2 Switch I/O"}));
    EXPECT_EQ(Codes(f.cboQEPType), (CodeList {0, 1, 2, 3, 4, 7, 8, 5, 6}));
}

// Integration time and scan period offered or not by the connected device's status text.
TEST_F(DeviceDialogTest, CapabilitiesFollowTheConnectedStatusText) {
    struct Case {
        int16_t type;
        const char *ident;
        int chosen;
        bool integration, scanPeriod;
    };
    const Case cases[] = {
        {qep_type::K1, "K1CA    V1.0", 4, false, true},   // blank at character 7
        {qep_type::K1, "K1CA    V1.0", 99, true, true},   // no device chosen: always offered
        {qep_type::U1, "U1C     V1.0", 4, false, false},  // neither "A" nor "F"
        {qep_type::D1, "D1C     V1.0", 4, false, false},
        {qep_type::K1, "NC          ", 4, true, true},  // nothing at the address
        {qep_type::K3, "K1C     V1.0", 4, true, true},  // a device of another type
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ident);
        ResetDialogState();
        Connect(4, c.ident);
        Configure(c.chosen == 99 ? 0 : 4, c.type).Analog.Integration = 3;
        frmConfigQEP &f = Open(c.chosen);
        if (c.type != qep_type::D1) {
            EXPECT_EQ(f.cboIntegration->isEnabled(), c.integration);
            EXPECT_EQ(f.lblIntegration->isEnabled(), c.integration);
            EXPECT_EQ(f.cboIntegration->currentIndex(), c.integration ? 3 : -1);
        }
        EXPECT_EQ(f.cboScanPeriod->isEnabled(), c.scanPeriod);
        delete dlg.data();
    }
}

// A device chosen on the main window whose record has no type opens with its connected type, every
// channel skipped, which counts as a change.
TEST_F(DeviceDialogTest, AnUntypedRecordOpensWithTheConnectedType) {
    Connect(4, Ident("U1"));
    frmConfigQEP &f = Open(4);
    EXPECT_EQ(f.cboQEPType->currentText(), "U1 Universal QEP");
    EXPECT_EQ(Edit().QepType, qep_type::U1);
    EXPECT_EQ(Edit().Chan[0].Mode, 0);
    EXPECT_EQ(g_DialogChanged, 1);
    answerBoxes({mb::IdNo});
    f.cmdCancel->click();
    EXPECT_EQ(LastBox(), "Configuration changed.\n\nKeep changes?");
    EXPECT_EQ(g_QepConfig[4].QepType, 0);

    ResetDialogState();
    Connect(5, Ident("D2"));
    EXPECT_EQ(Open(5).cboChannel->count(), 32);
    delete dlg.data();

    // With no device chosen the connected type is not offered.
    ResetDialogState();
    Connect(0, Ident("K2"));
    EXPECT_EQ(Open(99).cboQEPType->currentText(), "No Device");
    EXPECT_FALSE(D().fmeChannels->isEnabled());
}

// Choosing another type re-defaults the device; a type other than the connected one is warned about.
TEST_F(DeviceDialogTest, TypeChoiceWarnsAndReDefaults) {
    Connect(6, Ident("D2"));
    Configure(6, qep_type::K1).ScanPeriod = 500;
    frmConfigQEP &f = Open(6);
    EXPECT_TRUE(boxes.empty());
    PickCode(f.cboQEPType, qep_type::K3);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Warning. QEP number 07 has an QEP of type D2 Switch I/O connected.");
    EXPECT_EQ(boxes[0].flags & mb::IconMask, mb::Information);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Edit().QepType, qep_type::K3);
    EXPECT_EQ(Edit().Chan[0].Mode, 0);
    EXPECT_EQ(Edit().ScanPeriod, 0);

    PickCode(f.cboQEPType, qep_type::K2);
    EXPECT_EQ(f.cboChannel->count(), 10);
    EXPECT_TRUE(f.chkArm->isChecked());
    EXPECT_EQ(Edit().ArmOn, 1);
    EXPECT_TRUE(f.chkCalOn->isChecked());

    Connect(6, "NC          ");
    boxes.clear();
    PickCode(f.cboQEPType, qep_type::U2);
    EXPECT_TRUE(boxes.empty());

    // No device: lists empty and disabled, the device boxes cleared, the record reset.
    PickCode(f.cboQEPType, qep_type::None);
    EXPECT_EQ(f.cboChannel->count(), 0);
    EXPECT_EQ(f.cboChanMode->count(), 0);
    EXPECT_FALSE(f.cboChanMode->isEnabled());
    EXPECT_FALSE(f.chkSetup->isEnabled() || f.chkContScan->isEnabled() || f.chkCalOn->isEnabled());
    EXPECT_FALSE(f.chkCalOn->isChecked());
    EXPECT_TRUE(f.chkArm->isChecked());
    EXPECT_EQ(Edit().QepType, 0);
    EXPECT_EQ(Edit().NumChannels, 0);
}

// The long time-outs come with the universal types and go with D1; other types leave the list.
TEST_F(DeviceDialogTest, LongTimeoutsFollowTheUniversalTypes) {
    Configure(0, qep_type::D1);
    Configure(1, qep_type::U1);
    Configure(2, qep_type::K1);
    frmConfigQEP &f = Open(99);
    EXPECT_EQ(f.cboTimeout->count(), 5);
    Pick(f.cboQEPNo, 1);
    EXPECT_EQ(Codes(f.cboTimeout), (CodeList {6, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(f.cboTimeout->itemText(6), "130s (TI5)");
    EXPECT_EQ(g_TimeoutListState, 1);
    Pick(f.cboQEPNo, 2);
    EXPECT_EQ(f.cboTimeout->count(), 7);
    Pick(f.cboQEPNo, 0);
    EXPECT_EQ(f.cboTimeout->count(), 5);
    EXPECT_EQ(g_TimeoutListState, 2);
    EXPECT_EQ(g_DialogChanged, 0);  // moving between devices changes nothing
}

// Mode and range lists per channel: universal inputs and outputs, odd and even channels, the
// 3-terminal resistance ranges, the K2 volts ranges and the switch output of D2 channels 29-32.
TEST_F(DeviceDialogTest, ModeAndRangeListsFollowTheChannel) {
    QepConfigRec &u = Configure(0, qep_type::U1, 0);
    u.Chan[2].Mode = 21;
    u.Chan[2].Range = 3;
    u.Chan[4].Mode = 21;
    u.Chan[4].Range = 1;
    u.Chan[18].Mode = 70;
    Configure(1, qep_type::D2);
    Configure(2, qep_type::K2);
    frmConfigQEP &f = Open(99);
    EXPECT_EQ(f.cboChanMode->count(), 21);
    PickChannel(f, 2);
    EXPECT_EQ(Codes(f.cboChanMode), (CodeList {0, 10, 22, 31, 32, 33, 34, 35, 36, 37, 38, 39, 30, 50, 70}));
    PickChannel(f, 3);
    EXPECT_EQ(Codes(f.cboRange), (CodeList {0, 3, 4}));
    EXPECT_EQ(f.cboRange->currentText(), "2k5 Ohm");
    PickChannel(f, 5);
    EXPECT_EQ(f.cboRange->currentText(), "Autorange");
    PickChannel(f, 19);
    EXPECT_EQ(Texts(f.cboChanMode),
              (std::vector<std::string> {"Skip", "Digital Status", "Event Totalise", "Event Increment", "Switch Output",
                                         "Frequency", "Multiple Periods"}));
    EXPECT_EQ(Texts(f.cboRange), (std::vector<std::string> {"(Hardware Sel.)"}));
    EXPECT_FALSE(f.cmdPostLin->isEnabled());
    PickChannel(f, 6);
    PickCode(f.cboChanMode, 70);
    EXPECT_EQ(Texts(f.cboRange), (std::vector<std::string> {"TTL Logic", "3V/9V Logic", "Volt Free Contact"}));
    EXPECT_TRUE(f.fmeDigitalQEPs->isEnabled());
    EXPECT_FALSE(f.cmdAlarm->isEnabled() || f.cmdMx_c->isEnabled() || f.cmdPostLin->isEnabled());

    Pick(f.cboQEPNo, 1);
    PickChannel(f, 28);
    EXPECT_EQ(f.cboChanMode->count(), 3);
    PickChannel(f, 29);
    EXPECT_EQ(Codes(f.cboChanMode), (CodeList {0, 70, 76, 80}));
    PickChannel(f, 30);
    EXPECT_EQ(f.cboChanMode->count(), 4);
    PickChannel(f, 28);
    EXPECT_EQ(f.cboChanMode->count(), 3);

    Pick(f.cboQEPNo, 2);
    EXPECT_EQ(Texts(f.cboRange), (std::vector<std::string> {"Autorange", "20mV", "200mV", "2V"}));
}

// A stored mode the channel's list lacks shows "Skip", and the channel is reset as for "Skip".
TEST_F(DeviceDialogTest, AnUnofferedModeShowsAsSkip) {
    ChanConfigRec &c = Configure(0, qep_type::K1).Chan[1];
    c.Mode = 70;
    c.Label = "Door";
    c.M = 2.0f;
    c.HighAlarmOn = 1;
    g_QepConfig[0].Digital.Timeout[1] = 3;
    frmConfigQEP &f = Open(99);
    PickChannel(f, 2);
    EXPECT_EQ(f.cboChanMode->currentText(), "Skip");
    const ChanConfigRec &e = Edit().Chan[1];
    EXPECT_EQ(e.Mode, 0);
    EXPECT_EQ(e.Label, "");
    EXPECT_EQ(e.M, 1.0f);
    EXPECT_EQ(e.HighAlarmOn, 0);
    EXPECT_EQ(Edit().Digital.Timeout[1], 6);
    EXPECT_FALSE(f.txtLabel->isEnabled());
}

// Frames by mode: thermocouple on K1 (never the user-coefficient button), strain on K2 with the
// values in their fixed form, D1's digital settings without watchdogs.
TEST_F(DeviceDialogTest, FramesFollowTheChannelMode) {
    QepConfigRec &k1 = Configure(0, qep_type::K1);
    k1.Thermo.AmbientRef = 0;
    k1.Thermo.ExtTemp = 25.4f;
    QepConfigRec &k2 = Configure(1, qep_type::K2);
    k2.Chan[0].Mode = 60;
    k2.Strain[0] = {2.1f, -0.5f, 0.0f};
    Configure(2, qep_type::D1);
    frmConfigQEP &f = Open(99);
    PickCode(f.cboChanMode, 33);
    EXPECT_TRUE(f.fmeThermoQEPs->isEnabled());
    EXPECT_TRUE(f.optExtTemp->isChecked());
    EXPECT_EQ(f.txtExtTemp->text(), "25");
    EXPECT_TRUE(f.txtExtTemp->isEnabled());
    EXPECT_FALSE(f.cmdCoeff->isEnabled());

    Pick(f.cboQEPNo, 1);
    EXPECT_TRUE(f.fmeStrain->isEnabled());
    EXPECT_TRUE(f.cmdInitialise->isEnabled());
    EXPECT_EQ(f.txtGaugeFactor->text(), "02.100000");
    EXPECT_EQ(f.txtOffset->text(), "-00.500000");
    EXPECT_EQ(f.txtInitialVolt->text(), "00.000000");
    PickChannel(f, 2);
    EXPECT_FALSE(f.fmeStrain->isEnabled());
    EXPECT_EQ(f.txtGaugeFactor->text(), "");

    Pick(f.cboQEPNo, 2);
    PickCode(f.cboChanMode, 90);
    EXPECT_TRUE(f.cboSampleRate->isEnabled() && f.cboTimeout->isEnabled());
    EXPECT_FALSE(f.chkHWWatch->isEnabled() || f.chkSWWatch->isEnabled());
    EXPECT_FALSE(f.chkHWWatch->isChecked());
}

// The 6-pole rule on universal devices: the question, Yes and No, a free neighbour, leaving the
// 6-pole mode, and K2 without the rule.
TEST_F(DeviceDialogTest, SixPoleRule) {
    QepConfigRec &u = Configure(0, qep_type::U1);  // every channel "Volts DC"
    u.Chan[1].Label = "Keep";
    Configure(1, qep_type::K2);
    frmConfigQEP &f = Open(99);
    answerBoxes({mb::IdYes});
    PickCode(f.cboChanMode, 40);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "6 Pole Setup");
    EXPECT_EQ(boxes[0].text,
              "Setting this channel to 6 pole mode will overwrite the current settings for channel 2. "
              "Are you sure you wish to set channel 1 to 6 pole mode?");
    EXPECT_EQ(boxes[0].flags & mb::ButtonMask, mb::YesNo);
    EXPECT_EQ(Edit().SixPole[0], 1);
    EXPECT_EQ(Edit().Chan[1].Mode, 0);
    EXPECT_EQ(Edit().Chan[1].Label, "Keep");  // only the mode is cleared

    // The neighbour shows as in use, and nothing on it can be edited.
    PickChannel(f, 2);
    EXPECT_EQ(Texts(f.cboChanMode), (std::vector<std::string> {"In Use (Channel 1 is 6 pole)"}));
    for (QWidget *w : std::initializer_list<QWidget *> {f.cmdMx_c, f.cmdPostLin, f.cmdAlarm, f.cmdCoeff, f.cboRange,
                                                        f.txtLabel, f.txtUnit}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
    Pick(f.cboChanMode, 0);
    EXPECT_EQ(Edit().Chan[1].Mode, 0);

    // Back to "Volts DC": channel 2 is free again with its own list.
    PickChannel(f, 1);
    PickCode(f.cboChanMode, 10);
    EXPECT_EQ(Edit().SixPole[0], 0);
    PickChannel(f, 2);
    EXPECT_EQ(f.cboChanMode->count(), 15);
    EXPECT_EQ(f.cboChanMode->currentText(), "Skip");

    // No: channel 3 goes back to "Skip".
    PickChannel(f, 3);
    answerBoxes({mb::IdNo});
    PickCode(f.cboChanMode, 20);
    EXPECT_EQ(Edit().Chan[2].Mode, 0);
    EXPECT_EQ(Edit().SixPole[2], 0);
    EXPECT_EQ(Edit().Chan[3].Mode, 10);
    EXPECT_EQ(f.cboChanMode->currentText(), "Skip");

    // A skipped neighbour: no question.
    boxes.clear();
    PickChannel(f, 2);
    PickChannel(f, 1);
    PickCode(f.cboChanMode, 21);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Edit().SixPole[0], 1);

    // K2: no 6-pole rule.
    Pick(f.cboQEPNo, 1);
    PickCode(f.cboChanMode, 20);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Edit().SixPole[0], 0);
    EXPECT_EQ(Edit().Chan[1].Mode, 10);
}

// A universal even channel whose record holds a 6-pole mode (a record that breaks the pairing): the
// list shows no mode, not the entry that moved into its place, and the record keeps its mode until
// the user chooses one.
TEST_F(DeviceDialogTest, BrokenSixPoleRecordShowsNoMode) {
    QepConfigRec &u = Configure(0, qep_type::U1);
    u.Chan[1].Mode = 20;
    u.Chan[3].Mode = 43;
    frmConfigQEP &f = Open(99);
    for (int channel : {2, 4}) {
        PickChannel(f, channel);
        EXPECT_EQ(f.cboChanMode->count(), 15) << channel;
        EXPECT_EQ(f.cboChanMode->currentIndex(), -1) << channel;
    }
    EXPECT_EQ(Edit().Chan[1].Mode, 20);
    EXPECT_EQ(Edit().Chan[3].Mode, 43);
    EXPECT_EQ(g_DialogChanged, 0);
    PickCode(f.cboChanMode, 10);
    EXPECT_EQ(Edit().Chan[3].Mode, 10);
    EXPECT_EQ(f.cboChanMode->currentText(), "Volts DC");
}

// "Post Linearise" is offered only on a universal device's channels 1 to 18, in a mode other than
// "Skip" and "Digital Status", whichever device, type, channel and mode the dialog came from.
TEST_F(DeviceDialogTest, PostLineariseOnlyOnUniversalChannelsOneToEighteen) {
    Configure(0, qep_type::U1);  // every channel "Volts DC"
    Configure(1, qep_type::U2).Chan[18].Mode = 74;
    Configure(2, qep_type::K1);
    Configure(3, qep_type::D1);
    frmConfigQEP &f = Open(99);
    const struct Step {
        const char *what;
        std::function<void()> act;
        bool offered;
    } steps[] = {
        {"U1, channel 1", [] {}, true},
        {"device K1 in Volts DC", [&] { Pick(f.cboQEPNo, 2); }, false},
        {"device U1 again", [&] { Pick(f.cboQEPNo, 0); }, true},
        {"device D1", [&] { Pick(f.cboQEPNo, 3); }, false},
        {"device U2", [&] { Pick(f.cboQEPNo, 1); }, true},
        {"channel 19, Event Totalise", [&] { PickChannel(f, 19); }, false},
        {"channel 18", [&] { PickChannel(f, 18); }, true},
        {"Digital Status", [&] { PickCode(f.cboChanMode, 70); }, false},
        {"Volts DC", [&] { PickCode(f.cboChanMode, 10); }, true},
        {"Skip", [&] { PickCode(f.cboChanMode, 0); }, false},
        {"type K1, Volts DC",
         [&] {
             PickCode(f.cboChanMode, 10);
             PickCode(f.cboQEPType, qep_type::K1);
             PickCode(f.cboChanMode, 10);
         },
         false},
    };
    for (const Step &s : steps) {
        s.act();
        EXPECT_EQ(f.cmdPostLin->isEnabled(), s.offered) << s.what;
    }
}

// Default: the connected type's defaults with every channel skipped, or no device.
TEST_F(DeviceDialogTest, DefaultTakesTheConnectedType) {
    Connect(2, Ident("K2"));
    Configure(2, qep_type::U1).ContScan = 1;
    frmConfigQEP &f = Open(2);
    f.cmdDefault->click();
    EXPECT_EQ(f.cboQEPType->currentText(), "K2 Solid State 6 Pole");
    EXPECT_EQ(Edit().QepType, qep_type::K2);
    EXPECT_EQ(Edit().Chan[0].Mode, 0);
    EXPECT_EQ(Edit().ContScan, 0);
    EXPECT_EQ(f.cboChannel->count(), 10);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_DialogChanged, 1);

    Connect(2, "NC          ");
    f.cmdDefault->click();
    EXPECT_EQ(f.cboQEPType->currentText(), "No Device");
    EXPECT_EQ(Edit().QepType, 0);
}

// Every control carries its name; labels lead to their controls; every control the user changes is
// reached by Tab, in the dialog's order, and an access key moves the focus as the caption says.
TEST_F(DeviceDialogTest, ControlsAreNamedAndReachableFromTheKeyboard) {
    Configure(0, qep_type::U1);
    frmConfigQEP &f = Open(99);
    const char *names[] = {
        "lblQEPNo",       "cboQEPNo",       "lblQEPType",     "cboQEPType",     "lblScanPeriod",  "cboScanPeriod",
        "chkSetup",       "chkArm",         "chkCalOn",       "chkContScan",    "cmdDefault",     "fmeAnalogQEPs",
        "lblIntegration", "cboIntegration", "chkDegF",        "fmeThermoQEPs",  "chkOpenTC",      "optAmbTemp",
        "optExtTemp",     "txtExtTemp",     "fmeDigitalQEPs", "lblSampleRate",  "cboSampleRate",  "lblTimeout",
        "cboTimeout",     "chkHWWatch",     "chkSWWatch",     "txtSWWatchTime", "fmeChannels",    "lblChannel",
        "cboChannel",     "lblChanMode",    "cboChanMode",    "lblRange",       "cboRange",       "lblLabel",
        "txtLabel",       "lblUnit",        "txtUnit",        "cmdMx_c",        "cmdPostLin",     "cmdCoeff",
        "cmdAlarm",       "cmdGroup",       "cmdViewChans",   "cmdCopyChan",    "fmeStrain",      "lblGaugeFactor",
        "txtGaugeFactor", "lblOffset",      "txtOffset",      "lblInitialVolt", "txtInitialVolt", "cmdInitialise",
        "cmdOK",          "cmdCancel"};
    for (const char *name : names) {
        QWidget *w = f.findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            EXPECT_NE(label->buddy(), nullptr) << name;
        } else if (!qobject_cast<QGroupBox *>(w)) {
            EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << name;
        }
    }
    // The two boxes without a label of their own are named for a screen reader.
    EXPECT_EQ(f.txtExtTemp->accessibleName(), "Ext Temp Ref");
    EXPECT_EQ(f.txtSWWatchTime->accessibleName(), "SW Watchdog (Sec)");
    EXPECT_EQ(f.cmdInitialise->text(), " <   &Initialise   >");
    EXPECT_EQ(f.lblChanMode->text(), "Cha&n Mode:");
    // Tab order: the enabled controls in the order of the table.
    std::vector<std::string> order;
    QWidget *w = f.cboQEPNo;
    for (int i = 0; i < 200 && (order.empty() || w != f.cboQEPNo); ++i, w = w->nextInFocusChain()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&f)) {
            order.push_back(w->objectName().toStdString());
        }
    }
    const std::vector<std::string> head = {"cboQEPNo", "cboQEPType",  "cboScanPeriod", "chkSetup",       "chkArm",
                                           "chkCalOn", "chkContScan", "cmdDefault",    "cboIntegration", "chkDegF"};
    ASSERT_GE(order.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + head.size()), head);
    EXPECT_EQ(order.back(), "cmdCancel");
}

// Opened with no device chosen the dialog is modal; for one device modeless, and asking for it again
// (or moving the program's current device elsewhere) leaves it on its own device and edits.
TEST_F(DeviceDialogTest, OpensModalOrModelessAndKeepsItsDevice) {
    Configure(0, qep_type::K1);
    Configure(5, qep_type::K2);
    Configure(2, qep_type::K1);
    bool modal = false, numberOpen = false;
    QTimer::singleShot(0, [&] {
        frmConfigQEP *f = OpenConfigQEP();
        ASSERT_NE(f, nullptr);
        modal = f->isModal();
        numberOpen = f->cboQEPNo->isEnabled() && f->cboQEPNo->currentText() == "1";
        f->cmdCancel->click();
    });
    g_CurQep = 99;
    ShowConfigQEP(true);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(numberOpen);
    EXPECT_EQ(OpenConfigQEP(), nullptr);

    g_CurQep = 5;
    ShowConfigQEP(false);
    QPointer<frmConfigQEP> f = OpenConfigQEP();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->isModal());
    EXPECT_FALSE(f->cboQEPNo->isEnabled());
    EXPECT_EQ(f->cboQEPNo->currentText(), "6");
    g_CurQep = 2;
    ShowConfigQEP(false);
    EXPECT_EQ(OpenConfigQEP(), f.data());
    EXPECT_EQ(g_CurQep, 5);
    g_CurQep = 2;
    g_CurQepType = qep_type::K1;
    f->chkContScan->click();
    EXPECT_EQ(g_QepConfigEdit[5].ContScan, 1);
    EXPECT_EQ(g_QepConfigEdit[2].ContScan, 0);
    EXPECT_EQ(g_CurQepType, qep_type::K2);
    answerBoxes({mb::IdNo});
    f->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(f);
}

// While the dialog is open for a device, Config > Open File is refused: the load would take the working
// copy the dialog is editing as its backup. Once the dialog is closed, Open File asks for the file.
TEST_F(DeviceDialogTest, OpenFileIsRefusedWhileTheDialogIsOpen) {
    frmMain &main = OpenWindow(false);
    Configure(5, qep_type::K2);
    frmConfigQEP &f = Open(5);
    f.chkContScan->click();
    ASSERT_EQ(Edit().ContScan, 1);
    ASSERT_TRUE(main.mnuConfigItem[3]->isEnabled());

    main.mnuConfigItem[3]->trigger();
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please close the 'Configure QEP' window before opening a configuration file.");
    EXPECT_EQ(boxes[0].flags, mb::Information);
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    EXPECT_TRUE(fileDialogs.empty());
    EXPECT_EQ(OpenConfigQEP(), &f);
    EXPECT_EQ(g_CurQep, 5);
    EXPECT_EQ(g_QepConfigEdit[5].ContScan, 1) << "the user's edit is kept";
    EXPECT_EQ(g_QepConfigEdit[5].QepType, qep_type::K2);
    EXPECT_EQ(g_QepConfig[5].ContScan, 0);

    answerBoxes({mb::IdNo});  // "Keep changes?"
    f.close();
    ASSERT_EQ(OpenConfigQEP(), nullptr);
    const std::size_t shown = boxes.size();
    main.mnuConfigItem[3]->trigger();
    EXPECT_EQ(boxes.size(), shown);
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_FALSE(fileDialogs[0].save);
    EXPECT_EQ(fileDialogs[0].title.toStdString(), "Open QEP Configuration");
}
