// Pictures of a live trend graph and a bar graph fed from the simulated network (screenshots/ in the
// build tree), so that a person can look at them: a universal device and a K1 behind the simulated
// interface card, triggered scan by scan, each scan read by the poll tick and plotted by the graph feed.
#include <gtest/gtest.h>

#include <QDir>

#include <cmath>
#include <functional>

#include "core/TX.h"
#include "graph/chart_kit.h"
#include "graph/frmGraph.h"
#include "graph/frmQCSetup.h"
#include "graph/open_graph_window.h"
#include "shared/globals.h"
#include "viewer_e2e.h"

namespace {

using viewer_e2e::ViewerE2E;

class GraphScreenshot : public ViewerE2E {
protected:
    // One scan of both devices, read by a poll tick, then one sample interval later on the clock, so
    // that the next poll tick plots it. The ticks are run here, not waited for on the poll timer.
    void scanAndPlot() {
        const float before = g_QepTable[0].Value[0];
        g_Triggered[0] = g_Triggered[1] = 1;
        ASSERT_EQ(Run([&] { TXString("TR;"); }), std::nullopt);
        ASSERT_TRUE(PollUntil([&] { return g_QepTable[0].Value[0] != before; }));
        tick += 1000;
        const double counter = g_GraphCounter;
        ASSERT_TRUE(PollUntil([&] { return g_GraphCounter != counter; }));
    }
    void save(const char *name) {
        QCoreApplication::processEvents();
        const QString dir = QStringLiteral(TELLARC_SCREENSHOT_DIR);
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(GraphWindow()->grab().save(dir + QLatin1Char('/') + QLatin1String(name)));
    }
};

TEST_F(GraphScreenshot, LiveTrendAndBarGraph) {
    StartCard(
        "device 1 U1\n"
        "channel 1 1 ramp -1.5 0.06 decimals 3\n"
        "channel 1 2 noise 0.8 0.25 seed 7 decimals 3\n"
        "channel 1 3 ramp 1.2 -0.04 decimals 3\n"
        "channel 1 4 noise -0.6 0.5 seed 3 decimals 3\n"
        "device 2 K1\n"
        "channel 2 1 noise 0.2 0.1 seed 11 decimals 3\n"
        "channel 2 2 ramp 0 0.02 decimals 3\n");
    ASSERT_EQ(StartViewer(), std::nullopt);
    main().img_QEP_Click(0);
    main().img_QEP_Click(1);
    g_QepConfig[0].Chan[0].Label = "Boiler inlet";
    g_QepConfig[0].Chan[1].Label = "Boiler outlet";

    // The set-up as the user makes it: four channels of the U1, two of the K1, a one-minute trend
    // with grid lines.
    ShowGraphSetupForm();
    frmQCSetup *setup = GraphSetupForm();
    for (int k : {0, 1, 2, 3}) setup->chkChan[k]->click();
    setup->cboQEP->setCurrentIndex(1);
    for (int k : {0, 1}) setup->chkChan[k]->click();
    setup->lblMin->setText(" 1");
    setup->chkGridLines->click();
    setup->cmdOK->click();
    ASSERT_EQ(g_GraphReady, 1);

    main().mnuTrendItem_Click(1);
    ASSERT_NE(GraphWindow(), nullptr);
    for (int n = 0; n < 40; ++n) scanAndPlot();
    KitGraphView v;
    ASSERT_TRUE(DescribeGraph(g_GraphHandle, v));
    EXPECT_EQ(v.legend.size(), 6u);
    EXPECT_GE(v.tracePoints[0], 40u);
    save("frmGraph_trend.png");

    answers.push_back(1);  // "All Data will be Lost..." OK
    GraphWindow()->cmdExit->click();
    ASSERT_EQ(GraphWindow(), nullptr);
    g_GraphKind = 1;
    g_GraphTitle = "Bar Graph";
    main().mnuTrendItem_Click(1);
    ASSERT_NE(GraphWindow(), nullptr);
    for (int n = 0; n < 3; ++n) scanAndPlot();
    ASSERT_TRUE(DescribeGraph(g_GraphHandle, v));
    EXPECT_EQ(v.barPositions.size(), 6u);
    save("frmGraph_bar.png");
}

}  // namespace
