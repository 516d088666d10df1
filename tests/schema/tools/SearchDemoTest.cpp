// The object search window on the demo instance: EMP found by name, by column and by source,
// grouped in the tree, a leaf's objects, the current object's record and DDL, and the result
// grid's paging on a result set of its own.
#include "common/ImageLists.h"
#include "controls/editor/rtCM.h"
#include "ora/OraDatabase.h"
#include "schema/tools/SearchResultModel.h"
#include "schema/tools/frmViewAllObject.h"
#include "support/EventWait.h"
#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"
#include "support/schema/LongQueryClose.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/FreedSession.h"
#include "support/ora/HeldSession.h"
#include "support/ora/ScriptedDriver.h"
#include "platform/OutlivingThreads.h"
#include "platform/PopupMenu.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"
#include <QMouseEvent>
#include <QTest>
#include <QToolBar>
#include "ora/OraSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <thread>

namespace {

class SearchDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImageLists::Register();
        ASSERT_EQ(w.Loaddb("DEMO", "demo", "demo"), "");
        w.resize(1400, 900);
        w.show();
        Pump(30);
    }
    // Every listed object as OWNER.NAME TYPE.
    QStringList Listed() const
    {
        QStringList out;
        for (int r = 0; r < w.Results()->rowCount(); ++r)
            out << w.Results()->Cell(r, 0) + "." + w.Results()->Cell(r, 1) + " " + w.Results()->Cell(r, 3);
        return out;
    }
    void Search(const QString& text, int match, std::initializer_list<int> criteria)
    {
        w.SearchText()->setText(text);
        w.MatchMode()->setCurrentIndex(match);
        for (int i = 0; i < 5; ++i)
            w.Criterion(i)->setChecked(std::find(criteria.begin(), criteria.end(), i) != criteria.end());
        w.SearchClick();
        Settle();
    }
    // What the window asked of its session is back.
    void Settle() { ASSERT_TRUE(WaitFor([&] { return !w.Busy(); })); }
    RecordingDialogs dialogs;
    frmViewAllObject w;
};

TEST(SearchWindowDemo, TheWindowShowsWhileTheSessionIsHeldAndTheScriptBoxFollowsTheVersion)
{
    ImageLists::Register();
    RecordingDialogs dialogs;
    frmViewAllObject w;
    ASSERT_EQ(w.Loaddb("DEMO", "demo", "demo"), "");
    w.resize(1400, 900);
    {
        // the window shows and stays live while another statement keeps the session, and the
        // instance's version needs no turn on it
        HeldSession slow(w.oraDatabase->Session());
        w.show();
        EXPECT_TRUE(WaitFor([&] { return w.ShowScriptBox()->isEnabled(); }));
        EXPECT_TRUE(slow.Holding());
    }
    ASSERT_TRUE(WaitFor([&] { return !w.Busy(); }));
    EXPECT_TRUE(w.ShowScriptBox()->isVisible());
    EXPECT_TRUE(w.ShowScriptBox()->isEnabled());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).text.toStdString();
}

// Two searches asked while another statement holds the session: the window answers at once
// with its grid greyed and busy, and shows the second search's rows, once, when it is free.
TEST_F(SearchDemo, SearchesAskedWhileTheSessionIsHeldFillOnceItIsFreeWithTheLastOnesRows)
{
    Settle();
    int fills = 0;
    QObject::connect(w.Results(), &QAbstractItemModel::modelReset, &w, [&] { ++fills; });
    w.MatchMode()->setCurrentIndex(3);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.SearchText()->setFocus();
    {
        HeldSession slow(w.oraDatabase->Session());
        w.SearchText()->setText("EMPLOYEES");
        w.SearchClick();
        EXPECT_TRUE(w.Busy());
        // the search text stays live: what is typed meanwhile goes on into it
        EXPECT_EQ(QApplication::focusWidget(), w.SearchText());
        w.SearchText()->setText("EMP");
        w.SearchClick();
        EXPECT_TRUE(w.Busy());
        EXPECT_EQ(w.Results()->rowCount(), 0);
        EXPECT_FALSE(w.ResultGrid()->isEnabled());
        EXPECT_EQ(w.ResultGrid()->viewport()->cursor().shape(), Qt::BusyCursor);
    }
    Settle();
    EXPECT_EQ(fills, 1);
    EXPECT_TRUE(Listed().contains("DEMO.EMP SYNONYM")) << Listed().join(", ").toStdString();
    EXPECT_FALSE(Listed().contains("DEMO.EMPLOYEES TABLE"));
    EXPECT_EQ(w.GetDetailValue("OBJECT_NAME"), "EMP");
    EXPECT_EQ(w.BottomHeading()->text(), "[" + w.Results()->Cell(0, 0) + "] - [EMP]");
    EXPECT_TRUE(w.ResultGrid()->isEnabled());
    EXPECT_NE(w.ResultGrid()->viewport()->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).text.toStdString();
}

// The tree, a row's details and its script asked while the session is held: the root shows
// "Loading ..." and the details are empty until the session is free, then each is filled.
TEST_F(SearchDemo, TheTreeTheDetailsAndTheScriptAskedWhileTheSessionIsHeldFillOnceItIsFree)
{
    Settle();
    Search("EMPLOYEES", 3, {0});
    const int table = Listed().indexOf("DEMO.EMPLOYEES TABLE");
    ASSERT_GE(table, 0) << Listed().join(", ").toStdString();
    w.ResultGrid()->setCurrentIndex(w.Results()->index(table, 0));
    Settle();
    {
        HeldSession slow(w.oraDatabase->Session());
        w.TypeRoot()->setExpanded(true);
        w.SetShowScript(true);
        EXPECT_TRUE(w.Busy());
        EXPECT_EQ(w.TypeRoot()->child(0)->text(0), "Loading ...");
        EXPECT_EQ(w.DetailGrid()->rowCount(), 0);
    }
    Settle();
    QStringList groups;
    for (int i = 0; i < w.TypeRoot()->childCount(); ++i)
        groups << w.TypeRoot()->child(i)->text(0);
    EXPECT_TRUE(groups.contains("TABLE")) << groups.join(", ").toStdString();
    EXPECT_EQ(w.GetDetailValue("OBJECT_NAME"), "EMPLOYEES");
    EXPECT_TRUE(w.Script()->isVisible());
    EXPECT_TRUE(w.Script()->Text().contains("CREATE TABLE")) << w.Script()->Text().left(200).toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).text.toStdString();
}

// Closed while its search waits behind a long statement: the window goes at once, the long
// statement is broken and nothing of the search is shown.
TEST(SearchWindowDemo, ClosingDuringALongQueryClosesAtOnceAndBreaksIt)
{
    ImageLists::Register();
    RecordingDialogs dialogs;
    QMdiArea area;
    auto* w = new frmViewAllObject;
    QMdiSubWindow* frame = area.addSubWindow(w);
    area.show();
    ASSERT_EQ(w->Loaddb("DEMO", "demo", "demo"), "");
    frame->show();
    ASSERT_TRUE(WaitFor([&] { return !w->Busy(); }));
    ExpectACloseDuringALongQueryBreaksIt(w, frame, dialogs, "so_long", [w] {
        w->SearchText()->setText("EMP");
        w->SearchClick();
    });
}

// Deleted while its search waits for a session another thread holds: the delete returns at
// once, nothing of the search is shown, and the worker ends on its own once the session is free.
TEST(SearchWindowDemo, DeletedWhileItsSearchWaitsForTheSessionItGoesAtOnce)
{
    ImageLists::Register();
    RecordingDialogs dialogs;
    auto* w = new frmViewAllObject;
    ASSERT_EQ(w->Loaddb("DEMO", "demo", "demo"), "");
    w->show();
    ASSERT_TRUE(WaitFor([&] { return !w->Busy(); }));
    const OraDatabasePtr db = w->oraDatabase;
    auto held = std::make_unique<HeldSession>(db->Session());
    w->SearchText()->setText("EMP");
    w->SearchClick();
    ASSERT_TRUE(WaitFor([&] { return db->Session()->CallMutex().Waiting() > 0; }, 10000));
    EXPECT_LT(TimedDelete(w), 2000) << "the delete waited for the held session";
    held->Release();
    held.reset();
    EXPECT_TRUE(FreedWithin(db, 30000));
    EXPECT_TRUE(OutlivingThreads::WaitForAll(std::chrono::seconds(30)));
    Pump(50);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).text.toStdString();
}

TEST_F(SearchDemo, EmpIsFoundByNameByColumnAndBySource)
{
    struct Case {
        const char* what;
        int match;
        std::initializer_list<int> criteria;
        QStringList found, notFound;
    };
    const Case cases[] = {
        {"names containing EMP", 0, {0}, {"DEMO.EMPLOYEES TABLE", "DEMO.EMP_API PACKAGE", "DEMO.EMP SYNONYM"},
         {"DEMO.AUDIT_LOG TABLE", "DEMO.DEPT_TOTAL FUNCTION"}},
        {"names starting with EMP", 1, {0}, {"DEMO.EMPLOYEES TABLE"}, {"DEMO.RAISE_SALARY PROCEDURE"}},
        {"the name EMP exactly", 3, {0}, {"DEMO.EMP SYNONYM"}, {"DEMO.EMPLOYEES TABLE"}},
        {"and table columns", 0, {0, 1}, {"DEMO.AUDIT_LOG TABLE", "DEMO.EMPLOYEES TABLE"}, {"DEMO.DEPT_TOTAL FUNCTION"}},
        {"and source", 0, {0, 4}, {"DEMO.DEPT_TOTAL FUNCTION", "DEMO.EMPLOYEES TABLE"}, {"DEMO.AUDIT_LOG TABLE"}},
    };
    for (const Case& c : cases) {
        Search("EMP", c.match, c.criteria);
        QStringList listed = Listed();
        for (const QString& f : c.found)
            EXPECT_TRUE(listed.contains(f)) << c.what << ": " << f.toStdString() << " in " << listed.join(", ").toStdString();
        for (const QString& f : c.notFound)
            EXPECT_FALSE(listed.contains(f)) << c.what << ": " << f.toStdString();
        EXPECT_EQ(listed.removeDuplicates(), 0) << c.what;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SearchDemo, TheTreeGroupsTheMatchesAndALeafListsItsOwnersObjects)
{
    Search("EMP", 0, {0, 1, 4});
    const int listed = w.Results()->rowCount();
    QTreeWidgetItem* root = w.TypeRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->child(0)->text(0), "Loading ...");
    root->setExpanded(true);
    Settle();
    root = w.TypeRoot(); // loaded anew
    QTreeWidgetItem* table = nullptr;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == "TABLE")
            table = root->child(i);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->childCount(), 1);
    EXPECT_EQ(w.KeyOf(table->child(0)), "type-TABLE-DEMO");
    // The tree's load has a result set of its own: the grid still holds its listing.
    EXPECT_EQ(w.Results()->rowCount(), listed);

    w.TreeObject_NodeClick(table->child(0));
    Settle();
    EXPECT_EQ(w.TopHeading()->text(), "[By Object Type] - [TABLE] - [DEMO]");
    for (const QString& row : Listed())
        EXPECT_TRUE(row.startsWith("DEMO.") && row.endsWith(" TABLE")) << row.toStdString();
    EXPECT_EQ(w.BottomHeading()->text(), "[DEMO] - [" + w.Results()->Cell(0, 1) + "]");
    EXPECT_EQ(w.GetDetailValue("OBJECT_NAME"), w.Results()->Cell(0, 1)) << Listed().join(", ").toStdString();
    EXPECT_EQ(w.GetDetailValue("OBJECT_ID"), w.Results()->Cell(0, 7));

    // The table's DDL as the package writes it.
    const int employees = [&] {
        for (int r = 0; r < w.Results()->rowCount(); ++r)
            if (w.Results()->Cell(r, 1) == "EMPLOYEES")
                return r;
        return -1;
    }();
    ASSERT_GE(employees, 0);
    w.ResultGrid()->setCurrentIndex(w.Results()->index(employees, 0));
    w.SetShowScript(true);
    Settle();
    EXPECT_TRUE(w.Script()->isVisible());
    EXPECT_TRUE(w.Script()->Text().contains("CREATE TABLE")) << w.Script()->Text().left(200).toStdString();
    EXPECT_TRUE(w.Script()->Text().contains("EMPLOYEES"));
    w.SetShowScript(false);
    Settle();
    EXPECT_FALSE(w.Script()->isVisible());

    // Ctrl+C in the detail grid copies the selected names and values.
    w.DetailGrid()->clearSelection();
    w.DetailGrid()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
    QTest::keyClick(w.DetailGrid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "OWNER\tDEMO\r\nOBJECT_NAME\tEMPLOYEES");
}

// The window on a scripted session, answering what each test tells its driver.
class SearchPaging : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImageLists::Register();
        w.oraSession = OraSession::Create();
        w.oraDatabase = w.oraSession->OpenDatabase("SCRIPT", "SCOTT", "tiger");
    }
    std::shared_ptr<ScriptedDriver> driver = ScriptedDriver::Create();
    std::unique_ptr<ScriptedDriver::Guard> guard = driver->Install();
    void Settle() { ASSERT_TRUE(WaitFor([&] { return !w.Busy(); })); }
    RecordingDialogs dialogs;
    frmViewAllObject w;
};

TEST_F(SearchPaging, TheResultGridReadsItsRowsAsItGoes)
{
    w.ResultToolbarClick("first"); // no listing yet
    EXPECT_EQ(dialogs.Last().text, "Invalid Row");

    ObjectSearchSql::Search all;
    const QString listing = ObjectSearchSql::NodeListing(all, w.NodeOf(nullptr)).query.sql;
    QVector<QVector<OraValue>> rows;
    for (int i = 1; i <= 640; ++i)
        rows.append({OraValue(QStringLiteral("SCOTT")), OraValue(QString("T%1").arg(i)), OraValue(), OraValue(QStringLiteral("TABLE")),
                     OraValue(), OraValue(), OraValue(QStringLiteral("VALID")), OraValue(QString::number(i))});
    driver->OnQuery(listing, {"OWNER", "OBJECT_NAME", "SUBOBJECT_NAME", "OBJECT_TYPE", "CREATED", "LAST_DDL_TIME", "STATUS", "OBJECT_ID"},
                    rows);
    w.SearchClick();
    Settle();
    ASSERT_EQ(w.Results()->rowCount(), SearchResultModel::kFirstRows);
    EXPECT_FALSE(w.Results()->Exhausted());
    EXPECT_EQ(w.Results()->headerData(4, Qt::Vertical).toInt(), 5); // each row's number

    dialogs.Answer(QString("12a"));
    w.ResultToolbarClick("goto");
    EXPECT_EQ(dialogs.Last().text, "Invalid value !");
    dialogs.Answer(QString("450"));
    w.ResultToolbarClick("goto");
    Settle();
    EXPECT_GE(w.Results()->rowCount(), 450);
    EXPECT_EQ(w.ResultGrid()->currentIndex().row(), 449);
    EXPECT_EQ(w.Results()->Cell(449, 1), "T450");
    w.ResultToolbarClick("last");
    Settle();
    EXPECT_TRUE(w.Results()->Exhausted());
    EXPECT_EQ(w.Results()->rowCount(), 640);
    EXPECT_EQ(w.ResultGrid()->currentIndex().row(), 639);
    dialogs.Answer(QString("641"));
    w.ResultToolbarClick("goto");
    EXPECT_EQ(dialogs.Last().text, "Invalid Row");
    w.ResultToolbarClick("first");
    EXPECT_EQ(w.ResultGrid()->currentIndex().row(), 0);
}

TEST_F(SearchPaging, AFetchThatFailsKeepsTheRowsReadAndSaysSoOnce)
{
    const QString listing = ObjectSearchSql::NodeListing({}, w.NodeOf(nullptr)).query.sql;
    QVector<QVector<OraValue>> rows;
    for (int i = 1; i <= 600; ++i)
        rows.append({OraValue(QStringLiteral("SCOTT")), OraValue(QString("T%1").arg(i)), OraValue(), OraValue(QStringLiteral("TABLE")),
                     OraValue(), OraValue(), OraValue(QStringLiteral("VALID")), OraValue(QString::number(i))});
    driver->OnQuery(listing, QStringList{"OWNER", "OBJECT_NAME", "SUBOBJECT_NAME", "OBJECT_TYPE", "CREATED", "LAST_DDL_TIME",
                                         "STATUS", "OBJECT_ID"},
                    rows)
        .fetchError = OraError::Server(28, "your session has been killed");
    w.SearchClick();
    Settle();
    ASSERT_EQ(w.Results()->rowCount(), SearchResultModel::kFirstRows);
    // The view scrolls on: the rows come, then the fetch after them fails.
    while (w.Results()->canFetchMore({}))
        w.Results()->fetchMore({});
    Pump(20);
    const int kept = w.Results()->rowCount();
    EXPECT_EQ(kept, 600);
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.Last().text, "ORA-00028: your session has been killed");
    EXPECT_EQ(dialogs.shown.size(), 1);
    // Last goes no further and says nothing more.
    w.ResultToolbarClick("last");
    Settle();
    EXPECT_EQ(w.Results()->rowCount(), kept);
    EXPECT_EQ(w.ResultGrid()->currentIndex().row(), kept - 1);
}

// A row jump asked on the old listing while a new one is on its way: the new listing's rows
// are shown alone, none of the old result set's added to them.
TEST_F(SearchPaging, ARowJumpAskedBeforeANewListingIsBackLeavesItsRowsAlone)
{
    const QStringList columns{"OWNER", "OBJECT_NAME", "SUBOBJECT_NAME", "OBJECT_TYPE", "CREATED", "LAST_DDL_TIME", "STATUS",
                              "OBJECT_ID"};
    const auto table = [](const QString& prefix, int n) {
        QVector<QVector<OraValue>> rows;
        for (int i = 1; i <= n; ++i)
            rows.append({OraValue(QStringLiteral("SCOTT")), OraValue(prefix + QString::number(i)), OraValue(),
                         OraValue(QStringLiteral("TABLE")), OraValue(), OraValue(), OraValue(QStringLiteral("VALID")),
                         OraValue(QString::number(i))});
        return rows;
    };
    driver->OnQuery(ObjectSearchSql::NodeListing({}, w.NodeOf(nullptr)).query.sql, columns, table("T", 640));
    ObjectSearchSql::Search named;
    named.text = "X";
    driver->OnQuery(ObjectSearchSql::NodeListing(named, w.NodeOf(nullptr)).query.sql, columns, table("X", 3));
    w.SearchClick();
    Settle();
    ASSERT_EQ(w.Results()->rowCount(), SearchResultModel::kFirstRows);
    w.SearchText()->setText("X");
    w.SearchClick();
    dialogs.Answer(QString("450"));
    w.ResultToolbarClick("goto");
    Settle();
    EXPECT_EQ(w.Results()->rowCount(), 3);
    EXPECT_EQ(w.Results()->Cell(0, 1), "X1");
    EXPECT_EQ(w.Results()->Cell(2, 1), "X3");
    EXPECT_TRUE(w.Results()->Exhausted());
    EXPECT_EQ(dialogs.shown.size(), 1); // the question, no box after it
}

TEST_F(SearchPaging, ARightClickOpensTheTreeMenuAndListsNothing)
{
    w.resize(1000, 700);
    w.show();
    ObjectSearchSql::Search s;
    s.text = "EMP";
    w.SearchText()->setText("EMP");
    driver->OnQuery(ObjectSearchSql::TreeQuery(s, true).sql, QStringList{"A", "B"},
                    {{OraValue(QStringLiteral("TABLE")), OraValue(QStringLiteral("APP_X"))},
                     {OraValue(QStringLiteral("TABLE")), OraValue(QStringLiteral("SCOTT"))},
                     {OraValue(QStringLiteral("VIEW")), OraValue(QStringLiteral("SCOTT"))}});
    w.TypeRoot()->setExpanded(true);
    Settle();
    QTreeWidgetItem* root = w.TypeRoot();
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->childCount(), 2);
    EXPECT_EQ(w.KeyOf(root->child(0)->child(1)), "type-TABLE-SCOTT");
    // Loaded once: expanding again sends nothing.
    driver->ClearCalls();
    root->setExpanded(false);
    root->setExpanded(true);
    Settle();
    EXPECT_TRUE(driver->Statements().isEmpty());

    int offered = 0;
    PopupMenu::SetChooser([&](PopupMenu& menu) {
        offered = menu.Count();
        return menu.IndexForKey("ExpandNode");
    });
    QTreeWidgetItem* leaf = root->child(0)->child(0);
    const QPoint at = w.Tree()->visualItemRect(root->child(0)).center();
    QTest::mouseClick(w.Tree()->viewport(), Qt::RightButton, {}, at);
    PopupMenu::SetChooser(nullptr);
    Settle();
    EXPECT_EQ(offered, 2);
    EXPECT_TRUE(leaf->parent()->isExpanded());
    EXPECT_TRUE(driver->Statements().filter("o.OWNER").isEmpty()); // nothing listed
    EXPECT_TRUE(w.TopHeading()->text().isEmpty());

    // The result toolbar's tips go to the main window's status bar.
    QuietMainWindowHost host;
    QToolBar* bar = w.findChild<QToolBar*>("Toolbar1");
    ASSERT_TRUE(bar);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(bar, &move);
    ASSERT_EQ(host.moves.size(), 1);
    EXPECT_EQ(host.moves[0].first, bar);
}

// Expand All on a root whose groups are still to be read: they are expanded once they come.
TEST_F(SearchPaging, ExpandAllOnARootStillLoadingExpandsItsGroupsOnceTheyCome)
{
    w.resize(1000, 700);
    w.show();
    ObjectSearchSql::Search s;
    s.text = "EMP";
    w.SearchText()->setText("EMP");
    driver->OnQuery(ObjectSearchSql::TreeQuery(s, true).sql, QStringList{"A", "B"},
                    {{OraValue(QStringLiteral("TABLE")), OraValue(QStringLiteral("SCOTT"))},
                     {OraValue(QStringLiteral("VIEW")), OraValue(QStringLiteral("SCOTT"))}});
    PopupMenu::SetChooser([](PopupMenu& menu) { return menu.IndexForKey("ExpandNode"); });
    QTest::mouseClick(w.Tree()->viewport(), Qt::RightButton, {}, w.Tree()->visualItemRect(w.TypeRoot()).center());
    PopupMenu::SetChooser(nullptr);
    Settle();
    QTreeWidgetItem* root = w.TypeRoot();
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_TRUE(root->child(0)->isExpanded());
    EXPECT_TRUE(root->child(1)->isExpanded());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The tree's menu opens on a right click; the search after it lists its own objects.
TEST_F(SearchDemo, ASearchAfterTheTreesMenuListsItsObjects)
{
    Search("EMPLOYEES", 3, {0});
    ASSERT_TRUE(Listed().contains("DEMO.EMPLOYEES TABLE")) << Listed().join("; ").toStdString();
    PopupMenu::SetChooser([](PopupMenu&) { return 0; }); // the menu closed without a choice
    const QPoint at = w.Tree()->visualItemRect(w.TypeRoot()).center();
    QTest::mouseClick(w.Tree()->viewport(), Qt::RightButton, {}, at);
    Search("EMP", 3, {0});
    EXPECT_TRUE(Listed().contains("DEMO.EMP SYNONYM")) << Listed().join("; ").toStdString();
    EXPECT_FALSE(Listed().contains("DEMO.EMPLOYEES TABLE"));
    // a left click on a node after the menu lists that node
    const QPoint root = w.Tree()->visualItemRect(w.TypeRoot()).center();
    QTest::mouseClick(w.Tree()->viewport(), Qt::RightButton, {}, root);
    QTest::mouseClick(w.Tree()->viewport(), Qt::LeftButton, {}, root);
    PopupMenu::SetChooser(nullptr);
    Settle();
    EXPECT_TRUE(Listed().contains("DEMO.EMP SYNONYM")) << Listed().join("; ").toStdString();
}

TEST_F(SearchDemo, NoCriterionAsksForOneAndChangesNothing)
{
    Search("EMP", 0, {0});
    const int listed = w.Results()->rowCount();
    Search("EMP", 0, {});
    EXPECT_EQ(dialogs.Last().text, "Please select at least one option !");
    EXPECT_EQ(w.Results()->rowCount(), listed);
    w.Tree()->setCurrentItem(w.TypeRoot());
    w.ReloadSubTree();
    EXPECT_EQ(w.TypeRoot()->child(0)->text(0), "Loading ...");
}

} // namespace
