#include "monitor/bars/BarGridHeader.h"

#include "controls/flexgrid/FlexGrid.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOptionHeader>

BarGridHeader::BarGridHeader(Qt::Orientation orientation, FlexGrid* grid) : FlexHeaderView(orientation, grid), m_grid(grid)
{
}

void BarGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const bool vertical = orientation() == Qt::Vertical;
    PaintCell(painter, rect, vertical ? logicalIndex + 1 : 0, vertical ? 0 : logicalIndex + 1, logicalIndex);
}

void BarGridHeader::PaintCell(QPainter* painter, const QRect& rect, int r, int c, int logicalIndex) const
{
    const bool vertical = orientation() == Qt::Vertical;
    const FlexCellStore& store = m_grid->Store();
    const quint32 own = store.BackColor(r, c);
    const QColor back = own != FlexCellStore::kNoColour ? OleColor::ToQColor(own) : OleColor::ToQColor(m_grid->BackColorFixed());
    const quint32 ownFore = store.ForeColor(r, c);
    // A fixed cell given a ground of its own (a shaded row) is read as the data cells are.
    const qint64 plainFore = own != FlexCellStore::kNoColour ? m_grid->ForeColor() : m_grid->ForeColorFixed();
    const QColor fore = ownFore != FlexCellStore::kNoColour ? OleColor::ToQColor(ownFore) : OleColor::ToQColor(plainFore);
    const QString text = fontMetrics().elidedText(m_grid->TextMatrix(r, c), Qt::ElideRight, rect.width() - 6);
    const Qt::Alignment align = FlexGrid::QtAlignment(m_grid->ColAlignment(c));

    painter->save();
    // Flat (1) or no (0) lines between fixed cells; lines in the cells' own ground vanish.
    const int lines = m_grid->GridLinesFixed();
    if (lines == 0 || lines == 1 || m_grid->GridColorFixed() == m_grid->BackColorFixed()) {
        painter->fillRect(rect, back);
        if (lines == 1) {
            painter->setPen(OleColor::ToQColor(m_grid->GridColorFixed()));
            painter->drawLine(rect.topRight(), rect.bottomRight());
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        }
        painter->setPen(fore);
        painter->drawText(rect.adjusted(3, 0, -3, 0), int(align), text);
    } else {
        QStyleOptionHeader opt;
        if (logicalIndex >= 0) {
            initStyleOptionForIndex(&opt, logicalIndex);
        } else {
            initStyleOption(&opt);
            opt.position = QStyleOptionHeader::OnlyOneSection;
        }
        opt.rect = rect;
        opt.text = text;
        opt.textAlignment = align;
        opt.palette.setColor(QPalette::Button, back);
        opt.palette.setColor(QPalette::Window, back);
        opt.palette.setColor(QPalette::ButtonText, fore);
        opt.palette.setColor(QPalette::WindowText, fore);
        painter->setBrushOrigin(rect.topLeft());
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    }
    if (m_pictures) {
        const CellPicture pic = m_pictures(vertical ? r : c);
        if (pic.pixmap && !pic.pixmap->isNull()) {
            const int w = pic.pixmap->width();
            const int h = pic.pixmap->height();
            const int margin = Twips::ToPixelsX(int(pic.margin));
            const int x = pic.right ? rect.right() + 1 - margin - w : rect.left() + margin;
            const int y = pic.top < 0 ? rect.top() + (rect.height() - h) / 2 : rect.top() + Twips::ToPixelsY(int(pic.top));
            painter->setClipRect(rect);
            painter->drawPixmap(x, y, *pic.pixmap);
        }
    }
    painter->restore();
}
