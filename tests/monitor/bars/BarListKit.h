#pragma once

#include "controls/flexgrid/FlexGrid.h"
#include "controls/flexgrid/FlexGridModel.h"
#include "monitor/bars/BarListGrid.h"
#include "monitor/DrawGradientRect.h"
#include "monitor/QtChartPainter.h"
#include "monitor/bars/BarPicture.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace barstest {

// The bar lists shown offscreen at 15 twips a pixel, with the C locale's numbers.
class BarsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        ASSERT_DOUBLE_EQ(Twips::PerPixelX(), 15.0) << "the expected figures assume 96 dots per inch";
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// What the grid's cells show, painted as the screen would.
inline QImage Paint(FlexGrid* grid)
{
    QApplication::processEvents();
    return grid->viewport()->grab().toImage();
}

inline QPoint HeaderCentre(FlexGrid* grid, int col)
{
    QHeaderView* h = grid->horizontalHeader();
    return QPoint(h->sectionViewportPosition(col - 1) + h->sectionSize(col - 1) / 2, h->height() / 2);
}

inline void DoubleClickHeader(FlexGrid* grid, int col)
{
    QTest::mouseDClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, HeaderCentre(grid, col));
}

// Whether the bar's pixels in the picture are what DrawGradientRect paints into a box of the
// bar's size in the colour: shaded top to bottom, every column alike.
inline ::testing::AssertionResult PaintedAsGradient(const QImage& shown, const QRect& bar, const QColor& colour)
{
    QImage expected(bar.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter p(&expected);
        QtChartPainter painter(p);
        DrawGradientRect(painter, 0, 0, bar.width(), bar.height(), colour.red(), colour.green(), colour.blue(), 128, 1);
    }
    for (int y = 0; y < bar.height(); ++y)
        for (int x : {0, bar.width() / 2, bar.width() - 1})
            if (shown.pixelColor(bar.left() + x, bar.top() + y) != expected.pixelColor(x, y))
                return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << qPrintable(shown.pixelColor(bar.left() + x, bar.top() + y).name())
                                                     << " instead of " << qPrintable(expected.pixelColor(x, y).name());
    return ::testing::AssertionSuccess();
}

inline QStringList Column(FlexGrid* grid, int col)
{
    QStringList out;
    for (int r = 1; r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, col);
    return out;
}

} // namespace barstest
