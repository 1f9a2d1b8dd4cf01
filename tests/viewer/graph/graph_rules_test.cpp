// The graph's layout rules: the Y tick step, the trend's sample interval, where the bars end and the
// legend fields.
#include <gtest/gtest.h>

#include "core/graph_feed.h"
#include "graph/open_graph_window.h"
#include "shared/globals.h"

namespace {

TEST(GraphRules, YTickStep) {
    struct Case {
        double yMin, yMax, step;
    };
    const Case cases[] = {
        {-2, 2, 0.5},        // equal magnitudes: 8 divisions
        {-5, 5, 1.25},       //
        {0, 30, 5},          // 30 -> 3 -> 6
        {0, 10, 1},          // 10 stays
        {0, 100, 10},        // 100 -> 10, which stays
        {-1, 3, 0.5},        // 4 -> 8
        {0, 0.4, 0.05},      // 0 -> 8
        {0, 4.5, 0.5625},    // 4.5 rounds to the even 4 -> 8
        {0, 350, 50},        // 350 -> 35 -> 3.5 -> 7
        {0, 125, 25},        // 125 -> 12.5 -> 1.25 -> 2.5 -> 5
        {-0.5, 2.5, 0.375},  // 0 + 2 -> 4 -> 8
    };
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(GraphYTickStep(c.yMin, c.yMax), c.step) << c.yMin << " to " << c.yMax;
}

TEST(GraphRules, TrendSampleIntervalAndLastBar) {
    const std::pair<int, double> secs[] = {{0, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 3}, {12, 4}, {16, 5}, {20, 6}, {23, 6}};
    for (const auto &[hours, s] : secs) EXPECT_EQ(GraphTrendSampleSecs(hours), s) << hours << " h";
    const std::pair<int, double> bars[] = {{1, 29}, {2, 29}, {3, 48}, {4, 54}, {5, 54},
                                           {6, 60}, {8, 60}, {9, 63}, {16, 63}};
    for (const auto &[n, w] : bars) EXPECT_EQ(GraphLastBarPosition(n), w) << n << " bars";
}

TEST(GraphRules, LegendFields) {
    ResetProgramState();
    g_QepConfig[4].Chan[0].Label = "Boiler inlet";
    g_QepConfig[4].Chan[1].Label = "ABCDEFGHIJKLMNO";
    EXPECT_EQ(GraphLegendField(2, 6), "QEP03 Chan07" + std::string(30, ' '));
    EXPECT_EQ(GraphLegendField(49, 31), "QEP50 Chan32" + std::string(30, ' '));
    EXPECT_EQ(GraphLegendField(4, 0), "Boiler inlet" + std::string(30, ' '));
    EXPECT_EQ(GraphLegendField(4, 1), "ABCDEFGHIJKLMNO" + std::string(27, ' '));
    // A label too long for its field is cut to the field.
    g_QepConfig[4].Chan[2].Label = std::string(50, 'x');
    EXPECT_EQ(GraphLegendField(4, 2), std::string(42, 'x'));
}

TEST(GraphRules, ChannelsInSampleOrder) {
    ResetProgramState();
    g_GraphQep[7] = 1;
    g_GraphChan[7].On[3] = g_GraphChan[7].On[0] = 1;
    g_GraphQep[2] = 1;
    g_GraphChan[2].On[31] = 1;
    g_GraphChan[9].On[1] = 1;  // not on the graph
    const std::vector<GraphedChannel> expected = {{2, 31}, {7, 0}, {7, 3}};
    EXPECT_EQ(GraphFixChannels(), expected);
}

}  // namespace
