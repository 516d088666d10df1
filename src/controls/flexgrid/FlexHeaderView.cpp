#include "controls/flexgrid/FlexHeaderView.h"

FlexHeaderView::FlexHeaderView(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
    // As the table view's own headers.
    setSectionsClickable(true);
}

QSize FlexHeaderView::sizeHint() const
{
    if (orientation() == Qt::Vertical)
        return QSize(minimumWidth(), defaultSectionSize());
    return QHeaderView::sizeHint();
}
