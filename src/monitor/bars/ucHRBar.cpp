#include "monitor/bars/ucHRBar.h"

#include "monitor/MonitorFormat.h"
#include "monitor/bars/BarListGrid.h"
#include "monitor/bars/BarPictures.h"
#include "platform/MousePointers.h"
#include "platform/Twips.h"

#include <stdexcept>

namespace {
const QColor kNavy(0, 0, 128);
} // namespace

ucHRBar::ucHRBar(QWidget* parent) : BarListControl(parent)
{
    BarListGrid* grid = Grid();
    for (int i = 0; i < 3; ++i)
        m_img[i] = BarPictures::Status(i);
    m_values.assign(1, 0.0);
    grid->SetBars([this](int row, int col, BarPicture& bar) { return col == bColumn && BarOf(row, bar); },
                    [this](int row, int) { return BarToolTip(row); });
    grid->SetRowPictures([this](int row) {
        CellPicture pic;
        const int icon = IconOf(row);
        if (icon >= 0) {
            pic.pixmap = &m_img[icon];
            pic.margin = 10;
            pic.top = MyWidth / 3.0;
        }
        return pic;
    });
    // What the grid shows when its host asks for the custom pointer (99).
    grid->setMouseIcon(MousePointers::Hand());
    connect(grid, &FlexGrid::Click, this, &ucHRBar::Click);
    resize(Twips::ToPixelsX(9000), Twips::ToPixelsY(4000));
}

void ucHRBar::SetLabel(const QString& text)
{
    m_label = text;
}

void ucHRBar::ResetValue()
{
    Grid()->setRows(1);
    m_values.assign(1, 0.0);
    m_capacity = 0;
}

void ucHRBar::SetNumBar(int pBars)
{
    if (pBars < 0)
        throw std::out_of_range("Subscript out of range");
    m_capacity = pBars;
    m_values.assign(std::size_t(pBars) + 1, 0.0);
}

void ucHRBar::SetBarValue(int row, double value)
{
    if (row < 0)
        throw std::out_of_range("Subscript out of range");
    if (row > m_capacity) {
        m_capacity = row + 100;
        m_values.resize(std::size_t(m_capacity) + 1, 0.0);
    }
    m_values[std::size_t(row)] = value;
}

void ucHRBar::InitControl()
{
    PlaceGrid();
    Grid()->setRows(1);
}

void ucHRBar::DrawBar()
{
    const int rows = Grid()->Rows();
    if (rows - 1 > m_capacity)
        throw std::out_of_range("Subscript out of range");
    m_maxValue = 0;
    for (int r = 1; r < rows; ++r)
        m_maxValue = std::max(m_maxValue, m_values[std::size_t(r)]);
    Grid()->Repaint();
}

double ucHRBar::BarValue(int row) const
{
    return row >= 0 && std::size_t(row) < m_values.size() ? m_values[std::size_t(row)] : 0.0;
}

bool ucHRBar::BarOf(int row, BarPicture& bar) const
{
    const double v = BarValue(row);
    // A number at or below 0, or a list of no positive number, draws no bar.
    if (row < 1 || row >= Grid()->Rows() || v <= 0 || m_maxValue <= 0)
        return false;
    const double width = v / m_maxValue * Grid()->ColWidth(bColumn) * 0.9;
    bar.left = 25;
    bar.top = MyWidth / 3.0;
    bar.width = width;
    bar.height = Grid()->RowHeight(1) - MyWidth;
    bar.boxes.assign(1, BarPicture::Box{0, width, kNavy});
    return true;
}

QString ucHRBar::BarToolTip(int row) const
{
    return MonitorFormat::GeneralNumber(BarValue(row)) + QLatin1Char(' ') + m_label;
}

int ucHRBar::IconOf(int row) const
{
    if (row < 1 || row >= Grid()->Rows())
        return -1;
    const qint64 code = Grid()->RowData(row);
    return code >= 0 && code <= 2 ? int(code) : -1;
}
