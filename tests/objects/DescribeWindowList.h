#pragma once
// The Describe windows open now, found as the user would: visible top-level windows.
#include "ProbePanel.h"
#include "controls/shared/cNoStatusBar.h"
#include "objects/frmDescObj.h"
#include "objects/ucDesObj.h"

#include <QApplication>
#include <QList>

#include <gtest/gtest.h>

inline QList<frmDescObj*> OpenDescribeWindows()
{
    QList<frmDescObj*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmDescObj*>(w); d && d->isVisible())
            out << d;
    return out;
}

// Either no window opened (object ""), or one for the object, whose probe panel read the
// object on db with the select-any flag handed on.
inline void ExpectDescribed(const QList<frmDescObj*>& open, const QString& object, const OraDatabasePtr& db)
{
    if (object.isEmpty()) {
        EXPECT_TRUE(open.isEmpty());
        return;
    }
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0]->StatusBar()->PanelText("OBJECT"), object);
    const DetailPanel* shown = open[0]->DescribePanel()->Panel();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(static_cast<const ProbePanel*>(shown)->status, "VALID");
    EXPECT_EQ(shown->oraDatabase, db);
    EXPECT_TRUE(shown->isSelectAnyTable);
}
