#include "common/DisplayRoutines.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(DisplayRoutines, FormatCentiseconds)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "000:00:00.00"},
        {360000, "001:00:00.00"},
        {250.5, "000:00:02.50"}, // halves go to the even neighbour
        {251.5, "000:00:02.52"},
        {6099, "000:01:00.99"},
        {359999.4, "000:59:59.99"},
        {99.0 * 3600 * 100 + 5950, "099:00:59.50"},
        {123456, "000:20:34.56"},
        {36000000, "100:00:00.00"},
        {1234.6, "000:00:12.35"},
        {12.5, "000:00:00.12"},
        {1000.0 * 3600 * 100, "1000:00:00.00"}, // a thousand hours keep every digit
        {3000000000.0, "8333:20:00.00"},        // beyond 32 bits is still a duration
        {123456.0 * 3600 * 100 + 1, "123456:00:00.01"},
        {-1, "---:--:--.--"},
        {1e300, "---:--:--.--"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayRoutines::FormatCentiseconds(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(DisplayRoutines, StatisticColoursAndColourParts)
{
    EXPECT_EQ(DisplayRoutines::GetStatColor(QString()), 0x00FF00);
    EXPECT_EQ(DisplayRoutines::GetStatColor(QStringLiteral("CPU used by this session")), 0xFF0000);
    // "AB": 65 + 66 = 131; 131 * 255 / 1000 = 33.405 -> red 33, green 222.
    EXPECT_EQ(DisplayRoutines::GetSessionStatColor(QStringLiteral("AB")), 33 + 256 * 222);
    EXPECT_EQ(DisplayRoutines::GetStatColor(QStringLiteral("redo size")),
              DisplayRoutines::GetSessionStatColor(QStringLiteral("redo size")));

    int r = -1, g = -1, b = -1;
    DisplayRoutines::SplitRGB(0xC0FFC0, r, g, b);
    EXPECT_EQ(r, 192);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 192);
}

TEST(DisplayRoutines, GradientDarkensDownwards)
{
    QImage img(40, 300, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        DisplayRoutines::DrawGradientBox(p, 0, 0, 39, 206, 200, 100, 50, 128, 1);
    }
    // Bands of (206 + 50) / 128 = 2 units: the first in the full colour, band 127 at 129/256.
    EXPECT_EQ(img.pixelColor(5, 0), QColor(200, 100, 50));
    EXPECT_EQ(img.pixelColor(5, 255), QColor(101, 50, 25));
    EXPECT_EQ(img.pixelColor(5, 290), QColor(Qt::black)) << "nothing drawn past the last band";
}
