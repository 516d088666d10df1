// The SQL detail pane and the advisor's look-up through unixODBC and SQLite's ODBC driver,
// over tables shaped as the server's views: the path a real server takes.
#include "../shell/MonitorFixture.h"

#include "common/SqlTuningAdvisor.h"
#include "monitor/shell/frmRunSQL.h"
#include "monitor/views/QueryViews.h"
#include "monitor/views/frmSQLAdv.h"
#include "monitor/views/ucRT.h"
#include "monitor/views/ucSQLDetail.h"
#include "monitor/views/ucTopSQL.h"
#include "controls/flexgrid/FlexGrid.h"
#include "support/ora/OdbcFixture.h"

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
        for (const char* t : {"v$sqlarea", "v$sqltext_with_newlines"})
            db->ExecuteSQL(QString("drop table if exists %1").arg(t));
        db->ExecuteSQL("create table v$sqlarea (address varchar(16), hash_value integer, sql_id varchar(13),"
                       " optimizer_mode varchar(10), executions integer, rows_processed integer, buffer_gets integer,"
                       " disk_reads integer, sorts integer, first_load_time varchar(19), loads integer)");
        db->ExecuteSQL("insert into v$sqlarea values ('A1', 77, '7ks9xq0z2a1bc', 'ALL_ROWS', 4, 150, 999, 3, 1,"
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

} // namespace
