// The graph module: builds the live trend or bar graph of the graphed channels in the graph window
// frmGraph, through the charting kit (chart_kit.h), and hands it to the acquisition core's feed.
//
// OpenGraphWindow opens the window and builds the graph; StartGraphs fixes the graphed channels, makes
// the legend and the graph and calls the kind's build: DrawP1G1 the scrolling trend, DrawP1G2 the
// bars. The graphed channels, the legend fields and the elements of every sample follow one order:
// devices 0 to 49 with g_GraphQep = 1, within a device channels 0 to 31 with On = 1, as they stand
// when the graph is built (the feed's fixed list, core/graph_feed.h). A set-up changed while the graph
// is open applies to the next graph.
#ifndef TELLARC_GRAPH_OPEN_GRAPH_WINDOW_H
#define TELLARC_GRAPH_OPEN_GRAPH_WINDOW_H

#include <cstdint>
#include <string>
#include <vector>

// Run state of the open graph (the kit's objects and the built legend).
extern int16_t g_GraphNumChans;    // N, the graphed channels
extern std::string g_GraphLegend;  // N fields of 42 characters
extern int32_t g_GraphPage;
extern int16_t g_GraphTimeAxis, g_GraphYAxis, g_GraphTimeLabels, g_GraphPlotObj, g_GraphLegendObj;

void OpenGraphWindow();
// The run state above and the style tables as at program start (the room's part of ResetAllState).
void ResetGraphRunState();
void StartGraphs(int32_t &Page);
void DrawP1G1(int32_t &Graph, int32_t &DC);
void DrawP1G2(int32_t &Graph, int32_t &DC);

// The rules of the graph's layout.
// Tick step of the Y axis from its bottom and top.
double GraphYTickStep(double yMin, double yMax);
// Seconds between plotted samples of a trend over the given whole hours: 1 under 4 hours, then one
// more every 4 hours.
double GraphTrendSampleSecs(int32_t hours);
// Where the bars of a bar graph of n channels end (the bars stand side by side from 10 on).
double GraphLastBarPosition(int n);
// The legend field of channel chan of device qep: its label, or "QEP03 Chan07", padded or cut to 42
// characters.
std::string GraphLegendField(int qep, int chan);

#endif
