// The main window's Graph menu and the graph's status panel.
#include <gtest/gtest.h>

#include <memory>

#include "graph/frmGraph.h"
#include "graph/frmQCSetup.h"
#include "graph/open_graph_window.h"
#include "shared/globals.h"
#include "test_support.h"
#include "window/frmMain.h"

namespace {

// These tests drive the main window's Graph menu by calling its handlers directly and check what
// they leave in the g_Graph globals, the menu items and the recorded message boxes. SetUp selects
// devices 1 and 4 with one graphed channel apiece, so "View Graph..." (item 1) succeeds unless a
// test spoils that state. A successful call resets the graphed devices' plot state and then opens
// the window that GraphWindow() returns. Indices count from 0, for devices and channels alike.
class GraphMenuTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        main = std::make_unique<frmMain>();
        g_GraphMinutes = 10;
        g_GraphYMax = 2.0;
        g_GraphYMin = -2.0;
        for (int i : {1, 4}) {
            g_QepSelected[i] = 1;
            // Gives 2.25 for device 1 and 5.25 for device 4, both exact in a float, so the tests
            // can compare for equality.
            g_QepTable[i].Value[0] = 1.25f + i;
            g_QepTable[i].Value[5] = -3.0f;
        }
        g_GraphChan[1].On[0] = 1;
        g_GraphChan[4].On[5] = 1;
        g_GraphChan[9].On[2] = 1;  // a device that is not selected
        g_GraphReady = 1;
    }
    void TearDown() override {
        // Deleting the window skips the question that Exit Graph asks for a trend. It goes while
        // main still exists, because an open graph is tied to main's menu and status panel.
        if (frmGraph *w = GraphWindow()) delete w;
        if (frmQCSetup *f = GraphSetupForm()) delete f;
        main.reset();
        ViewerTest::TearDown();
    }
    std::unique_ptr<frmMain> main;
};

TEST_F(GraphMenuTest, ViewGraphIsOfferedOnlyWhenAGraphIsSetUp) {
    for (int16_t ready : {0, 1}) {
        g_GraphReady = ready;
        // The item's state is brought up to date when the menu is opened, so this call has to
        // follow the change of g_GraphReady.
        main->mnuTrend_Click();
        EXPECT_EQ(main->mnuTrendItem[1]->isEnabled(), ready == 1);
    }
}

TEST_F(GraphMenuTest, SetupOpensTheGraphSetup) {
    main->mnuTrendItem_Click(0);
    ASSERT_NE(GraphSetupForm(), nullptr);
    EXPECT_TRUE(GraphSetupForm()->isVisible());
}

TEST_F(GraphMenuTest, ViewGraphGraphsTheSelectedDevicesFromTheirCurrentValues) {
    g_QepSelected[49] = 1;  // the last device of the network, on its last channel
    g_GraphChan[49].On[31] = 1;
    g_QepTable[49].Value[31] = 5.5f;
    // Leftovers of an earlier graph: opening has to zero the reference and the deviation, and
    // start the plot value from the device's current one.
    g_GraphChan[4].RefValue[5] = 9.0f;
    g_GraphChan[4].MaxDev[5] = 9.0f;
    main->mnuTrendItem_Click(1);
    ASSERT_NE(GraphWindow(), nullptr);
    EXPECT_EQ(g_GraphActive, 1);
    EXPECT_EQ(g_GraphQep[1], 1);
    EXPECT_EQ(g_GraphQep[4], 1);
    EXPECT_EQ(g_GraphQep[9], 0);
    EXPECT_EQ(g_GraphQep[49], 1);
    // Channels 1/0, 4/5 and 49/31 count. Device 9 has a channel on but is not selected, so it
    // stays out.
    EXPECT_EQ(g_GraphNumChans, 3);
    EXPECT_EQ(g_GraphChan[49].PlotValue[31], 5.5f);
    EXPECT_EQ(g_GraphChan[4].RefValue[5], 0.0f);
    EXPECT_EQ(g_GraphChan[4].MaxDev[5], 0.0f);
    EXPECT_EQ(g_GraphChan[4].PlotValue[5], -3.0f);
    EXPECT_EQ(g_GraphChan[1].PlotValue[0], 2.25f);
    EXPECT_FALSE(main->mnuTrendItem[0]->isEnabled());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GraphMenuTest, ViewGraphRefusesASelectedDeviceWithoutGraphedChannels) {
    g_GraphChan[4].On[5] = 0;
    // A marker: a reset of device 4 would replace it with the current value, 5.25.
    g_GraphChan[4].PlotValue[0] = 7.0f;
    main->mnuTrendItem_Click(1);
    EXPECT_EQ(GraphWindow(), nullptr);
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "One or more Selected QEP(s) have no Channels Selected to Graph");
    EXPECT_EQ(boxes[0].flags & 0xFF, 48);
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    // Devices before the refused one were reset; the refused one and those after it were not.
    EXPECT_EQ(g_GraphChan[1].PlotValue[0], 2.25f);
    EXPECT_EQ(g_GraphChan[4].PlotValue[0], 7.0f);
    EXPECT_TRUE(main->mnuTrendItem[0]->isEnabled());
}

TEST_F(GraphMenuTest, ViewGraphWhileOpenBringsTheGraphForwardAsItStands) {
    main->mnuTrendItem_Click(1);
    frmGraph *open = GraphWindow();
    const int32_t handle = g_GraphHandle;
    // Starting the graph afresh would put this back to 2.25, so 42 surviving shows that the second
    // click resets nothing.
    g_GraphChan[1].PlotValue[0] = 42.0f;  // the sample state of the running graph
    g_QepSelected[9] = 1;                 // a device whose picks the next graph would add
    main->mnuTrendItem_Click(1);
    EXPECT_EQ(GraphWindow(), open);
    EXPECT_EQ(g_GraphHandle, handle);
    EXPECT_EQ(g_GraphChan[1].PlotValue[0], 42.0f);
    EXPECT_EQ(g_GraphQep[9], 0);
}

TEST_F(GraphMenuTest, StatusPanelBringsTheGraphBackWhileItIsOpen) {
    main->pnlButton_DblClick(4);  // nothing open: nothing happens
    EXPECT_EQ(GraphWindow(), nullptr);
    main->mnuTrendItem_Click(1);
    // A hidden window still exists, so GraphWindow() keeps returning it and the double-click has
    // something to show.
    GraphWindow()->hide();
    main->pnlButton_DblClick(4);
    EXPECT_TRUE(GraphWindow()->isVisible());
}

}  // namespace
