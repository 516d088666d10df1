#pragma once
// The Describe windows open now, found as the user would: visible top-level windows.
#include "objects/frmDescObj.h"

#include <QApplication>
#include <QList>

inline QList<frmDescObj*> OpenDescribeWindows()
{
    QList<frmDescObj*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmDescObj*>(w); d && d->isVisible())
            out << d;
    return out;
}
