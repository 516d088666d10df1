#include "monitor/bars/BarListControl.h"

#include "monitor/bars/BarListGrid.h"

#include <QFrame>
#include <QShowEvent>

BarListControl::BarListControl(QWidget* parent) : QWidget(parent)
{
    m_frame = new QFrame(this);
    m_frame->setFrameShape(QFrame::NoFrame);
    m_grid = new BarListGrid(m_frame);
    m_grid->setRows(1);
}

FlexGrid* BarListControl::GetFlex() const
{
    return m_grid;
}

void BarListControl::EnableObjects(bool enable)
{
    m_grid->setEnabled(enable);
}

void BarListControl::PlaceGrid()
{
    m_frame->setGeometry(rect());
    m_grid->setGeometry(m_frame->rect());
}

void BarListControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceGrid();
}

void BarListControl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FirstShown();
    }
}
