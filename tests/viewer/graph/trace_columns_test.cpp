// The pixel columns a dense trace is drawn as on the screen, against QPainter drawing the same line
// from point to point without antialiasing: nearly all the same pixels lit (where a nearly level
// stretch changes column QPainter rounds a little differently), none farther than one pixel from
// the other picture's; set directly, the pixels QPainter draws of the same columns.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graph/trace_columns.h"

namespace {

constexpr int kWidth = 48, kHeight = 64;
constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

QImage blank() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The line as QPainter draws it: a polyline through each stretch of finite points.
QImage plainLine(const std::vector<QPointF> &points) {
    QImage image = blank();
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 0));
    std::vector<QPointF> stretch;
    auto draw = [&] {
        if (stretch.size() > 1) p.drawPolyline(stretch.data(), static_cast<int>(stretch.size()));
        stretch.clear();
    };
    for (const QPointF &q : points) {
        if (std::isfinite(q.x()) && std::isfinite(q.y()))
            stretch.push_back(q);
        else
            draw();
    }
    draw();
    return image;
}

QImage columnLine(const std::vector<QPointF> &points) {
    TraceColumnBuilder builder(-1.0, kHeight);
    for (const QPointF &q : points) builder.add(q.x(), q.y());
    const TraceColumns c = builder.finish();
    QImage image = blank();
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 0));
    p.drawLines(c.runs.data(), static_cast<int>(c.runs.size()));
    p.drawPoints(c.dots.data(), static_cast<int>(c.dots.size()));
    p.drawLines(c.lines.data(), static_cast<int>(c.lines.size()));
    return image;
}

bool lit(const QImage &image, int x, int y) {
    return image.rect().contains(x, y) && image.pixel(x, y) != QColor(Qt::white).rgb();
}

// The first lit pixel of one picture with no lit pixel of the other within one pixel of it, if any.
std::optional<QPoint> strayPixel(const QImage &from, const QImage &to) {
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < kHeight; ++y) {
            if (!lit(from, x, y)) continue;
            bool near = false;
            for (int dx = -1; dx <= 1 && !near; ++dx)
                for (int dy = -1; dy <= 1 && !near; ++dy) near = lit(to, x + dx, y + dy);
            if (!near) return QPoint(x, y);
        }
    return std::nullopt;
}

int litCount(const QImage &image) {
    int n = 0;
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < kHeight; ++y) n += lit(image, x, y);
    return n;
}

// Pixels lit in one picture and not in the other.
int differing(const QImage &a, const QImage &b) {
    int n = 0;
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < kHeight; ++y) n += lit(a, x, y) != lit(b, x, y);
    return n;
}

std::vector<QPointF> wave(double x0, double x1, int points, double phase) {
    std::vector<QPointF> v;
    for (int i = 0; i < points; ++i) {
        const double x = x0 + (x1 - x0) * i / (points - 1);
        v.emplace_back(x, 32 + 26 * std::sin(i / 7.0 + phase));
    }
    return v;
}

std::vector<QPointF> level() {
    std::vector<QPointF> v;
    for (int i = 0; i < 400; ++i) v.emplace_back(3.0 + i * 0.1, 20.0 + (i % 3) * 0.2);
    return v;
}

std::vector<QPointF> join(std::vector<std::vector<QPointF>> parts) {
    std::vector<QPointF> v;
    for (auto &p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

TEST(TraceColumns, LightThePixelsThePlainLineLightsWithinOne) {
    struct Case {
        std::string name;
        std::vector<QPointF> points;
    };
    const Case cases[] = {
        {"dense wave, twenty points a column", wave(2.0, 40.0, 760, 0.0)},
        {"steep steps one column apart",
         {{1.2, 5}, {2.3, 50}, {3.1, 10}, {4.4, 58}, {5.0, 3}, {5.9, 40}, {7.49, 20}, {8.51, 21}}},
        {"nearly level line through many points", level()},
        {"segments several columns long", {{1, 10}, {12, 40}, {20, 12}, {44, 30}}},
        {"dense, then a jump of many columns, then dense",
         join({wave(1.0, 12.0, 200, 0.0), wave(30.0, 46.0, 300, 1.0)})},
        {"a gap breaks the line", join({wave(1.0, 15.0, 200, 0.0), {{kGap, kGap}}, wave(25.0, 46.0, 300, 2.0)})},
        {"values far beyond the rows", {{2.2, -5000}, {2.6, 5000}, {3.1, 30}, {3.7, -1e9}, {4.4, 1e9}, {5.2, 20}}},
        {"a point far beyond the columns", join({wave(1.0, 20.0, 200, 0.0), {{1.0e7, 30}}})},
    };
    for (const Case &c : cases) {
        const QImage plain = plainLine(c.points), columns = columnLine(c.points);
        const int count = litCount(plain);
        ASSERT_GT(count, 0) << c.name;
        EXPECT_LE(differing(plain, columns) * 20, count) << c.name << ": more than one pixel in twenty differs";
        if (auto p = strayPixel(plain, columns))
            ADD_FAILURE() << c.name << ": plain line's pixel " << p->x() << "," << p->y() << " missing";
        if (auto p = strayPixel(columns, plain)) ADD_FAILURE() << c.name << ": stray pixel " << p->x() << "," << p->y();
    }
}

// Setting the pixels directly gives the picture QPainter draws of the same runs and dots, clip and
// all; a colour that is not opaque is left to QPainter.
TEST(TraceColumns, PaintedDirectlyAsQPainterDrawsThem) {
    TraceColumnBuilder builder(-1.0, kHeight);
    for (const QPointF &q : join({wave(1.0, 20.0, 300, 0.0), {{22.0, 63.4}, {23.0, 0.2}}, wave(26.0, 46.0, 30, 1.0)}))
        builder.add(q.x(), q.y());
    const TraceColumns c = builder.finish();
    ASSERT_FALSE(c.runs.empty());
    ASSERT_FALSE(c.dots.empty());
    const QRgb colour = qRgb(0x20, 0x80, 0xC0);
    for (const QRect clip : {QRect(0, 0, kWidth, kHeight), QRect(5, 9, 30, 40), QRect(-10, -10, 200, 200)}) {
        QImage painted = blank(), direct = blank();
        {
            QPainter p(&painted);
            p.setClipRect(clip);
            p.setPen(QPen(QColor::fromRgb(colour), 0));
            p.drawLines(c.runs.data(), static_cast<int>(c.runs.size()));
            p.drawPoints(c.dots.data(), static_cast<int>(c.dots.size()));
        }
        ASSERT_TRUE(PaintColumns(direct, clip, colour, c));
        EXPECT_EQ(direct, painted) << clip.x() << "," << clip.y() << " " << clip.width() << "x" << clip.height();
    }
    QImage untouched = blank();
    EXPECT_FALSE(PaintColumns(untouched, untouched.rect(), qRgba(0x20, 0x80, 0xC0, 0x80), c));
    EXPECT_EQ(untouched, blank());
}

}  // namespace
