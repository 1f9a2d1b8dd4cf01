// The graph module (open_graph_window.h): opening the graph window, the legend and the two kinds of graph.
#include "graph/open_graph_window.h"

#include <array>
#include <cmath>

#include "core/graph_feed.h"
#include "core/room_services.h"
#include "graph/chart_kit.h"
#include "graph/frmGraph.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/globals.h"
#include "shared/numbers.h"

// Opens the graph window and builds its trend or bar graph in the charting kit. OpenGraphWindow
// makes the window and the page, and StartGraphs fixes the channels, joins the legend and calls
// DrawP1G1 or DrawP1G2 by g_GraphKind. Each drawing function defines the data sets before the
// objects that use them. The feed starts last, once a graph exists. The handles are kept in
// globals, and the window's Form_Unload releases the graph and its data sets.
int16_t g_GraphNumChans = 0;
std::string g_GraphLegend;
int32_t g_GraphPage = 0;
int16_t g_GraphTimeAxis = 0, g_GraphYAxis = 0, g_GraphTimeLabels = 0, g_GraphPlotObj = 0, g_GraphLegendObj = 0;

namespace {

// Every legend name has this width, as the names are joined without a separator: 3 channels make a
// text of 126 characters.
constexpr std::size_t kLegendFieldLength = 42;
// One more than the 16 channels the set-up accepts. The loops that fill the tables also stop here,
// so a larger count cannot write past the end.
constexpr int kStyleEntries = 17;

// The per-channel style tables: colour index, and two that stay 0, of the trend; RGB colour, outline
// (-1) and pattern (0) of the bars. Entries from N on keep what they held.
std::array<int32_t, kStyleEntries> g_TrendColour {}, g_TrendZero1 {}, g_TrendZero2 {};
std::array<int32_t, kStyleEntries> g_BarColour {}, g_BarOutline {}, g_BarPattern {};

// 1 hour 30 minutes gives 3600 + 1800 = 5400.
int32_t spanSecs() { return g_GraphHours * 3600 + g_GraphMinutes * 60; }

}  // namespace

double GraphYTickStep(double yMin, double yMax) {
    // A range even about zero gets eight steps: -10 to 10 gives 2.5.
    if (std::fabs(yMax) == std::fabs(yMin)) return (yMax - yMin) / 8;
    // Otherwise the number of steps comes from the size of the limits, brought to between 5 and
    // 10. For 0 to 30: 30 becomes 3, is doubled to 6, and the step is 30 / 6 = 5.
    double t = RoundHalfEven(std::fabs(yMin)) + RoundHalfEven(std::fabs(yMax));
    if (t > 10) {
        while (t > 10) t /= 10;
    } else if (t < 1) {
        // Limits that both round to 0, such as 0 and 0.4, would leave t at 0, and the doubling
        // below would never end. With 8 the step is 0.05.
        t = 8;
    }
    while (t < 5) t *= 2;
    // Rounding keeps the number of steps whole: 0 to 130 goes 13, 1.3, 2.6, 5.2, then 5 steps of
    // 26.
    return (yMax - yMin) / RoundHalfEven(t);
}

// Longer spans are sampled more slowly: 0 to 3 hours give 1 second, 4 to 7 give 2, and 23 gives 6.
double GraphTrendSampleSecs(int32_t hours) { return std::floor(hours / 4.0) + 1; }

// DrawP1G2 hands this to WRSetBargraph. It grows in steps with the channel count: 4 channels give
// 54, and 9 or more give 63.
double GraphLastBarPosition(int n) {
    if (n <= 2) return 29;
    if (n == 3) return 48;
    if (n <= 5) return 54;
    if (n <= 8) return 60;
    return 63;
}

std::string GraphLegendField(int qep, int chan) {
    std::string text = g_QepConfig[qep].Chan[chan].Label;
    if (text.empty()) text = "QEP" + DecText(qep + 1, 2) + " Chan" + DecText(chan + 1, 2);
    // Cuts a longer label and pads a shorter one with blanks, so the next name starts at its
    // proper place.
    text.resize(kLegendFieldLength, ' ');
    return text;
}

// Clears only this module's variables and makes no kit call. InstallGraphRoom registers it as part
// of the state reset.
void ResetGraphRunState() {
    g_GraphNumChans = 0;
    g_GraphLegend.clear();
    g_GraphPage = 0;
    g_GraphTimeAxis = g_GraphYAxis = g_GraphTimeLabels = g_GraphPlotObj = g_GraphLegendObj = 0;
    for (auto *table : {&g_TrendColour, &g_TrendZero1, &g_TrendZero2, &g_BarColour, &g_BarOutline, &g_BarPattern})
        table->fill(0);
}

void OpenGraphWindow() {
    Trap("QC_GRAPH/OpenGraphWindow", [&] {
        // An open graph is brought forward as it stands.
        if (frmGraph *open = GraphWindow()) {
            open->bringForward();
            return;
        }
        auto *w = new frmGraph();
        w->show();
        // Nothing of this opening exists in the kit yet.
        g_GraphHandle = 0;
        g_GraphDataSet = 0;
        g_GraphCounterSet = 0;
        g_GraphPage = WGCreatePage("PAGE1", w->pageHost(), "", "", 15, 8, 0x50020000u, 0, 0, 0, 0, 0, g_GraphKitData);
        WGEnableDialogs(0);
        // Leaves the window open without a graph. Closing it still works, as Form_Unload skips
        // handles that are 0.
        if (g_GraphPage == 0) return;
        StartGraphs(g_GraphPage);
        WGUpdatePage(g_GraphPage);
        if (g_GraphHandle == 0) return;
        // Connected only now, when the data sets have been defined. Form_Unload turns both off
        // again before it deletes them.
        SetGraphFeedSink(&KitFeedSink());
        g_GraphActive = 1;
    });
}

void StartGraphs(int32_t &Page) {
    Trap("QC_GRAPH/StartGraphs", [&] {
        const std::vector<GraphedChannel> &channels = GraphFixChannels();
        g_GraphNumChans = static_cast<int16_t>(channels.size());
        g_GraphLegend.clear();
        // Same order as the channel list, so the name at position k belongs to channel k.
        for (const GraphedChannel &c : channels) g_GraphLegend += GraphLegendField(c.qep, c.chan);
        int32_t dc = 0;
        // Any kind other than 0 or 1 creates nothing; the handle stays 0 and OpenGraphWindow does
        // not start the feed.
        if (g_GraphKind == 0) {
            g_GraphHandle = WGCreateGraph(Page, 0.0, 0.0, 1.0, 1.0, 1, -1, 1, g_GraphKitData, dc);
            DrawP1G1(g_GraphHandle, dc);
        } else if (g_GraphKind == 1) {
            g_GraphHandle = WGCreateGraph(Page, 0.0, 0.0, 1.0, 1.0, 15, -1, 1, g_GraphKitData, dc);
            DrawP1G2(g_GraphHandle, dc);
        }
    });
}

void DrawP1G1(int32_t &Graph, int32_t &DC) {
    Trap("QC_GRAPH/DrawP1G1", [&] {
        const double span = spanSecs();
        WGSetPlotArea(Graph, DC, 0.12, 0.08, 0.96, 0.73, 0);
        WGScalePlotArea(Graph, 0.0, g_GraphYMin, span, g_GraphYMax);
        WGSetXYIntercepts(Graph, 0.0, g_GraphYMin);
        WGSetTextByName(11, "Arial", 7, 1);
        WGSetLineStyle(Graph, DC, 0, 1, 12);
        // The interval is a sixth of the span: 1 hour 30 minutes gives 600 + 300 = 900 seconds,
        // out of 5400.
        g_GraphTimeAxis = WRDrawTimeAxis(Graph, g_GraphHours * 600.0 + g_GraphMinutes * 10.0, 1, 0, 1, 0);
        g_GraphYAxis = WGDrawYAxis(Graph, DC, GraphYTickStep(g_GraphYMin, g_GraphYMax), 1, 1);
        if (g_GraphGrid == 1) {
            WGSetLineStyle(Graph, DC, 2, 0, 8);
            WRDynGrid(Graph, g_GraphTimeAxis, 0, 2);
            WRDynGrid(Graph, g_GraphYAxis, 0, 2);
        }
        // Read once, so that hour, minute and second belong to the same moment even when a minute
        // is just turning.
        const QTime now = Now().time();
        g_GraphTimeLabels =
            WRLabelTimeAxis(Graph, g_GraphTimeAxis, 0, 1, 0, static_cast<int16_t>(now.hour()),
                            static_cast<int16_t>(now.minute()), static_cast<int16_t>(now.second()), 0, 0, 0, "");
        WGSetTextByName(11, "Arial", 7, 1);
        WGLabelAxis(Graph, DC, g_GraphYAxis, 1, 0, -1, 0, "");
        WGSetTextByName(10, "Arial", 8, 1);
        WGTitleAxis(Graph, DC, g_GraphTimeAxis, 0, g_GraphXTitle);
        WGTitleAxis(Graph, DC, g_GraphYAxis, 1, g_GraphYTitle);
        WGSetTextByName(10, "Arial", 10, 1);
        WGTitleGraph(Graph, DC, g_GraphTitle);
        // Colour indexes 2 to 8, then 10 on: index 9 is never a trace's.
        for (int k = 0; k < g_GraphNumChans && k < kStyleEntries; ++k) {
            g_TrendColour[k] = k < 7 ? k + 2 : k + 3;
            g_TrendZero1[k] = 0;
            g_TrendZero2[k] = 0;
        }
        g_GraphDataSet = WRDefineDynDataSet("TrendData", g_GraphNumChans, "Volts", "", 2);
        g_GraphSampleSecs = GraphTrendSampleSecs(g_GraphHours);
        g_GraphPlotObj = WRSetScrollGraph(Graph, g_GraphDataSet, g_GraphSampleSecs, 0.99, 1, 0, g_TrendZero1,
                                          g_TrendZero2, g_TrendColour);
        WGSetTextByName(0, "Arial", 7, 1);
        g_GraphCounterSet = static_cast<int16_t>(WRDefineDynDataSet("Trend Counter", 1, "", "", 0));
        int16_t decimals = 3;
        WRSetDynText(Graph, g_GraphCounterSet, 0, 0.0, 0.0, 0.075, 0.05, 3, 1, decimals, 1, 1, 5, 0, 0, 0);
        WGSetTextByName(0, "Arial", 6, 0);
        g_GraphLegendObj =
            WRDynLegendPtr(Graph, 0.0, 0.85, 1.0, 0.99, -1, 0, -1, 1, 1, g_GraphLegend, g_GraphPlotObj, -1);
        // Needs both the time labels and the plot object, so it follows the calls that make them.
        WRStartTimeLabelsUpdate(Graph, g_GraphTimeLabels, g_GraphPlotObj);
        g_GraphLastError = WGGetLastError();
    });
}

void DrawP1G2(int32_t &Graph, int32_t &DC) {
    Trap("QC_GRAPH/DrawP1G2", [&] {
        g_GraphSampleSecs = 1.0;
        WGSetPlotArea(Graph, DC, 0.12, 0.10, 0.95, 0.70, 15);
        // No time axis is drawn here: X from 0 to 60 is a fixed scale that does not depend on the
        // set-up's hours and minutes.
        WGScalePlotArea(Graph, 0.0, g_GraphYMin, 60.0, g_GraphYMax);
        WGSetXYIntercepts(Graph, 0.0, g_GraphYMin);
        WGSetLineStyle(Graph, DC, 0, 1, 0);
        g_GraphYAxis = WGDrawYAxis(Graph, DC, GraphYTickStep(g_GraphYMin, g_GraphYMax), 1, 1);
        WGSetTextByName(1, "Arial", 7, 1);
        WGLabelAxis(Graph, DC, g_GraphYAxis, 1, 0, -1, 0, "");
        WGTitleAxis(Graph, DC, g_GraphYAxis, 1, g_GraphYTitle);
        WGSetTextByName(1, "Arial", 10, 1);
        WGTitleGraph(Graph, DC, g_GraphTitle);
        for (int k = 0; k < g_GraphNumChans && k < kStyleEntries; ++k) {
            g_BarColour[k] = static_cast<int32_t>(WGGetRGBColor(k));
            g_BarOutline[k] = -1;
            g_BarPattern[k] = 0;
        }
        g_GraphDataSet = WRDefineDynDataSet("BarData", g_GraphNumChans, "Volts", "", 0);
        g_GraphPlotObj = WRSetBargraph(Graph, g_GraphDataSet, 0.0, 0, 10.0, GraphLastBarPosition(g_GraphNumChans), 20.0,
                                       g_BarColour, g_BarOutline, g_BarPattern);
        WGSetTextByName(0, "Arial", 7, 0);
        g_GraphCounterSet = static_cast<int16_t>(WRDefineDynDataSet("Bar Counter", 1, "", "", 0));
        int16_t decimals = 0;
        WRSetDynText(Graph, g_GraphCounterSet, 0, 0.0, 0.0, 0.1, 0.05, 0, 1, decimals, 15, 1, 5, 0, 0, 0);
        WGSetTextByName(0, "Arial", 6, 0);
        g_GraphLegendObj =
            WRDynLegendPtr(Graph, 0.0, 0.8, 1.0, 0.95, 15, 0, 0, 15, 1, g_GraphLegend, g_GraphPlotObj, -1);
        g_GraphLastError = WGGetLastError();
    });
}
