// The one reset: every installed room's state, core's and the program-wide values back as at start.
#include <gtest/gtest.h>

#include "app/install_rooms.h"
#include "config_dialogs/confqep.h"
#include "conversion/frmCSVProg.h"
#include "core/poll_tick.h"
#include "core/startup.h"
#include "core/state_reset.h"
#include "graph/frmQCSetup.h"
#include "graph/open_graph_window.h"
#include "logging/LOGFILE.h"
#include "shared/globals.h"

namespace {

// Counts the runs of a reset that the test registers itself, to show that registering the same
// function again does not add a second run.
int g_extraResets = 0;
void countReset() { ++g_extraResets; }

TEST(StateReset, PutsTheStateOfCoreAndEveryRoomBackAsAtStart) {
    InstallRooms();
    InstallRooms();  // installed again, as each test fixture does
    RegisterStateReset(countReset);
    RegisterStateReset(countReset);
    // Each value set here differs from the one expected after the reset, so no check on it can
    // pass just because nothing touched it. For example, g_AnalogFrameOn goes to 0 because it must
    // come back as 99, and g_TimeoutListState to 1 because it must come back as 2.
    g_QepSelected[3] = 1;
    g_SelectedCount = 1;
    g_CardHandle = 2;
    g_StatusCommand = "ST";
    g_StatusPending[3] = 1;
    g_StatusPendingCount = 1;
    PollTick().TickPollCount = 9;
    g_DialogChanged = 1;
    g_AnalogFrameOn = 0;
    g_TimeoutListState = 1;
    g_LogWriteBusy = 1;
    g_CancelConversion = 1;
    g_GraphNumChans = 4;
    g_GraphLegend = "legend";
    g_GraphSelCount = 3;
    g_GraphSetupQep = 7;

    // Zeroed right before the reset, so the 1 expected below counts the runs of this one call.
    g_extraResets = 0;
    ResetAllState();
    EXPECT_EQ(g_extraResets, 1) << "a reset registered twice runs once";
    EXPECT_EQ(g_QepSelected[3], 0);
    EXPECT_EQ(g_SelectedCount, 0);
    EXPECT_EQ(g_CardHandle, -1);
    EXPECT_EQ(g_StatusCommand, "");
    EXPECT_EQ(g_StatusPending[3], 0);
    EXPECT_EQ(g_StatusPendingCount, 0);
    EXPECT_EQ(PollTick().TickPollCount, 0);
    EXPECT_EQ(g_DialogChanged, 0);
    EXPECT_EQ(g_AnalogFrameOn, 99);
    EXPECT_EQ(g_TimeoutListState, 2);
    EXPECT_EQ(g_LogWriteBusy, 0);
    EXPECT_EQ(LogBufferIndex(0), -1);
    EXPECT_EQ(g_CancelConversion, 0);
    EXPECT_EQ(g_GraphNumChans, 0);
    EXPECT_EQ(g_GraphLegend, "");
    EXPECT_EQ(g_GraphSelCount, 0);
    EXPECT_EQ(g_GraphSetupQep, 0);
}

}  // namespace
