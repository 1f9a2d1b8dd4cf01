// Drawing pieces of the charting kit's QCustomPlot adapter (chart_kit.cpp), private to it: a trend
// trace and a legend entry that cost less to redraw on the screen. Printing and other exports draw
// them exactly as QCustomPlot's own graph and legend entry, as drawing (lines and text).
#ifndef TELLARC_GRAPH_CHART_KIT_DRAWING_H
#define TELLARC_GRAPH_CHART_KIT_DRAWING_H

#include <QStaticText>

#include <qcustomplot.h>

#include "graph/trace_columns.h"

// A paint buffer held as an image of premultiplied ARGB pixels (QCustomPlot's own holds a pixmap,
// which on the raster platforms is such an image too): a trace can light its pixels in it directly.
class ImagePaintBuffer : public QCPAbstractPaintBuffer {
public:
    ImagePaintBuffer(const QSize &size, double devicePixelRatio);
    QCPPainter *startPainting() override;
    void draw(QCPPainter *painter) const override;
    void clear(const QColor &colour) override;

protected:
    void reallocateBuffer() override;

private:
    QImage image_;
};

// A plottable that lets its legend entry draw its icon.
class LegendIconSource {
public:
    virtual void drawIcon(QCPPainter *painter, const QRectF &rect) const = 0;

protected:
    ~LegendIconSource() = default;
};

// A scrolling trend's trace. On the screen, without antialiasing, a trace of more than two points a
// pixel column (where QCustomPlot would thin it out) is drawn straight from its points as its
// columns: one pass over the visible points, each pixel drawn once, every point counted; in an
// image paint buffer with an opaque pen its pixels are set directly. Anything else (fewer points,
// printing and exports, antialiasing, other styles) is drawn by QCustomPlot.
class TraceGraph : public QCPGraph, public LegendIconSource {
public:
    TraceGraph(QCPAxis *keyAxis, QCPAxis *valueAxis) : QCPGraph(keyAxis, valueAxis) {}
    void drawIcon(QCPPainter *painter, const QRectF &rect) const override { drawLegendIcon(painter, rect); }

protected:
    void draw(QCPPainter *painter) override;

private:
    bool drawColumns(QCPPainter *painter) const;
    static void paint(QCPPainter *painter, const TraceColumns &columns);
};

// A bar of a bar graph.
class KitBars : public QCPBars, public LegendIconSource {
public:
    KitBars(QCPAxis *keyAxis, QCPAxis *valueAxis) : QCPBars(keyAxis, valueAxis) {}
    void drawIcon(QCPPainter *painter, const QRectF &rect) const override { drawLegendIcon(painter, rect); }
};

// A legend entry whose text keeps its measured size and laid-out glyphs between redraws while its
// text, font and spacing stay the same; printing and exports, and entries of other plottables, are
// drawn as QCustomPlot draws them.
class KitLegendItem : public QCPPlottableLegendItem {
public:
    KitLegendItem(QCPLegend *legend, QCPAbstractPlottable *plottable) : QCPPlottableLegendItem(legend, plottable) {}
    QSize minimumOuterSizeHint() const override;

protected:
    void draw(QCPPainter *painter) override;

private:
    // What the text's measure and layout were made for; a change of any of it measures anew.
    struct Key {
        QString text;
        QFont font;
        QSize iconSize;
        int padding = 0;
        QMargins margins;
        bool operator==(const Key &) const = default;
    };
    Key key() const;
    void measure() const;

    mutable Key measured_;
    mutable bool valid_ = false;
    mutable QRect textRect_;
    mutable QStaticText staticText_;
};

#endif
