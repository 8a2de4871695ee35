// The column painter draws the pixels of the polyline it stands in for and nothing else (but for the pixel
// the raster adds past a turning point): dense columns filled as spans, sparse lines as they are, jumps
// between columns, gaps in x and single points.
#include "rttrace/RtColumnPainter.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <gtest/gtest.h>
#include <random>

namespace {

QImage Draw(const std::vector<QPoint>& points, bool asPolyline) {
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    QPen pen(QColor(255, 0, 0), 1);
    pen.setCosmetic(true);
    p.setPen(pen);
    if (asPolyline) {
        p.drawPolyline(points.data(), static_cast<int>(points.size()));
    } else {
        RtColumnPainter columns;
        columns.Draw(p, points.data(), static_cast<int>(points.size()), QColor(255, 0, 0));
    }
    return image;
}

// Points as a frame gives them: per column its first, lowest, highest and last point.
std::vector<QPoint> Columns(int firstX, int columns, int gapAt, std::mt19937& random, int lo, int hi) {
    std::vector<QPoint> points;
    std::uniform_int_distribution<int> y(lo, hi);
    for (int c = 0; c < columns; ++c) {
        const int x = firstX + c + (c >= gapAt ? 7 : 0);
        int a = y(random), b = y(random), first = y(random), last = y(random);
        const int low = std::min({a, b, first, last}), high = std::max({a, b, first, last});
        for (int v : {first, low, high, last})
            if (points.empty() || points.back() != QPoint(x, v))
                points.emplace_back(x, v);
    }
    return points;
}

} // namespace

TEST(ColumnPainter, DrawsThePixelsOfThePolyline) {
    std::mt19937 random(7);
    const struct {
        const char* what;
        std::vector<QPoint> points;
    } cases[] = {
        {"a dense band", Columns(5, 100, 1000, random, 10, 80)},
        {"a dense band with a gap in x", Columns(5, 90, 40, random, 20, 70)},
        {"a narrow dense band", Columns(5, 100, 1000, random, 40, 44)},
        {"bands that jump between columns", [&] {
             std::vector<QPoint> p = Columns(5, 50, 1000, random, 5, 30);
             const auto q = Columns(55, 50, 1000, random, 60, 85);
             p.insert(p.end(), q.begin(), q.end());
             return p;
         }()},
        {"a sparse line", {{3, 10}, {4, 12}, {6, 15}, {7, 15}, {9, 40}, {10, 41}, {30, 5}}},
        {"one point", {{50, 50}}},
        {"one column", {{50, 10}, {50, 70}, {50, 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage polyline = Draw(c.points, true);
        const QImage columns = Draw(c.points, false);
        auto lit = [](const QImage& image, int x, int y) {
            return y >= 0 && y < image.height() && qRed(image.pixel(x, y)) != 0;
        };
        int extra = 0, missing = 0, drawn = 0, traced = 0;
        for (int y = 0; y < polyline.height(); ++y)
            for (int x = 0; x < polyline.width(); ++x) {
                drawn += lit(columns, x, y);
                traced += lit(polyline, x, y);
                extra += lit(columns, x, y) && !lit(polyline, x, y);
                // The raster's polyline adds a pixel past a point where it turns back; nothing else may lack.
                missing += lit(polyline, x, y) && !lit(columns, x, y) && !lit(columns, x, y - 1) &&
                           !lit(columns, x, y + 1);
            }
        EXPECT_EQ(drawn > 0, traced > 0);
        EXPECT_EQ(extra, 0);
        EXPECT_EQ(missing, 0);
    }
}
