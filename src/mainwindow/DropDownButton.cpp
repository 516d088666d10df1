#include "mainwindow/DropDownButton.h"

#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionToolButton>

DropDownButton::DropDownButton(QWidget* parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::MenuButtonPopup);
    // The style draws the arrow only for a button with a menu; this one is never shown.
    setMenu(new QMenu(this));
}

QPoint DropDownButton::DropPosition() const { return mapToGlobal(QPoint(0, height())); }

void DropDownButton::mousePressEvent(QMouseEvent* e)
{
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    const QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButtonMenu, this);
    if (e->button() == Qt::LeftButton && arrow.contains(e->position().toPoint())) {
        emit ArrowPressed(DropPosition());
        e->accept();
        return;
    }
    QToolButton::mousePressEvent(e);
}
