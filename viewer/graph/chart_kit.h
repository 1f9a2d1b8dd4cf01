// The charting kit the live graph draws with: pages inside a window, graphs on a page, plot area and
// scales, axes with fixed tick steps, a scrolling time axis labelled with times of day, dynamic data
// sets fed one sample at a time, a scrolling trend plot and a bar graph, a running numeric text, a
// legend of 42-character name fields, printing and the printer set-up.
//
// The operations keep the kit's names and take the values the graph module passes; chart_kit.cpp
// draws them with QCustomPlot, with its drawing pieces (chart_kit_drawing.h); no other file knows it.
//
// Conventions of the numbers the module passes:
// - Rectangles are normalized to the page (graph) or the graph (plot area, text, legend): 0.0 to 1.0,
//   x from the left, y from the top.
// - Colour indexes name entries of the kit's palette (WGGetRGBColor): 0 black, 1 blue, 2 green,
//   3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8 dark grey, 9 light blue, 10 light green,
//   11 light cyan, 12 light red, 13 light magenta, 14 yellow, 15 white, 16 orange, 17 violet,
//   18 sea green; other indexes wrap round.
// - Line styles: 0 solid, 1 dashed, 2 dotted, 3 dash-dot; width 0 is the thinnest line.
// - Text styles: 1 bold, 0 normal. Text sizes are in points.
// - Descriptors (pages, graphs) and object numbers are positive; 0 means failure. Data sets are
//   numbered 1 to 199.
//
// Every operation on an unknown descriptor, object or data set does nothing and records an error
// number that WGGetLastError answers (and clears).
#ifndef TELLARC_GRAPH_CHART_KIT_H
#define TELLARC_GRAPH_CHART_KIT_H

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class QWidget;
class QPrinter;
class MessageText;
class GraphFeedSink;

// Error numbers of the kit.
namespace kiterr {
inline constexpr int16_t None = 0, BadPage = 1, BadGraph = 2, BadObject = 3, BadDataSet = 4, NoFreeDataSet = 5,
                         BadValueCount = 6, PrintFailed = 7;
}

// Pages and graphs.
int32_t WGCreatePage(const std::string &name, QWidget *parent, const std::string &text1, const std::string &text2,
                     int32_t backColour, int32_t border, uint32_t windowStyle, int32_t x, int32_t y, int32_t width,
                     int32_t height, int32_t units, int32_t &kitData);
void WGEnableDialogs(int16_t on);
int32_t WGCreateGraph(int32_t page, double x1, double y1, double x2, double y2, int32_t backColour, int32_t border,
                      int32_t frame, int32_t &kitData, int32_t &dc);
void WGUpdatePage(int32_t page);

// Plot area, scales, text and line styles.
void WGSetPlotArea(int32_t graph, int32_t dc, double x1, double y1, double x2, double y2, int32_t colour);
void WGScalePlotArea(int32_t graph, double x1, double y1, double x2, double y2);
void WGSetXYIntercepts(int32_t graph, double x, double y);
void WGSetTextByName(int16_t textClass, const std::string &font, int16_t size, int16_t style);
void WGSetLineStyle(int32_t graph, int32_t dc, int16_t style, int16_t width, int32_t colour);

// Axes, labels and titles. The time axis is the horizontal axis of a scrolling graph; its labels
// are times of day that start at the given time and move with the scroll.
int16_t WRDrawTimeAxis(int32_t graph, double tickStep, int16_t n1, int16_t n2, int16_t n3, int16_t n4);
int16_t WGDrawYAxis(int32_t graph, int32_t dc, double tickStep, int16_t n1, int16_t n2);
void WRDynGrid(int32_t graph, int16_t axis, int16_t n1, int16_t redrawSeconds);
int16_t WRLabelTimeAxis(int32_t graph, int16_t axis, int16_t n1, int16_t n2, int16_t n3, int16_t hour, int16_t minute,
                        int16_t second, int16_t n4, int16_t n5, int16_t n6, const std::string &text);
void WGLabelAxis(int32_t graph, int32_t dc, int16_t axis, int16_t n1, int16_t n2, int16_t n3, int16_t n4,
                 const std::string &text);
void WGTitleAxis(int32_t graph, int32_t dc, int16_t axis, int16_t side, const std::string &title);
void WGTitleGraph(int32_t graph, int32_t dc, const std::string &title);
uint32_t WGGetRGBColor(int32_t colour);

// Dynamic data sets and the objects that show them.
int32_t WRDefineDynDataSet(const std::string &name, int16_t channels, const std::string &unit,
                           const std::string &channelNames, int16_t history);
int16_t WRSetScrollGraph(int32_t graph, int32_t dataSet, double sampleSecs, double scrollFraction, int16_t n1,
                         int16_t n2, std::span<const int32_t> table1, std::span<const int32_t> table2,
                         std::span<const int32_t> colours);
// Bars of the data set's channels side by side between xFirst and xLast, growing from base;
// gapPercent of each bar's room stays free.
int16_t WRSetBargraph(int32_t graph, int32_t dataSet, double base, int16_t orientation, double xFirst, double xLast,
                      double gapPercent, std::span<const int32_t> rgb, std::span<const int32_t> outline,
                      std::span<const int32_t> pattern);
void WRSetDynText(int32_t graph, int32_t dataSet, int16_t channel, double x1, double y1, double x2, double y2,
                  int16_t n1, int16_t n2, int16_t &decimals, int16_t n3, int16_t n4, int16_t n5, int16_t n6, int16_t n7,
                  int16_t n8);
int16_t WRDynLegendPtr(int32_t graph, double x1, double y1, double x2, double y2, int16_t n1, int16_t n2, int16_t n3,
                       int16_t n4, int16_t n5, const std::string &fields, int16_t plotObject, int16_t n6);
void WRStartTimeLabelsUpdate(int32_t graph, int16_t timeLabels, int16_t plotObject);

// Feeding: one sample of a data set (one double per channel of the set); redraws the graph's objects
// that use the set, once per pass of the event loop however many samples arrive.
int32_t WGIsDescValid(int32_t graph);
void WRUpdateData(int32_t dataSet, const double *values, int32_t graph);
int16_t WGGetLastError();

// Releasing: a graph with everything on it, a data set.
void WRDeleteRTGraph(int32_t graph);
void WRFreeDynDataSet(int32_t dataSet);

// Printing on the kit's printer (one for the process, landscape until the set-up changes it), and the
// printer set-up. The graph is printed as drawing on one page, its layout fitted to the page; a PDF
// file is written only whole, and never through a symbolic link or into a pipe or a device (such a
// name is refused when the print dialog's Print is pressed, before anything opens it). Answers false,
// with the reason in *failure, when the print could not be made (its file or printer could not be
// opened or written; no file is left then); true when it was printed or the dialog cancelled.
bool WGPrintGraph(int32_t graph, MessageText *failure = nullptr);
void WGPrinterSetup(int16_t n);

// The dialogs of printing: the print dialog (setup false) or the page set-up (setup true) on the
// kit's printer; answers whether the user accepted. Tests replace them; nullptr restores the dialogs.
using PrinterDialogHandler = std::function<bool(QPrinter &printer, bool setup)>;
void SetPrinterDialogHandler(PrinterDialogHandler handler);

// The kit as the acquisition core's graph feed sees it (WGIsDescValid, WRUpdateData, WGGetLastError).
GraphFeedSink &KitFeedSink();

// What a graph shows, for the window's accessible description, pictures and checks.
struct KitGraphView {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // the visible scales
    double xTickStep = 0, yTickStep = 0;            // 0 = that axis is not drawn
    bool xGrid = false, yGrid = false;
    std::vector<std::string> xTickLabels;  // labels of the time axis as they stand
    std::string title, xTitle, yTitle;
    std::vector<std::string> legend;       // the legend's entries in order (blanks at the end dropped)
    std::vector<uint32_t> traceColours;    // RGB of each trace or bar, in channel order
    std::vector<std::size_t> tracePoints;  // points each trace holds (bars: 1)
    std::vector<double> lastValues;        // latest value of each trace or bar
    std::vector<double> barPositions;      // centre of each bar
    double barWidth = 0;
    std::string counterText;  // the running numeric text
    int replots = 0;          // redraws done since the graph was made
};
bool DescribeGraph(int32_t graph, KitGraphView &view);
// The widget that draws a graph (nullptr when the descriptor is not valid).
QWidget *KitGraphWidget(int32_t graph);

#endif
