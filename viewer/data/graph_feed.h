// What the live graph offers the acquisition core's graph feed.
//
// While the graph window is up, the poll tick pushes one sample of every graphed channel, and one value
// of the running sample time, into the charting kit once per graph sample interval (core/graph_feed.h).
// The feed needs only three operations of the kit; the graph window implements them on the kit it
// draws with and registers itself with SetGraphFeedSink when it has built its graph (after setting
// g_GraphHandle, g_GraphDataSet, g_GraphCounterSet, g_GraphCounter and g_GraphSampleSecs), and
// unregisters (SetGraphFeedSink(nullptr)) before the graph goes. With no sink registered the
// descriptor counts as not valid: the due interval is consumed and nothing is pushed.
#ifndef TELLARC_DATA_GRAPH_FEED_H
#define TELLARC_DATA_GRAPH_FEED_H

#include <cstdint>

class GraphFeedSink {
public:
    virtual ~GraphFeedSink() = default;

    // True while the graph descriptor names a graph that can take data.
    virtual bool WGIsDescValid(int32_t graphHandle) = 0;
    // Pushes one sample of a data set: count doubles, one per channel of the set, in the set's channel
    // order (the time-counter set takes one value). Redraws the graph's objects that use the set.
    virtual void WRUpdateData(int32_t dataSet, const double *values, int count, int32_t graphHandle) = 0;
    // The kit's last error number (0 = none), read after every push; the feed keeps it in
    // g_GraphLastError and does not act on it.
    virtual int16_t WGGetLastError() = 0;
};

// The sink the feed pushes into (nullptr = none). The feed calls it only from the poll tick, on the GUI
// thread; the sink must stay alive while it is registered.
void SetGraphFeedSink(GraphFeedSink *sink);

#endif
