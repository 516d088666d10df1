// The temporary files a statement's sort spills to, as the demo's file layer sees them: held
// for the session and statement that opened them while they are open, gone once closed.
#include "ora/embedded/EmbeddedIoCounters.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

TEST(EmbeddedSortUsage, ASpilledSortHoldsItsFilesForItsSessionUntilTheyClose)
{
    EmbeddedIoCounters::Install();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Temporary data on files and a tiny cache, so that the sort has to spill.
    for (const char* sql : {"PRAGMA temp_store = FILE", "PRAGMA cache_size = 8", "CREATE TABLE t (x BLOB)",
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
                            " INSERT INTO t SELECT randomblob(300) FROM n"})
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    const auto mine = [] {
        int n = 0;
        for (const EmbeddedIoCounters::TempFile& f : EmbeddedIoCounters::OpenTempFiles())
            if (f.sid == 4711) {
                EXPECT_EQ(f.sql.toStdString(), "SELECT x FROM t ORDER BY x");
                EXPECT_GT(f.bytes, 0);
                ++n;
            }
        return n;
    };
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT x FROM t ORDER BY x", -1, &st, nullptr), SQLITE_OK);
    {
        EmbeddedIoCounters::ThreadOwner owner(4711, QStringLiteral("SELECT x FROM t ORDER BY x"));
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    }
    EXPECT_GT(mine(), 0) << "the open cursor holds its sort's files";
    sqlite3_finalize(st);
    EXPECT_EQ(mine(), 0);
    // Outside a session's statement a temporary file belongs to no one.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT x FROM t ORDER BY x DESC", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(mine(), 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
}
