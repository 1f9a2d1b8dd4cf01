// The Config menu's Delete item.
#include <utility>
#include <vector>

#include "cfg_fixture.h"
#include "config_files/confact.h"
#include "core/room_services.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"
#include "window/frmMain.h"

namespace {

// Three devices of different types, at addresses 2, 5 and 9, of which the first two are selected.
// The third is the control that shows whether a command touches more than the selection.
class CfgMenuTest : public CfgTest {
protected:
    void SetUp() override {
        CfgTest::SetUp();
        // The window is built only after the base SetUp has prepared the globals, and TearDown
        // destroys it before the base cleans up.
        main = std::make_unique<frmMain>();
        connect(2, "K2");
        connect(5, "U1");
        connect(9, "D1");
        for (int a : {2, 5, 9}) {
            const int16_t t = GetQEPTypeCode(g_QepTable[a - 1].Ident.left(2));
            default_QEP_config(g_QepConfig[a - 1], t, 1);
            // These values differ from what a reset leaves, so the tests can tell a reset record
            // from an untouched one.
            g_QepConfig[a - 1].ScanPeriod = 500;
            g_QepConfig[a - 1].Chan[0].HighAlarmOn = 1;
            g_QepConfig[a - 1].Chan[0].HighAlarmLimit = 7.5f;
        }
        // Flags are indexed by address minus one, so 1 and 4 are addresses 2 and 5. The count is
        // kept separately and has to be changed along with the flags.
        g_QepSelected[1] = g_QepSelected[4] = 1;
        g_SelectedCount = 2;
    }
    void TearDown() override {
        main.reset();
        CfgTest::TearDown();
    }
    std::unique_ptr<frmMain> main;
};

TEST_F(CfgMenuTest, DeleteResetsTheSelectedDevicesToTheirConnectedType) {
    // No answer is queued, and the deletion goes ahead with the box's default reply.
    ConfigMenu_Delete();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Configurations for the Selected QEP(s) will be Deleted");
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    EXPECT_EQ(boxes[0].flags & 0xFF, mb::OKCancel | mb::Question);
    EXPECT_EQ(main->lblMsg->text().toStdString(), " Configuration(s) Deleted");
    for (int index : {1, 4}) {
        const QepConfigRec &r = g_QepConfig[index];
        EXPECT_EQ(r.ScanPeriod, 0);
        // SetUp gave this channel a mode other than 0 on both devices, so 0 shows that the reset
        // does not restore the per-type modes.
        EXPECT_EQ(r.Chan[0].Mode, 0);
        EXPECT_EQ(r.Chan[0].HighAlarmOn, 0);
        EXPECT_FLOAT_EQ(r.Chan[0].HighAlarmLimit, 7.5f) << "limits survive a reset";
    }
    EXPECT_EQ(g_QepConfig[1].QepType, qep_type::K2);
    // The channel count follows the connected type, 10 for a K2, so the record stays usable after
    // the reset.
    EXPECT_EQ(g_QepConfig[1].NumChannels, 10);
    EXPECT_EQ(g_QepConfig[4].QepType, qep_type::U1);
    EXPECT_EQ(g_QepConfig[8].ScanPeriod, 500) << "an unselected device keeps its configuration";
    EXPECT_EQ(g_QepConfig[8].Chan[0].Mode, 70);
    EXPECT_EQ(g_CurQepType, qep_type::U1);
    EXPECT_EQ(g_ConfigUnsaved, 1);
}

TEST_F(CfgMenuTest, DeleteCancelledChangesNothing) {
    main->lblMsg->setText("before");
    // The answer must be queued before the command runs, since the box is raised inside it.
    answerBoxes({mb::IdCancel});
    ConfigMenu_Delete();
    EXPECT_EQ(main->lblMsg->text().toStdString(), "before");
    EXPECT_EQ(g_QepConfig[1].ScanPeriod, 500);
    EXPECT_EQ(g_QepConfig[4].Chan[0].Mode, 10);
    EXPECT_EQ(g_ConfigUnsaved, 0);
}

}  // namespace

namespace {

TEST_F(CfgMenuTest, MenuItemsReachTheirCommands) {
    // Delete through the menu item itself.
    answerBoxes({mb::IdCancel});
    // trigger() goes through the menu action's own connection, which a direct call of
    // ConfigMenu_Delete would not test. Cancelling leaves the configurations as they were for the
    // steps below.
    main->mnuConfigItem[9]->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Configurations for the Selected QEP(s) will be Deleted");

    // Save asks for a file while none is known; Save As always.
    main->mnuConfigItem[4]->trigger();
    main->mnuConfigItem[5]->trigger();
    ASSERT_EQ(fileDialogs.size(), 2u);
    EXPECT_TRUE(fileDialogs[0].save);
    EXPECT_TRUE(fileDialogs[1].save);
    // The dialogs are recorded in the order they open, so this one is entry 2, after the two save
    // dialogs.
    main->mnuConfigItem[3]->trigger();
    ASSERT_EQ(fileDialogs.size(), 3u);
    EXPECT_FALSE(fileDialogs[2].save);
    EXPECT_EQ(fileDialogs[2].title.toStdString(), "Open QEP Configuration");
}

// Records which device the device dialog is asked for, and how, in place of the dialog itself.
struct DeviceDialogRecorder final : ConfigDialogsRoom {
    std::vector<std::pair<int, bool>> shown;
    void ShowConfigAdap() override {}
    // Reads g_CurQep at the moment of the call, so the record also proves that the command sets
    // the device before it opens the dialog.
    void ShowConfigQEP(bool modal) override { shown.emplace_back(g_CurQep, modal); }
    bool ConfigQEPOpen() override { return false; }
};

TEST_F(CfgMenuTest, DeviceSetupWithMoreThanOneDeviceSelected) {
    DeviceDialogRecorder dialogs;
    SetConfigDialogsRoom(&dialogs);
    // SetUp left two devices selected, so this click ends in a beep and a message. The final check
    // of dialogs.shown, which holds only the two later calls, proves that no dialog was opened
    // here.
    main->mnuConfigItem_Click(1);
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "More than 1 QEP Icon Selected for Configuration");
    EXPECT_EQ(boxes[0].flags, mb::Information);
    EXPECT_EQ(boxes[0].caption, "TELLARC");

    // Leaves index 4 as the single selection, and g_CurQep takes that index rather than the
    // address 5.
    g_QepSelected[1] = 0;
    g_SelectedCount = 1;
    main->mnuConfigItem_Click(1);
    EXPECT_EQ(g_CurQep, 4);
    g_QepSelected[4] = 0;
    g_SelectedCount = 0;
    main->mnuConfigItem_Click(1);
    // 99 stands for no device, and the dialog is then opened modally.
    EXPECT_EQ(g_CurQep, 99);
    // Still the one message from the first click; neither later click adds another.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(dialogs.shown, (std::vector<std::pair<int, bool>> {{4, false}, {99, true}}))
        << "one device: modeless; none: modal";
}

}  // namespace
