// The demo instance's recycle bin, through the database layer: a dropped table keeps its rows
// under a name of the bin, the views list it as the server does, FLASHBACK and PURGE act on
// the version they name.
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

namespace {

void Sql(const OraDatabasePtr& db, const QString& sql)
{
    db->ExecuteSQL(sql);
}

QString Bin(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

TEST(EmbeddedRecycleBin, ATableDroppedTwiceKeepsBothVersionsAndTheOlderComesBackByItsName)
{
    auto demo = Logon();
    const QString make = "CREATE TABLE bin_t (id NUMBER CONSTRAINT bin_t_pk PRIMARY KEY, v VARCHAR2(10))";
    Sql(demo, make);
    Sql(demo, "CREATE INDEX bin_t_v ON bin_t (v)");
    Sql(demo, "CREATE TRIGGER bin_t_trg BEFORE INSERT ON bin_t FOR EACH ROW BEGIN NULL; END;");
    Sql(demo, "INSERT INTO bin_t VALUES (1, 'first')");
    Sql(demo, "COMMIT");
    Sql(demo, "DROP TABLE bin_t");
    // Every name is free at once: the table, its key, its index and its trigger are made again.
    Sql(demo, make);
    Sql(demo, "CREATE INDEX bin_t_v ON bin_t (v)");
    Sql(demo, "CREATE TRIGGER bin_t_trg BEFORE INSERT ON bin_t FOR EACH ROW BEGIN NULL; END;");
    Sql(demo, "INSERT INTO bin_t VALUES (2, 'second')");
    Sql(demo, "COMMIT");
    Sql(demo, "DROP TABLE bin_t");

    // The window's own query: each row with the name of its base object.
    const QString listing = "select r.ORIGINAL_NAME, r.TYPE, r.CAN_UNDROP, r.CAN_PURGE, o.ORIGINAL_NAME from USER_RECYCLEBIN r,"
                            " USER_RECYCLEBIN o where o.PURGE_OBJECT = r.BASE_OBJECT and r.ORIGINAL_NAME like '%BIN_T%'"
                            " order by r.DROPSCN, r.TYPE, r.ORIGINAL_NAME";
    const QStringList version = {"BIN_T_PK|INDEX|NO|YES|BIN_T", "BIN_T_V|INDEX|NO|YES|BIN_T", "BIN_T|TABLE|YES|YES|BIN_T",
                                 "BIN_T_TRG|TRIGGER|NO|NO|BIN_T"};
    EXPECT_EQ(Rows(demo, listing), version + version);
    const QStringList tables = Rows(demo, "SELECT OBJECT_NAME FROM RECYCLEBIN WHERE TYPE = 'TABLE' ORDER BY DROPSCN");
    ASSERT_EQ(tables.size(), 2);
    const QString older = tables[0], newer = tables[1];
    for (const QString& name : Rows(demo, "SELECT OBJECT_NAME FROM USER_RECYCLEBIN")) {
        EXPECT_EQ(name.size(), 30) << name.toStdString();
        EXPECT_TRUE(name.startsWith("BIN$") && name.endsWith("==$0")) << name.toStdString();
    }
    EXPECT_EQ(Rows(demo, "SELECT count(DISTINCT OBJECT_NAME) FROM USER_RECYCLEBIN"), QStringList{"8"});
    // Gone from the owner's tables, still an object of the owner, readable by its name in the bin.
    EXPECT_EQ(Rows(demo, "SELECT count(*) FROM user_tables WHERE table_name = 'BIN_T' OR table_name LIKE 'BIN$%'"), QStringList{"0"});
    EXPECT_EQ(Rows(demo, "SELECT object_type FROM user_objects WHERE object_name = '" + older + "'"), QStringList{"TABLE"});
    EXPECT_EQ(Rows(demo, "SELECT v FROM " + Bin(older)), QStringList{"first"});
    EXPECT_EQ(Rows(demo, "SELECT v FROM " + Bin(newer)), QStringList{"second"});

    for (const QString& sql : {"INSERT INTO " + Bin(older) + " VALUES (3, 'x')", "UPDATE " + Bin(older) + " SET v = 'y'",
                               "DELETE FROM " + Bin(older), "ALTER TABLE " + Bin(older) + " ADD (z NUMBER)",
                               "DROP TABLE " + Bin(older), "TRUNCATE TABLE " + Bin(older)}) {
        QString text;
        EXPECT_EQ(ErrorCode([&] { Sql(demo, sql); }, &text), 38301) << sql.toStdString();
        EXPECT_EQ(text, "ORA-38301: can not perform DDL/DML over objects in Recycle Bin") << sql.toStdString();
    }

    // The name is taken again: the latest version cannot come back under it.
    Sql(demo, "CREATE TABLE bin_t (id NUMBER)");
    QString text;
    EXPECT_EQ(ErrorCode([&] { Sql(demo, "FLASHBACK TABLE bin_t TO BEFORE DROP"); }, &text), 38312);
    EXPECT_EQ(text, "ORA-38312: original name is used by an existing object");
    const std::pair<const char*, int> missing[] = {
        {"FLASHBACK TABLE bin_none TO BEFORE DROP", 38305}, {"PURGE TABLE bin_none", 38307}, {"PURGE INDEX bin_none", 38307}};
    for (const auto& [sql, code] : missing) {
        EXPECT_EQ(ErrorCode([&] { Sql(demo, sql); }, &text), code) << sql;
        EXPECT_EQ(text, QStringLiteral("ORA-%1: object not in RECYCLE BIN").arg(code)) << sql;
    }

    // The older version by its name in the bin, as the recycle bin window writes it.
    Sql(demo, " FLASHBACK TABLE " + Bin(older) + " TO BEFORE DROP RENAME TO bin_t_old ");
    EXPECT_EQ(Rows(demo, "SELECT id || v FROM bin_t_old"), QStringList{"1first"});
    Sql(demo, "INSERT INTO bin_t_old VALUES (5, 'again')");
    EXPECT_EQ(ErrorCode([&] { Sql(demo, "INSERT INTO bin_t_old VALUES (5, 'twice')"); }), 1);
    Sql(demo, "COMMIT");
    // Its indexes and key keep their names from the bin, as on the server.
    EXPECT_EQ(Rows(demo, "SELECT count(*) FROM user_indexes WHERE table_name = 'BIN_T_OLD' AND index_name LIKE 'BIN$%'"),
              QStringList{"2"});
    EXPECT_EQ(Rows(demo, "SELECT count(*) FROM user_constraints WHERE table_name = 'BIN_T_OLD' AND constraint_type = 'P'"
                         " AND constraint_name LIKE 'BIN$%'"),
              QStringList{"1"});
    EXPECT_EQ(Rows(demo, listing), version);

    // PURGE of an original name takes its oldest version; the bin is then empty.
    Sql(demo, "PURGE TABLE bin_t");
    EXPECT_EQ(Rows(demo, "SELECT count(*) FROM user_recyclebin"), QStringList{"0"});
    EXPECT_EQ(Rows(demo, "SELECT count(*) FROM user_objects WHERE object_name = '" + newer + "'"), QStringList{"0"});
    EXPECT_EQ(ErrorCode([&] { Rows(demo, "SELECT * FROM " + Bin(newer)); }), 942);
}

TEST(EmbeddedRecycleBin, TheDbaBinShowsOwnersAndSegmentsAndOnlyADbaEmptiesIt)
{
    auto demo = Logon();
    auto sys = Logon("system/manager");
    Sql(demo, "CREATE TABLE bin_seg (id NUMBER, pad VARCHAR2(200))");
    Sql(demo, "INSERT INTO bin_seg SELECT level, rpad('x', 200, 'x') FROM dual CONNECT BY level <= 200");
    Sql(demo, "COMMIT");
    Sql(demo, "DROP TABLE bin_seg");
    // SPACE counts blocks of db_block_size bytes.
    const QStringList row = Rows(sys, "SELECT r.OWNER, r.ORIGINAL_NAME, r.TYPE, r.TS_NAME, s.TABLESPACE_NAME, r.SPACE - s.BLOCKS,"
                                      " r.SPACE * (SELECT VALUE FROM V$PARAMETER WHERE NAME = 'db_block_size') - s.BYTES"
                                      " FROM DBA_RECYCLEBIN r, DBA_SEGMENTS s WHERE s.OWNER (+) = r.OWNER"
                                      " AND s.SEGMENT_NAME (+) = r.OBJECT_NAME AND r.ORIGINAL_NAME = 'BIN_SEG'");
    EXPECT_EQ(row, QStringList{"DEMO|BIN_SEG|TABLE|USERS|USERS|0|0"});
    EXPECT_GT(Rows(sys, "SELECT SPACE FROM DBA_RECYCLEBIN WHERE ORIGINAL_NAME = 'BIN_SEG'").value(0).toInt(), 1);
    // The DBA's statements name the owner; a user's own bin is the user's alone.
    const QString name = Rows(sys, "SELECT OBJECT_NAME FROM DBA_RECYCLEBIN WHERE ORIGINAL_NAME = 'BIN_SEG'").value(0);
    EXPECT_EQ(Rows(sys, "SELECT count(*) FROM DEMO." + Bin(name)), QStringList{"200"});
    EXPECT_EQ(Rows(sys, "SELECT count(*) FROM USER_RECYCLEBIN"), QStringList{"0"});
    EXPECT_EQ(ErrorCode([&] { Sql(demo, "PURGE DBA_RECYCLEBIN"); }), 1031);
    EXPECT_EQ(ErrorCode([&] { Sql(demo, "PURGE TRIGGER " + Bin(name)); }), 38302);
    // As the DBA tab writes it: the owner, then the name in the bin.
    Sql(demo, "CREATE TABLE bin_other (id NUMBER)");
    Sql(demo, "DROP TABLE bin_other");
    Sql(sys, "PURGE TABLE DEMO." + Bin(name));
    EXPECT_EQ(Rows(sys, "SELECT ORIGINAL_NAME FROM DBA_RECYCLEBIN"), QStringList{"BIN_OTHER"});
    Sql(sys, "PURGE DBA_RECYCLEBIN");
    EXPECT_EQ(Rows(sys, "SELECT count(*) FROM DBA_RECYCLEBIN"), QStringList{"0"});
    EXPECT_EQ(Rows(sys, "SELECT count(*) FROM DBA_SEGMENTS WHERE SEGMENT_NAME = '" + name + "'"), QStringList{"0"});
}

TEST(EmbeddedRecycleBin, WithTheBinOffADropPurgesAndPurgeIndexLeavesItsTable)
{
    auto demo = Logon();
    Sql(demo, "CREATE TABLE bin_ix (id NUMBER, v VARCHAR2(10))");
    Sql(demo, "CREATE INDEX bin_ix_v ON bin_ix (v)");
    Sql(demo, "DROP TABLE bin_ix");
    Sql(demo, "PURGE INDEX bin_ix_v");
    EXPECT_EQ(Rows(demo, "SELECT TYPE FROM USER_RECYCLEBIN WHERE ORIGINAL_NAME LIKE 'BIN_IX%'"), QStringList{"TABLE"});
    Sql(demo, "FLASHBACK TABLE bin_ix TO BEFORE DROP");
    EXPECT_EQ(Rows(demo, "SELECT count(*) FROM user_indexes WHERE table_name = 'BIN_IX'"), QStringList{"0"});

    // The session's own setting: its DROP drops at once; a new session still keeps a bin.
    Sql(demo, "ALTER SESSION SET recyclebin = OFF");
    EXPECT_EQ(Rows(demo, "SELECT VALUE || ' ' || ISMODIFIED FROM V$PARAMETER WHERE NAME = 'recyclebin'"), QStringList{"OFF MODIFIED"});
    Sql(demo, "DROP TABLE bin_ix");
    EXPECT_EQ(Rows(demo, "SELECT count(*) FROM USER_RECYCLEBIN"), QStringList{"0"});
    auto other = Logon();
    EXPECT_EQ(Rows(other, "SELECT VALUE FROM V$PARAMETER WHERE NAME = 'recyclebin'"), QStringList{"on"});
    Sql(other, "PURGE RECYCLEBIN");
}
