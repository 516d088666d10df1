// The workspace on the demo instance, as a user drives it: tables dragged in with and without
// their columns, a join dropped column on column, its kind cycled by a click and removed by a
// right click, boxes moved, sized and closed; and the refusals.
#include "common/ImageLists.h"
#include "controls/shared/ucDropdown.h"
#include "data/querybuilder/BuilderDragList.h"
#include "data/querybuilder/QueryModel.h"
#include "data/querybuilder/QuerySql.h"
#include "data/querybuilder/SchemaBrowser.h"
#include "data/querybuilder/SchemaQueries.h"
#include "data/querybuilder/Workspace.h"
#include "data/querybuilder/WorkspaceCanvas.h"
#include "data/querybuilder/ucTable.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "platform/PopupMenu.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/ScriptedFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

struct Chooser {
    explicit Chooser(const QString& key)
    {
        PopupMenu::SetChooser([key](PopupMenu& m) { return key.isEmpty() ? 0 : m.IndexForKey(key); });
    }
    ~Chooser() { PopupMenu::SetChooser(nullptr); }
};

struct DemoWorkspace : ::testing::Test {
    RecordingDialogs dialogs;
    OraDatabasePtr db = Logon();
    QueryModel model;
    SchemaBrowser browser;
    Workspace ws{model, &browser};

    void SetUp() override
    {
        browser.oraDatabase = db;
        browser.username = "DEMO";
        browser.LoadOwnerList();
        browser.LoadObjectList();
        ws.resize(1000, 700);
        ws.show();
    }
    void TearDown() override { PopupMenu::SetChooser(nullptr); }

    // Drags an object of the list onto the canvas and takes a menu item (none: dismissed).
    int Drop(const QString& name, int x, int y, const QString& key)
    {
        const auto items = browser.ListView1->findItems(name, Qt::MatchExactly);
        EXPECT_EQ(items.size(), 1) << name.toStdString();
        browser.ListView1->setCurrentItem(items.value(0));
        const int before = model.BoxCount();
        const Chooser choose(key);
        ws.ObjectDragStarted(browser.SelectedName());
        ws.CanvasDrop(x, y);
        ws.ObjectDragEnded();
        return model.BoxCount() > before ? model.BoxCount() - 1 : -1;
    }
    QPoint RowPoint(int box, const QString& column)
    {
        BuilderDragList* list = ws.Box(box)->GetListView();
        const auto items = list->findItems(column, Qt::MatchExactly);
        return items.isEmpty() ? QPoint(-1, -1) : list->visualItemRect(items.first()).center();
    }
    void DragColumn(int from, const QString& column, int to, const QString& onto)
    {
        BuilderDragList* list = ws.Box(from)->GetListView();
        list->setCurrentItem(list->findItems(column, Qt::MatchExactly).value(0));
        ws.ColumnDragStarted(from);
        ws.BoxDrop(to, RowPoint(to, onto));
        ws.ColumnDragEnded(from);
    }
    int Rows(const QString& sql)
    {
        auto dyn = db->CreateDynaset(sql, 0);
        int n = 0;
        for (; !dyn->IsEOF(); dyn->MoveNext())
            ++n;
        return n;
    }
};

TEST_F(DemoWorkspace, TwoTablesJoinedOuterThenUnlinked)
{
    const int emp = Drop("EMPLOYEES", 1500, 1500, "allcolumn");
    const int dept = Drop("DEPARTMENTS", 6000, 1500, "addtable");
    ASSERT_EQ(emp, 1);
    ASSERT_EQ(dept, 2);
    ucTable* e = ws.Box(emp);
    EXPECT_EQ(e->GetAlias(), "EMPLOYEES");
    EXPECT_EQ(e->Left(), 1500);
    EXPECT_EQ(e->Top(), 1500);
    const QStringList empColumns = model.Box(emp)->columns;
    EXPECT_TRUE(empColumns.contains("DEPT_ID"));
    EXPECT_EQ(e->GetListView()->topLevelItemCount(), empColumns.size());
    // every column of EMPLOYEES became a display row, DEPARTMENTS gave none
    EXPECT_EQ(model.Rows(QueryModel::Display) - 1, empColumns.size());
    EXPECT_EQ(model.Cell(QueryModel::Display, 1, 2), "EMPLOYEES." + empColumns.first());

    DragColumn(emp, "DEPT_ID", dept, "DEPT_ID");
    ASSERT_EQ(model.Links().size(), 1);
    EXPECT_EQ(Rows(QuerySql::GetSQLNormal(model, false)), Rows("SELECT * FROM EMPLOYEES WHERE DEPT_ID IS NOT NULL"));
    const QueryLink l = model.Links().first();
    EXPECT_EQ(l.Index1, emp);
    EXPECT_EQ(l.Item1, empColumns.indexOf("DEPT_ID") + 1);
    EXPECT_EQ(l.Index2, dept);
    EXPECT_EQ(l.X1, e->Left() + e->Width() + 100); // the ends as drawn
    EXPECT_EQ(ws.picInner->Lines().size(), 1);
    EXPECT_EQ(ws.DragMode(), 0);
    EXPECT_EQ(ws.DragTableIndex(), -1);

    // a click on the line makes it an outer join
    const QPoint mid((l.X1 + l.X2) / 2, (l.Y1 + l.Y2) / 2);
    EXPECT_TRUE(ws.picInner->OnLine(mid));
    ws.CanvasPress(mid.x(), mid.y(), Qt::LeftButton);
    ws.CanvasClick();
    EXPECT_EQ(model.Links().first().Join, "1");
    const QString sql = QuerySql::GetSQLNormal(model, false);
    EXPECT_TRUE(sql.contains("EMPLOYEES.DEPT_ID = DEPARTMENTS.DEPT_ID (+) ")) << sql.toStdString();
    // and runs on the demo, keeping every employee, a department or not
    EXPECT_EQ(db->CreateDynaset(sql, 0)->RecordCount(),
              db->CreateDynaset("select * from employees", 0)->RecordCount());

    ws.CanvasPress(mid.x(), mid.y() + 200, Qt::RightButton); // off the line: nothing
    EXPECT_EQ(model.Links().size(), 1);
    ws.CanvasPress(mid.x(), mid.y() + 20, Qt::RightButton);
    ws.CanvasClick();
    EXPECT_TRUE(model.Links().isEmpty());
    EXPECT_TRUE(ws.picInner->Lines().isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(DemoWorkspace, DropsThatMakeNoLinkOrNoBox)
{
    const int emp = Drop("EMPLOYEES", 1500, 1500, "addtable");
    const int dept = Drop("DEPARTMENTS", 6000, 1500, "addtable");
    EXPECT_EQ(Drop("DEPARTMENTS", 9000, 1500, ""), -1); // menu dismissed
    DragColumn(emp, "DEPT_ID", emp, "LAST_NAME"); // onto its own box
    EXPECT_TRUE(model.Links().isEmpty());
    BuilderDragList* list = ws.Box(emp)->GetListView();
    list->setCurrentItem(list->topLevelItem(0));
    ws.ColumnDragStarted(emp);
    EXPECT_EQ(ws.DragMode(), 2);
    EXPECT_TRUE(ws.picInner->DropEnabled());
    EXPECT_EQ(ws.Box(dept)->GetListView()->DropMode(), 1);
    ws.BoxDrop(dept, QPoint(5, 5000)); // below the last row
    EXPECT_TRUE(model.Links().isEmpty());
    EXPECT_EQ(ws.DragMode(), 0);
    EXPECT_EQ(ws.Box(dept)->GetListView()->DropMode(), 0);

    // a column dropped on the empty canvas ends the drag and changes nothing
    ws.ColumnDragStarted(emp);
    ws.CanvasDrop(12000, 12000);
    EXPECT_EQ(model.BoxCount(), 3);
    EXPECT_FALSE(ws.picInner->DropEnabled());

    // the same column twice makes one link; the reverse, alone, closes a loop
    DragColumn(emp, "DEPT_ID", dept, "DEPT_ID");
    DragColumn(emp, "DEPT_ID", dept, "DEPT_ID");
    EXPECT_EQ(model.Links().size(), 1);
    DragColumn(dept, "DEPT_ID", emp, "DEPT_ID");
    EXPECT_EQ(model.Links().size(), 1);
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.Last().text, "Cyclic link is detected.");

    // while the host runs its query nothing can be dropped
    ws.SetLocked(true);
    const int shown = dialogs.shown.size();
    EXPECT_EQ(Drop("EMPLOYEES", 3000, 6000, "allcolumn"), -1);
    ASSERT_EQ(dialogs.shown.size(), shown + 1);
    EXPECT_EQ(dialogs.Last().text, "Cannot drop object to the workspace while running query !");
}

TEST_F(DemoWorkspace, AliasesOfRepeatedAndQuotedTables)
{
    db->ExecuteSQL("CREATE TABLE \"ORDER ITEMS\" (\"ITEM NO\" NUMBER, QTY NUMBER)");
    db->ExecuteSQL("INSERT INTO \"ORDER ITEMS\" VALUES (1, 2)");
    browser.LoadObjectList();
    const int a = Drop("EMPLOYEES", 1500, 1500, "addtable");
    const int b = Drop("EMPLOYEES", 4500, 1500, "addtable");
    EXPECT_EQ(ws.Box(b)->GetAlias(), "EMPLOYEES_001");
    dialogs.Answer(Mb::Yes);
    ws.CloseBox(a);
    EXPECT_FALSE(ws.Box(a)->isVisible());
    EXPECT_EQ(dialogs.Last().text, "Close  EMPLOYEES ?");
    const int c = Drop("EMPLOYEES", 1500, 6000, "addtable");
    EXPECT_EQ(ws.Box(c)->GetAlias(), "EMPLOYEES"); // the closed box no longer counts

    const int oi = Drop("ORDER ITEMS", 1500, 9000, "allcolumn");
    ucTable* t = ws.Box(oi);
    EXPECT_EQ(t->GetAlias(), "ORDER_ITEMS");
    EXPECT_EQ(model.Box(oi)->columns, QStringList({"ITEM NO", "QTY"}));
    model.CloseTable(b);
    model.CloseTable(c);
    const QString sql = QuerySql::GetSQLNormal(model, false);
    EXPECT_TRUE(sql.contains("\"ORDER ITEMS\"")) << sql.toStdString();
    EXPECT_EQ(Rows(sql), 1) << sql.toStdString();
}

TEST_F(DemoWorkspace, MovingABoxDrawsOnceAtRelease)
{
    const int emp = Drop("EMPLOYEES", 1500, 1500, "addtable");
    const int dept = Drop("DEPARTMENTS", 6000, 1500, "addtable");
    DragColumn(emp, "DEPT_ID", dept, "DEPT_ID");
    ucTable* d = ws.Box(dept);
    const int x1 = model.Links().first().X2;
    ws.BoxMouseDown(dept, 300, 100);
    EXPECT_EQ(ws.picInner->Shadow(), QRect(6000, 1500, d->Width(), d->Height()));
    ws.BoxMouseMove(dept, 300 + 1500, 100 + 3000);
    EXPECT_EQ(d->Left(), 7500);
    EXPECT_EQ(d->Top(), 4500);
    EXPECT_EQ(model.Box(dept)->Left, 7500);
    EXPECT_EQ(model.Links().first().X2, x1); // links wait for the release
    EXPECT_EQ(ws.txtZone->text(), "Zone:(2,1)");
    ws.BoxMouseMove(dept, 300 - 9000, 100); // its left edge would pass 0: it stays
    EXPECT_EQ(d->Left(), 7500);
    ws.BoxMouseUp(dept);
    EXPECT_FALSE(d->isDrag);
    EXPECT_TRUE(ws.picInner->Shadow().isEmpty());
    EXPECT_EQ(model.Links().first().X2, 7500 - 100);
}

TEST_F(DemoWorkspace, LinkEndsFollowTheirRowsWhenAListScrolls)
{
    const int emp = Drop("EMPLOYEES", 1500, 1500, "addtable");
    const int dept = Drop("DEPARTMENTS", 6000, 1500, "addtable");
    ucTable* e = ws.Box(emp);
    e->ResizeTable(2000, 1500); // room for a few rows only
    DragColumn(emp, "DEPT_ID", dept, "DEPT_ID"); // picking the column scrolled it into sight
    const int top = e->Top() - 70 + e->ListTop();
    const int bottom = top + e->ListHeight();
    const int shown = model.Links().first().Y1;
    EXPECT_LT(shown, bottom);
    EXPECT_GT(shown, top);
    e->GetListView()->scrollToTop(); // its row lies below the visible ones now
    EXPECT_EQ(model.Links().first().Y1, bottom);
    e->GetListView()->scrollToItem(e->GetListView()->findItems("DEPT_ID", Qt::MatchExactly).value(0));
    EXPECT_LT(model.Links().first().Y1, bottom);

    DragColumn(emp, "EMP_ID", dept, "NAME");
    ASSERT_EQ(model.Links().size(), 2);
    e->GetListView()->scrollToBottom(); // the first row lies above the visible ones
    EXPECT_EQ(model.Links().last().Y1, top);
}

TEST(TableBox, Sizing)
{
    QWidget canvas;
    canvas.resize(2000, 2000);
    ucTable empty(1, &canvas);
    canvas.show();
    empty.SizeObject();
    EXPECT_EQ(empty.Height(), empty.ListTop() + 100 + 75);
    empty.GripDown(false);
    empty.GripMove(false, -5000);
    EXPECT_EQ(empty.Height(), empty.ListTop() + 20 + 75);
    empty.GripMove(false, 5000);
    EXPECT_EQ(empty.Height(), empty.ListTop() + 100 + 75);
    empty.GripUp(false);

    ucTable many(2, &canvas);
    QStringList cols;
    for (int i = 0; i < 80; ++i)
        cols << QStringLiteral("COLUMN_%1").arg(i);
    many.SetColumns(cols);
    many.SizeObject();
    EXPECT_EQ(many.Height(), many.ListTop() + 4000 + 75); // a long list scrolls
    many.GripDown(false);
    many.GripMove(false, 100000);
    EXPECT_EQ(many.Height(), many.ListTop() + many.ContentHeight() + 75);

    many.GripDown(true);
    many.GripMove(true, -5000);
    EXPECT_EQ(many.Width(), 1050);
    EXPECT_EQ(many.width(), 1970 / 15); // laid out only at the release
    many.GripUp(true);
    EXPECT_EQ(many.width(), 1050 / 15);

    many.ResizeTable(3000, 2500);
    EXPECT_EQ(many.Width(), 3000);
    EXPECT_EQ(many.Height(), 2500);
    EXPECT_EQ(many.ColumnWidth(), 3000 - 465 - (3000 - 465) % 15); // room for the scroll bar
}

TEST(TableBox, CaptionMenuAndDragFeedback)
{
    RecordingDialogs dialogs;
    QWidget canvas;
    canvas.resize(2000, 2000);
    ucTable t(3, &canvas);
    canvas.show();
    t.SetTableProp("DEMO", "EMPLOYEES", "EMPLOYEES");
    t.SetColumns({"EMP_ID", "LAST_NAME"});
    t.SizeObject();
    QStringList seen;
    QObject::connect(&t, &ucTable::RenameAlias, [&](int, const QString& a) { seen << a; });
    QObject::connect(&t, &ucTable::SortColumn, [&](int) { seen << "sort"; });
    {
        const Chooser c("RENAME");
        dialogs.Answer(QString());
        t.OpenMenu(0, 0);
        EXPECT_EQ(dialogs.Last().text, "Rename Alias: ");
        EXPECT_EQ(dialogs.Last().title, "Query Builder");
        dialogs.Answer(QStringLiteral("E"));
        t.OpenMenu(0, 0);
    }
    {
        const Chooser c("SORT");
        t.OpenMenu(0, 0);
    }
    {
        const Chooser c("");
        t.OpenMenu(0, 0);
    }
    EXPECT_EQ(seen, QStringList({"E", "sort"}));
    t.SetAlias("E");
    EXPECT_EQ(t.GetAlias(), "E");
    EXPECT_EQ(t.HeaderToolTip(), "EMPLOYEES");

    BuilderDragList* list = t.GetListView();
    const QRect row = list->visualItemRect(list->topLevelItem(1));
    t.DragOver(row.center());
    EXPECT_TRUE(t.FloatingLabel()->isVisible());
    EXPECT_EQ(t.FloatingLabel()->text(), "LAST_NAME");
    t.DragOver(QPoint(row.center().x(), row.bottom() + 200));
    EXPECT_FALSE(t.FloatingLabel()->isVisible());
}

TEST(TableBox, RefusesDropsFromOutsideAndWhileOff)
{
    BuilderDragList list;
    list.show();
    QMimeData foreign;
    foreign.setText("EMPLOYEES");
    std::unique_ptr<QMimeData> ours(BuilderDragList::NewMimeData());
    EXPECT_FALSE(BuilderDragList::IsOurs(&foreign));
    EXPECT_TRUE(BuilderDragList::IsOurs(ours.get()));
    int drops = 0;
    QObject::connect(&list, &BuilderDragList::OLEDragDrop, [&] { ++drops; });
    const auto drop = [&](const QMimeData* data) {
        QDropEvent e(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &enter);
        QApplication::sendEvent(list.viewport(), &e);
    };
    drop(ours.get());
    EXPECT_EQ(drops, 0); // drop mode off
    list.SetDropMode(1);
    drop(&foreign);
    EXPECT_EQ(drops, 0);
    drop(ours.get());
    EXPECT_EQ(drops, 1);
}

} // namespace

namespace {

struct ScriptedWorkspace : ScriptedFixture {
    RecordingDialogs dialogs;
    QueryModel model;
    SchemaBrowser browser;
    Workspace ws{model, &browser};
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        ImageLists::Register();
        browser.oraDatabase = db;
        browser.username = "SCOTT";
        driver->OnQuery(SchemaQueries::OwnerList(), {"USERNAME"}, {{OraValue("SCOTT")}});
        driver->OnQuery(SchemaQueries::ObjectList("SYNONYM"), {"SYNONYM_NAME"}, {{OraValue("EMP")}});
        driver->OnQuery(SchemaQueries::ObjectList("TABLE"), {"OBJECT_NAME"}, {{OraValue("DEPT")}});
        browser.LoadOwnerList();
        ws.resize(800, 600);
        ws.show();
    }
    void TearDown() override
    {
        PopupMenu::SetChooser(nullptr);
        ScriptedFixture::TearDown();
    }
    int DropSelected(const QString& key)
    {
        const Chooser choose(key);
        ws.ObjectDragStarted(browser.SelectedName());
        ws.CanvasDrop(3000, 3000);
        ws.ObjectDragEnded();
        return model.BoxCount() - 1;
    }
};

TEST_F(ScriptedWorkspace, PublicSynonymColumnsComeFromItsTarget)
{
    browser.cmbOwnerN->setText("PUBLIC");
    browser.SetSelectedTab(3);
    browser.LoadObjectList();
    driver->OnQuery(SchemaQueries::ColumnList(true), {"COLUMN_NAME"}, {{OraValue("EMPNO")}, {OraValue("ENAME")}});
    const int box = DropSelected("allcolumn");
    const auto call = driver->LastStatement();
    EXPECT_EQ(call.sql, SchemaQueries::ColumnList(true));
    EXPECT_EQ(call.Bound("owner").ToInvariantString(), "PUBLIC");
    EXPECT_EQ(call.Bound("table_name").ToInvariantString(), "EMP");
    EXPECT_EQ(model.Box(box)->columns, QStringList({"EMPNO", "ENAME"}));
    EXPECT_EQ(model.Box(box)->TableOwner, "PUBLIC");
    EXPECT_EQ(model.Box(box)->TableType, 3);
    EXPECT_EQ(ws.Box(box)->GetListView()->currentItem()->text(0), "EMPNO");
    EXPECT_EQ(ws.Box(box)->GetListView()->topLevelItem(1)->toolTip(0), "ENAME");
    EXPECT_EQ(db->Parameters().Count(), 0);
}

TEST_F(ScriptedWorkspace, AFailingColumnQueryStillPlacesTheBox)
{
    browser.SetSelectedTab(1);
    browser.LoadObjectList();
    driver->OnError(SchemaQueries::ColumnList(false), 942, "table or view does not exist");
    const int box = DropSelected("addtable");
    ASSERT_EQ(box, 1);
    EXPECT_TRUE(ws.Box(box)->isVisible());
    EXPECT_TRUE(model.Box(box)->columns.isEmpty());
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    EXPECT_EQ(ws.Box(box)->Height(), ws.Box(box)->ListTop() + 100 + 75);
}

TEST_F(ScriptedWorkspace, BoxCommandsReachTheModel)
{
    browser.SetSelectedTab(1);
    browser.LoadObjectList();
    driver->OnQuery(SchemaQueries::ColumnList(false), QStringList{"COLUMN_NAME", "DATA_TYPE"},
                    {{OraValue("LOC"), OraValue("VARCHAR2")}, {OraValue("DEPTNO"), OraValue("NUMBER")},
                     {OraValue("DNAME"), OraValue("VARCHAR2")}});
    const int a = DropSelected("addtable");
    const int b = DropSelected("addtable");
    EXPECT_EQ(ws.Box(b)->GetAlias(), "DEPT_001");
    ucTable* ta = ws.Box(a);
    emit ta->AddAll(a);
    EXPECT_EQ(model.Rows(QueryModel::Display) - 1, 3);
    emit ta->DelAll(a);
    EXPECT_EQ(model.Cell(QueryModel::Display, 1, 2), "");

    // linked on DEPTNO, then sorted twice: the link stays on DEPTNO
    BuilderDragList* la = ta->GetListView();
    la->setCurrentItem(la->topLevelItem(1));
    ws.ColumnDragStarted(a);
    BuilderDragList* lb = ws.Box(b)->GetListView();
    ws.BoxDrop(b, lb->visualItemRect(lb->topLevelItem(1)).center());
    ASSERT_EQ(model.Links().size(), 1);
    for (int order : {0, 1}) {
        emit ta->SortColumn(a);
        EXPECT_EQ(model.Box(a)->sortOrder, order);
        EXPECT_EQ(la->topLevelItem(model.Links().first().Item1 - 1)->text(0), "DEPTNO");
        EXPECT_FALSE(la->headerItem()->icon(0).isNull());
    }
    EXPECT_EQ(la->topLevelItem(0)->text(0), "LOC"); // descending now

    // a plain new alias stands and the grids follow it; another one is refused
    model.AddAllToDisplay(b);
    emit ws.Box(b)->RenameAlias(b, "D2");
    EXPECT_EQ(ws.Box(b)->GetAlias(), "D2");
    EXPECT_TRUE(model.Cell(QueryModel::Display, 1, 2).startsWith("D2."));
    emit ws.Box(b)->RenameAlias(b, "two words");
    EXPECT_EQ(ws.Box(b)->GetAlias(), "D2");
    EXPECT_EQ(dialogs.Last().text, "Invalid alias: two words");

    // closing asks first; No keeps the box
    dialogs.Answer(Mb::No);
    emit ws.Box(b)->DeleteNode(b);
    EXPECT_TRUE(ws.Box(b)->isVisible());
    EXPECT_EQ(model.Links().size(), 1);
    dialogs.Answer(Mb::Yes);
    emit ws.Box(b)->DeleteNode(b);
    EXPECT_FALSE(ws.Box(b)->isVisible());
    EXPECT_TRUE(model.Links().isEmpty());
    EXPECT_TRUE(ws.picInner->Lines().isEmpty());
}

TEST_F(ScriptedWorkspace, DragModesDecideWhoTakesDrops)
{
    browser.SetSelectedTab(1);
    browser.LoadObjectList();
    driver->OnQuery(SchemaQueries::ColumnList(false), QStringList{"COLUMN_NAME", "DATA_TYPE"}, {{OraValue("DEPTNO"), OraValue("NUMBER")}});
    const int a = DropSelected("addtable");
    QList<int> grids;
    ws.setGridDropMode = [&](int m) { grids << m; };
    struct Case {
        int mode;
        bool canvas;
        int boxes;
        int grid;
    } cases[] = {{1, true, 0, 0}, {2, true, 1, 1}, {0, false, 0, 0}};
    for (const Case& c : cases) {
        ws.SetDragMode(c.mode);
        EXPECT_EQ(ws.picInner->DropEnabled(), c.canvas) << c.mode;
        EXPECT_EQ(ws.Box(a)->GetListView()->DropMode(), c.boxes) << c.mode;
        EXPECT_EQ(grids.last(), c.grid) << c.mode;
    }
    ws.ColumnDragStarted(a);
    EXPECT_EQ(ws.DragTableIndex(), a);
    ws.SetDragMode(0);
    EXPECT_EQ(ws.DragTableIndex(), -1);
    ws.ObjectDragStarted("DEPT");
    EXPECT_EQ(ws.DragListItem(), "DEPT");
    ws.SetDragMode(0);
    EXPECT_TRUE(ws.DragListItem().isEmpty());
}

TEST_F(ScriptedWorkspace, AutoScrollPausesOnATimerWithoutWaitingInPlace)
{
    ws.resize(600, 400);
    QApplication::processEvents();
    const int viewH = ws.picOuter->height() * 15;
    ASSERT_GT(ws.VScroll1->maximum(), 0);
    ws.ObjectDragStarted("DEPT");
    QElapsedTimer t;
    t.start();
    ws.CanvasDragOver(3000, viewH - 100); // near the bottom edge of the view
    EXPECT_LT(t.elapsed(), 50);           // the pause is a timer, not a wait here
    const int first = ws.VScroll1->value();
    EXPECT_EQ(first, viewH - 100 - viewH + 500);
    EXPECT_EQ(ws.picInner->y(), -first / 15);
    ws.CanvasDragOver(3000, first + viewH - 100); // within the pause: no step
    EXPECT_EQ(ws.VScroll1->value(), first);
    QTest::qWait(150); // the pause ends and the pointer is still at the edge: one more step
    EXPECT_GT(ws.VScroll1->value(), first);
    ws.ObjectDragEnded();
    const int stopped = ws.VScroll1->value();
    QTest::qWait(150);
    EXPECT_EQ(ws.VScroll1->value(), stopped);
}

} // namespace
