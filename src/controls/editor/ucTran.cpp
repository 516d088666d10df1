#include "controls/editor/ucTran.h"

#include "platform/VirtualKeys.h"

#include <QApplication>
#include <QDropEvent>
#include <QPainter>

ucTran::ucTran(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucTran1"));
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ucTran::CopyBG(QWidget* control)
{
    if (!control)
        return;
    m_picture = control->grab();
    update();
    QApplication::processEvents();
}

void ucTran::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    if (!m_picture.isNull())
        p.drawPixmap(0, 0, m_picture);
}

void ucTran::mouseReleaseEvent(QMouseEvent*) { emit HideMe(); }

void ucTran::dragEnterEvent(QDragEnterEvent* e) { e->acceptProposedAction(); }
void ucTran::dragMoveEvent(QDragMoveEvent* e) { e->acceptProposedAction(); }

void ucTran::dropEvent(QDropEvent* e)
{
    long effect = long(e->dropAction());
    int button = VirtualKeys::Button(e->buttons());
    int shift = VirtualKeys::FromModifiers(e->modifiers());
    float x = float(e->position().x()), y = float(e->position().y());
    e->acceptProposedAction();
    emit OLEDragDrop(e->mimeData(), effect, button, shift, x, y);
}
