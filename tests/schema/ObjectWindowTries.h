#pragma once
// The detail panel of one object of the demo schema, reached as the user reaches it: the
// object window opened on DEMO and maximised, the kind's tab clicked, the object's row clicked.
#include "../screenshots/Tries.h"
#include "objects/DetailPanel.h"
#include "objects/KindTabStrip.h"
#include "objects/ObjectListModel.h"
#include "objects/frmViewObj.h"
#include "objects/ucObjFm.h"

#include <QMdiSubWindow>

#include <gtest/gtest.h>

// kind: the tab's text; panel: the list on that tab; nullptr, a failure added, when a step fails.
inline DetailPanel* ShowInObjectWindow(MDIForm1& frame, const QString& kind, int panel, const QString& name)
{
    frmViewObj* w = OpenOnDemo<frmViewObj>(frame, "mnuOObjWindow");
    if (!w) {
        ADD_FAILURE() << "no object window";
        return nullptr;
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->showMaximized();
    Pump(500);
    int tab = -1;
    for (int i = 0; i < w->TabStrip1->count(); ++i)
        if (w->TabStrip1->tabText(i) == kind)
            tab = i;
    if (tab < 0) {
        ADD_FAILURE() << "no tab " << qPrintable(kind);
        return nullptr;
    }
    w->ClickTab(tab);
    Pump(500);
    ucObjFm* list = w->Panel(panel);
    if (!list) {
        ADD_FAILURE() << "no list " << panel;
        return nullptr;
    }
    int row = -1;
    for (int r = 0; r < list->Model()->rowCount(); ++r)
        if (list->Model()->Row(r).name == name)
            row = r;
    if (row < 0) {
        ADD_FAILURE() << "no row " << qPrintable(name);
        return nullptr;
    }
    const QModelIndex at = list->Model()->index(row, 0);
    list->lvObjects->setCurrentIndex(at);
    emit list->lvObjects->clicked(at);
    Pump(800);
    return list->DetailPanelShown();
}
