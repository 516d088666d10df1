// The panel's dictionary statements through unixODBC and SQLite's ODBC driver, over tables
// shaped as the server's views: the path a real server takes, with a real driver manager.
#include "dba/topsql/PlanStatSql.h"
#include "dba/topsql/SqlAreaFetch.h"
#include "dba/topsql/SqlFigures.h"
#include "dba/topsql/ucPlanStat.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "support/ora/OdbcFixture.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

class TopSqlOverOdbc : public OdbcFixture {
protected:
    void SetUp() override
    {
        OdbcFixture::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        for (const char* t : {"v$sql_plan", "v$sql_plan_statistics", "v$sqlarea", "v$sqltext_with_newlines"})
            db->ExecuteSQL(QString("drop table if exists %1").arg(t));
        db->ExecuteSQL("create table v$sql_plan (address varchar(16), child_number integer, id integer, operation varchar(30),"
                       " object_owner varchar(30), object_name varchar(30), options varchar(30))");
        db->ExecuteSQL("create table v$sql_plan_statistics (address varchar(16), child_number integer, operation_id integer,"
                       " output_rows integer, cr_buffer_gets integer, cu_buffer_gets integer, disk_reads integer,"
                       " disk_writes integer, elapsed_time integer, last_output_rows integer, last_cr_buffer_gets integer,"
                       " last_cu_buffer_gets integer, last_disk_reads integer, last_disk_writes integer, last_elapsed_time integer)");
        // Two child cursors: only the newer one shows. Each line has its own figures.
        for (const char* row : {"('A1', 0, 0, 'SELECT STATEMENT', null, null, null)",
                                "('A1', 1, 0, 'SELECT STATEMENT', null, null, null)",
                                "('A1', 1, 1, 'TABLE ACCESS', 'HR', 'EMP', 'FULL')",
                                "('A1', 1, 2, 'INDEX', 'HR', 'EMP_PK', 'UNIQUE SCAN')"})
            db->ExecuteSQL(QString("insert into v$sql_plan values %1").arg(row));
        for (const char* row : {"('A1', 0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9)",
                                "('A1', 1, 0, 14, 70, 1, 2, 0, 3450000, 7, 35, 0, 1, 0, 1000000)",
                                "('A1', 1, 1, 14, 60, 1, 2, 0, null, 7, 30, 0, 1, 0, null)",
                                "('A1', 1, 2, 1, 10, 0, 0, 0, 20000, 1, 5, 0, 0, 0, 10000)"})
            db->ExecuteSQL(QString("insert into v$sql_plan_statistics values %1").arg(row));
        db->ExecuteSQL("create table v$sqlarea (address varchar(16), hash_value integer, optimizer_mode varchar(10),"
                       " executions integer, rows_processed integer, buffer_gets integer, disk_reads integer, sorts integer,"
                       " first_load_time varchar(19), loads integer, application_wait_time integer, concurrency_wait_time integer,"
                       " cluster_wait_time integer, user_io_wait_time integer, plsql_exec_time integer, java_exec_time integer,"
                       " cpu_time integer)");
        db->ExecuteSQL("insert into v$sqlarea values ('A1', 77, 'ALL_ROWS', 3, 42, 10, 4, 1, '2026-12-19/10:00:00', 1,"
                       " 30000, 0, 0, 1200000, 0, 0, 5000000)");
        db->ExecuteSQL("create table v$sqltext_with_newlines (address varchar(16), piece integer, sql_text varchar(64))");
        db->ExecuteSQL("insert into v$sqltext_with_newlines values ('A1', 1, 'from emp')");
        db->ExecuteSQL("insert into v$sqltext_with_newlines values ('A1', 0, 'select *' || char(10))");
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(TopSqlOverOdbc, PlanLinesPairWithTheirOwnFiguresOfTheNewestChild)
{
    for (const bool last : {false, true}) {
        const SqlAreaFetch f = SqlAreaFetch::Run(db, PlanStatSql::Query(last), {{"stid", "A1"}});
        ASSERT_FALSE(f.failed) << f.error.toStdString();
        ucPlanStat stat;
        QString error;
        ASSERT_TRUE(stat.Fill(f, error)) << error.toStdString();
        ucMyGrid3* g = stat.ucMyPlan();
        ASSERT_EQ(g->rows(), 3);
        QStringList lines;
        for (int r = 1; r <= 3; ++r) {
            QStringList cells;
            for (int c = 1; c <= 8; ++c)
                cells << g->TextMatrix(r, c);
            lines << cells.join('|');
        }
        lines.sort();
        if (!last)
            EXPECT_EQ(lines, QStringList({"1|SELECT STATEMENT|14|1|70|2|0|000:00:03.45",
                                          "2|TABLE ACCESS (FULL) HR.EMP|14|1|60|2|0|", // a NULL elapsed time is an empty cell
                                          "3|INDEX (UNIQUE SCAN) HR.EMP_PK|1|0|10|0|0|000:00:00.02"}));
        else
            EXPECT_EQ(lines, QStringList({"1|SELECT STATEMENT|7|0|35|1|0|000:00:01.00",
                                          "2|TABLE ACCESS (FULL) HR.EMP|7|0|30|1|0|",
                                          "3|INDEX (UNIQUE SCAN) HR.EMP_PK|1|0|5|0|0|000:00:00.01"}));
    }
}

TEST_F(TopSqlOverOdbc, TheGeneralPagesFiguresAndText)
{
    const SqlAreaFetch::Binds a1{{SqlFigures::AddressBind(), "A1"}};
    const SqlAreaFetch f = SqlAreaFetch::Run(db, SqlFigures::Query(19), a1, 1);
    ASSERT_FALSE(f.failed) << f.error.toStdString();
    ASSERT_EQ(f.rows.size(), 1);
    const SqlFigures::Result r = SqlFigures::Compute(f.rows[0], 19);
    EXPECT_DOUBLE_EQ(r.executionTimeTotal, 3 + 120 + 500);
    QStringList cpu;
    for (const auto& fig : r.figures)
        if (fig.key == "CPU" || fig.key == "Buffer Gets")
            cpu << fig.total + "/" + fig.perExec;
    EXPECT_EQ(cpu, QStringList({"10/3.33", "000:00:05.00/000:00:01.67"}));
    const SqlAreaFetch text = SqlAreaFetch::Run(db, SqlFigures::TextQuery(), a1);
    ASSERT_FALSE(text.failed) << text.error.toStdString();
    QStringList pieces;
    for (const QStringList& row : text.rows)
        pieces << row.value(0);
    EXPECT_EQ(SqlFigures::StatementText(pieces, false), "select *\nfrom emp");
    // Nothing for an address the area does not hold.
    EXPECT_TRUE(SqlAreaFetch::Run(db, SqlFigures::Query(19), {{SqlFigures::AddressBind(), "B2"}}, 1).rows.isEmpty());
}

} // namespace
