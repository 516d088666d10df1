#include "monitor/bars/ucHRTBar.h"

#include "common/DisplayRoutines.h"
#include "common/TextUtil.h"
#include "companion/RptCommon.h"
#include "monitor/MonitorFonts.h"
#include "monitor/bars/BarListGrid.h"
#include "monitor/MonitorFormat.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"

#include <QHeaderView>

namespace {
constexpr int kRightCentre = 7;
} // namespace

ucHRTBar::ucHRTBar(QWidget* parent) : BarListControl(parent), m_grid(Grid())
{
    m_grid->setFont(MonitorFonts::Arial(8.25));
    m_grid->setBorderStyle(0);
    m_grid->setShowGrid(false);
    m_grid->setCols(5);
    m_grid->SetBars([this](int row, int col, BarPicture& bar) { return col == bColumn && BarOf(row, bar); },
                    [this](int row, int) { return BarToolTip(row); });
    connect(m_grid, &FlexGrid::MouseUp, this,
            [this](int button, int shift, float x, float y) { emit MouseUp(button, shift, x, y); });
    resize(Twips::ToPixelsX(7000), Twips::ToPixelsY(3000));
}

void ucHRTBar::InitControl(qint64 pColor)
{
    Title01.clear();
    Title02.clear();
    m_grid->setBackColor(pColor);
    m_grid->setBackColorBkg(pColor);
    m_grid->setBackColorFixed(pColor);
    m_grid->setBackColorSel(pColor);
    m_grid->setGridColor(pColor);
    m_grid->setGridColorFixed(pColor);
    // A selection in the ground's colour keeps its text readable.
    m_grid->setForeColorSel(m_grid->ForeColor());
    bColumn = 4;
    MyWidth = 80;
    Margin = 200;
    m_grid->setRows(1);
    m_grid->setCols(5);
    m_grid->setColAlignment(0, kRightCentre);
    m_grid->setColAlignment(1, kRightCentre);
    m_bars.clear();
    rHeight = m_grid->RowHeight(1);
    m_barHeight = rHeight - MyWidth;
    // The header row is never seen.
    m_grid->horizontalHeader()->hide();
    Layout();
}

void ucHRTBar::ResetValue()
{
    m_grid->setRows(1);
    m_bars.clear();
    m_grid->Repaint();
}

void ucHRTBar::AddValue(const QString& name, double v1)
{
    const int r = m_grid->Rows();
    m_grid->setRows(r + 1);
    m_grid->setTextMatrix(r, 0, name);
    m_grid->setTextMatrix(r, 1, DisplayRoutines::FormatCentiseconds(v1));
    m_grid->setTextMatrix(r, 2, MonitorFormat::GeneralNumber(v1));
    m_grid->setTextMatrix(r, 3, QStringLiteral("0"));
}

double ucHRTBar::RowValue(int row) const
{
    double v = 0;
    return ParseNumber(m_grid->TextMatrix(row, 2), &v) ? v : 0;
}

void ucHRTBar::DrawBar()
{
    const int rows = m_grid->Rows();
    double max = 0;
    for (int r = 1; r < rows; ++r)
        max = std::max(max, RowValue(r));
    const double w = m_grid->ColWidth(bColumn);
    m_bars.assign(std::size_t(std::max(rows, 1)), Bar());
    for (int r = 1; r < rows; ++r) {
        Bar& bar = m_bars[std::size_t(r)];
        const double v = RowValue(r);
        const QString name = m_grid->TextMatrix(r, 0);
        // A value at or below 0 draws no bar, and no list of only such values divides by 0.
        if (max > 0 && v > 0) {
            int red = 0, green = 0, blue = 0;
            DisplayRoutines::SplitRGB(DisplayRoutines::GetStatColor(name), red, green, blue);
            bar.width = v * w / max;
            bar.colour = QColor(red, green, blue);
            bar.drawn = true;
        }
        bar.tip = name + QLatin1Char(' ') + Title01 + QLatin1Char(' ') + m_grid->TextMatrix(r, 1);
    }
    rHeight = m_grid->RowHeight(1);
    m_grid->Repaint();
}

bool ucHRTBar::BarOf(int row, BarPicture& bar) const
{
    if (row < 1 || row >= m_grid->Rows() || std::size_t(row) >= m_bars.size() || !m_bars[std::size_t(row)].drawn)
        return false;
    // The value is read back where the list keeps it: a row whose value became 0 shows none.
    if (RowValue(row) <= 0)
        return false;
    const Bar& b = m_bars[std::size_t(row)];
    bar.left = 25;
    bar.top = MyWidth / 2.0;
    bar.width = b.width;
    bar.height = m_barHeight > 0 ? m_barHeight : rHeight - MyWidth;
    bar.boxes.assign(1, BarPicture::Box{0, b.width, b.colour});
    return true;
}

QString ucHRTBar::BarToolTip(int row) const
{
    return std::size_t(row) < m_bars.size() ? m_bars[std::size_t(row)].tip : QString();
}

void ucHRTBar::Layout()
{
    PlaceGrid();
    const int widths[4] = {2500, 1100, 0, 0};
    int sum = 0;
    for (int c = 0; c < 4; ++c) {
        m_grid->setColWidth(c, widths[c]);
        sum += m_grid->ColWidth(c);
    }
    m_grid->setColWidth(4, std::max(0, Twips::FromPixelsX(m_grid->width()) - sum - 400));
}

void ucHRTBar::resizeEvent(QResizeEvent* event)
{
    BarListControl::resizeEvent(event);
    Layout();
}
