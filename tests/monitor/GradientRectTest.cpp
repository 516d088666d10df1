#include "monitor/DrawGradientRect.h"
#include "monitor/QtChartPainter.h"
#include "monitor/RecordingPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

std::vector<ChartPrimitive> Bands(int x1, int y1, int x2, int y2, int r, int g, int b, int style)
{
    RecordingPainter rec;
    DrawGradientRect(rec, x1, y1, x2, y2, r, g, b, 128, style);
    return rec.Primitives();
}

} // namespace

TEST(GradientRect, VerticalBandsDarkenDownwardsWithHalvesToEven)
{
    const auto bands = Bands(0, 10, 40, 266, 0, 0, 128, 1);
    ASSERT_EQ(bands.size(), 128u);
    // Factor 1 - i / 256: 128 x 255/256 = 127.5 -> 128, 128 x 253/256 = 126.5 -> 126, the last
    // 128 x 129/256 = 64.5 -> 64.
    EXPECT_EQ(bands[0].colour, QColor(0, 0, 128));
    EXPECT_EQ(bands[1].colour, QColor(0, 0, 128));
    EXPECT_EQ(bands[3].colour, QColor(0, 0, 126));
    EXPECT_EQ(bands[127].colour, QColor(0, 0, 64));
    // (266 - 10) / 128 = 2 a band, stacked edge to edge, the last ending at the box's bottom.
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(bands[std::size_t(i)].box, QRectF(QPointF(0, 10 + 2 * i), QPointF(40, 12 + 2 * i))) << i;
    }
}

TEST(GradientRect, HorizontalBandsBrightenToTheRight)
{
    const auto bands = Bands(5, 0, 69, 9, 255, 100, 0, 2);
    ASSERT_EQ(bands.size(), 128u);
    // Factor 1 - (128 - i) / 256: from a half (127.5 -> 128, 50) to 255/256.
    EXPECT_EQ(bands[0].colour, QColor(128, 50, 0));
    EXPECT_EQ(bands[127].colour, QColor(254, 100, 0));
    // Bands half a pixel wide: edges are not rounded.
    EXPECT_EQ(bands[1].box.left(), 5.5);
    EXPECT_EQ(bands[127].box.right(), 69);
    EXPECT_EQ(bands[127].box.bottom(), 9);
}

TEST(GradientRect, SolidStyleAndStylesThatPaintNothing)
{
    const auto solid = Bands(1, 2, 30, 40, 10, 20, 30, 0);
    ASSERT_EQ(solid.size(), 1u);
    EXPECT_EQ(solid[0].box, QRectF(QPointF(1, 2), QPointF(30, 40)));
    EXPECT_EQ(solid[0].colour, QColor(10, 20, 30));
    EXPECT_TRUE(Bands(1, 2, 30, 40, 10, 20, 30, 3).empty());
    EXPECT_TRUE(Bands(1, 2, 30, 40, 10, 20, 30, -1).empty());
}

TEST(GradientRect, PaintsNothingPastTheBox)
{
    // A bar painted into a picture: every pixel of the box, none beside or below it, and a
    // box of no height leaves the picture as it was.
    QImage picture(40, 60, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        QtChartPainter painter(p);
        DrawGradientRect(painter, 2, 3, 12, 41, 0, 0, 128, 128, 1);
        DrawGradientRect(painter, 20, 50, 30, 50, 0, 0, 128, 128, 1);
    }
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const bool inside = x >= 2 && x < 12 && y >= 3 && y < 41;
            EXPECT_EQ(picture.pixelColor(x, y) != QColor(Qt::white), inside) << x << "," << y;
        }
    }
    EXPECT_EQ(picture.pixelColor(5, 3), QColor(0, 0, 128));
    // The bottom row shows one of the last, darkest bands.
    EXPECT_GE(picture.pixelColor(5, 40).blue(), 64);
    EXPECT_LE(picture.pixelColor(5, 40).blue(), 66);
}

TEST(GradientRect, BoxesGivenBackwardsOrFlatAndAnyBandCount)
{
    // y2 above y1: the bands run upwards from the first corner, the darkest at the top.
    const auto up = Bands(0, 128, 10, 0, 0, 0, 128, 1);
    ASSERT_EQ(up.size(), 128u);
    EXPECT_EQ(up[0].box, QRectF(QPointF(0, 128), QPointF(10, 127)));
    EXPECT_EQ(up[127].box, QRectF(QPointF(0, 1), QPointF(10, 0)));
    EXPECT_EQ(up[127].colour, QColor(0, 0, 64));
    // x2 left of x1 in style 2: leftwards, brightening.
    const auto left = Bands(64, 0, 0, 5, 200, 0, 0, 2);
    EXPECT_EQ(left[0].box.left(), 64);
    EXPECT_EQ(left[127].box.right(), 0);
    EXPECT_EQ(left[0].colour, QColor(100, 0, 0));
    // No height: all 128 bands on one line, the last in the factor 129/256.
    const auto flat = Bands(0, 7, 30, 7, 0, 0, 128, 1);
    ASSERT_EQ(flat.size(), 128u);
    EXPECT_EQ(flat[127].box.top(), 7);
    EXPECT_EQ(flat[127].box.height(), 0);
    EXPECT_EQ(flat[127].colour, QColor(0, 0, 64));
    // The bands argument is not read.
    for (int steps : {16, 1000}) {
        RecordingPainter rec;
        DrawGradientRect(rec, 0, 0, 10, 10, 0, 0, 128, steps, 1);
        EXPECT_EQ(rec.Size(), 128u) << steps;
    }
}
