// The unit conversion and alarm limits dialogs end to end: on a U1 of the simulated network, M and C, an
// equation choice and alarm limits are set through the dialogs opened from the device dialog's buttons;
// after the device dialog's OK the saved .CFG carries them and Transmit Config hands them to the device.
#include <gtest/gtest.h>

#include "config_dialogs/frmAlarm.h"
#include "config_dialogs/frmConfigQEP.h"
#include "config_dialogs/frmMx_c.h"
#include "device_dialog_e2e.h"
#include "shared/globals.h"

namespace {

using UnitAlarmE2E = DeviceDialogE2E;

TEST_F(UnitAlarmE2E, ScalingEquationAndAlarmsSavedAndTransmitted) {
    frmConfigQEP *f = OpenDeviceDialog("device 7 U1\n", 7);
    ASSERT_NE(f, nullptr);
    QepConfigRec &edit = g_QepConfigEdit[6];

    // Channel 3: volts, with a low alarm that is a member of the group of output channel 20.
    PickChannel(*f, 3);
    PickCode(f->cboChanMode, 10);
    ChanConfigRec &ch3 = edit.Chan[2];
    ch3.LowAlarmOn = 1;
    ch3.LowAlarmLimit = 1.0f;
    ch3.LowAlarmHyst = 0.1f;
    edit.AlarmGroup[1].OutputState = 1;
    edit.AlarmGroup[1].Low[2] = 1;
    EXPECT_TRUE(InModalDialog<frmAlarm>(f->cmdAlarm, [](frmAlarm &d) {
        EXPECT_EQ(d.txtAlarmLimit[1]->text(), "1");
        d.chkEnableAlarm[1]->click();
        d.cmdOK->click();
    }));
    EXPECT_EQ(edit.AlarmGroup[1].Low[2], 0);

    // Channel 1: volts, M and C, equation 1 (defined as the post-linearisation dialog would), both alarms,
    // and its high alarm a member of the group of output channel 19.
    edit.PostLin[1].Enabled = -1;
    const float coef[6] = {0.5f, 2.0f, 0.0f, 0.0f, 0.0f, 0.25f};
    std::copy(std::begin(coef), std::end(coef), edit.PostLin[1].Coef);
    PickChannel(*f, 1);
    PickCode(f->cboChanMode, 10);
    EXPECT_TRUE(InModalDialog<frmMx_c>(f->cmdMx_c, [](frmMx_c &d) {
        Type(d.txtMValue, "2.5", d.txtCValue);
        Type(d.txtCValue, "-0.125", d.PostLinOp[1]);
        d.PostLinOp[1]->click();
        d.cmdOK->click();
    }));
    EXPECT_TRUE(InModalDialog<frmAlarm>(f->cmdAlarm, [](frmAlarm &d) {
        d.chkEnableAlarm[0]->click();
        Type(d.txtAlarmLimit[0], "7.5", d.txtHisteresisLimit[0]);
        Type(d.txtHisteresisLimit[0], "0.5", d.chkEnableAlarm[1]);
        d.chkEnableAlarm[1]->click();
        Type(d.txtAlarmLimit[1], "-2", d.txtHisteresisLimit[1]);
        Type(d.txtHisteresisLimit[1], "0.25", d.cmdOK);
        d.cmdOK->click();
    }));
    edit.AlarmGroup[0].OutputState = 0;
    edit.AlarmGroup[0].High[0] = 1;
    ASSERT_TRUE(boxes.empty()) << boxes.front().text;
    ASSERT_EQ(Run([f] { f->cmdOK->click(); }), std::nullopt);
    EXPECT_EQ(OpenConfigQEP(), nullptr);

    const std::vector<std::string> block = SavedBlock("ALARMS.CFG", "IM07;U1;20;");
    ASSERT_FALSE(block.empty());
    const auto has = [&](const std::string &line) {
        return std::find(block.begin(), block.end(), line) != block.end();
    };
    for (const char *line :
         {"PL1,0.25,0,0,0,2,0.5;", "CH01MO100;'';'';{2.5;-0.125}", "CH01UC,2.5,-0.125,1;", "CH01PL1;",
          "CH01HL,7.5,0.5;", "CH01LL,-2,0.25;", "CH03MO100;'';'';{1;0}", "CH19GO0,01,H;", "CH20GO1;"}) {
        EXPECT_TRUE(has(line)) << line;
    }
    EXPECT_FALSE(has("CH03LL,1,0.1;"));

    SelectOnly(7);
    ASSERT_EQ(Run([this] { main().mnuConfigItem_Click(7); }), std::nullopt);
    const auto settings = network().Settings(7);
    ASSERT_TRUE(settings);
    ASSERT_TRUE(settings->postLin[0]);
    EXPECT_EQ((*settings->postLin[0])[0], 0.25f);  // sent c5 first
    EXPECT_EQ((*settings->postLin[0])[5], 0.5f);
    const qepsim::ChannelSettings &c1 = settings->channels[0];
    EXPECT_EQ(c1.mode, 10);
    EXPECT_EQ(c1.postLin, 1);
    EXPECT_EQ(c1.highAlarm, std::make_pair(7.5f, 0.5f));
    EXPECT_EQ(c1.lowAlarm, std::make_pair(-2.0f, 0.25f));
    EXPECT_EQ(settings->channels[2].mode, 10);
    EXPECT_FALSE(settings->channels[2].lowAlarm);
    ASSERT_TRUE(settings->alarmGroups[0]);
    EXPECT_EQ(settings->alarmGroups[0]->state, 0);
    EXPECT_EQ(settings->alarmGroups[0]->members, (std::vector<std::pair<int, char>> {{1, 'H'}}));
    ASSERT_TRUE(settings->alarmGroups[1]);
    EXPECT_EQ(settings->alarmGroups[1]->state, 1);
    EXPECT_TRUE(settings->alarmGroups[1]->members.empty());
}

}  // namespace
