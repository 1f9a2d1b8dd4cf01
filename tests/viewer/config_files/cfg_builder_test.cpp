// The configuration command builder: the command text per device type and the type check.
#include "cfg_fixture.h"
#include "config_files/confact.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"

namespace {

class CfgBuilderTest : public CfgTest {
protected:
    // Connects the device first and then fills its configuration, so both sides agree on the type
    // and load_config does not refuse it. The reference points into g_QepConfig, so a test's later
    // edits are what load_config reads. Addresses count from 1 but load_config takes the index, so
    // address 3 is load_config(2).
    QepConfigRec &config(int address, int16_t type, int16_t modes) {
        connect(address, QEPTypeText(type));
        default_QEP_config(g_QepConfig[address - 1], type, modes);
        return g_QepConfig[address - 1];
    }
};

// Both ends are included and the numbers are not padded: repeat("CH", 1, 2, "MO100;") gives
// CH1MO100;CH2MO100;. With from above to the result is empty.
std::string repeat(const std::string &prefix, int from, int to, const std::string &suffix) {
    std::string s;
    for (int n = from; n <= to; ++n) s += prefix + std::to_string(n) + suffix;
    return s;
}

TEST_F(CfgBuilderTest, UniversalDeviceAtItsDefaults) {
    // The last argument 1 gives channels 1 to 18 mode 10 and channels 19 and 20 mode 70. An MO
    // text is the mode followed by the range, so mode 10 with range 0 becomes MO100.
    QepConfigRec &u = config(3, qep_type::U1, 1);
    u.SetupOn = 1;
    u.ScanPeriod = 1000;
    u.ContScan = 1;
    EXPECT_EQ(load_config(2), "SE;SP'1000';KA0;FR0;UN0;AM;TC0;" + repeat("CH", 1, 18, "MO100;") +
                                  "CH19MO700;CH19RA0;CH19TI1;CH20MO700;CH20RA0;CH20TI1;CO;");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CfgBuilderTest, UniversalDeviceFullyConfigured) {
    QepConfigRec &u = config(3, qep_type::U2, 0);
    u.ArmOn = 1;
    // KA is the inverse of CalOn: 0 here gives KA1, while the default gives KA0.
    u.CalOn = 0;
    u.ScanPeriod = 10000;
    u.Analog.Integration = 5;
    u.Analog.DegF = 1;
    u.Thermo.AmbientRef = 0;
    // TE carries a whole number with halves rounded away from zero, so 21.5 is sent as 22. It
    // takes the place of AM because AmbientRef is 0.
    u.Thermo.ExtTemp = 21.5f;
    u.Thermo.OpenTcCheck = 1;
    u.UserThermo[1].Enabled = -1;
    for (int i = 0; i < 6; ++i) {
        // The two sets must differ to show their order: Poly goes out first, each set from index 5
        // down to 0. Poly[5] = 2.5 therefore leads UT1, and InvPoly[0], a negative zero, ends it
        // as plain 0.
        u.UserThermo[1].Poly[i] = static_cast<float>(i) / 2;
        u.UserThermo[1].InvPoly[i] = -static_cast<float>(i);
    }
    u.UserThermo[2].Enabled = 1;  // not -1: not sent
    u.PostLin[2].Enabled = -1;
    // Index 5 is sent first, so this value opens PL2, in exponent form.
    u.PostLin[2].Coef[5] = 0.00000025f;
    u.NumChannels = 20;
    u.Chan[1].Mode = 30;
    // Mode 30 is written 3A, so with range 4 the text is MO3A4; mode 39 below keeps its digits and
    // gives MO390.
    u.Chan[1].Range = 4;
    u.Chan[3].Mode = 39;
    // PL, HL and LL pad the channel to two digits (CH04PL2) although MO for the same channel does
    // not (CH4MO390).
    u.Chan[3].PostLinEq = 2;
    u.Chan[4].Mode = 10;
    u.Chan[4].HighAlarmOn = 1;
    u.Chan[4].HighAlarmLimit = 10;
    u.Chan[4].HighAlarmHyst = 0.5f;
    u.Chan[4].LowAlarmOn = 1;
    u.Chan[4].LowAlarmLimit = -1.25f;
    u.Chan[4].LowAlarmHyst = 0;
    u.Chan[18].Mode = 70;
    u.Chan[18].HighAlarmOn = 1;  // mode 70: no alarm
    u.Digital.Timeout[18] = 5;
    u.Chan[19].Mode = 74;
    u.Chan[19].HighAlarmOn = 1;
    u.Chan[19].HighAlarmLimit = 100;
    u.Chan[19].PostLinEq = 1;  // channel 20: no PL
    u.Digital.SampleRate[19] = 3;
    u.AlarmGroup[0].OutputState = 1;
    // Index 17 is channel 18, so group 0 reads CH19GO, state 1, then member 18H.
    u.AlarmGroup[0].High[17] = 1;
    u.AlarmGroup[1].OutputState = 0;
    u.Digital.HwWatchdog = 1;
    u.Digital.SwWatchdog = 1;
    u.Digital.SwWatchdogTime = 255;
    EXPECT_EQ(load_config(2),
              "AR;SP'10000';KA1;FR5;UN1;TE'22';TC1;"
              "UT1'2.5''2''1.5''1''0.5''0''-5''-4''-3''-2''-1''0';"
              "PL2'2.5E-07''0''0''0''0''0';"
              "CH1MO000;CH2MO3A4;CH3MO000;CH4MO390;CH04PL2;CH5MO100;CH05HL'10''0.5';CH05LL'-1.25''0';" +
                  repeat("CH", 6, 18, "MO000;") +
                  "CH19MO700;CH19RA0;CH19TI5;CH20MO740;CH20RA3;CH20TI1;CH20HL'100''0';"
                  "CH19GO118H;CH20GO0;HW1;SW255;");
    // Takes the device index and the group index and returns only what follows GO: the state, the
    // members and the closing semicolon.
    EXPECT_EQ(TxCHmGOStatement(2, 0), "118H;");
    u.AlarmGroup[0].Low[2] = 1;
    u.AlarmGroup[0].Low[4] = 1;
    // Channel 5 is now in both lists. Members run by channel with L before H, which gives 05L05H
    // after 03L.
    u.AlarmGroup[0].High[4] = 1;
    u.AlarmGroup[0].High[17] = 0;
    EXPECT_EQ(TxCHmGOStatement(2, 0), "103L05L05H;");
    // The members are still set, but with state 2 they are left out of the text.
    u.AlarmGroup[0].OutputState = 2;
    EXPECT_EQ(TxCHmGOStatement(2, 0), "2;");
}

TEST_F(CfgBuilderTest, AnalogAndDigitalTypes) {
    QepConfigRec &k4 = config(1, qep_type::K4, 0);  // CalOn 1, yet no KA, FR, UN, AM, TE or TC
    k4.NumChannels = 2;
    EXPECT_EQ(load_config(0), "SP'0';CH1MO000;CH2MO000;");

    QepConfigRec &k2 = config(2, qep_type::K2, 0);
    // In contrast to the K1 below, a K2 sends no TE even with AmbientRef at 0.
    k2.Thermo.AmbientRef = 0;
    k2.Chan[0].Mode = 62;
    k2.Chan[0].Range = 1;
    k2.Strain[0].GaugeFactor = 2.1f;
    // OF joins two fields, the offset and then the initial voltage.
    k2.Strain[0].Offset = -0.0035f;
    k2.Strain[0].InitialVolt = 1.2f;
    EXPECT_EQ(load_config(1),
              "SP'0';KA0;FR0;UN0;CH1MO621;CH1GA'2.1';CH1OF'-0.0035''1.2';" + repeat("CH", 2, 10, "MO000;"));

    QepConfigRec &k1 = config(5, qep_type::K1, 1);
    // With no channels the text ends after the device-wide commands.
    k1.NumChannels = 0;
    k1.Thermo.AmbientRef = 0;
    k1.Thermo.ExtTemp = 21.4f;
    EXPECT_EQ(load_config(4), "SP'0';KA0;FR0;UN0;TE'21';TC0;");

    QepConfigRec &d1 = config(6, qep_type::D1, 1);
    // Only channel 1 is changed, so TI3 beside channel 2's TI1 shows that the timeout is taken per
    // channel.
    d1.Digital.Timeout[0] = 3;
    d1.NumChannels = 2;
    EXPECT_EQ(load_config(5), "SP'0';CH1MO700;CH1RA0;CH1TI3;CH2MO700;CH2RA0;CH2TI1;");

    QepConfigRec &d2 = config(7, qep_type::D2, 1);  // no RA, TI, HL or LL
    d2.Chan[0].HighAlarmOn = 1;
    d2.Digital.HwWatchdog = 0;
    d2.Digital.SwWatchdog = 1;  // sent only with HW1
    d2.ContScan = 1;
    EXPECT_EQ(load_config(6), "SP'0';" + repeat("CH", 1, 32, "MO700;") + "CO;");
}

TEST_F(CfgBuilderTest, TypeMismatchIsRefusedWithAMessage) {
    config(7, qep_type::U2, 1);
    // Must follow config(), which connects the address as a U2 itself. Only the status text
    // changes here, so the stored configuration stays U2 and the two disagree.
    connect(7, "U1");
    EXPECT_EQ(load_config(6), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "QEP type does not match the configuration QEP type for QEP number 07.\n\nConfiguration for this QEP "
              "will not be transmitted.");
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    EXPECT_EQ(boxes[0].flags & mb::ButtonMask, mb::OK);

    // No device and no configuration: only the scan period.
    boxes.clear();
    EXPECT_EQ(load_config(20), "SP'0';");
    EXPECT_TRUE(boxes.empty());
    // A configuration for an address where nothing answers is refused.
    default_QEP_config(g_QepConfig[21], qep_type::K1, 1);
    EXPECT_EQ(load_config(21), "");
    EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
