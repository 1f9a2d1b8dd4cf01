// The graph feed: peak hold and sample push (graph_feed.h).
#include "core/graph_feed.h"

#include <cmath>
#include <vector>

#include "core/room_services.h"
#include "shared/globals.h"
#include "shared/numbers.h"

namespace {
std::vector<GraphedChannel> g_fixed;          // the graphed channels in sample order
bool g_onGraph[kMaxQeps][kMaxChannels] = {};  // the same, by device and channel

// A millisecond count rounded to a whole millisecond, halves to the even neighbour.
int64_t wholeMs(double ms) { return static_cast<int64_t>(RoundHalfEven(ms)); }
}  // namespace

const std::vector<GraphedChannel> &GraphFixChannels() {
    g_fixed.clear();
    for (int16_t i = 0; i < kMaxQeps; ++i) {
        for (int16_t ch = 0; ch < kMaxChannels; ++ch) {
            g_onGraph[i][ch] = g_GraphQep[i] == 1 && g_GraphChan[i].On[ch] == 1;
            if (g_onGraph[i][ch]) g_fixed.push_back({i, ch});
        }
    }
    return g_fixed;
}

void GraphPeakHold(int16_t i, int16_t ch, float v) {
    if (i < 0 || i >= kMaxQeps || ch < 0 || ch >= kMaxChannels) return;
    GraphChanRec &g = g_GraphChan[i];
    if (!g_onGraph[i][ch] || g_GraphActive != 1) return;
    const float d = std::fabs(v - g.RefValue[ch]);
    if (d > g.MaxDev[ch]) {
        g.MaxDev[ch] = d;
        g.PlotValue[ch] = v;
    }
}

void GraphSamplePush(int32_t &tickGraphElapsed) {
    const double interval = g_GraphSampleSecs * 1000.0;
    // A graph that was never built has no sample interval; one below a millisecond could never be
    // consumed. Neither feeds anything.
    if (!(interval >= 1.0)) return;
    if (tickGraphElapsed < interval) return;
    tickGraphElapsed = Saturate32(tickGraphElapsed - wholeMs(interval));

    GraphFeedSink *sink = GraphFeed();
    if (!sink || !sink->WGIsDescValid(g_GraphHandle) || g_GraphActive != 1) return;

    std::vector<double> sample;
    sample.reserve(kMaxChannels + 1);
    for (const GraphedChannel &c : g_fixed) {
        GraphChanRec &g = g_GraphChan[c.qep];
        sample.push_back(g.PlotValue[c.chan]);
        g.RefValue[c.chan] = g.PlotValue[c.chan];
        g.MaxDev[c.chan] = 0.0f;
    }

    const int64_t backlog = tickGraphElapsed > 0 ? static_cast<int64_t>(std::floor(tickGraphElapsed / interval)) : 0;
    for (int64_t k = 0; k <= backlog; ++k) {
        sink->WRUpdateData(g_GraphDataSet, sample.data(), static_cast<int>(sample.size()), g_GraphHandle);
        g_GraphCounter += g_GraphSampleSecs;
        const double counter = g_GraphCounter - 2.0;
        sink->WRUpdateData(g_GraphCounterSet, &counter, 1, g_GraphHandle);
    }
    tickGraphElapsed = Saturate32(tickGraphElapsed - wholeMs(interval * static_cast<double>(backlog)));
    g_GraphLastError = sink->WGGetLastError();
}
