#include "sql/results/ResultsSplitter.h"

#include "platform/Twips.h"

#include <QMouseEvent>

ResultsSplitter::ResultsSplitter(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setCursor(orientation == Qt::Vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    setFocusPolicy(Qt::ClickFocus);
    SetDragColour(false);
}

void ResultsSplitter::SetDragColour(bool dragging)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, dragging ? QColor(Qt::black) : palette().color(QPalette::Button));
    setPalette(p);
}

void ResultsSplitter::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit Down();
}

void ResultsSplitter::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) {
        const QPoint p = e->position().toPoint();
        emit Moved(Twips::FromPixelsX(p.x()), Twips::FromPixelsY(p.y()));
    }
}

void ResultsSplitter::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit Up((e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier);
}

void ResultsSplitter::mouseDoubleClickEvent(QMouseEvent*)
{
    emit DoubleClicked();
}

void ResultsSplitter::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    emit FocusTaken();
}
