// The pixel columns of a dense line (trace_columns.h).
#include "graph/trace_columns.h"

namespace {

// Coordinates beyond this many pixels are not made whole pixels (they would not fit); the segments
// that reach such a point are drawn as lines, which the painter clips.
constexpr double kFarPixels = 1.0e6;

// The pixel a coordinate falls in when drawn without antialiasing: the whole part.
int pixelOf(double v) { return static_cast<int>(std::floor(v)); }

}  // namespace

void TraceColumnBuilder::addElsewhere(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        close();
        previous_ = false;
        return;
    }
    const bool far = std::abs(x) >= kFarPixels;
    const int column = far ? 0 : pixelOf(x);
    if (!previous_) {
        if (!far) open(column, y);
    } else if (!far && open_ && column == column_) {
        top_ = std::min(top_, y);
        bottom_ = std::max(bottom_, y);
    } else if (!far && open_ && column == column_ + 1) {
        // The line passes into the next column at the column's left edge.
        const double crossing = y_ + (y - y_) * (column - x_) / (x - x_);
        top_ = std::min(top_, crossing);
        bottom_ = std::max(bottom_, crossing);
        open(column, crossing);
        top_ = std::min(top_, y);
        bottom_ = std::max(bottom_, y);
    } else {
        close();
        out_.lines.emplace_back(x_, y_, x, y);
        if (!far) open(column, y);
    }
    previous_ = true;
    x_ = x;
    y_ = y;
}

void TraceColumnBuilder::open(int column, double y) {
    close();
    open_ = true;
    column_ = column;
    columnStart_ = column;
    columnEnd_ = column + 1.0;
    top_ = bottom_ = y;
}

void TraceColumnBuilder::close() {
    if (!open_) return;
    open_ = false;
    columnStart_ = HUGE_VAL;
    columnEnd_ = -HUGE_VAL;
    const int top = pixelOf(std::clamp(top_, rowMin_, rowMax_));
    const int bottom = pixelOf(std::clamp(bottom_, rowMin_, rowMax_));
    if (top == bottom)
        out_.dots.emplace_back(column_, top);
    else
        out_.runs.emplace_back(column_, top, column_, bottom);
}

TraceColumns TraceColumnBuilder::finish() {
    close();
    previous_ = false;
    return std::move(out_);
}

bool PaintColumns(QImage &image, QRect clip, QRgb colour, const TraceColumns &columns) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied || qAlpha(colour) != 255) return false;
    clip &= image.rect();
    if (clip.isEmpty()) return true;
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    auto run = [&](int x, int top, int bottom) {
        if (x < clip.left() || x > clip.right()) return;
        top = std::max(top, clip.top());
        bottom = std::min(bottom, clip.bottom());
        for (int y = top; y <= bottom; ++y) reinterpret_cast<QRgb *>(bits + y * stride)[x] = colour;
    };
    for (const QLine &r : columns.runs) run(r.x1(), r.y1(), r.y2());
    for (const QPoint &d : columns.dots) run(d.x(), d.y(), d.y());
    return true;
}
