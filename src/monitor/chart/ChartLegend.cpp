#include "monitor/chart/ChartLegend.h"

#include "monitor/chart/ChartError.h"
#include "monitor/chart/ChartLegendDelegate.h"
#include "platform/Twips.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {
constexpr int kCheckSize = 11;
}

ChartLegend::ChartLegend(QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(3);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(Twips::ToPixelsY(240));
    horizontalHeader()->setMinimumSectionSize(1);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    setMouseTracking(true);
    setItemDelegate(new ChartLegendDelegate(this));
    SetRows(1);
}

void ChartLegend::SetRows(int rows)
{
    setRowCount(rows);
    m_marks.resize(std::size_t(rows < 0 ? 0 : rows), 0);
    if (rows > 0)
        setRowHidden(0, true);
}

void ChartLegend::CheckRow(int row) const
{
    if (row < 0 || row >= rowCount())
        throw ChartError::SubscriptOutOfRange();
}

QTableWidgetItem* ChartLegend::Cell(int row, int col)
{
    CheckRow(row);
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled);
        setItem(row, col, it);
    }
    return it;
}

int ChartLegend::RowData(int row) const
{
    CheckRow(row);
    return m_marks[std::size_t(row)];
}

void ChartLegend::SetRowData(int row, int mark)
{
    CheckRow(row);
    m_marks[std::size_t(row)] = mark;
    // A series hidden from the start has no row to offer.
    if (row > 0)
        setRowHidden(row, mark == -1);
}

QString ChartLegend::Label(int row) const
{
    CheckRow(row);
    const QTableWidgetItem* it = item(row, 2);
    return it ? it->text() : QString();
}

void ChartLegend::SetLabel(int row, const QString& text) { Cell(row, 2)->setText(text); }

void ChartLegend::SetColourCell(int row, const QColor& colour) { Cell(row, 1)->setBackground(colour); }

void ChartLegend::SetCheckPicture(int row, bool shown)
{
    QPixmap picture(kCheckSize, kCheckSize);
    picture.fill(m_back);
    {
        QPainter p(&picture);
        QStyleOptionButton option;
        option.rect = picture.rect();
        option.state = QStyle::State_Enabled | (shown ? QStyle::State_On : QStyle::State_Off);
        option.palette = palette();
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, this);
    }
    Cell(row, 0)->setData(Qt::DecorationRole, picture);
}

void ChartLegend::SetBackColor(const QColor& colour)
{
    m_back = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, colour);
    pal.setColor(QPalette::Window, colour);
    pal.setColor(QPalette::AlternateBase, colour);
    setPalette(pal);
}

void ChartLegend::SetColumnWidths(int check, int colour, int label)
{
    setColumnWidth(0, check);
    setColumnWidth(1, colour);
    setColumnWidth(2, label < 1 ? 1 : label);
}

void ChartLegend::mousePressEvent(QMouseEvent* event)
{
    m_onCell = indexAt(event->position().toPoint()).isValid();
    QTableWidget::mousePressEvent(event);
    emit MouseDown(event->button());
}

void ChartLegend::mouseReleaseEvent(QMouseEvent* event)
{
    QTableWidget::mouseReleaseEvent(event);
    emit MouseUp(event->button());
}

void ChartLegend::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_onCell = indexAt(event->position().toPoint()).isValid();
    QTableWidget::mouseDoubleClickEvent(event);
    emit DblClick();
}

void ChartLegend::mouseMoveEvent(QMouseEvent* event)
{
    QTableWidget::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    if (row > 0 && columnAt(at.x()) == 1)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}
