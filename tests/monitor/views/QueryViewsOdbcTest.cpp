// The query views through unixODBC and SQLite's ODBC driver, over tables shaped as the
// server's views: the path a real server takes. The driver loads a DECODE of ours so the
// statements run as they are; the '#' names of the Datafile, Sort Usage and latch statements
// are beyond SQLite.
#include "../shell/MonitorFixture.h"

#include "common/SqlTuningAdvisor.h"
#include "monitor/shell/frmRunSQL.h"
#include "monitor/views/QueryViews.h"
#include "monitor/views/frmSQLAdv.h"
#include "monitor/views/ucRT.h"
#include "monitor/views/ucSQLDetail.h"
#include "monitor/views/ucTopSQL.h"
#include "controls/flexgrid/FlexGrid.h"
#include "monitor/bars/ucHMBar.h"
#include "monitor/bars/ucHRBar.h"
#include "monitor/views/ucOthers.h"
#include "support/ora/OdbcFixture.h"

#include <QLineEdit>
#include <QLocale>

namespace {

class QueryViewsOverOdbc : public OdbcFixture {
protected:
    void SetUp() override
    {
        OdbcFixture::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        RegistryStore::Instance().SetValue(
            QStringLiteral("Software\\tvk\\database"), QStringLiteral("OdbcConnectString"),
            QStringLiteral("DRIVER=%1;Database={DBQ};UID={UID};PWD={PWD};LoadExt=%2").arg(QString::fromLatin1(kDriver), TVK_SQLITE_DECODE));
        db = session->OpenDatabase(file, QStringLiteral("tester/secret"));
        for (const char* t : {"v$sqlarea", "v$sqltext_with_newlines", "gv$db_object_cache"})
            db->ExecuteSQL(QString("drop table if exists %1").arg(t));
        // FLOAT, so the shares divide as the server's NUMBER does, not as SQLite's integers.
        db->ExecuteSQL("create table v$sqlarea (address varchar(16), hash_value integer, sql_id varchar(13), sql_text varchar(1000),"
                       " optimizer_mode varchar(10), executions float, rows_processed integer, buffer_gets integer,"
                       " disk_reads integer, sorts integer, first_load_time varchar(19), loads integer)");
        db->ExecuteSQL("insert into v$sqlarea values ('A1', 77, '7ks9xq0z2a1bc', 'select * from emp', 'ALL_ROWS', 4, 150, 999, 3, 1,"
                       " '2026-12-19/10:00:00', 2)");
        db->ExecuteSQL("create table v$sqltext_with_newlines (address varchar(16), piece integer, sql_text varchar(64))");
        db->ExecuteSQL("insert into v$sqltext_with_newlines values ('A1', 1, 'from emp')");
        db->ExecuteSQL("insert into v$sqltext_with_newlines values ('A1', 0, 'select *' || char(13) || char(10))");
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    RecordingDialogs dialogs;
};

TEST_F(QueryViewsOverOdbc, TheDetailPaneAndTheAdvisorsLookUpRunOnTheDriver)
{
    frmPerfMain w;
    const QueryViews views = RegisterQueryViews(w);
    // The monitor's query runner on the driver's database, as the logon leaves it.
    w.RunSQL().SQLoraDatabase = db;
    ucSQLDetail* pane = views.topSql->ucSQLDetail1;
    pane->InitControl();
    ASSERT_LT(pane->MajorVersion(), 10) << "not a server of release 10";
    pane->Refresh("A1");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    EXPECT_EQ(pane->msfD->TextMatrix(2, 1), "77");
    EXPECT_EQ(pane->msfT->TextMatrix(6, 1), "2");
    EXPECT_EQ(pane->msfE->TextMatrix(1, 1), "37.50");
    EXPECT_EQ(pane->msfE->TextMatrix(2, 1), "249.75");
    EXPECT_EQ(pane->rtbSyntaxPF1->Text(), "select *\r\nfrom emp");

    halvane::frmSQLAdv adv(w.RunSQL());
    adv.GetAdv("A1", "");
    EXPECT_EQ(adv.SqlId(), "7ks9xq0z2a1bc") << adv.txtAdv()->Text().toStdString();
    EXPECT_FALSE(adv.txtAdv()->Text().isEmpty()) << "the driver's own error for DBMS_SQLTUNE";
}

TEST_F(QueryViewsOverOdbc, TopSqlRanksTheWholeAreaAndBindsTheSearch)
{
    // Shares of 90, 6 and 4 of 200 executions: one row each above 10, above 5 and below.
    db->ExecuteSQL("update v$sqlarea set executions = 12");
    db->ExecuteSQL("insert into v$sqlarea (address, sql_text, executions) values ('A2', 'select * from dept', 180)");
    db->ExecuteSQL("insert into v$sqlarea (address, sql_text, executions) values ('A3', 'update emp set sal = 1', 8)");
    frmPerfMain w;
    const QueryViews views = RegisterQueryViews(w);
    w.RunSQL().SQLoraDatabase = db;
    ucTopSQL* top = views.topSql;
    top->InitObjects();
    FlexGrid* g = top->ucHRBar1->GetFlex();
    auto column = [g](int c) {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, c);
        return out;
    };
    auto states = [g] {
        QList<qint64> out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->RowData(r);
        return out;
    };

    top->SelectTab("executions");
    ASSERT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    EXPECT_EQ(column(1), QStringList({"A2", "A1", "A3"}));
    EXPECT_EQ(column(3), QStringList({"180", "12", "8"}));
    EXPECT_EQ(column(4), QStringList({"90.00", "6.00", "4.00"}));
    EXPECT_EQ(states(), QList<qint64>({2, 1, 0}));

    // The search narrows the list; the shares stay those of the whole area.
    top->txtSearch->setText("  emp ");
    top->Refresh();
    ASSERT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    EXPECT_EQ(column(1), QStringList({"A1", "A3"}));
    EXPECT_EQ(column(4), QStringList({"6.00", "4.00"}));

    // A click shows the statement in the detail pane, through the same driver.
    g->setRow(1);
    top->ListClick();
    ASSERT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    EXPECT_EQ(top->ucSQLDetail1->msfD->TextMatrix(1, 1), "A1");
    EXPECT_EQ(top->ucSQLDetail1->rtbSyntaxPF1->Text(), "select *\r\nfrom emp");
}

TEST_F(QueryViewsOverOdbc, OthersListsTheProgramsExecutedMostThatAreNotKept)
{
    db->ExecuteSQL("create table gv$db_object_cache (owner varchar(30), name varchar(30), type varchar(20), kept varchar(3),"
                   " sharable_mem integer, executions integer)");
    struct Row {
        const char* name;
        const char* type;
        const char* kept;
        int executions;
    };
    // Only the stored programs with calls that are not kept are listed, the most called first.
    const Row rows[] = {
        {"P_TWENTY", "PROCEDURE", "NO", 20},   {"F_FIFTY", "FUNCTION", "NO", 50},   {"PK_NINETEEN", "PACKAGE", "NO", 19},
        {"PB_KEPT", "PACKAGE BODY", "YES", 90}, {"T_TABLE", "TABLE", "NO", 70},     {"P_IDLE", "PROCEDURE", "NO", 0},
        {"PB_BODY", "PACKAGE BODY", "NO", 49},
    };
    for (const Row& r : rows)
        db->ExecuteSQL(QString("insert into gv$db_object_cache values ('HR', '%1', '%2', '%3', 3072, %4)")
                           .arg(r.name, r.type, r.kept)
                           .arg(r.executions));
    frmPerfMain w;
    const QueryViews views = RegisterQueryViews(w);
    w.RunSQL().SQLoraDatabase = db;
    views.others->InitControl();
    views.others->SelectTab("sga");
    ASSERT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    FlexGrid* g = views.others->ucHMBar1->GetFlex();
    QStringList names;
    QList<qint64> states;
    for (int r = 1; r < g->Rows(); ++r) {
        names << g->TextMatrix(r, 2);
        states << g->RowData(r);
    }
    EXPECT_EQ(names, QStringList({"F_FIFTY", "PB_BODY", "P_TWENTY", "PK_NINETEEN"}));
    EXPECT_EQ(states, QList<qint64>({2, 1, 1, 0}));
}

} // namespace
