#pragma once
// Browser panels over the demo instance, as the object window makes them.
#include "objects/ObjectListModel.h"
#include "objects/frmViewObj.h"
#include "objects/ucObjFm.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"

#include <QComboBox>
#include <QStringList>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

inline OraDatabasePtr Demo()
{
    return OraSession::Create()->OpenDatabase("DEMO", "demo/demo");
}

inline QStringList Names(const ucObjFm& p)
{
    QStringList out;
    for (const ObjectListRow& r : p.Model()->Rows())
        out << r.name;
    return out;
}

// A panel of one kind; a host kind also gives it the compact layout.
inline std::unique_ptr<ucObjFm> Panel(int kind, const OraDatabasePtr& db, const QString& host = QString())
{
    auto p = std::make_unique<ucObjFm>();
    p->oraDatabase = db;
    p->oraSession = db->Session();
    p->username = "DEMO";
    p->servername = "DEMO";
    if (!host.isEmpty()) {
        p->gParentType = host;
        p->gShowSelectorOnly = true;
    }
    p->resize(320, 600);
    p->InitObjects(kind);
    return p;
}

// The object window on a connection, kept when closed so the test can look at it.
inline std::unique_ptr<frmViewObj> Window(const OraDatabasePtr& db)
{
    auto w = std::make_unique<frmViewObj>();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->oraDatabase = db;
    w->oraSession = db->Session();
    w->username = "DEMO";
    w->servername = "DEMO";
    w->ResetSQLConnection();
    return w;
}

// The object window titled as the main window numbers it, shown at a size for pictures.
inline std::unique_ptr<frmViewObj> ShownWindow(const OraDatabasePtr& db, int width, int height)
{
    auto w = Window(db);
    w->setWindowTitle("01:ObjWin:DEMO@DEMO");
    w->resize(width, height);
    w->show();
    return w;
}

// A compact panel of the SQL window with its field list on, the kind chosen by its word.
inline std::unique_ptr<ucObjFm> Selector(const OraDatabasePtr& db, const QString& host, const QString& kind)
{
    auto p = Panel(0, db, host);
    p->gShowDetail = true;
    p->ListView2->setVisible(true);
    const int at = p->ucObjectType->findText(kind);
    p->ucObjectType->setCurrentIndex(at);
    emit p->ucObjectType->activated(at);
    return p;
}

inline void Click(ucObjFm& p, const QString& name)
{
    const int row = Names(p).indexOf(name);
    ASSERT_GE(row, 0) << name.toStdString();
    p.lvObjects->setCurrentIndex(p.Model()->index(row, 0));
    emit p.lvObjects->clicked(p.Model()->index(row, 0));
}
