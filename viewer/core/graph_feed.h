// The acquisition core's feed of the live graph.
//
// Every good, scaled stream-0 reading of a graphed channel passes through a peak hold, so that each
// plotted point is the reading that deviated most from the previous plotted point during the sample
// interval and short excursions between samples still show. Once per sample interval the poll tick
// pushes one sample of all graphed channels, and one value of the running sample time, into the graph
// (core/room_services.h: the sink the graph window installs).
//
// The graphed channels are fixed when the graph is built (GraphFixChannels): until the next graph is
// built the peak hold and the samples follow that list, whatever On and g_GraphQep become meanwhile,
// so an OK in the graph set-up while a graph is open never moves a trace to another channel.
//
// State: g_GraphChan (On, RefValue, MaxDev, PlotValue per device and channel), g_GraphQep,
// g_GraphActive, g_GraphSampleSecs, g_GraphCounter, g_GraphHandle, g_GraphDataSet, g_GraphCounterSet,
// g_GraphLastError; and the tick's time since the last sample, which the tick grows only while the
// graph is active.
#ifndef TELLARC_CORE_GRAPH_FEED_H
#define TELLARC_CORE_GRAPH_FEED_H

#include <cstdint>
#include <vector>

// One graphed channel: device index and channel index.
struct GraphedChannel {
    int16_t qep;
    int16_t chan;
    bool operator==(const GraphedChannel &) const = default;
};

// Fixes the graphed channels of the graph being built, and answers them in sample order: devices 0 to
// 49 with g_GraphQep = 1 and, within a device, channels 0 to 31 with On = 1, as they stand now.
const std::vector<GraphedChannel> &GraphFixChannels();

// The peak hold for a good, scaled stream-0 value v of channel index ch of device index i: acts only
// while the channel is on the graph (the fixed list) and the graph is active.
void GraphPeakHold(int16_t i, int16_t ch, float v);

// The sample push, on every tick: nothing until tickGraphElapsed (ms since the last sample) reaches the
// sample interval; then one interval is consumed, and when the graph can take data the sample is
// built and pushed once, plus once more for every further whole interval that has passed (so the time
// axis stays in step after a late tick), and those intervals are consumed too.
void GraphSamplePush(int32_t &tickGraphElapsed);

#endif
