#include "monitor/bars/BarListGrid.h"

#include "companion/RptCommon.h"
#include "controls/flexgrid/FlexGridModel.h"
#include "platform/VirtualKeys.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QPainter>

namespace {
// Takes over what the grid set on the header it replaces.
void Adopt(QHeaderView* to, const QHeaderView* from)
{
    to->setDefaultSectionSize(from->defaultSectionSize());
    to->setMinimumSectionSize(from->minimumSectionSize());
    to->setHighlightSections(from->highlightSections());
    to->setDefaultAlignment(from->defaultAlignment());
    to->setSectionsClickable(from->sectionsClickable());
    to->setStretchLastSection(from->stretchLastSection());
}
} // namespace

BarListGrid::BarListGrid(QWidget* parent) : FlexGrid(parent)
{
    m_rowHeader = new BarGridHeader(Qt::Vertical, this);
    Adopt(m_rowHeader, verticalHeader());
    m_rowHeader->setSectionResizeMode(QHeaderView::Fixed);
    const int rowHeaderWidth = verticalHeader()->width();
    setVerticalHeader(m_rowHeader);
    m_rowHeader->setFixedWidth(rowHeaderWidth);
    m_columnHeader = new BarGridHeader(Qt::Horizontal, this);
    Adopt(m_columnHeader, horizontalHeader());
    m_columnHeader->setSectionResizeMode(QHeaderView::Interactive);
    setHorizontalHeader(m_columnHeader);
    m_corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (m_corner)
        m_corner->installEventFilter(this);
    m_bars = new BarCellDelegate(Model(), this);
    setItemDelegate(m_bars);
    connect(this, &FlexGrid::KeyDown, this, [this](int& code, int& shift) {
        if (code != 'C' || !(shift & VirtualKeys::Ctrl))
            return;
        // Ctrl alone copies; with Shift or Alt as well the key does nothing.
        if (shift == VirtualKeys::Ctrl)
            SetClipboardText(Clip());
        code = 0;
    });
}

void BarListGrid::SetBars(BarCellDelegate::BarOf bars, BarCellDelegate::TipOf tips)
{
    m_barOf = bars;
    m_bars->SetBars(std::move(bars), std::move(tips));
}

void BarListGrid::SetRowPictures(BarGridHeader::PictureOf pictures)
{
    m_rowHeader->SetPictures(std::move(pictures));
}

void BarListGrid::SetHeaderPictures(BarGridHeader::PictureOf pictures)
{
    m_columnHeader->SetPictures(std::move(pictures));
}

bool BarListGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_corner && event->type() == QEvent::Paint) {
        QPainter painter(m_corner);
        m_columnHeader->PaintCell(&painter, m_corner->rect(), 0, 0, -1);
        return true;
    }
    return FlexGrid::eventFilter(watched, event);
}

void BarListGrid::Repaint()
{
    if (m_corner)
        m_corner->update();
    viewport()->update();
    m_rowHeader->viewport()->update();
    m_columnHeader->viewport()->update();
}

QRect BarListGrid::BarRect(int row, int col) const
{
    if (!m_barOf || row < 1 || col < 1 || row >= Rows() || col >= Cols())
        return QRect();
    const QRect cell = visualRect(Model()->index(row - 1, col - 1));
    BarPicture bar;
    if (!cell.isValid() || !cell.intersects(viewport()->rect()) || !m_barOf(row, col, bar))
        return QRect();
    return BarCellDelegate::PictureRect(bar, cell);
}
