// The Role, System, Consumer Group and Quota tabs as widgets, over a scripted server and on
// the demo instance, and the Script tab of the user manager: the queries they send, what the
// lists show, the clicks and keys that edit them and what GetSQL then writes.
#include "dba/security/AppliedEditor.h"
#include "platform/SessionQueue.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/GridView.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/treegrid/TreeGridModel.h"
#include "controls/treegrid/TreeGridView.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/security/GrantPanels.h"
#include "dba/security/UserDdlScript.h"
#include "dba/security/UserList.h"
#include "dba/security/ucGrantList.h"
#include "dba/security/ucUser.h"
#include "dba/security/ucUserQuota.h"
#include "platform/WorkerThread.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/OdbcFixture.h"
#include "support/ora/ScriptedFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <future>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
const QString kRolesNotGranted = "select  role  from DBA_ROLES minus select granted_role from dba_role_privs where grantee=:username order by 1";
const QString kRolesGranted = "select granted_role, admin_option,default_role from dba_role_privs where grantee=:username order by 1";
const QString kTablespaces = " select t.tablespace_name from  dba_tablespaces t  order by 1 ";
const QString kQuotas = "select tablespace_name, max_bytes from dba_ts_quotas where username=:username";

QStringList Column(QTableView* v, int col = 0)
{
    QStringList out;
    for (int r = 0; r < v->model()->rowCount(); ++r)
        out << v->model()->index(r, col).data().toString();
    return out;
}

void Click(QTableView* v, int row, int col)
{
    v->scrollTo(v->model()->index(row, col));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, col)).center());
}

// As a hand does it: a press and release, then the press that makes it double.
void DoubleClick(QTableView* v, int row, int col)
{
    const QPoint at = v->visualRect(v->model()->index(row, col)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
}

class GrantPanels : public ScriptedFixture {
protected:
    TabPanelContext Context(const QString& kind) { return TabPanelContext{db, &worker, kind, "EDIT"}; }
    WorkerThread worker;
    RecordingDialogs dialogs;
};
} // namespace

TEST_F(GrantPanels, TheRoleTabLoadsMovesAndChecksWithClicks)
{
    driver->OnQuery(kRolesNotGranted, QStringList{"ROLE"}, {{OraValue("DBA")}, {OraValue("SELECT_CATALOG_ROLE")}});
    driver->OnQuery(kRolesGranted, QStringList{"GRANTED_ROLE", "ADMIN_OPTION", "DEFAULT_ROLE"},
                    {{OraValue("CONNECT"), OraValue("NO"), OraValue("YES")}, {OraValue("RESOURCE"), OraValue("NO"), OraValue("YES")}});
    ucGrantList p(GrantMember::Role);
    p.resize(900, 500);
    p.show();
    p.InitObjects(Context("USER"));
    EXPECT_TRUE(p.chkDefaultRole->isVisible());
    p.Refresh("SCOTT", false);
    Loaded(p);
    EXPECT_EQ(driver->LastStatement().sql, kRolesGranted);
    EXPECT_EQ(driver->LastStatement().Bound("username").ToInvariantString(), "SCOTT");
    EXPECT_EQ(Column(p.lvPrivileges), QStringList({"DBA", "SELECT_CATALOG_ROLE"}));
    EXPECT_EQ(Column(p.vbGrid), QStringList({"CONNECT", "RESOURCE"}));
    EXPECT_EQ(p.vbGrid->model()->headerData(1, Qt::Horizontal).toString(), "Admin Option");

    // the check boxes with nothing selected: a message, no cell changed, the box keeps its state
    p.chkAdmin->click();
    EXPECT_EQ(dialogs.Last().text, "Please select at least one granted role.");
    EXPECT_FALSE(p.chkAdmin->isChecked());
    EXPECT_TRUE(p.GetSQL("").IsEmpty());

    // DBA over with the admin option and not as a default role
    p.chkAdmin->click();
    p.chkDefaultRole->click();
    p.lvPrivileges->selectRow(0);
    p.cmdAdd->click();
    EXPECT_EQ(Column(p.lvPrivileges), QStringList({"SELECT_CATALOG_ROLE"}));
    EXPECT_EQ(Column(p.vbGrid), QStringList({"CONNECT", "RESOURCE", "DBA"}));
    // RESOURCE no longer a default role: a click on its Default cell
    Click(p.vbGrid, 1, 2);
    EXPECT_EQ(p.vbGrid->model()->index(1, 2).data(Qt::AccessibleTextRole).toString(), "unchecked");
    // a double click on a check cell turns it twice and removes nothing
    DoubleClick(p.vbGrid, 0, 1);
    EXPECT_EQ(p.vbGrid->model()->rowCount(), 3);
    EXPECT_EQ(p.GetSQL("SCOTT").statements,
              QStringList({"GRANT \"DBA\" TO \"SCOTT\" WITH ADMIN OPTION", "ALTER USER \"SCOTT\" DEFAULT ROLE ALL EXCEPT \"RESOURCE\",\"DBA\""}));

    // CONNECT back by a double click on its name: hidden, revoked, offered again
    DoubleClick(p.vbGrid, 0, 0);
    EXPECT_EQ(Column(p.vbGrid), QStringList({"RESOURCE", "DBA"}));
    EXPECT_TRUE(Column(p.lvPrivileges).contains("CONNECT"));
    EXPECT_EQ(p.GetSQL("").statements.value(0), "REVOKE \"CONNECT\" FROM \"SCOTT\"");
}

// Grantees asked for while a load waits: the newest takes the waiting one's place, the panel is
// greyed until the answer is back and fills once, with the newest grantee's rows.
TEST_F(GrantPanels, ANewerGranteeTakesThePlaceOfAWaitingLoadAndThePanelFillsOnce)
{
    driver->OnQuery(kRolesNotGranted, QStringList{"ROLE"}, {{OraValue("DBA")}});
    driver->OnQuery(kRolesGranted, QStringList{"GRANTED_ROLE", "ADMIN_OPTION", "DEFAULT_ROLE"},
                    {{OraValue("CONNECT"), OraValue("NO"), OraValue("YES")}});
    ucGrantList p(GrantMember::Role);
    p.InitObjects(Context("USER"));
    int fills = 0;
    QObject::connect(p.vbGrid->model(), &QAbstractItemModel::modelReset, &p, [&] { ++fills; });
    // the session busy with a statement before them
    std::promise<void> gate;
    QObject other;
    worker.Queue().Post(&other, [ended = gate.get_future().share()] { ended.wait(); });
    for (const char* grantee : {"FIRST", "SECOND", "SCOTT"})
        p.Refresh(grantee, false);
    EXPECT_TRUE(p.Loading());
    EXPECT_FALSE(p.isEnabled());
    gate.set_value();
    Loaded(p);
    EXPECT_TRUE(p.isEnabled());
    EXPECT_EQ(fills, 1);
    QStringList asked;
    for (const auto& c : driver->Calls())
        if (c.sql == kRolesGranted)
            asked << c.Bound("username").ToInvariantString();
    EXPECT_EQ(asked, QStringList{"SCOTT"});
    EXPECT_EQ(p.GrantedTo(), "SCOTT");
    EXPECT_EQ(Column(p.vbGrid), QStringList{"CONNECT"});
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(GrantPanels, AFailedLoadEmptiesBothListsWithTheServersText)
{
    driver->OnQuery(kRolesNotGranted, QStringList{"ROLE"}, {{OraValue("DBA")}});
    driver->OnError(kRolesGranted, 1031, "insufficient privileges");
    ucGrantList p(GrantMember::Role);
    p.InitObjects(Context("ROLE"));
    EXPECT_FALSE(p.chkDefaultRole->isVisibleTo(&p));
    EXPECT_EQ(p.vbGrid->model()->columnCount(), 2);
    p.Refresh("APP_ROLE", false);
    Loaded(p);
    EXPECT_EQ(dialogs.Last().text, "ORA-01031: insufficient privileges");
    EXPECT_EQ(p.lvPrivileges->model()->rowCount(), 0);
    EXPECT_EQ(p.vbGrid->model()->rowCount(), 0);
}

TEST_F(GrantPanels, TheQuotaTabReadsLargeQuotasAndTakesTypedSizes)
{
    driver->OnQuery(kTablespaces, QStringList{"TABLESPACE_NAME"}, {{OraValue("BIG")}, {OraValue("TOOLS")}, {OraValue("USERS")}});
    driver->OnQuery(kQuotas, QVector<OraColumnInfo>{{"TABLESPACE_NAME", 1, 30}, {"MAX_BYTES", 2, 22}},
                    {{OraValue("BIG"), OraValue(qint64(3221225472))}, {OraValue("USERS"), OraValue(qint64(10485760))},
                     {OraValue("GONE"), OraValue(qint64(-1))}, {OraValue("TOOLS"), OraValue(qint64(-1))}});
    ucUserQuota p;
    p.resize(600, 300);
    p.show();
    p.InitObjects(Context("USER"));
    p.Refresh("APPUSER", false);
    Loaded(p);
    EXPECT_EQ(driver->LastStatement().Bound("username").ToInvariantString(), "APPUSER");
    ASSERT_EQ(p.vbGrid->rows(), 3);
    EXPECT_EQ(p.vbGrid->TextMatrix(1, 3), "3072M");
    EXPECT_EQ(p.vbGrid->TextMatrix(2, 2), "1"); // TOOLS unlimited
    EXPECT_EQ(p.vbGrid->TextMatrix(3, 3), "10M");
    EXPECT_TRUE(p.GetSQL("").IsEmpty());

    // a key typed on 10M: the editor holds 510M with 10M selected, so typing on replaces it
    GridView* v = p.vbGrid->vbGrid();
    v->setFocus();
    v->setCurrentIndex(v->model()->index(2, 2));
    QTest::keyClick(v, Qt::Key_5);
    QLineEdit* e = p.vbGrid->txtEdit();
    ASSERT_TRUE(e->isVisible());
    EXPECT_EQ(e->text(), "510M");
    EXPECT_EQ(e->selectedText(), "10M");
    QTest::keyClicks(e, "0M");
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(p.vbGrid->TextMatrix(3, 3), "50M");

    // an emptied box keeps the quota
    v->setCurrentIndex(v->model()->index(0, 2));
    QTest::keyClick(v, Qt::Key_F2);
    ASSERT_TRUE(e->isVisible());
    e->clear();
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(p.vbGrid->TextMatrix(1, 3), "3072M");

    // TOOLS unchecked by a click: QUOTA 0
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(1, 1)).center());
    EXPECT_EQ(p.vbGrid->TextMatrix(2, 2), "0");
    EXPECT_EQ(p.vbGrid->TextMatrix(2, 3), "0");
    // the name is never edited
    v->setCurrentIndex(v->model()->index(0, 0));
    QTest::keyClick(v, Qt::Key_X);
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(p.GetSQL("APPUSER").statements, QStringList({"ALTER USER \"APPUSER\"  QUOTA 0 ON \"TOOLS\"  QUOTA 50M ON \"USERS\" "}));
    // sorted by name, descending: the clauses change places, not their text
    p.vbGrid->OnHeaderClick(1);
    p.vbGrid->OnHeaderClick(1);
    EXPECT_EQ(p.vbGrid->TextMatrix(1, 1), "USERS");
    EXPECT_EQ(p.GetSQL("APPUSER").statements, QStringList({"ALTER USER \"APPUSER\"  QUOTA 50M ON \"USERS\"  QUOTA 0 ON \"TOOLS\" "}));

    // a copy: the template's quotas as changes for the new name
    p.Refresh("APPUSER", true);
    Loaded(p);
    EXPECT_EQ(p.GetSQL("APPUSER2").statements,
              QStringList({"ALTER USER \"APPUSER2\"  QUOTA 3072M ON \"BIG\"  QUOTA UNLIMITED ON \"TOOLS\"  QUOTA 10M ON \"USERS\" "}));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

namespace {
class ScriptTab : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        RegisterGrantPanels();
        driver->OnQuery(UserList::Query(false, false), QStringList{"USERNAME", "ACCOUNT_STATUS"},
                        {{OraValue("APPUSER"), OraValue("OPEN")}, {OraValue("SCOTT"), OraValue("OPEN")}});
        driver->OnQuery(kUser, QStringList{"USERNAME", "ACCOUNT_STATUS", "DEFAULT_TABLESPACE", "TEMPORARY_TABLESPACE", "PROFILE", "LOCK_DATE",
                                          "EXPIRY_DATE", "CREATED", "PASSWORD"},
                        {{OraValue("APPUSER"), OraValue("OPEN"), OraValue("USERS"), OraValue("TEMP"), OraValue("DEFAULT"), OraValue(),
                          OraValue(), OraValue(), OraValue()}});
        for (const QString& q : {kRolesGranted, QString("select privilege,admin_option from dba_sys_privs where grantee=:username order by 1"),
                                 QString("select PRIVILEGE,OWNER, TABLE_NAME, GRANTABLE, TYPE from dba_tab_privs where grantee=:username order by 3"),
                                 QString("select tablespace_name, max_bytes from dba_ts_quotas where username=:username order by 1 ")})
            driver->OnQuery(q, QStringList{"A", "B", "C", "D", "E"}, {});
        driver->OnError("SELECT GRANTED_GROUP, GRANT_OPTION, INITIAL_GROUP FROM DBA_RSRC_CONSUMER_GROUP_PRIVS WHERE GRANTEE = :username order by 1",
                        942, "table or view does not exist");
    }
    void TearDown() override
    {
        for (const char* k : {"Role", "System", "Consumer", "Quota"})
            TabPanels::Register(k, nullptr);
        ScriptedFixture::TearDown();
    }
    const QString kUser = "select USERNAME,ACCOUNT_STATUS, DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE,  PROFILE, LOCK_DATE, "
                          "EXPIRY_DATE, CREATED, PASSWORD  from dba_users where username=:username";
    RecordingDialogs dialogs;
    QWidget window;
};
} // namespace

TEST_F(ScriptTab, TheScriptBuildsOnTheWorkerWithItsPaneDisabledAndOnlyForANewSelection)
{
    auto* u = new ucUser(&window);
    u->SetDatabase(db);
    u->InitObject("USER", "EDIT");
    Settled(u);
    EXPECT_EQ(u->TabKeys(), QStringList({"General", "Role", "System", "Quota", "Consumer", "Script"}));
    ASSERT_TRUE(u->SelectName("APPUSER"));
    Settled(u);
    // a slow dictionary: the window and its tabs stay live, the script's pane disabled meanwhile
    driver->OnQuery(kRolesGranted, QStringList{"GRANTED_ROLE", "ADMIN_OPTION", "DEFAULT_ROLE"},
                    {{OraValue("CONNECT"), OraValue("NO"), OraValue("NO")}})
        .action = [](QVector<OraBind>&) { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    bool tabsEnabledMeanwhile = false, paneEnabledMeanwhile = true, timerRan = false;
    QTimer::singleShot(100, u, [&] {
        timerRan = true;
        tabsEnabledMeanwhile = u->TabStrip1->isEnabled();
        paneEnabledMeanwhile = u->rtScript && u->rtScript->isEnabled();
    });
    const int before = int(driver->Statements().size());
    u->SelectTab("Script");
    Settled(u);
    EXPECT_TRUE(timerRan);
    EXPECT_TRUE(tabsEnabledMeanwhile);
    EXPECT_FALSE(paneEnabledMeanwhile);
    EXPECT_TRUE(u->rtScript->isEnabled());
    EXPECT_EQ(int(driver->Statements().size()) - before, 6);
    ASSERT_NE(u->rtScript, nullptr);
    EXPECT_EQ(u->rtScript->Text(),
              "-- <<< Create User >>>\r\nCREATE USER \"APPUSER\" PROFILE \"DEFAULT\" IDENTIFIED BY \"********\" \r\n"
              " DEFAULT TABLESPACE \"USERS\" \r\n TEMPORARY TABLESPACE \"TEMP\";\r\n"
              "\r\n-- Granted Roles\r\nGRANT \"CONNECT\" TO \"APPUSER\" ;\r\nALTER USER \"APPUSER\" DEFAULT ROLE ALL EXCEPT \"CONNECT\";\r\n"
              "-- ORA-00942: table or view does not exist\r\n");
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // shown again for the same selection: nothing asked
    u->SelectTab("General");
    Settled(u);
    const int after = int(driver->Statements().size());
    u->SelectTab("Script");
    Settled(u);
    EXPECT_EQ(int(driver->Statements().size()), after);
}

// The demo's resource manager keeps the groups every instance has: the tab offers them, with
// nothing granted to SCOTT, and no box or notice on opening.
TEST(ConsumerGroupsOnTheDemo, TheTabOffersTheInstancesGroupsWithoutABox)
{
    RecordingDialogs dialogs;
    OraDatabasePtr system = Logon("system/manager");
    WorkerThread worker;
    ucGrantList p(GrantMember::Consumer);
    p.InitObjects(TabPanelContext{system, &worker, "USER", "EDIT"});
    EXPECT_EQ(p.vbGrid->model()->columnCount(), 3);
    p.Refresh("SCOTT", false);
    Loaded(p);
    EXPECT_EQ(p.Notice(), "");
    QStringList offered;
    for (int r = 0; r < p.lvPrivileges->model()->rowCount(); ++r)
        offered << p.lvPrivileges->model()->index(r, 0).data().toString();
    EXPECT_EQ(offered, QStringList({"BATCH_GROUP", "DEFAULT_CONSUMER_GROUP", "INTERACTIVE_GROUP", "LOW_GROUP", "SYS_GROUP"}));
    EXPECT_EQ(p.vbGrid->model()->rowCount(), 0);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    EXPECT_TRUE(p.GetSQL("SCOTT").IsEmpty());
}

// The ODBC path to a real server: the quota tab's two queries through unixODBC, a quota of
// 3 GB among them (SQLite stands in for the dictionary views; it has no MINUS, so the
// two-list tabs' "not granted" queries are a real server's only).
class OdbcQuota : public OdbcFixture {
protected:
    void SetUp() override
    {
        OdbcFixture::SetUp();
        if (IsSkipped())
            return;
        for (const char* t : {"dba_tablespaces", "dba_ts_quotas"})
            db->ExecuteSQL(QString("drop table if exists %1").arg(t));
        db->ExecuteSQL("create table dba_tablespaces (tablespace_name varchar(30))");
        db->ExecuteSQL("insert into dba_tablespaces values ('USERS')");
        db->ExecuteSQL("insert into dba_tablespaces values ('BIG')");
        db->ExecuteSQL("create table dba_ts_quotas (tablespace_name varchar(30), username varchar(30), max_bytes integer)");
        db->ExecuteSQL("insert into dba_ts_quotas values ('BIG', 'APPUSER', 3221225472)");
        db->ExecuteSQL("insert into dba_ts_quotas values ('USERS', 'APPUSER', -1)");
        db->ExecuteSQL("insert into dba_ts_quotas values ('USERS', 'OTHER', 1024)");
    }
    RecordingDialogs dialogs;
};

TEST_F(OdbcQuota, QuotasComeThroughTheDriverAsSixtyFourBitSizes)
{
    WorkerThread worker;
    ucUserQuota p;
    p.InitObjects(TabPanelContext{db, &worker, "USER", "EDIT"});
    p.Refresh("APPUSER", true);
    Loaded(p);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    EXPECT_EQ(p.GetSQL("APPUSER2").statements, QStringList({"ALTER USER \"APPUSER2\"  QUOTA 3072M ON \"BIG\"  QUOTA UNLIMITED ON \"USERS\" "}));
}

// The Script tab's six queries through unixODBC; SQLite has no resource-manager view, so its
// own refusal becomes the consumer section's comment and the rest stands.
TEST_F(OdbcQuota, TheDdlScriptsQueriesComeThroughTheDriver)
{
    for (const char* t : {"dba_users", "dba_role_privs", "dba_sys_privs", "dba_tab_privs", "dba_rsrc_consumer_group_privs"})
        db->ExecuteSQL(QString("drop table if exists %1").arg(t));
    db->ExecuteSQL("create table dba_users (username varchar(30), account_status varchar(32), default_tablespace varchar(30), "
                   "temporary_tablespace varchar(30), profile varchar(30), lock_date date, expiry_date date, created date, password varchar(30))");
    db->ExecuteSQL("insert into dba_users values ('APPUSER', 'LOCKED', 'USERS', 'TEMP', 'DEFAULT', null, null, null, null)");
    db->ExecuteSQL("create table dba_role_privs (grantee varchar(30), granted_role varchar(30), admin_option varchar(3), default_role varchar(3))");
    db->ExecuteSQL("insert into dba_role_privs values ('APPUSER', 'CONNECT', 'NO', 'NO')");
    db->ExecuteSQL("create table dba_sys_privs (grantee varchar(30), privilege varchar(40), admin_option varchar(3))");
    db->ExecuteSQL("create table dba_tab_privs (grantee varchar(30), owner varchar(30), table_name varchar(30), privilege varchar(40), "
                   "grantable varchar(3), type varchar(24))");
    db->ExecuteSQL("insert into dba_tab_privs values ('APPUSER', 'SYS', 'DATA_DIR', 'READ', 'NO', 'DIRECTORY')");
    WorkerThread worker;
    QString error;
    const QString script = UserDdlScript::Build(true, {"APPUSER"}, [&](const PanelQuery& q) { return PanelFetch::Run(worker, db, q); }, error);
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    const QString expected = "-- <<< Create User >>>\r\n"
                             "CREATE USER \"APPUSER\" PROFILE \"DEFAULT\" IDENTIFIED BY \"********\" \r\n"
                             " DEFAULT TABLESPACE \"USERS\" \r\n"
                             " TEMPORARY TABLESPACE \"TEMP\" \r\n"
                             " ACCOUNT LOCK;\r\n"
                             "\r\n-- Granted Roles\r\n"
                             "GRANT \"CONNECT\" TO \"APPUSER\" ;\r\n"
                             "ALTER USER \"APPUSER\" DEFAULT ROLE ALL EXCEPT \"CONNECT\";\r\n"
                             "\r\n-- Granted Object Privileges\r\n"
                             "GRANT READ ON DIRECTORY \"DATA_DIR\" TO \"APPUSER\" ;\r\n"
                             "\r\n-- User Quota\r\n"
                             "ALTER USER \"APPUSER\"  QUOTA 3145728K ON \"BIG\"  QUOTA UNLIMITED ON \"USERS\" ;\r\n"
                             "-- ";
    EXPECT_TRUE(script.startsWith(expected)) << qPrintable(script);
    EXPECT_TRUE(script.contains("DBA_RSRC_CONSUMER_GROUP_PRIVS", Qt::CaseInsensitive)) << qPrintable(script);
}

TEST_F(ScriptTab, ASelectionExtendedOnAnotherTabShowsWholeOnTheScriptTab)
{
    auto* u = new ucUser(&window);
    u->SetDatabase(db);
    u->InitObject("USER", "EDIT");
    Settled(u);
    window.resize(1000, 600);
    u->resize(1000, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(u->SelectName("APPUSER"));
    Settled(u);
    u->SelectTab("Script");
    Settled(u);
    EXPECT_FALSE(u->rtScript->Text().contains("\"SCOTT\""));
    u->SelectTab("General");
    Settled(u);
    // a selection grown while Ctrl is held loads nothing: the manager does not hear of it
    {
        const QSignalBlocker held(u->lvUsers);
        QTest::mouseClick(u->lvUsers->Grid()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          u->lvUsers->Grid()->visualRect(u->lvUsers->Model()->IndexOf(2, 1)).center());
    }
    ASSERT_EQ(u->SelectedNames(), QStringList({"APPUSER", "SCOTT"}));
    EXPECT_EQ(u->Selected(), "APPUSER");
    u->SelectTab("Script");
    Settled(u);
    EXPECT_TRUE(u->rtScript->Text().contains("CREATE USER \"APPUSER\"")) << qPrintable(u->rtScript->Text());
    EXPECT_TRUE(u->rtScript->Text().contains("\r\n\r\n\r\n-- <<< Create User >>>\r\nCREATE USER \"SCOTT\"")) << qPrintable(u->rtScript->Text());
}

TEST_F(ScriptTab, TheResetButtonReloadsTheTabsEachGreyedUntilItsListIsBack)
{
    driver->OnQuery("select  role  from DBA_ROLES order by 1", QStringList{"ROLE"}, {{OraValue("CONNECT")}})
        .action = [](QVector<OraBind>&) { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    auto* u = new ucUser(&window);
    u->SetDatabase(db);
    u->InitObject("USER", "NEW");
    Settled(u);
    u->SelectTab("Role");
    Settled(u);
    QWidget* role = u->Panels()->Panel("Role")->Widget();
    bool panelEnabledMeanwhile = true, timerRan = false;
    QTimer::singleShot(100, u, [&] {
        timerRan = true;
        panelEnabledMeanwhile = role->isEnabled();
    });
    u->cmdRefresh->click();
    EXPECT_TRUE(u->Busy()) << "the reset comes back by itself";
    Settled(u);
    EXPECT_TRUE(timerRan);
    EXPECT_FALSE(panelEnabledMeanwhile);
    EXPECT_TRUE(role->isEnabled());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}
