// Alarm groups and a channel copy end to end: a U1 on the simulated network gets both alarm groups set
// through the alarm group dialog and channel 1 copied onto channels 3 and 5 through the copy channels
// dialog, opened from the device dialog; after OK and a save the .CFG file carries the group
// statements and the copied channels, and Transmit Config sends them to the device.
#include <gtest/gtest.h>

#include <algorithm>

#include "config_dialogs/frmConfigQEP.h"
#include "config_dialogs/frmCopyChan.h"
#include "config_dialogs/frmGroup.h"
#include "device_dialog_e2e.h"
#include "device_dialog_fixture.h"
#include "shared/globals.h"

namespace {

using GroupCopyE2E = DeviceDialogE2E;

TEST_F(GroupCopyE2E, GroupsAndCopiedChannelsAreSavedAndTransmitted) {
    frmConfigQEP *f = OpenDeviceDialog("device 3 U1\n", 3);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->cboQEPType->currentData().toInt(), qep_type::U1);

    PickChannel(*f, 2);
    PickCode(f->cboChanMode, 10);
    PickChannel(*f, 1);
    PickCode(f->cboChanMode, 10);
    Type(f->txtLabel, "Tank", f->txtUnit);
    // The alarms as the alarm limits dialog enables them.
    QepConfigRec &edit = g_QepConfigEdit[2];
    edit.Chan[0].HighAlarmOn = 1;
    edit.Chan[0].HighAlarmLimit = 5.5f;
    edit.Chan[0].HighAlarmHyst = 0.5f;
    edit.Chan[1].LowAlarmOn = 1;
    edit.Chan[1].LowAlarmLimit = -2.0f;
    edit.Chan[1].LowAlarmHyst = 0.25f;

    answerBoxes({mb::IdYes});  // channel 19's group has also changed: keep it
    ASSERT_TRUE(InModalDialog<frmGroup>(f->cmdGroup, [](frmGroup &g) {
        g.optAss->click();
        g.chkHi[0]->click();
        g.chkLow[1]->click();
        g.optchan20->click();
        g.optDis->click();
        g.chkLow[1]->click();
        g.cmdOK->click();
    }));
    answerBoxes({mb::IdYes});  // overwrite channels 3 and 5
    ASSERT_TRUE(InModalDialog<frmCopyChan>(f->cmdCopyChan, [](frmCopyChan &d) {
        d.Box(3)->click();
        d.Box(5)->click();
        d.cmdOK->click();
    }));
    ASSERT_EQ(boxes.size(), 2U);
    ASSERT_EQ(Run([f] { f->cmdOK->click(); }), std::nullopt);
    EXPECT_EQ(OpenConfigQEP(), nullptr);

    const std::vector<std::string> block = SavedBlock("ALARMS.CFG", "IM03;U1;20;");
    ASSERT_FALSE(block.empty());
    std::vector<std::string> channels;
    std::copy_if(block.begin(), block.end(), std::back_inserter(channels),
                 [](const std::string &l) { return l.rfind("CH", 0) == 0; });
    const std::vector<std::string> expected = {
        "CH01MO100;'Tank';'';{1;0}", "CH01HL,5.5,0.5;", "CH02MO100;'';'';{1;0}",     "CH02LL,-2,0.25;",
        "CH03MO100;'Tank';'';{1;0}", "CH03HL,5.5,0.5;", "CH05MO100;'Tank';'';{1;0}", "CH05HL,5.5,0.5;",
        "CH19GO1,01,H,02,L;",        "CH20GO0,02,L;",
    };
    EXPECT_EQ(channels, expected);

    SelectOnly(3);
    ASSERT_EQ(Run([this] { main().mnuConfigItem_Click(7); }), std::nullopt);
    const auto settings = network().Settings(3);
    ASSERT_TRUE(settings);
    using Group = qepsim::AlarmGroup;
    EXPECT_EQ(settings->alarmGroups[0], (Group {1, {{1, 'H'}, {2, 'L'}}}));
    EXPECT_EQ(settings->alarmGroups[1], (Group {0, {{2, 'L'}}}));
    for (int c : {1, 3, 5}) {
        EXPECT_EQ(settings->channels[c - 1].mode, 10) << c;
        EXPECT_EQ(settings->channels[c - 1].highAlarm, std::make_pair(5.5f, 0.5f)) << c;
    }
    EXPECT_EQ(settings->channels[1].lowAlarm, std::make_pair(-2.0f, 0.25f));
    EXPECT_EQ(settings->channels[3].mode, 0);
}

}  // namespace
