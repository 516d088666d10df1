#include "reports/ReportQueries.h"

#include "ora/core/OraBindScanner.h"
#include "reports/ReportCatalogue.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

QSet<QString> Upper(const QStringList& names)
{
    QSet<QString> out;
    for (const QString& n : names)
        out.insert(n.toUpper());
    return out;
}

} // namespace

// Every placeholder of a report's statements is one of its parameter fields and every field
// is used: a bind missing either way fails on a real server.
TEST(ReportTable, PlaceholdersAreTheReportsBindNames)
{
    for (const ReportCatalogue::Report& r : ReportCatalogue::Reports()) {
        SCOPED_TRACE(r.code.toStdString());
        const auto sections = ReportQueries::Sections(r.code, 19);
        ASSERT_FALSE(sections.isEmpty());
        QStringList binds;
        for (const auto& f : ReportCatalogue::Fields(r.code, "scott"))
            binds << f.bindName;
        QStringList used;
        for (const auto& s : sections) {
            used << OraBindScanner::Names(s.sql);
            EXPECT_EQ(s.gid == 0, s.form == ReportQueries::Table || s.form == ReportQueries::Record);
        }
        EXPECT_EQ(Upper(used), Upper(binds));
    }
    EXPECT_TRUE(ReportQueries::Sections("hit_ratio", 19).isEmpty());
}

TEST(ReportTable, FormsTitlesAndMasterColumns)
{
    struct Case { const char* code; QVector<ReportQueries::Form> forms; QStringList titles; QVector<int> gids; };
    using F = ReportQueries::Form;
    const Case cases[] = {
        {"DBINFO", {F::Record, F::Record, F::Table, F::Table, F::Table, F::Table, F::Table, F::Table},
         {"DATABASE INFORMATION", "INSTANCE INFORMATION", "VERSION", "SGA SIZE", "CONTROL FILES", "DATAFILES",
          "TEMPFILES", "LOGFILES"}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"INIT_PARAMETER", {F::Table}, {"INITIALIZATION PARAMETERS"}, {0}},
        {"HIT_RATIO", {F::Record, F::Table, F::Table},
         {"BUFFER CACHE HITRATIO", "DICTIONARY CACHE HITRATIO", "LIBRARY CACHE HITRATIO"}, {0, 0, 0}},
        {"ROLLBACK_CONT", {F::Table, F::Table}, {"ROLLBACK SEGMENT WAIT", "ROLLBACK SEGMENT STATISTIC"}, {0, 0}},
        {"TB_SPACE", {F::MasterDetail}, {""}, {5}},
        {"USER_INDEX", {F::MasterDetail}, {""}, {9}},
        {"SESSION_WAIT", {F::MasterDetail}, {""}, {11}},
        {"VIEW", {F::Source}, {""}, {6}},
        {"TYPE_BODY", {F::Source}, {""}, {5}},
        {"TOP_SQL_BUFFER", {F::Source}, {""}, {8}},
        {"TOP_SQL_EXECUTION", {F::Source}, {""}, {11}},
        {"TOP_SQL_ROW", {F::Source}, {""}, {6}},
        {"SEQUENCE", {F::Table}, {""}, {0}},
        {"FREE_EXTENTS", {F::Table}, {""}, {0}},
        {"PRIV_TO_ROLE", {F::MasterDetail}, {""}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        QVector<ReportQueries::Form> forms;
        QStringList titles;
        QVector<int> gids;
        for (const auto& s : ReportQueries::Sections(c.code, 19)) {
            forms << s.form;
            titles << s.title;
            gids << s.gid;
        }
        EXPECT_EQ(forms, c.forms);
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(gids, c.gids);
    }
    // The temp files section is the data files section on the other view.
    const auto db = ReportQueries::Sections("DBINFO", 19);
    EXPECT_EQ(QString(db[5].sql).replace("v$datafile d", "v$tempfile d"), db[6].sql);
    EXPECT_TRUE(db[6].sql.contains("FROM v$tempfile d ORDER BY 1"));
}

TEST(ReportTable, ColumnViewByMajorVersion)
{
    for (const char* code : {"USER_TABLE", "USER_VIEW"}) {
        SCOPED_TRACE(code);
        for (int major : {8, 9, 10, 19, 0}) {
            const QString sql = ReportQueries::Sections(code, major).first().sql;
            const bool eight = major == 8;
            EXPECT_EQ(sql.contains("FROM all_tab_columns t,"), eight) << major;
            EXPECT_EQ(sql.contains("FROM all_tab_cols t,"), !eight) << major;
        }
    }
    EXPECT_TRUE(ReportQueries::Sections("USER_TABLE", 19).first().sql.contains("o.object_type='TABLE'"));
    EXPECT_TRUE(ReportQueries::Sections("USER_VIEW", 19).first().sql.contains("o.object_type='VIEW'"));
}

TEST(ReportTable, StoredCodeTypesComeFromTheCodes)
{
    const char* codes[][2] = {{"PROCEDURE", "PROCEDURE"}, {"FUNCTION", "FUNCTION"},   {"PACKAGE", "PACKAGE"},
                              {"PACKAGE_BODY", "PACKAGE BODY"}, {"TRIGGER", "TRIGGER"}, {"TYPE", "TYPE"},
                              {"TYPE_BODY", "TYPE BODY"}, {"JAVA_SOURCE", "JAVA SOURCE"}};
    for (const auto& c : codes) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(ReportQueries::Sections(c[0], 19).first().sql,
                  QString("select  o.OWNER, o.OBJECT_NAME,  o.CREATED, o.LAST_DDL_TIME, o.STATUS, s.LINE, s.TEXT "
                          "from all_objects o, all_source s where o.object_type='%1' and o.owner = s.owner and"
                          " o.object_name = s.name and o.object_type=s.type and o.owner like :owner and"
                          " o.object_name like :name order by 1,2,3,4,5,6")
                      .arg(c[1]));
    }
}

// The library cache hit ratio is 100 less the reload rate; free-extent counts join a
// segment's own extents only; the available size sums every free extent of a file.
TEST(ReportTable, MendedStatements)
{
    EXPECT_EQ(ReportQueries::Sections("HIT_RATIO", 19)[2].sql,
              "select namespace, pins, reloads, 100 - decode(pins, 0, 0, round(reloads/pins * 100, 4)) \"HITRATIO\""
              " from v$librarycache");
    EXPECT_EQ(ReportQueries::Sections("FREE_EXTENTS", 19)[0].sql,
              "select s.owner, s.segment_name \"SEGMENT NAME\", s.segment_type \"TYPE\", s.min_extents \"MIN EXTENTS\","
              " s.max_extents \"MAX EXTENTS\", s.max_extents - count(e.segment_name) \"AVAILABLE EXTENTS\""
              " from sys.dba_segments s, sys.dba_extents e where s.owner = e.owner and s.segment_name = e.segment_name"
              " and s.segment_type = e.segment_type and nvl(s.partition_name, ' ') = nvl(e.partition_name, ' ')"
              " and s.owner <> 'SYS' group by s.owner, s.segment_name, s.segment_type, s.min_extents, s.max_extents"
              " having s.max_extents - count(e.segment_name) <= :free order by \"AVAILABLE EXTENTS\"");
    const QString tb = ReportQueries::Sections("TB_SPACE", 19)[0].sql;
    EXPECT_TRUE(tb.contains("(SELECT sum(bytes) free_bytes, file_id FROM dba_free_space GROUP BY file_id) f"));
    EXPECT_FALSE(tb.contains("max(bytes)"));
}
