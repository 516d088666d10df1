// A new user's first queries with the builder of a SQL window on the demo instance, kept as
// pictures for a look by eye: kept only where TVK_SCREENSHOTS names a folder.
#include "controls/editor/rtCM.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucEditGrid.h"
#include "data/querybuilder/BuilderDragList.h"
#include "data/querybuilder/SchemaBrowser.h"
#include "data/querybuilder/Workspace.h"
#include "data/querybuilder/ucSQL.h"
#include "data/querybuilder/ucTable.h"
#include "platform/PopupMenu.h"
#include "sql/SQLform.h"
#include "sql/results/ucResults.h"
#include "sql/worksheet/ucWS.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/PictureFolder.h"

#include <QMimeData>
#include <QPointer>
#include <QToolButton>

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

namespace {

void Save(QWidget* w, const char* name)
{
    Pump(150);
    w->grab().save(PictureFolder::Path() + "/" + name);
}

// Selects a column of a box as the pointer would before a drag.
void Pick(ucTable* t, const QString& column)
{
    BuilderDragList* l = t->GetListView();
    for (int i = 1; i <= l->topLevelItemCount(); ++i)
        if (l->ItemAt(i)->text(0) == column) {
            l->setCurrentItem(l->ItemAt(i));
            l->ItemAt(i)->setSelected(true);
        }
}

QPoint RowPoint(ucTable* t, const QString& column)
{
    BuilderDragList* l = t->GetListView();
    for (int i = 1; i <= l->topLevelItemCount(); ++i)
        if (l->ItemAt(i)->text(0) == column)
            return l->visualItemRect(l->ItemAt(i)).center();
    return {};
}

// Drags an entry of the object list onto the canvas and takes the drop menu's item.
int DropObject(ucSQL* b, const QString& name, int x, int y, const QString& key)
{
    const auto items = b->browser->ListView1->findItems(name, Qt::MatchExactly);
    if (items.isEmpty())
        return -1;
    b->browser->ListView1->setCurrentItem(items.first());
    PopupMenu::SetChooser([key](PopupMenu& m) { return m.IndexForKey(key); });
    const int before = b->Model().BoxCount();
    b->workspace->ObjectDragStarted(b->browser->SelectedName());
    b->workspace->CanvasDrop(x, y);
    b->workspace->ObjectDragEnded();
    PopupMenu::SetChooser(nullptr);
    return b->Model().BoxCount() > before ? b->Model().BoxCount() - 1 : -1;
}

// The worksheet's run as the button gives it: the first rows, or the message.
QString RunBuilt(ucWS* ws)
{
    ws->ClearMessages();
    ws->TBClick("run2");
    Pump(300);
    const QString messages = ws->txtScriptOut()->Text();
    if (messages.contains("ORA-"))
        return messages.mid(messages.indexOf("ORA-")).section('\n', 0, 0).trimmed();
    ucResults* r = ws->ucEditFlex1();
    return QString("%1 rows, first: %2 %3").arg(r->rows() - 1).arg(r->TextMatrix(1, 1), r->TextMatrix(1, 2));
}

TEST(QueryBuilderTries, JoinOuterJoinConditionQuotedTableMoveAndUnlink)
{
    RecordingDialogs dialogs;
    ucSQL::Register();
    QPointer<SQLform> w = new SQLform;
    ASSERT_EQ(w->Loaddb("DEMO", "DEMO", "demo"), QString());
    w->ResetSQLConnection();
    w->resize(1300, 800);
    w->show();
    ucWS* ws = w->ActiveWorksheet();
    ws->RunSQL("drop table \"ORDER ITEMS\"");
    ws->TBClick("qbuilder");
    Pump(500);
    auto* b = ws->findChild<ucSQL*>("ucSQL1");
    ASSERT_NE(b, nullptr) << qPrintable(dialogs.Last().text);
    Workspace* space = b->workspace;

    // EMPLOYEES with all its columns, DEPARTMENTS alone.
    const int e = DropObject(b, "EMPLOYEES", 600, 600, "allcolumn");
    const int d = DropObject(b, "DEPARTMENTS", 4200, 900, "addtable");
    ASSERT_GT(e, 0);
    ASSERT_GT(d, 0);
    Save(w, "qb_two_boxes.png");

    // Join them on DEPT_ID, then click the line for the outer join.
    Pick(space->Box(e), "DEPT_ID");
    space->ColumnDragStarted(e);
    space->BoxDrop(d, RowPoint(space->Box(d), "DEPT_ID"));
    space->ColumnDragEnded(e);
    ASSERT_EQ(b->Model().Links().size(), 1);
    const QueryLink l = b->Model().Links()[0];
    const QPoint mid((l.X1 + l.X2) / 2, (l.Y1 + l.Y2) / 2);
    space->CanvasPress(mid.x(), mid.y(), Qt::LeftButton);
    space->CanvasClick();
    std::printf("kind after one click: %s\n", qPrintable(b->Model().Links()[0].Join));

    // LAST_NAME = KING, run with the bind button pressed and released.
    Pick(space->Box(e), "LAST_NAME");
    space->ColumnDragStarted(e);
    std::unique_ptr<QMimeData> data(BuilderDragList::NewMimeData());
    b->DropOnGrid(QueryModel::Where, data.get());
    space->ColumnDragEnded(e);
    b->Model().SetCell(QueryModel::Where, 1, 4, "KING");
    Save(w, "qb_join_condition.png");
    std::printf("outer join, bound: %s\n", qPrintable(RunBuilt(ws)));
    space->CanvasPress(mid.x(), mid.y(), Qt::LeftButton);
    space->CanvasClick();
    space->CanvasPress(mid.x(), mid.y(), Qt::LeftButton);
    space->CanvasClick();
    std::printf("inner join, bound: %s\n", qPrintable(RunBuilt(ws)));
    b->Toolbar1->Button("bind")->click();
    std::printf("inner join, literal as typed: %s\n", qPrintable(RunBuilt(ws)));
    b->Model().SetCell(QueryModel::Where, 1, 4, "'KING'");
    std::printf("inner join, quoted literal: %s\n", qPrintable(RunBuilt(ws)));
    b->Toolbar1->Button("sqltext")->click();
    Save(w, "qb_sql_text.png");
    b->Toolbar1->Button("sqltable")->click();

    // Move a box, then remove the link with a right click.
    ucTable* dt = space->Box(d);
    space->BoxMouseDown(d, 100, 100);
    space->BoxMouseMove(d, 900, 1500);
    space->BoxMouseUp(d);
    std::printf("moved DEPARTMENTS to %d,%d\n", dt->Left(), dt->Top());
    const QueryLink moved = b->Model().Links()[0];
    space->CanvasPress((moved.X1 + moved.X2) / 2, (moved.Y1 + moved.Y2) / 2, Qt::RightButton);
    std::printf("links after the right click: %d\n", int(b->Model().Links().size()));
    Save(w, "qb_moved_unlinked.png");

    // A table whose name needs quotes.
    b->ShowSQLText(false);
    ws->TBClick("ShowWorkspace");
    ws->RunSQL("create table \"ORDER ITEMS\" (\"Item Id\" number(4), QTY number(4))");
    ws->RunSQL("insert into \"ORDER ITEMS\" values (1, 5)");
    ws->TBClick("qbuilder");
    Pump(300);
    b->NewQuery(true);
    b->browser->LoadObjectList();
    DropObject(b, "ORDER ITEMS", 600, 600, "allcolumn");
    std::printf("quoted: %s\n", qPrintable(b->GetSQL(false)));
    std::printf("quoted, run: %s\n", qPrintable(RunBuilt(ws)));
    Save(w, "qb_quoted_table.png");
    for (const auto& m : dialogs.shown)
        std::printf("dialog: %s\n", qPrintable(m.text));

    ws->RunSQL("drop table \"ORDER ITEMS\"");
    w->DiscardAllWorksheets();
    w->close();
    delete w.data();
}

} // namespace
