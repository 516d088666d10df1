#include "common/SqlAdvisorLayout.h"

#include "platform/Twips.h"

#include <QWidget>

void SqlAdvisorLayout::FormResize(QWidget& form, QWidget& toolbar, QWidget& txtAdv)
{
    toolbar.move(0, 0);
    toolbar.resize(qMin(form.width(), toolbar.sizeHint().width()), toolbar.sizeHint().height());
    const int top = toolbar.height() + Twips::ToPixelsY(20);
    txtAdv.setGeometry(0, top, form.width(), qMax(0, form.height() - top));
}
