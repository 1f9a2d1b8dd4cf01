// Drawing pieces of the charting kit's adapter (chart_kit_drawing.h).
#include "graph/chart_kit_drawing.h"

#include <algorithm>
#include <cmath>

// drawColumns answers false before it has touched the painter, so the fallback never draws over a
// half-made trace.
void TraceGraph::draw(QCPPainter *painter) {
    if (!drawColumns(painter)) QCPGraph::draw(painter);
}

bool TraceGraph::drawColumns(QCPPainter *painter) const {
    QCPAxis *key = keyAxis(), *value = valueAxis();
    if (!key || !value || painter->antialiasing() || painter->modes().testFlag(QCPPainter::pmVectorized) ||
        painter->modes().testFlag(QCPPainter::pmNoCaching))
        return false;
    // The columns are one plain thin line; a fill, scatter marks, selection, a dashed or wider
    // pen, a vertical key axis or a logarithmic scale needs QCPGraph's own drawing.
    if (mLineStyle != lsLine || !mScatterStyle.isNone() || mBrush.style() != Qt::NoBrush || selected() ||
        mPen.style() != Qt::SolidLine || mPen.widthF() > 1.0 || key->orientation() != Qt::Horizontal ||
        key->scaleType() != QCPAxis::stLinear || value->scaleType() != QCPAxis::stLinear)
        return false;
    const QCPRange keys = key->range(), values = value->range();
    // An empty range would divide by zero in the scale factors further down.
    if (keys.size() <= 0 || values.size() <= 0) return false;
    // By default findBegin and findEnd also take in one point beyond each end of the range, so the
    // trace runs on to the edges of the plot area.
    const auto begin = mDataContainer->findBegin(keys.lower), end = mDataContainer->findEnd(keys.upper);
    // Where QCustomPlot would thin the points out: more than two points a pixel column.
    const double left = key->coordToPixel(keys.lower), right = key->coordToPixel(keys.upper);
    // With an axis 600 pixels wide the limit is 1202 points: 1201 go to QCPGraph, 1202 are drawn
    // as columns.
    if (static_cast<double>(end - begin) < 2.0 * std::abs(right - left) + 2.0) return false;

    // Both axes are linear here, so one factor and one offset replace a coordToPixel call per
    // point. Keys 0 to 60 on pixels 50 to 650 give scale 10 and offset 50; key 30 lands on 350. A
    // reversed axis just makes the scale negative.
    const double xScale = (right - left) / keys.size(), xOffset = left - xScale * keys.lower;
    const double low = value->coordToPixel(values.lower), high = value->coordToPixel(values.upper);
    const double yScale = (high - low) / values.size(), yOffset = low - yScale * values.lower;
    const QRect area = value->axisRect()->rect();
    TraceColumnBuilder columns(area.top() - 1.0, area.bottom() + 1.0);
    for (auto it = begin; it != end; ++it) columns.add(xScale * it->key + xOffset, yScale * it->value + yOffset);
    const TraceColumns c = columns.finish();

    // paint takes pen and colour from the painter, so they must be set before it is called.
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    paint(painter, c);
    return true;
}

void TraceGraph::paint(QCPPainter *painter, const TraceColumns &c) {
    // The pixels are set directly where that is what the painter would do: an image with nothing
    // between the coordinates and its pixels (no scaling for a high-density screen either), a plain
    // rectangle of clip, an opaque solid pen.
    QPaintDevice *device = painter->device();
    auto *image = device && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
    // Each condition rules out a case where writing pixels would differ from painting: shared
    // image data, a transform, blending, or a clip of several rectangles.
    const bool direct = image && image->isDetached() && painter->deviceTransform().type() == QTransform::TxNone &&
                        painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
                        painter->opacity() == 1.0 && painter->pen().brush().style() == Qt::SolidPattern &&
                        (!painter->hasClipping() || painter->clipRegion().rectCount() == 1);
    // The empty rectangle is chosen only when there is no image; direct is false then and the clip
    // goes unused.
    const QRect clip = painter->hasClipping() ? painter->clipRegion().boundingRect() : image ? image->rect() : QRect();
    // When PaintColumns answers false, the painter draws the runs and dots instead.
    if (!direct || !PaintColumns(*image, clip, painter->pen().color().rgba(), c)) {
        if (!c.runs.empty()) painter->drawLines(c.runs.data(), static_cast<int>(c.runs.size()));
        if (!c.dots.empty()) painter->drawPoints(c.dots.data(), static_cast<int>(c.dots.size()));
    }
    if (!c.lines.empty()) painter->drawLines(c.lines.data(), static_cast<int>(c.lines.size()));
}

ImagePaintBuffer::ImagePaintBuffer(const QSize &size, double devicePixelRatio)
    : QCPAbstractPaintBuffer(size, devicePixelRatio) {
    // The base constructor cannot reach this override, so the image is allocated here.
    ImagePaintBuffer::reallocateBuffer();
}

// The caller owns the painter and must delete it before the image is reallocated.
QCPPainter *ImagePaintBuffer::startPainting() { return new QCPPainter(&image_); }

void ImagePaintBuffer::draw(QCPPainter *painter) const {
    if (painter && painter->isActive()) painter->drawImage(0, 0, image_);
}

void ImagePaintBuffer::clear(const QColor &colour) { image_.fill(colour); }

void ImagePaintBuffer::reallocateBuffer() {
    // The new image holds no drawing yet, so the buffer is marked for a redraw. Size 400 x 300 at
    // ratio 2 gives 800 x 600 pixels, still addressed as 400 x 300.
    setInvalidated();
    image_ = QImage(mSize * mDevicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(mDevicePixelRatio);
}

KitLegendItem::Key KitLegendItem::key() const {
    return Key {mPlottable ? mPlottable->name() : QString(), getFont(), mParentLegend->iconSize(),
                mParentLegend->iconTextPadding(), mMargins};
}

void KitLegendItem::measure() const {
    const Key now = key();
    // valid_ forces the first measurement even if the key equals a default-made one.
    if (valid_ && now == measured_) return;
    measured_ = now;
    textRect_ = QFontMetrics(now.font).boundingRect(0, 0, 0, now.iconSize.height(), Qt::TextDontClip, now.text);
    // Plain text keeps a name containing markup characters from being read as rich text.
    staticText_.setTextFormat(Qt::PlainText);
    staticText_.setText(now.text);
    staticText_.prepare(QTransform(), now.font);
    valid_ = true;
}

QSize KitLegendItem::minimumOuterSizeHint() const {
    if (!mPlottable) return {};
    measure();
    const Key &k = measured_;
    // Icon 30 x 18, padding 7, text 100 x 15 and margins of 2 give 141 x 22.
    return {k.iconSize.width() + k.padding + textRect_.width() + k.margins.left() + k.margins.right(),
            std::max(textRect_.height(), k.iconSize.height()) + k.margins.top() + k.margins.bottom()};
}

void KitLegendItem::draw(QCPPainter *painter) {
    if (!mPlottable) return;
    const auto *icon = dynamic_cast<const LegendIconSource *>(mPlottable);
    if (!icon || painter->modes().testFlag(QCPPainter::pmVectorized) ||
        painter->modes().testFlag(QCPPainter::pmNoCaching)) {
        QCPPlottableLegendItem::draw(painter);
        return;
    }
    // The layout may have changed since the size hint was asked for; when the key is the same this
    // costs only a comparison.
    measure();
    painter->setFont(measured_.font);
    painter->setPen(QPen(getTextColor()));
    const QSize iconSize = measured_.iconSize;
    painter->drawStaticText(QPointF(mRect.x() + iconSize.width() + measured_.padding, mRect.y()), staticText_);
    const QRect iconRect(mRect.topLeft(), iconSize);
    // Save and restore confine the icon's clip, and any pen or brush it sets, to the icon.
    painter->save();
    painter->setClipRect(iconRect, Qt::IntersectClip);
    icon->drawIcon(painter, iconRect);
    painter->restore();
    if (getIconBorderPen().style() != Qt::NoPen) {
        painter->setPen(getIconBorderPen());
        painter->setBrush(Qt::NoBrush);
        // The border's pen straddles the rectangle's edge, so the clip is widened by half the pen,
        // rounded up, plus one: width 1 gives 2 pixels, width 3 gives 3.
        const int halfPen = static_cast<int>(std::ceil(painter->pen().widthF() * 0.5)) + 1;
        painter->setClipRect(mOuterRect.adjusted(-halfPen, -halfPen, halfPen, halfPen));
        painter->drawRect(iconRect);
    }
}
