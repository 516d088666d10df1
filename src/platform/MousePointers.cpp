#include "platform/MousePointers.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

Qt::CursorShape MousePointers::Shape(int code)
{
    switch (code) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    case 99: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

QCursor MousePointers::Hand()
{
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    // Pointing finger up, palm below.
    hand.addRoundedRect(QRectF(15, 2, 5, 14), 2.5, 2.5);
    hand.addRoundedRect(QRectF(11, 12, 15, 13), 4, 4);
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(Qt::white);
    g.drawPath(hand.simplified());
    g.end();
    return QCursor(p, 17, 3);
}
