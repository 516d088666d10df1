// The translator's list of temporary tables: read again when the catalogue changes, from
// another connection's commit or from this process's own DDL of one.
#include "ora/embedded/EmbeddedTempTableList.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sqlite3.h>

namespace {
sqlite3* Open(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    return db;
}

void Exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}
} // namespace

TEST(EmbeddedTempTableList, ReadsTheCatalogueAgainOnceItChanges)
{
    QTemporaryDir dir;
    const QString catalogue = dir.filePath(QStringLiteral("cat.db"));
    sqlite3* own = Open(dir.filePath(QStringLiteral("main.db")));
    sqlite3* other = Open(catalogue);
    Exec(other, "CREATE TABLE temporary_tables (owner TEXT, name TEXT, duration TEXT)");
    Exec(own, ("ATTACH '" + catalogue.toUtf8() + "' AS tvkcat").constData());
    {
        EmbeddedTempTableList list(own);
        EXPECT_FALSE(list.Has(QStringLiteral("DEMO"), QStringLiteral("T")));

        // Another connection's commit, with no word to this process; the session reads the
        // catalogue's version before each statement.
        Exec(other, "INSERT INTO temporary_tables VALUES ('DEMO', 'T', 'SYS$SESSION')");
        Exec(own, "PRAGMA tvkcat.data_version");
        EXPECT_TRUE(list.Has(QStringLiteral("DEMO"), QStringLiteral("T")));
        EXPECT_TRUE(list.Has(QStringLiteral("DEMO"), QStringLiteral("t"))) << "names compare without ASCII case";
        EXPECT_FALSE(list.Has(QStringLiteral("demo"), QStringLiteral("T"))) << "owners compare exactly";

        // This connection's own change does not move the catalogue's version: the DDL says so.
        Exec(own, "DELETE FROM tvkcat.temporary_tables");
        EmbeddedTempTableList::Changed();
        EXPECT_FALSE(list.Has(QStringLiteral("DEMO"), QStringLiteral("T")));
    }
    {
        // No catalogue: no table of it is temporary.
        sqlite3* bare = Open(QStringLiteral(":memory:"));
        EmbeddedTempTableList list(bare);
        EXPECT_FALSE(list.Has(QStringLiteral("DEMO"), QStringLiteral("T")));
        EXPECT_FALSE(list.Has(QStringLiteral("DEMO"), QStringLiteral("T")));
        sqlite3_close(bare);
    }
    EXPECT_EQ(sqlite3_close(own), SQLITE_OK);
    sqlite3_close(other);
}
