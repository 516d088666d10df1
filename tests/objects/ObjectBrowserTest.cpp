// The browser panel and the object window, offscreen on the demo instance.
#include "DemoPanels.h"
#include "FakeHost.h"
#include "common/MainOptions.h"
#include "common/SessionRoutines.h"
#include "common/modProperties.h"
#include "objects/DetailPanel.h"
#include "objects/DetailPanelFactory.h"
#include "objects/KindTabStrip.h"
#include "objects/ObjectListModel.h"
#include "objects/frmViewObj.h"
#include "objects/ucObjFm.h"
#include "ora/OraCallMutex.h"
#include "ora/core/OraError.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "platform/PopupMenu.h"
#include "platform/WorkerThread.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/HeldSession.h"

#include <QFile>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QItemSelectionModel>
#include <QTest>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace {

void SelectAll(ucObjFm& p)
{
    p.lvObjects->selectAll();
}

class StubPanel : public DetailPanel {
public:
    using DetailPanel::DetailPanel;
    void InitTab(int&) override {}
    void DisObject() override {}
};

// So many sequences that listing them takes a while. They go straight into this test's
// catalogue: created one statement at a time they would cost minutes of commits.
void AddSequences(int count)
{
    sqlite3* cat = nullptr;
    ASSERT_EQ(sqlite3_open(EmbeddedInstance::Get().CatalogFile().toUtf8().constData(), &cat), SQLITE_OK);
    sqlite3_busy_timeout(cat, 10000);
    sqlite3_exec(cat, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* seq = nullptr;
    sqlite3_stmt* obj = nullptr;
    sqlite3_prepare_v2(cat, "INSERT INTO sequences VALUES ('DEMO', ?1, 1, 999999999999, 1, 'N', 0)", -1, &seq, nullptr);
    sqlite3_prepare_v2(cat, "INSERT INTO objects VALUES ('DEMO', ?1, 'SEQUENCE', 'VALID', datetime('now','localtime'))", -1,
                       &obj, nullptr);
    for (int i = 1; i <= count; ++i) {
        const QByteArray name = "MANY_SEQ_" + QByteArray::number(i);
        for (sqlite3_stmt* st : {seq, obj}) {
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(seq);
    sqlite3_finalize(obj);
    EXPECT_EQ(sqlite3_exec(cat, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(cat);
}
// A slow statement holds the session while first() runs: once the panel waits on it,
// meanwhile() asks for something more, look() sees the panel while that waits, and then the
// session is freed.
void WhileTheSessionIsHeld(const OraDatabasePtr& db, ucObjFm& p, const std::function<void()>& first,
                           const std::function<void()>& meanwhile, const std::function<void()>& look)
{
    HeldSession slow(db->Session());
    QTimer seen;
    QObject::connect(&seen, &QTimer::timeout, [&] {
        seen.stop();
        look();
        slow.Release();
    });
    QTimer ask;
    QObject::connect(&ask, &QTimer::timeout, [&] {
        if (!p.IsLoading())
            return;
        ask.stop();
        seen.start(0);
        meanwhile();
    });
    ask.start(0);
    first();
    slow.Release();
}

// An object window on db, shown, as the program opens one.
frmViewObj* ShownObjectWindow(const OraDatabasePtr& db)
{
    auto* w = new frmViewObj;
    w->oraDatabase = db;
    w->oraSession = db->Session();
    w->username = "DEMO";
    w->servername = "DEMO";
    w->ResetSQLConnection();
    w->resize(900, 600);
    w->show();
    return w;
}

} // namespace

TEST(ObjectBrowser, AListAskedForWhileTheSessionIsHeldWaitsAndOnlyTheLatestShows)
{
    RecordingDialogs dialogs;
    auto db = Demo();
    FakeHost host;
    auto p = Panel(0, db);
    p->gParent = &host;
    QString titleWhileWaiting;
    WhileTheSessionIsHeld(
        db, *p, [&] { p->LoadObjectList(0); },
        [&] {
            p->cmbSchemaN->setEditText("SYSTEM");
            p->LoadObjectList(0);
        },
        [&] { titleWhileWaiting = host.title; });
    EXPECT_EQ(titleWhileWaiting, "TABLE - waiting for the running statement...");
    // The schema chosen last is listed; the load before it shows nothing.
    EXPECT_EQ(Names(*p), QStringList({"HELP_NOTES"}));
    EXPECT_EQ(p->sUser, "SYSTEM");
    EXPECT_FALSE(p->IsLoading());
    EXPECT_TRUE(p->tabObject->isEnabled());
    EXPECT_EQ(host.title, p->StatusText());
    EXPECT_EQ(host.executing, QList<bool>({true, false}));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
}

TEST(ObjectBrowser, ASchemaLookUpAskedForDuringALoadWaitsItsTurn)
{
    RecordingDialogs dialogs;
    auto db = Demo();
    auto p = Panel(9, db);
    WhileTheSessionIsHeld(
        db, *p, [&] { p->LoadObjectList(9); },
        [&] {
            p->cmbSchemaN->setEditText("S%");
            p->FilterSchemaList();
        },
        [] {});
    QStringList users;
    for (int i = 0; i < p->cmbSchemaN->count(); ++i)
        users << p->cmbSchemaN->itemText(i);
    EXPECT_EQ(users, QStringList({"PUBLIC", "SCOTT", "SYSTEM"}));
    // Both ran: the list of the load the look-up waited behind shows too.
    EXPECT_EQ(Names(*p), QStringList({"DEPT_SUM", "EMP", "STAFF"}));
    EXPECT_FALSE(p->IsLoading());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
}

TEST(ObjectBrowser, ClosingTheWindowDuringALoadClosesItOnceTheLoadHasReturned)
{
    RecordingDialogs dialogs;
    (void)Demo(); // the instance exists once a session has opened it
    AddSequences(20000);
    const OraDatabasePtr db = Demo();
    // As the program makes it: the window deletes itself when it closes.
    QPointer<frmViewObj> w = ShownObjectWindow(db);
    ASSERT_EQ(w->TabStrip1->tabText(8), "SEQUENCE");

    bool closedDuringLoad = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (w && !closedDuringLoad && w->Panel(8) && w->Panel(8)->IsLoading()) {
            closedDuringLoad = true;
            w->close();
            EXPECT_FALSE(w.isNull()); // not while the panel waits
        }
    });
    tick.start(0);
    w->ClickTab(8);
    tick.stop();
    ASSERT_TRUE(closedDuringLoad);
    for (int i = 0; i < 200 && w; ++i)
        QTest::qWait(10);
    EXPECT_TRUE(w.isNull());
    // The stopped load says nothing: nobody is left to read it.
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    delete w.data();
}

TEST(ObjectBrowser, ClosedWhileItsStatementWaitsForTheSessionTheStatementIsBrokenOnceItHasIt)
{
    RecordingDialogs dialogs;
    const OraDatabasePtr db = Demo();
    QPointer<frmViewObj> w = ShownObjectWindow(db);
    std::atomic<bool> broken{false};
    {
        HeldSession other(db->Session());
        // Hours of work unless broken; it waits for the session another call holds.
        w->SessionWorker().Start([db, &broken] {
            try {
                db->CreateSql("CREATE TABLE close_wait_t AS SELECT COUNT(*) n FROM employees a, employees b,"
                              " employees c, employees d, employees e, employees f, employees g, employees h",
                              2);
            } catch (const OraError& e) {
                broken = e.ServerCode() == 1013;
            }
        });
        QTest::qWait(50);
        w->close();
        ASSERT_FALSE(w.isNull()); // not while the statement is under way
        // A break sent now finds no statement of the window's running; it must come again.
        QTest::qWait(100);
    }
    for (int i = 0; i < 2000 && w; ++i)
        QTest::qWait(10);
    EXPECT_TRUE(w.isNull()) << "the statement ran on after the window was closed";
    EXPECT_TRUE(broken);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM user_tables WHERE table_name = 'CLOSE_WAIT_T'"), QStringList{"0"});
    delete w.data();
}

TEST(ObjectBrowser, ListsTabsAndRemembersTheLastTab)
{
    RecordingDialogs dialogs;
    auto db = Demo();
    auto p = Panel(0, db);
    EXPECT_EQ(p->SelectedTabKey(), "Objects");
    // CONTACT_NOTES_NT: the storage table of CONTACTS.NOTES, a table of the schema
    EXPECT_EQ(Names(*p), QStringList({"AUDIT_LOG", "CONTACTS", "CONTACT_NOTES_NT", "DEPARTMENTS", "EMPLOYEES", "LOGIN_EVENTS", "ORDERS_BY_COUNTRY", "SALES"}));
    EXPECT_EQ(p->sUser, "DEMO");
    EXPECT_EQ(p->lvObjects->currentIndex().row(), 0);
    EXPECT_EQ(p->StatusText().left(19), "TABLE - AUDIT_LOG  ");
    EXPECT_TRUE(p->StatusText().contains("Created: "));

    p->SelectTab(3);
    EXPECT_EQ(GetOrSaveProp("LastObjTab0", "1"), "3");
    EXPECT_TRUE(Names(*p).isEmpty());
    EXPECT_EQ(p->StatusText(), "TABLE");
    // A new panel of the kind opens on the remembered tab.
    auto again = Panel(0, db);
    EXPECT_EQ(again->SelectedTabKey(), "Search");
    auto other = Panel(8, db);
    EXPECT_EQ(other->SelectedTabKey(), "Objects");
    EXPECT_EQ(Names(*other), QStringList({"AUDIT_SEQ", "EMP_SEQ"}));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST(ObjectBrowser, SearchRecordsHistoryAndBindsTheText)
{
    RecordingDialogs dialogs;
    auto db = Demo();
    auto p = Panel(0, db);
    p->SelectTab(3);
    p->cmbSearch->setEditText("");
    p->SearchByName();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "Please enter search text.");

    p->cmbSearch->setEditText("EMP%");
    QTest::keyClick(p->cmbSearch->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Names(*p), QStringList({"EMPLOYEES"}));
    p->cmbSearch->setEditText("dep%");
    p->SearchByName();
    EXPECT_TRUE(Names(*p).isEmpty()); // LIKE keeps the letter case
    p->cmbSearch->setEditText("O'BRIEN%");
    p->SearchByName();
    EXPECT_TRUE(Names(*p).isEmpty());
    EXPECT_EQ(dialogs.shown.size(), 1);
    // The name condition lived for those loads only.
    EXPECT_TRUE(p->sFilterOp.isEmpty());
    EXPECT_EQ(db->Parameters().Find("obj_name_filter"), nullptr);

    QFile f(p->SearchFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "O'BRIEN%\r\nDEP%\r\nEMP%\r\n");
    // Another panel of the same kind and schema reads that history.
    auto q = Panel(0, db);
    EXPECT_EQ(q->cmbSearch->count(), 3);
    EXPECT_EQ(q->cmbSearch->itemText(0), "O'BRIEN%");
}

TEST(ObjectBrowser, FavouritesAddConfirmRemoveAndSortOnlyTheirTab)
{
    RecordingDialogs dialogs;
    auto db = Demo();
    auto p = Panel(0, db);
    SelectAll(*p);
    p->DoObjectCommand("favadd");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "Items (AUDIT_LOG, CONTACTS, CONTACT_NOTES_NT, DEPARTMENTS, EMPLOYEES, LOGIN_EVENTS, ORDERS_BY_COUNTRY, SALES) are added to"
                                     " Favorites.");
    p->DoObjectCommand("favadd"); // already there: the file stays, the names are still confirmed
    EXPECT_EQ(dialogs.shown.size(), 2);

    // Recent holds EMPLOYEES, then AUDIT_LOG (newest first).
    for (int row : {4, 0}) {
        p->lvObjects->setCurrentIndex(p->Model()->index(row, 0));
        emit p->lvObjects->clicked(p->Model()->index(row, 0));
    }
    p->SelectTab(4);
    EXPECT_EQ(Names(*p), QStringList({"AUDIT_LOG", "CONTACT_NOTES_NT", "CONTACTS", "DEPARTMENTS", "EMPLOYEES", "LOGIN_EVENTS", "ORDERS_BY_COUNTRY", "SALES"}));
    p->lvObjects->selectionModel()->select(p->Model()->index(3, 0), QItemSelectionModel::ClearAndSelect);
    p->DoObjectCommand("favadd"); // removes on this tab
    EXPECT_EQ(Names(*p), QStringList({"AUDIT_LOG", "CONTACT_NOTES_NT", "CONTACTS", "EMPLOYEES", "LOGIN_EVENTS", "ORDERS_BY_COUNTRY", "SALES"}));

    // The Recent tab keeps its newest-first order after a visit to Favorites.
    p->SelectTab(2);
    EXPECT_EQ(Names(*p), QStringList({"AUDIT_LOG", "EMPLOYEES"}));
    p->lvObjects->setCurrentIndex(p->Model()->index(1, 0));
    emit p->lvObjects->clicked(p->Model()->index(1, 0));
    p->DoObjectCommand("Refresh");
    EXPECT_EQ(Names(*p), QStringList({"EMPLOYEES", "AUDIT_LOG"}));
}

TEST(ObjectBrowser, SchemaPatternsListUsersAndAPlainNameSwitches)
{
    RecordingDialogs dialogs;
    auto db = Demo();
    auto p = Panel(9, db);
    EXPECT_EQ(Names(*p), QStringList({"DEPT_SUM", "EMP", "STAFF"}));
    EXPECT_EQ(p->Model()->Row(1).icon, 1); // a table's picture
    EXPECT_EQ(p->Model()->Row(2).icon, 3); // a view's
    const QString before = p->RecentFile();

    p->cmbSchemaN->setEditText("S%");
    p->FilterSchemaList();
    QStringList users;
    for (int i = 0; i < p->cmbSchemaN->count(); ++i)
        users << p->cmbSchemaN->itemText(i);
    EXPECT_EQ(users, QStringList({"PUBLIC", "SCOTT", "SYSTEM"}));
    EXPECT_EQ(p->RecentFile(), before);
    EXPECT_EQ(p->sUser, "DEMO");

    p->cmbSchemaN->setEditText("SYSTEM");
    QTest::keyClick(p->cmbSchemaN->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(p->sUser, "SYSTEM");
    EXPECT_TRUE(p->RecentFile().endsWith("ObjWin_9_SYSTEM.rct"));
    EXPECT_TRUE(Names(*p).isEmpty());
    p->ChangeSchemaTo("NOBODY");
    EXPECT_TRUE(Names(*p).isEmpty()); // an unknown schema lists nothing
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST(ObjectBrowser, AFailedLoadShowsTheServerTextAndKeepsTheRows)
{
    RecordingDialogs dialogs;
    auto db = Demo();
    auto p = Panel(0, db);
    ASSERT_EQ(Names(*p).size(), 8);
    // A session whose dictionary view has gone: the query fails on the server.
    p->oraDatabase->ExecuteSQL("DROP VIEW temp.\"ALL_TABLES\"");
    p->LoadObjectList(0);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-00942")) << dialogs.Last().text.toStdString();
    EXPECT_EQ(Names(*p).size(), 8);
}

TEST(ObjectBrowser, AFailedLoadOfAnotherSchemaLeavesTheCommandsOnTheListShown)
{
    RecordingDialogs dialogs;
    auto db = Demo();
    auto w = Window(db);
    w->show();
    w->ClickTab(2); // a second panel, sharing its schema
    w->ClickTab(0);
    ucObjFm* p = w->Panel(0);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(w->Panel(2), nullptr);
    ASSERT_EQ(Names(*p).size(), 8);
    ASSERT_EQ(p->sUser, "DEMO");
    p->oraDatabase->ExecuteSQL("DROP VIEW temp.\"ALL_TABLES\"");
    // SCOTT confirmed, but its list cannot be read: DEMO's rows stay, and so must the schema
    // that drop, truncate, compile and the detail panel act in.
    p->cmbSchemaN->setEditText("SCOTT");
    QTest::keyClick(p->cmbSchemaN->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-00942")) << dialogs.Last().text.toStdString();
    EXPECT_EQ(Names(*p).size(), 8);
    EXPECT_EQ(p->sUser, "DEMO");
    EXPECT_EQ(p->ObjectOwner(), "DEMO");
    p->ShowSelectedObject();
    EXPECT_EQ(p->sUser, "DEMO");
    // The other panels follow only a schema whose list came.
    EXPECT_EQ(w->Panel(2)->sUser, "DEMO");
    w->close();
}

TEST(ObjectBrowser, ObjectWindowOpensTablesMovesKindsAndSharesSchemas)
{
    RecordingDialogs dialogs;
    DetailPanelFactory::Register(0, [](QWidget* parent) { return new StubPanel(parent); });
    auto db = Demo();
    auto w = Window(db);
    w->resize(1000, 640);
    w->show();
    ASSERT_NE(w->Panel(0), nullptr);
    EXPECT_EQ(Names(*w->Panel(0)), QStringList({"AUDIT_LOG", "CONTACTS", "CONTACT_NOTES_NT", "DEPARTMENTS", "EMPLOYEES", "LOGIN_EVENTS", "ORDERS_BY_COUNTRY", "SALES"}));
    EXPECT_EQ(w->lbMTitle->text(), w->KindTitle(0));
    EXPECT_TRUE(w->KindTitle(0).startsWith("TABLE - AUDIT_LOG"));
    EXPECT_EQ(w->Panel(1), nullptr); // made on first use

    // SEQUENCE goes right and comes back at the end of the strip.
    w->ClickTab(8);
    ASSERT_NE(w->Panel(8), nullptr);
    EXPECT_EQ(Names(*w->Panel(8)), QStringList({"AUDIT_SEQ", "EMP_SEQ"}));
    w->OpenSelectedOnRight();
    EXPECT_TRUE(w->TitleBar(8)->isVisible());
    EXPECT_TRUE(w->Panel(8)->isVisible());
    EXPECT_EQ(w->TabStrip1->count(), 11);
    EXPECT_EQ(w->MainTitleTag(), "SYNONYM");
    EXPECT_GT(w->Panel(8)->x(), w->Panel(9)->x());
    w->CloseKindWindow(8);
    EXPECT_FALSE(w->TitleBar(8)->isVisible());
    EXPECT_EQ(w->TabStrip1->tabText(11), "SEQUENCE");
    EXPECT_EQ(w->TabStrip1->tabToolTip(11), "SEQUENCE");
    EXPECT_EQ(w->MainTitleTag(), "SYNONYM");

    // A shared panel's schema reaches shared panels one level deep; a standalone one keeps its own.
    w->Panel(8)->ToggleShareSchema();
    w->Panel(9)->cmbSchemaN->setEditText("SYSTEM");
    w->Panel(9)->SchemaChanged(true);
    EXPECT_EQ(w->Panel(0)->sUser, "SYSTEM");
    EXPECT_EQ(Names(*w->Panel(0)), QStringList({"HELP_NOTES"}));
    EXPECT_EQ(w->Panel(8)->sUser, "DEMO");
    EXPECT_EQ(w->Panel(1), nullptr);

    // Busy: the strip takes no clicks.
    w->Executing(true);
    w->ClickTab(1);
    EXPECT_EQ(w->Panel(1), nullptr);
    w->Executing(false);
    w->ClickTab(1);
    EXPECT_NE(w->Panel(1), nullptr);

    // The strip's menu closes every kind window, in kind order.
    for (int i = 0; i < 2; ++i) {
        w->ClickTab(0);
        w->OpenSelectedOnRight();
    }
    PopupMenu::SetChooser([](PopupMenu& m) { return m.IndexForKey("close"); });
    w->ShowTabMenu({5, 5});
    PopupMenu::SetChooser(nullptr);
    EXPECT_FALSE(w->State().AnyOpenOnRight());
    EXPECT_EQ(w->State().Tabs().mid(10), QVector<int>({0, 1}));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();

    // After a reconnect every panel works on the new session.
    auto fresh = Demo();
    w->oraDatabase = fresh;
    w->oraSession = fresh->Session();
    // The old user's right, the opposite of the new one's: the panels take the new one.
    const bool right = CanSelectAnyTable(fresh, QStringLiteral("DEMO"));
    w->Panel(0)->isSelectAnyTable = !right;
    w->ResetSQLConnection();
    EXPECT_EQ(w->Panel(0)->oraDatabase, fresh);
    EXPECT_EQ(w->Panel(0)->isSelectAnyTable, right);
    ASSERT_NE(w->Panel(0)->DetailPanelShown(), nullptr);
    EXPECT_EQ(w->Panel(0)->DetailPanelShown()->oraDatabase, fresh); // the detail panel follows too
    w->close();
    DetailPanelFactory::Register(0, {});
}

TEST(ObjectBrowser, KindTabsWrapIntoRowsOnlyWhenTheOptionIsOn)
{
    RecordingDialogs dialogs;
    auto db = Demo();
    for (const bool multi : {true, false}) {
        gObjectMultiRow = multi;
        auto w = Window(db);
        w->resize(420, 500);
        w->show();
        KindTabStrip* strip = w->TabStrip1;
        ASSERT_EQ(strip->count(), 12);
        EXPECT_EQ(strip->RowCount() > 1, multi);
        // Every tab stays inside the strip, and the title bar starts below the last row.
        for (int i = 0; i < strip->count(); ++i) {
            EXPECT_LE(strip->tabRect(i).right(), strip->width()) << i;
            EXPECT_GT(strip->tabRect(i).width(), 0) << i;
        }
        EXPECT_GE(w->lbMTitle->parentWidget()->y(), strip->y() + strip->tabRect(11).bottom());
        // A click on a tab in the last row selects its kind.
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(11).center());
        EXPECT_EQ(w->MainTitleTag(), strip->tabText(11));
        w->close();
    }
    gObjectMultiRow = false;
}

TEST(ObjectBrowser, KindTabsAreChosenWithTheKeysToo)
{
    RecordingDialogs dialogs;
    auto db = Demo();
    auto w = Window(db);
    w->resize(900, 500);
    w->show();
    KindTabStrip* strip = w->TabStrip1;
    ASSERT_EQ(w->MainTitleTag(), "TABLE");
    struct Step {
        Qt::Key key;
        const char* kind;
    } steps[] = {{Qt::Key_Left, "TABLE"}, {Qt::Key_Right, "INDEX"}, {Qt::Key_End, "MATERIALIZED VIEW LOG"},
                 {Qt::Key_Right, "MATERIALIZED VIEW LOG"}, {Qt::Key_Home, "TABLE"}};
    for (const Step& s : steps) {
        QTest::keyClick(strip, s.key);
        EXPECT_EQ(w->MainTitleTag(), s.kind) << s.key;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
    w->close();
}

namespace {
// Records each object the browser has it show.
class ShownPanel : public DetailPanel {
public:
    using DetailPanel::DetailPanel;
    void InitTab(int&) override {}
    void DisObject() override { shown << sUser + "." + sObject; }
    QStringList shown;
};
} // namespace

TEST(ObjectBrowser, TheDetailPanelShowsTheRowTheListMarks)
{
    RecordingDialogs dialogs;
    DetailPanelFactory::Register(0, [](QWidget* parent) { return new ShownPanel(parent); });
    auto db = Demo();
    auto w = ShownWindow(db, 1000, 640);
    ucObjFm* p = w->Panel(0);
    ASSERT_NE(p, nullptr);
    auto* panel = dynamic_cast<ShownPanel*>(p->DetailPanelShown());
    ASSERT_NE(panel, nullptr);
    const auto rowOf = [&](const QString& name) { return p->Model()->index(int(Names(*p).indexOf(name)), 0); };
    const auto at = [&](const QString& name) { return p->lvObjects->visualRect(rowOf(name)).center(); };

    // the kind opens on its first row, shown as the title names it
    EXPECT_TRUE(w->KindTitle(0).startsWith("TABLE - AUDIT_LOG"));
    EXPECT_EQ(panel->shown, QStringList{"DEMO.AUDIT_LOG"});

    // a right-click marks the row: the panel shows it before the menu opens
    PopupMenu::SetChooser([](PopupMenu&) { return 0; });
    QTest::mouseClick(p->lvObjects->viewport(), Qt::RightButton, {}, at("SALES"));
    PopupMenu::SetChooser(nullptr);
    EXPECT_TRUE(w->KindTitle(0).startsWith("TABLE - SALES"));
    EXPECT_EQ(panel->shown.value(panel->shown.size() - 1), "DEMO.SALES");

    // a new list keeps the shown object marked, and the panel keeps it
    const int before = int(panel->shown.size());
    p->DoObjectCommand("Refresh");
    EXPECT_EQ(p->lvObjects->currentIndex().row(), rowOf("SALES").row());
    EXPECT_TRUE(w->KindTitle(0).startsWith("TABLE - SALES"));
    EXPECT_EQ(panel->shown.size(), before);

    // a click shows its row once; the keys move the panel with the mark
    QTest::mouseClick(p->lvObjects->viewport(), Qt::LeftButton, {}, at("DEPARTMENTS"));
    EXPECT_EQ(panel->shown.mid(before), QStringList{"DEMO.DEPARTMENTS"});
    QTest::keyClick(p->lvObjects, Qt::Key_Down);
    EXPECT_TRUE(w->KindTitle(0).startsWith("TABLE - EMPLOYEES"));
    EXPECT_EQ(panel->shown.value(panel->shown.size() - 1), "DEMO.EMPLOYEES");
    // a click on the row shown loads it again, as before
    QTest::mouseClick(p->lvObjects->viewport(), Qt::LeftButton, {}, at("EMPLOYEES"));
    EXPECT_EQ(panel->shown.mid(before), QStringList({"DEMO.DEPARTMENTS", "DEMO.EMPLOYEES", "DEMO.EMPLOYEES"}));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    w->close();
    DetailPanelFactory::Register(0, {});
}
