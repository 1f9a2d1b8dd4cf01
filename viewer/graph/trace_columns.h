// The pixel columns of a dense line: how the charting kit draws a trend's trace of many more points
// than pixel columns on the screen (chart_kit_drawing.h).
#ifndef TELLARC_GRAPH_TRACE_COLUMNS_H
#define TELLARC_GRAPH_TRACE_COLUMNS_H

#include <QImage>
#include <QLine>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

// The pixels a line through many more points than pixel columns lights when it is drawn without
// antialiasing: in each column one vertical run from the highest to the lowest row the line passes
// there (where it crosses into the next column, at the row it crosses at). A segment that jumps more
// than one column is kept as a line. Fed with the points in pixels, keys rising from left to right;
// a point that is not finite breaks the line.
struct TraceColumns {
    std::vector<QLine> runs;    // one a column, top row to bottom row
    std::vector<QPoint> dots;   // columns the line lights in one row only
    std::vector<QLineF> lines;  // segments that jump more than one column
};

class TraceColumnBuilder {
public:
    // Runs are kept within rows rowMin to rowMax (the plot area and a pixel either side).
    TraceColumnBuilder(double rowMin, double rowMax) : rowMin_(rowMin), rowMax_(rowMax) {}
    void add(double x, double y) {
        // Most points of a dense line fall in the column the line is in (NaN fails the test).
        if (x >= columnStart_ && x < columnEnd_ && std::isfinite(y)) {
            top_ = std::min(top_, y);
            bottom_ = std::max(bottom_, y);
            x_ = x;
            y_ = y;
        } else {
            addElsewhere(x, y);
        }
    }
    TraceColumns finish();

private:
    void addElsewhere(double x, double y);
    void open(int column, double y);
    void close();

    TraceColumns out_;
    double rowMin_, rowMax_;
    bool open_ = false, previous_ = false;
    int column_ = 0;
    // The coordinates of the open column; none while no column is open.
    double columnStart_ = HUGE_VAL, columnEnd_ = -HUGE_VAL;
    double top_ = 0, bottom_ = 0, x_ = 0, y_ = 0;
};

// Lights the runs and dots of a line within clip in an image of premultiplied ARGB pixels, as QPainter
// draws them with an opaque pen one pixel wide without antialiasing, a word a pixel. Answers false
// (and draws nothing) for an image of another format or a colour that is not opaque.
bool PaintColumns(QImage &image, QRect clip, QRgb colour, const TraceColumns &columns);

#endif
