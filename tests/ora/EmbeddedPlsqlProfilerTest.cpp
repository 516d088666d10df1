// DBMS_PROFILER on the demo instance: a run started and stopped from SQL as the procedure
// window does it, and from PL/SQL with its run number, counts each line of the units that ran
// as often as it ran and times it in nanoseconds into the user's PLSQL_PROFILER_* tables.
#include "ora/OraDatabase.h"
#include "ora/OraParameter.h"
#include "ora/OraParameters.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

namespace {
const char* const kLoop = "create or replace procedure prof_loop (n in number) is\n"
                          "  v number := 0;\n"
                          "begin\n"
                          "  for i in 1 .. n loop\n"
                          "    v := v + i;\n"
                          "    if mod(i, 3) = 0 then\n"
                          "      v := v - 1;\n"
                          "    end if;\n"
                          "  end loop;\n"
                          "  dbms_output.put_line(v);\n"
                          "end;";

// "line:count" of each line of the unit the run counted, in line order.
QStringList Counts(const OraDatabasePtr& db, const QString& run, const QString& unit)
{
    return Rows(db, QStringLiteral("select d.line# || ':' || d.total_occur from plsql_profiler_data d, plsql_profiler_units u"
                                   " where u.runid = %1 and u.unit_name = '%2' and d.runid = u.runid"
                                   " and d.unit_number = u.unit_number order by d.line#")
                        .arg(run, unit));
}

QString LastRun(const OraDatabasePtr& db)
{
    return Rows(db, QStringLiteral("select max(runid) from plsql_profiler_runs")).value(0);
}
} // namespace

TEST(EmbeddedPlsqlProfiler, ARunCountsEachLineAsOftenAsTheLoopRanIt)
{
    auto db = Logon();
    db->ExecuteSQL(QLatin1String(kLoop));
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT dbms_profiler.start_profiler FROM dual")), QStringList{QStringLiteral("0")});
    db->ExecuteSQL(QStringLiteral("begin prof_loop(10); prof_loop(2); end;"));
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT dbms_profiler.stop_profiler FROM  dual")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT dbms_profiler.flush_data FROM  dual")), QStringList{QStringLiteral("0")});
    const QString run = LastRun(db);
    ASSERT_FALSE(run.isEmpty());
    // Two calls: the initial value twice, the loop's header before each of its 12 iterations
    // and once more as each loop ends, its body 12 times, its IF's THEN for i = 3, 6, 9.
    EXPECT_EQ(Counts(db, run, QStringLiteral("PROF_LOOP")),
              (QStringList{QStringLiteral("2:2"), QStringLiteral("4:14"), QStringLiteral("5:12"), QStringLiteral("6:12"), QStringLiteral("7:3"),
                           QStringLiteral("10:2")}));
    EXPECT_EQ(Rows(db, QStringLiteral("select unit_number || '|' || unit_type || '|' || unit_owner || '|' || unit_name"
                                      " || '|' || nvl2(unit_timestamp, 'dated', 'undated') from plsql_profiler_units"
                                      " where runid = %1 order by unit_number").arg(run)),
              (QStringList{QStringLiteral("1|ANONYMOUS BLOCK|<anonymous>|<anonymous>|undated"),
                           QStringLiteral("2|PROCEDURE|DEMO|PROF_LOOP|dated")}));
    // Nanoseconds: each line took time, its fastest run no longer than its slowest, nor than all of them.
    EXPECT_EQ(Rows(db, QStringLiteral("select count(*) from plsql_profiler_data where runid = %1"
                                      " and not (min_time > 0 and min_time <= max_time and max_time <= total_time)").arg(run)),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(Rows(db, QStringLiteral("select run_owner || '|' || nvl2(run_date, 'dated', '-') || '|' || sign(run_total_time)"
                                      " from plsql_profiler_runs where runid = %1").arg(run)),
              QStringList{QStringLiteral("DEMO|dated|1")});
    db->ExecuteSQL(QStringLiteral("drop procedure prof_loop"));
}

// Coverage reads the lines that never ran from the data too: each executable line of a unit
// that ran has a row, with no occurrences when it did not run; a declaration without a value
// and the lines between statements have none.
TEST(EmbeddedPlsqlProfiler, AUnitsLinesThatDidNotRunHaveARowWithNoOccurrences)
{
    auto db = Logon();
    db->ExecuteSQL(QLatin1String(kLoop));
    db->ExecuteSQL("create or replace package prof_pkg is procedure used; procedure unused; end;");
    db->ExecuteSQL("create or replace package body prof_pkg is\n"
                   "  procedure used is\n"
                   "    w number;\n"
                   "  begin\n"
                   "    prof_loop(2);\n"
                   "  end;\n"
                   "  procedure unused is\n"
                   "  begin\n"
                   "    prof_loop(9);\n"
                   "  end;\n"
                   "end;");
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT dbms_profiler.start_profiler FROM dual")), QStringList{QStringLiteral("0")});
    db->ExecuteSQL(QStringLiteral("begin prof_pkg.used; end;"));
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT dbms_profiler.stop_profiler FROM dual")), QStringList{QStringLiteral("0")});
    const QString run = LastRun(db);
    // i = 1, 2: the IF's THEN never.
    EXPECT_EQ(Counts(db, run, QStringLiteral("PROF_LOOP")),
              (QStringList{QStringLiteral("2:1"), QStringLiteral("4:3"), QStringLiteral("5:2"), QStringLiteral("6:2"),
                           QStringLiteral("7:0"), QStringLiteral("10:1")}));
    EXPECT_EQ(Counts(db, run, QStringLiteral("PROF_PKG")), (QStringList{QStringLiteral("5:1"), QStringLiteral("9:0")}));
    db->ExecuteSQL(QStringLiteral("drop package prof_pkg"));
    db->ExecuteSQL(QStringLiteral("drop procedure prof_loop"));
}

TEST(EmbeddedPlsqlProfiler, ThePlsqlFormsGiveTheRunNumberAndLeavePausedLinesOut)
{
    auto db = Logon();
    db->ExecuteSQL(QLatin1String(kLoop));
    OraParameters& p = db->Parameters();
    p.Add(QStringLiteral("run"), OraValue(), OraParamDir::Output, OraType::Number);
    p.Add(QStringLiteral("status"), OraValue(), OraParamDir::Output, OraType::Number);
    db->ExecuteSQL(QStringLiteral("begin dbms_profiler.start_profiler('nightly', 'second comment', :run); end;"));
    const QString run = p[QStringLiteral("run")].Value().ToInvariantString();
    ASSERT_FALSE(run.isEmpty());
    db->ExecuteSQL(QStringLiteral("begin prof_loop(3); dbms_profiler.pause_profiler; prof_loop(5);"
                                  " dbms_profiler.resume_profiler; prof_loop(1); :status := dbms_profiler.flush_data;"
                                  " prof_loop(1); dbms_profiler.stop_profiler; end;"));
    EXPECT_EQ(p[QStringLiteral("status")].Value().ToInvariantString(), QStringLiteral("0"));
    // 3 + 1 + 1 iterations counted, over two flushes; the 5 while paused not at all.
    EXPECT_EQ(Counts(db, run, QStringLiteral("PROF_LOOP")),
              (QStringList{QStringLiteral("2:3"), QStringLiteral("4:8"), QStringLiteral("5:5"), QStringLiteral("6:5"), QStringLiteral("7:1"),
                           QStringLiteral("10:3")}));
    EXPECT_EQ(Rows(db, QStringLiteral("select run_comment || '|' || run_comment1 from plsql_profiler_runs where runid = %1").arg(run)),
              QStringList{QStringLiteral("nightly|second comment")});
    // A later run has a number of its own.
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT dbms_profiler.start_profiler FROM dual")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT dbms_profiler.stop_profiler FROM dual")), QStringList{QStringLiteral("0")});
    EXPECT_GT(LastRun(db).toLongLong(), run.toLongLong());
    p.Remove(QStringLiteral("run"));
    p.Remove(QStringLiteral("status"));
    db->ExecuteSQL(QStringLiteral("drop procedure prof_loop"));
}

// A WHILE header counts each test of its condition; an ELSIF and each WHEN count when they
// are tested, as lines of their own, not when an earlier branch was taken.
TEST(EmbeddedPlsqlProfiler, ConditionsCountEachTimeTheyAreTested)
{
    auto db = Logon();
    db->ExecuteSQL("create or replace procedure prof_branch (n in number) is\n" // 1
                   "  i number := 0;\n"                                        // 2
                   "begin\n"                                                   // 3
                   "  while i < n loop\n"                                      // 4
                   "    i := i + 1;\n"                                         // 5
                   "  end loop;\n"                                             // 6
                   "  if n < 0 then\n"                                         // 7
                   "    i := 0;\n"                                             // 8
                   "  elsif n = 2 then\n"                                      // 9
                   "    i := 2;\n"                                             // 10
                   "  end if;\n"                                               // 11
                   "  case\n"                                                  // 12
                   "    when n = 1 then\n"                                     // 13
                   "      i := 1;\n"                                           // 14
                   "    when n = 2 then\n"                                     // 15
                   "      i := 3;\n"                                           // 16
                   "    else\n"                                                // 17
                   "      null;\n"                                             // 18
                   "  end case;\n"                                             // 19
                   "end;");
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT dbms_profiler.start_profiler FROM dual")), QStringList{QStringLiteral("0")});
    db->ExecuteSQL(QStringLiteral("begin prof_branch(2); prof_branch(-1); end;"));
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT dbms_profiler.stop_profiler FROM dual")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Counts(db, LastRun(db), QStringLiteral("PROF_BRANCH")).join(' '),
              "2:2 4:4 5:2 7:2 8:1 9:1 10:1 12:2 13:2 14:0 15:2 16:1 18:1");
    db->ExecuteSQL(QStringLiteral("drop procedure prof_branch"));
}
