// Partitioned tables and indexes of the demo instance: the seeded ones as the dictionary shows
// them, rows by partition, the partition statements read back, and the server's errors.
#include "ora/OraDatabase.h"
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

namespace {
QStringList Ids(const OraDatabasePtr& db, const QString& table, const QString& piece)
{
    return QStringList{Rows(db, QStringLiteral("SELECT listagg(%1, ',') WITHIN GROUP (ORDER BY %1) FROM %2")
                                    .arg(table == QLatin1String("SALES") ? "SALE_ID" : table == QLatin1String("LOGIN_EVENTS") ? "EVENT_ID" : "ORDER_ID",
                                         table + u' ' + piece))
                           .value(0)};
}

qint64 Bytes(const OraDatabasePtr& system, const QString& segment, const QString& partition)
{
    return Rows(system, QStringLiteral("SELECT BYTES FROM DBA_SEGMENTS WHERE OWNER = 'DEMO' AND SEGMENT_NAME = '%1' AND PARTITION_NAME = '%2'")
                            .arg(segment, partition))
        .value(0)
        .toLongLong();
}
} // namespace

TEST(EmbeddedPartitions, SeededTablesAndIndexesAsTheDictionaryShowsThem)
{
    auto db = Logon();
    EXPECT_EQ(Rows(db, "SELECT TABLE_NAME, PARTITIONING_TYPE, SUBPARTITIONING_TYPE, PARTITION_COUNT, DEF_SUBPARTITION_COUNT,"
                       " PARTITIONING_KEY_COUNT, SUBPARTITIONING_KEY_COUNT FROM USER_PART_TABLES ORDER BY 1"),
              (QStringList{"LOGIN_EVENTS|HASH|NONE|4|0|1|0", "ORDERS_BY_COUNTRY|LIST|NONE|3|0|1|0", "SALES|RANGE|LIST|3|3|1|1"}));
    EXPECT_EQ(Rows(db, "SELECT PARTITION_NAME, PARTITION_POSITION, HIGH_VALUE, SUBPARTITION_COUNT, TABLESPACE_NAME, PCT_FREE, COMPOSITE"
                       " FROM ALL_TAB_PARTITIONS WHERE TABLE_OWNER = 'DEMO' AND TABLE_NAME = 'SALES' ORDER BY PARTITION_POSITION"),
              (QStringList{"SALES_2023|1|TO_DATE('2024-01-01', 'YYYY-MM-DD')|3|USERS|10|YES",
                           "SALES_2024|2|TO_DATE('2025-01-01', 'YYYY-MM-DD')|3|USERS|10|YES",
                           "SALES_2025|3|TO_DATE('2026-01-01', 'YYYY-MM-DD')|3|USERS|5|YES"}));
    // a subpartition takes its partition's attributes
    EXPECT_EQ(Rows(db, "SELECT SUBPARTITION_NAME, PARTITION_POSITION, SUBPARTITION_POSITION, HIGH_VALUE, PCT_FREE FROM ALL_TAB_SUBPARTITIONS"
                       " WHERE TABLE_NAME = 'SALES' AND PARTITION_NAME = 'SALES_2025' ORDER BY SUBPARTITION_POSITION"),
              (QStringList{"SALES_2025_EAST|3|1|'EAST'|5", "SALES_2025_WEST|3|2|'WEST'|5", "SALES_2025_OTHER|3|3|DEFAULT|5"}));
    EXPECT_EQ(Rows(db, "SELECT PARTITION_NAME, HIGH_VALUE FROM USER_TAB_PARTITIONS WHERE TABLE_NAME = 'ORDERS_BY_COUNTRY' ORDER BY PARTITION_POSITION"),
              (QStringList{"ORDERS_EUROPE|'DE', 'FR', 'NL'", "ORDERS_AMERICA|'US', 'CA'", "ORDERS_OTHER|DEFAULT"}));
    EXPECT_EQ(Rows(db, "SELECT NAME, OBJECT_TYPE, COLUMN_NAME, COLUMN_POSITION FROM ALL_PART_KEY_COLUMNS WHERE OWNER = 'DEMO' ORDER BY 1"),
              (QStringList{"LOGIN_EVENTS|TABLE|EVENT_ID|1", "ORDERS_BY_COUNTRY|TABLE|COUNTRY|1", "SALES|TABLE|SALE_DATE|1",
                           "SALES_AMOUNT_IX|INDEX|AMOUNT|1", "SALES_DATE_IX|INDEX|SALE_DATE|1"}));
    EXPECT_EQ(Rows(db, "SELECT NAME, COLUMN_NAME FROM ALL_SUBPART_KEY_COLUMNS WHERE OWNER = 'DEMO' ORDER BY 1"),
              (QStringList{"SALES|REGION", "SALES_DATE_IX|REGION"}));
    EXPECT_EQ(Rows(db, "SELECT INDEX_NAME, TABLE_NAME, LOCALITY, PARTITIONING_TYPE, SUBPARTITIONING_TYPE, PARTITION_COUNT, ALIGNMENT"
                       " FROM ALL_PART_INDEXES ORDER BY 1"),
              (QStringList{"SALES_AMOUNT_IX|SALES|GLOBAL|RANGE|NONE|2|PREFIXED", "SALES_DATE_IX|SALES|LOCAL|RANGE|LIST|3|PREFIXED"}));
    // a local index's partitions are named and bounded as the table's
    EXPECT_EQ(Rows(db, "SELECT INDEX_NAME, PARTITION_NAME, HIGH_VALUE, STATUS, SUBPARTITION_COUNT FROM ALL_IND_PARTITIONS"
                       " ORDER BY INDEX_NAME, PARTITION_POSITION"),
              (QStringList{"SALES_AMOUNT_IX|SALES_AMOUNT_SMALL|1000|USABLE|0", "SALES_AMOUNT_IX|SALES_AMOUNT_LARGE|MAXVALUE|USABLE|0",
                           "SALES_DATE_IX|SALES_2023|TO_DATE('2024-01-01', 'YYYY-MM-DD')|N/A|3",
                           "SALES_DATE_IX|SALES_2024|TO_DATE('2025-01-01', 'YYYY-MM-DD')|N/A|3",
                           "SALES_DATE_IX|SALES_2025|TO_DATE('2026-01-01', 'YYYY-MM-DD')|N/A|3"}));
    EXPECT_EQ(Rows(db, "SELECT count(*), min(STATUS) FROM ALL_IND_SUBPARTITIONS WHERE INDEX_NAME = 'SALES_DATE_IX'"), QStringList{"9|USABLE"});
    EXPECT_EQ(Rows(db, "SELECT TABLE_NAME FROM USER_TABLES WHERE PARTITIONED = 'YES' ORDER BY 1"),
              (QStringList{"LOGIN_EVENTS", "ORDERS_BY_COUNTRY", "SALES"}));
    EXPECT_EQ(Rows(db, "SELECT OBJECT_TYPE, count(*) FROM USER_OBJECTS WHERE OBJECT_NAME = 'SALES' GROUP BY OBJECT_TYPE ORDER BY 1"),
              (QStringList{"TABLE|1", "TABLE PARTITION|3", "TABLE SUBPARTITION|9"}));
    EXPECT_EQ(Rows(db, "SELECT SUBOBJECT_NAME FROM USER_OBJECTS WHERE OBJECT_NAME = 'SALES_AMOUNT_IX' ORDER BY 1"),
              (QStringList{"SALES_AMOUNT_LARGE", "SALES_AMOUNT_SMALL", ""}));

    // every seeded partition holds rows, each where its key maps
    EXPECT_EQ(Ids(db, "SALES", "PARTITION (SALES_2023)"), QStringList{"1,2,3"});
    EXPECT_EQ(Ids(db, "SALES", "PARTITION (SALES_2024)"), QStringList{"4,5,6,7"});
    EXPECT_EQ(Ids(db, "SALES", "SUBPARTITION (SALES_2024_EAST)"), QStringList{"4,5"});
    EXPECT_EQ(Ids(db, "SALES", "SUBPARTITION (SALES_2025_OTHER) s"), QStringList{"10"});
    EXPECT_EQ(Ids(db, "ORDERS_BY_COUNTRY", "PARTITION (ORDERS_OTHER)"), QStringList{"5"});
    EXPECT_EQ(Ids(db, "ORDERS_BY_COUNTRY", "PARTITION (ORDERS_AMERICA)"), QStringList{"3,4"});
    EXPECT_EQ(ErrorCode([&] { Rows(db, "SELECT * FROM SALES PARTITION (NO_SUCH)"); }), 2149);
    EXPECT_EQ(ErrorCode([&] { Rows(db, "SELECT * FROM EMPLOYEES PARTITION (P1)"); }), 14501);
}

TEST(EmbeddedPartitions, EachPartitionIsASegmentMeasuredFromItsOwnRows)
{
    auto system = Logon("system/manager");
    auto db = Logon();
    // the partitioned table and index have no segment of their own
    EXPECT_EQ(Rows(system, "SELECT SEGMENT_TYPE, count(*) FROM DBA_SEGMENTS WHERE OWNER = 'DEMO' AND SEGMENT_NAME IN ('SALES', 'SALES_DATE_IX',"
                           " 'SALES_AMOUNT_IX', 'LOGIN_EVENTS') GROUP BY SEGMENT_TYPE ORDER BY 1"),
              (QStringList{"INDEX PARTITION|2", "INDEX SUBPARTITION|9", "TABLE PARTITION|4", "TABLE SUBPARTITION|9"}));
    EXPECT_EQ(Rows(system, "SELECT count(*) FROM DBA_EXTENTS WHERE OWNER = 'DEMO' AND SEGMENT_NAME = 'SALES' AND SEGMENT_TYPE = 'TABLE SUBPARTITION'"),
              QStringList{"9"});
    const qint64 east = Bytes(system, "SALES", "SALES_2025_EAST"), west = Bytes(system, "SALES", "SALES_2025_WEST");
    EXPECT_GT(east, 0);
    db->ExecuteSQL("INSERT INTO SALES SELECT 100 + LEVEL, TO_DATE('2025-05-01', 'YYYY-MM-DD'), 'EAST', LEVEL FROM DUAL CONNECT BY LEVEL <= 2000");
    // only the partition that took the rows grew
    EXPECT_GT(Bytes(system, "SALES", "SALES_2025_EAST"), east + 8192);
    EXPECT_EQ(Bytes(system, "SALES", "SALES_2025_WEST"), west);
    EXPECT_GT(Bytes(system, "SALES_DATE_IX", "SALES_2025_EAST"), Bytes(system, "SALES_DATE_IX", "SALES_2025_WEST"));
}

TEST(EmbeddedPartitions, RowsGoWhereTheirKeyMaps)
{
    auto db = Logon();
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("INSERT INTO SALES VALUES (11, TO_DATE('2026-01-01', 'YYYY-MM-DD'), 'EAST', 5)"); }), 14400);
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("UPDATE SALES SET SALE_DATE = SALE_DATE + 365 WHERE SALE_ID = 1"); }), 14402);
    // a change within the partition, or of another column, stays
    EXPECT_EQ(db->ExecuteSQL("UPDATE SALES SET SALE_DATE = SALE_DATE + 1, AMOUNT = 1 WHERE SALE_ID = 1"), 1);
    // a change of subpartition moves the row too
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("UPDATE SALES SET REGION = 'WEST' WHERE SALE_ID = 1"); }), 14402);
    db->ExecuteSQL("ALTER TABLE SALES ENABLE ROW MOVEMENT");
    EXPECT_EQ(db->ExecuteSQL("UPDATE SALES SET SALE_DATE = SALE_DATE + 365 WHERE SALE_ID = 1"), 1);
    EXPECT_EQ(Ids(db, "SALES", "PARTITION (SALES_2024)"), QStringList{"1,4,5,6,7"});
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("UPDATE SALES SET SALE_DATE = DATE '2030-01-01' WHERE SALE_ID = 1"); }), 14400);
    db->ExecuteSQL("ALTER TABLE SALES DISABLE ROW MOVEMENT");
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("UPDATE SALES SET SALE_DATE = SALE_DATE - 365 WHERE SALE_ID = 1"); }), 14402);
    // a list key with no partition of its own goes to DEFAULT; a hash key to one of the partitions
    db->ExecuteSQL("INSERT INTO ORDERS_BY_COUNTRY VALUES (6, 'NL', 1)");
    db->ExecuteSQL("INSERT INTO ORDERS_BY_COUNTRY VALUES (7, 'XX', 1)");
    EXPECT_EQ(Ids(db, "ORDERS_BY_COUNTRY", "PARTITION (ORDERS_EUROPE)"), QStringList{"1,2,6"});
    EXPECT_EQ(Ids(db, "ORDERS_BY_COUNTRY", "PARTITION (ORDERS_OTHER)"), QStringList{"5,7"});
    db->ExecuteSQL("CREATE TABLE ONLY_LISTED (K VARCHAR2(2)) PARTITION BY LIST (K) (PARTITION P_A VALUES ('A'), PARTITION P_NULL VALUES (NULL))");
    db->ExecuteSQL("INSERT INTO ONLY_LISTED VALUES (NULL)");
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("INSERT INTO ONLY_LISTED VALUES ('B')"); }), 14400);
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM ONLY_LISTED PARTITION (P_NULL)"), QStringList{"1"});
    // a composite key must map at both levels: a range with no partition, or a region its
    // partition lists no subpartition for, is refused; one that maps at both goes in
    db->ExecuteSQL("CREATE TABLE TWO_LEVELS (D NUMBER, R VARCHAR2(5)) PARTITION BY RANGE (D) SUBPARTITION BY LIST (R)"
                   " (PARTITION P1 VALUES LESS THAN (10) (SUBPARTITION P1_E VALUES ('E')),"
                   " PARTITION P2 VALUES LESS THAN (20) (SUBPARTITION P2_W VALUES ('W'), SUBPARTITION P2_X VALUES (DEFAULT)))");
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("INSERT INTO TWO_LEVELS VALUES (25, 'E')"); }), 14400);
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("INSERT INTO TWO_LEVELS VALUES (5, 'W')"); }), 14400);
    EXPECT_EQ(db->ExecuteSQL("INSERT INTO TWO_LEVELS VALUES (5, 'E')"), 1);
    EXPECT_EQ(db->ExecuteSQL("INSERT INTO TWO_LEVELS VALUES (15, 'E')"), 1);
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM TWO_LEVELS SUBPARTITION (P2_X)"), QStringList{"1"});
    const auto hashed = Rows(db, "SELECT count(*) FROM LOGIN_EVENTS");
    EXPECT_EQ(hashed, QStringList{"8"});
}

TEST(EmbeddedPartitions, PartitionStatementsAsTheDictionaryReadsThemBack)
{
    auto db = Logon();
    const struct {
        const char* statement;
        const char* query;
        QStringList expected;
    } cases[] = {
        {"ALTER TABLE SALES ADD PARTITION SALES_2026 VALUES LESS THAN (TO_DATE('2027-01-01', 'YYYY-MM-DD')) PCTFREE 15"
         " (SUBPARTITION SALES_2026_EAST VALUES ('EAST'))",
         "SELECT PARTITION_NAME, PARTITION_POSITION, PCT_FREE, SUBPARTITION_COUNT FROM USER_TAB_PARTITIONS WHERE TABLE_NAME = 'SALES'"
         " AND PARTITION_POSITION = 4",
         {"SALES_2026|4|15|1"}},
        // the local index follows; rows of the new range are taken now
        {"INSERT INTO SALES VALUES (20, TO_DATE('2026-06-01', 'YYYY-MM-DD'), 'EAST', 10)",
         "SELECT PARTITION_NAME, STATUS FROM USER_IND_PARTITIONS WHERE INDEX_NAME = 'SALES_DATE_IX' AND PARTITION_POSITION = 4",
         {"SALES_2026|N/A"}},
        {"ALTER TABLE SALES SPLIT PARTITION SALES_2025 AT (TO_DATE('2025-07-01', 'YYYY-MM-DD'))"
         " INTO (PARTITION SALES_2025_H1 TABLESPACE USERS, PARTITION SALES_2025) UPDATE GLOBAL INDEXES",
         "SELECT PARTITION_NAME, PARTITION_POSITION, HIGH_VALUE, PCT_FREE FROM USER_TAB_PARTITIONS WHERE TABLE_NAME = 'SALES'"
         " AND PARTITION_POSITION IN (3, 4) ORDER BY 2",
         {"SALES_2025_H1|3|TO_DATE('2025-07-01', 'YYYY-MM-DD')|5", "SALES_2025|4|TO_DATE('2026-01-01', 'YYYY-MM-DD')|5"}},
        // the rows stay where their keys map; the split partition's local index pieces need a rebuild
        {"SELECT 1 FROM DUAL", "SELECT (SELECT listagg(SALE_ID, ',') WITHIN GROUP (ORDER BY SALE_ID) FROM SALES PARTITION (SALES_2025_H1)),"
                               " (SELECT min(STATUS) FROM USER_IND_SUBPARTITIONS WHERE INDEX_NAME = 'SALES_DATE_IX' AND PARTITION_NAME = 'SALES_2025_H1'),"
                               " (SELECT min(STATUS) FROM USER_IND_PARTITIONS WHERE INDEX_NAME = 'SALES_AMOUNT_IX') FROM DUAL",
         {"8|UNUSABLE|USABLE"}},
        {"ALTER TABLE SALES MERGE PARTITIONS SALES_2025_H1, SALES_2025 INTO PARTITION SALES_2025",
         "SELECT PARTITION_NAME, HIGH_VALUE FROM USER_TAB_PARTITIONS WHERE TABLE_NAME = 'SALES' AND PARTITION_POSITION = 3",
         {"SALES_2025|TO_DATE('2026-01-01', 'YYYY-MM-DD')"}},
        // without UPDATE GLOBAL INDEXES the global index goes unusable when rows moved
        {"SELECT 1 FROM DUAL", "SELECT DISTINCT STATUS FROM USER_IND_PARTITIONS WHERE INDEX_NAME = 'SALES_AMOUNT_IX'", {"UNUSABLE"}},
        {"ALTER INDEX SALES_AMOUNT_IX REBUILD PARTITION SALES_AMOUNT_SMALL NOLOGGING",
         "SELECT PARTITION_NAME, STATUS, LOGGING FROM USER_IND_PARTITIONS WHERE INDEX_NAME = 'SALES_AMOUNT_IX' ORDER BY PARTITION_POSITION",
         {"SALES_AMOUNT_SMALL|USABLE|NO", "SALES_AMOUNT_LARGE|UNUSABLE|YES"}},
        {"ALTER INDEX SALES_AMOUNT_IX SPLIT PARTITION SALES_AMOUNT_LARGE AT (3000) INTO (PARTITION SALES_AMOUNT_MID, PARTITION SALES_AMOUNT_LARGE)",
         "SELECT PARTITION_NAME, HIGH_VALUE, PARTITION_POSITION FROM USER_IND_PARTITIONS WHERE INDEX_NAME = 'SALES_AMOUNT_IX' ORDER BY 3",
         {"SALES_AMOUNT_SMALL|1000|1", "SALES_AMOUNT_MID|3000|2", "SALES_AMOUNT_LARGE|MAXVALUE|3"}},
        {"ALTER INDEX SALES_AMOUNT_IX DROP PARTITION SALES_AMOUNT_MID",
         "SELECT PARTITION_NAME, PARTITION_POSITION FROM USER_IND_PARTITIONS WHERE INDEX_NAME = 'SALES_AMOUNT_IX' ORDER BY 2",
         {"SALES_AMOUNT_SMALL|1", "SALES_AMOUNT_LARGE|2"}},
        {"ALTER INDEX SALES_DATE_IX MODIFY PARTITION SALES_2023 UNUSABLE",
         "SELECT DISTINCT STATUS FROM USER_IND_SUBPARTITIONS WHERE INDEX_NAME = 'SALES_DATE_IX' AND PARTITION_NAME = 'SALES_2023'", {"UNUSABLE"}},
        {"ALTER INDEX SALES_DATE_IX REBUILD SUBPARTITION SALES_2023_EAST TABLESPACE USERS",
         "SELECT STATUS FROM USER_IND_SUBPARTITIONS WHERE SUBPARTITION_NAME = 'SALES_2023_EAST'", {"USABLE"}},
        {"ALTER INDEX SALES_DATE_IX RENAME PARTITION SALES_2024 TO SDX_2024",
         "SELECT count(*) FROM USER_IND_PARTITIONS WHERE PARTITION_NAME = 'SDX_2024'", {"1"}},
        {"ALTER INDEX SALES_DATE_IX MODIFY PARTITION SDX_2024 INITRANS 4 STORAGE (BUFFER_POOL KEEP)",
         "SELECT INI_TRANS, BUFFER_POOL FROM USER_IND_PARTITIONS WHERE PARTITION_NAME = 'SDX_2024'", {"4|KEEP"}},
        // the local index's piece keeps its name
        {"ALTER TABLE SALES RENAME PARTITION SALES_2026 TO SALES_NEXT",
         "SELECT PARTITION_NAME FROM USER_TAB_PARTITIONS WHERE TABLE_NAME = 'SALES' AND PARTITION_POSITION = 4", {"SALES_NEXT"}},
        {"ALTER TABLE SALES MODIFY PARTITION SALES_2024 PCTFREE 30 INITRANS 3 NOLOGGING",
         "SELECT PCT_FREE, INI_TRANS, LOGGING FROM USER_TAB_PARTITIONS WHERE PARTITION_NAME = 'SALES_2024'", {"30|3|NO"}},
        {"ALTER TABLE SALES MODIFY PARTITION SALES_NEXT ADD SUBPARTITION SALES_NEXT_WEST VALUES ('WEST')",
         "SELECT SUBPARTITION_NAME, SUBPARTITION_POSITION, (SELECT count(*) FROM USER_IND_SUBPARTITIONS WHERE PARTITION_NAME = 'SALES_2026')"
         " FROM USER_TAB_SUBPARTITIONS WHERE PARTITION_NAME = 'SALES_NEXT' ORDER BY 2",
         {"SALES_2026_EAST|1|2", "SALES_NEXT_WEST|2|2"}},
        {"INSERT INTO SALES VALUES (21, TO_DATE('2026-02-01', 'YYYY-MM-DD'), 'WEST', 10)",
         "SELECT SALE_ID FROM SALES SUBPARTITION (SALES_NEXT_WEST)", {"21"}},
        {"ALTER TABLE SALES TRUNCATE SUBPARTITION SALES_2024_EAST UPDATE GLOBAL INDEXES",
         "SELECT count(*) FROM SALES PARTITION (SALES_2024)", {"2"}},
        {"ALTER TABLE SALES DROP PARTITION SALES_NEXT",
         "SELECT count(*), (SELECT count(*) FROM USER_IND_PARTITIONS WHERE INDEX_NAME = 'SALES_DATE_IX') FROM USER_TAB_PARTITIONS"
         " WHERE TABLE_NAME = 'SALES'",
         {"3|3"}},
        {"ALTER TABLE SALES MOVE SUBPARTITION SALES_2023_WEST TABLESPACE USERS",
         "SELECT STATUS FROM USER_IND_SUBPARTITIONS WHERE SUBPARTITION_NAME = 'SALES_2023_WEST'", {"UNUSABLE"}},
        {"ALTER TABLE ORDERS_BY_COUNTRY MODIFY PARTITION ORDERS_EUROPE ADD VALUES ('BE', 'LU')",
         "SELECT HIGH_VALUE FROM USER_TAB_PARTITIONS WHERE PARTITION_NAME = 'ORDERS_EUROPE'", {"'DE', 'FR', 'NL', 'BE', 'LU'"}},
        {"ALTER TABLE ORDERS_BY_COUNTRY MODIFY PARTITION ORDERS_EUROPE DROP VALUES ('NL', 'LU')",
         "SELECT HIGH_VALUE FROM USER_TAB_PARTITIONS WHERE PARTITION_NAME = 'ORDERS_EUROPE'", {"'DE', 'FR', 'BE'"}},
        {"ALTER TABLE ORDERS_BY_COUNTRY SPLIT PARTITION ORDERS_OTHER VALUES ('JP') INTO (PARTITION ORDERS_ASIA, PARTITION ORDERS_OTHER)",
         "SELECT PARTITION_NAME, HIGH_VALUE, (SELECT count(*) FROM ORDERS_BY_COUNTRY PARTITION (ORDERS_ASIA)) FROM USER_TAB_PARTITIONS"
         " WHERE TABLE_NAME = 'ORDERS_BY_COUNTRY' AND PARTITION_POSITION >= 3 ORDER BY PARTITION_POSITION",
         {"ORDERS_ASIA|'JP'|1", "ORDERS_OTHER|DEFAULT|1"}},
        {"ALTER TABLE ORDERS_BY_COUNTRY MERGE PARTITIONS ORDERS_EUROPE, ORDERS_AMERICA INTO PARTITION ORDERS_WEST",
         "SELECT PARTITION_NAME, HIGH_VALUE, PARTITION_POSITION FROM USER_TAB_PARTITIONS WHERE TABLE_NAME = 'ORDERS_BY_COUNTRY'"
         " ORDER BY PARTITION_POSITION",
         {"ORDERS_WEST|'DE', 'FR', 'BE', 'US', 'CA'|1", "ORDERS_ASIA|'JP'|2", "ORDERS_OTHER|DEFAULT|3"}},
        {"ALTER TABLE SALES ENABLE ROW MOVEMENT",
         "SELECT TABLE_NAME, ROW_MOVEMENT FROM USER_TABLES WHERE TABLE_NAME IN ('SALES', 'ORDERS_BY_COUNTRY') ORDER BY 1",
         {"ORDERS_BY_COUNTRY|DISABLED", "SALES|ENABLED"}},
        {"ALTER TABLE SALES DISABLE ROW MOVEMENT", "SELECT ROW_MOVEMENT FROM USER_TABLES WHERE TABLE_NAME = 'SALES'", {"DISABLED"}},
        // a table that is not partitioned keeps it too, through a rename, and forgets it when dropped
        {"ALTER TABLE EMPLOYEES ENABLE ROW MOVEMENT",
         "SELECT TABLE_NAME, ROW_MOVEMENT FROM USER_TABLES WHERE TABLE_NAME IN ('DEPARTMENTS', 'EMPLOYEES') ORDER BY 1",
         {"DEPARTMENTS|DISABLED", "EMPLOYEES|ENABLED"}},
        {"CREATE TABLE T_RM (A NUMBER) ENABLE ROW MOVEMENT", "SELECT ROW_MOVEMENT FROM USER_TABLES WHERE TABLE_NAME = 'T_RM'", {"ENABLED"}},
        {"RENAME T_RM TO T_RM2", "SELECT ROW_MOVEMENT FROM USER_TABLES WHERE TABLE_NAME = 'T_RM2'", {"ENABLED"}},
        {"DROP TABLE T_RM2", "SELECT count(*) FROM USER_TABLES WHERE TABLE_NAME = 'T_RM2'", {"0"}},
        {"CREATE TABLE T_RM2 (A NUMBER)", "SELECT ROW_MOVEMENT FROM USER_TABLES WHERE TABLE_NAME = 'T_RM2'", {"DISABLED"}},
        {"ALTER TABLE EMPLOYEES DISABLE ROW MOVEMENT", "SELECT ROW_MOVEMENT FROM USER_TABLES WHERE TABLE_NAME = 'EMPLOYEES'", {"DISABLED"}},
        // written with CREATE TABLE, a partitioned table lets an update move its row
        {"CREATE TABLE T_PRM (A NUMBER) PARTITION BY RANGE (A) (PARTITION P1 VALUES LESS THAN (10), PARTITION P2 VALUES LESS THAN (MAXVALUE))"
         " ENABLE ROW MOVEMENT",
         "SELECT ROW_MOVEMENT FROM USER_TABLES WHERE TABLE_NAME = 'T_PRM'", {"ENABLED"}},
        {"INSERT INTO T_PRM VALUES (1)", "SELECT count(*) FROM T_PRM PARTITION (P1)", {"1"}},
        {"UPDATE T_PRM SET A = 20", "SELECT count(*) FROM T_PRM PARTITION (P2)", {"1"}},
        // a hash partition added takes rows of another
        {"ALTER TABLE LOGIN_EVENTS ADD PARTITION LOGIN_EVENTS_5",
         "SELECT count(*), (SELECT count(*) FROM LOGIN_EVENTS) FROM USER_TAB_PARTITIONS WHERE TABLE_NAME = 'LOGIN_EVENTS'", {"5|8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        ASSERT_EQ(ErrorCode([&] { db->ExecuteSQL(c.statement); }), 0);
        EXPECT_EQ(Rows(db, c.query), c.expected);
    }
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM SALES"), QStringList{"8"}); // 10 seeded, two added, two truncated, two dropped
}

// Only the index pieces whose entries moved need a rebuild.
TEST(EmbeddedPartitions, IndexPiecesGoUnusableOnlyWhereEntriesMoved)
{
    auto db = Logon();
    for (const char* setup : {"CREATE TABLE T_G (A NUMBER)", "INSERT INTO T_G VALUES (5)", "INSERT INTO T_G VALUES (50)",
                              "CREATE INDEX T_G_IX ON T_G (A) GLOBAL PARTITION BY RANGE (A) (PARTITION G1 VALUES LESS THAN (10),"
                              " PARTITION G2 VALUES LESS THAN (20), PARTITION G3 VALUES LESS THAN (30), PARTITION G4 VALUES LESS THAN (MAXVALUE))",
                              "CREATE INDEX LOGIN_EVENTS_IX ON LOGIN_EVENTS (EVENT_ID) LOCAL"})
        db->ExecuteSQL(setup);
    const struct {
        const char* statement;
        const char* query;
        QStringList expected;
    } cases[] = {
        // G2 held nothing: G3 takes over no entries
        {"ALTER INDEX T_G_IX DROP PARTITION G2",
         "SELECT PARTITION_NAME, STATUS FROM USER_IND_PARTITIONS WHERE INDEX_NAME = 'T_G_IX' ORDER BY PARTITION_POSITION",
         {"G1|USABLE", "G3|USABLE", "G4|USABLE"}},
        {"ALTER INDEX T_G_IX DROP PARTITION G1",
         "SELECT PARTITION_NAME, STATUS FROM USER_IND_PARTITIONS WHERE INDEX_NAME = 'T_G_IX' ORDER BY PARTITION_POSITION",
         {"G3|UNUSABLE", "G4|USABLE"}},
        // the fifth hash partition takes its rows from the first only
        {"ALTER TABLE LOGIN_EVENTS ADD PARTITION LOGIN_EVENTS_5",
         "SELECT PARTITION_POSITION, STATUS FROM USER_IND_PARTITIONS WHERE INDEX_NAME = 'LOGIN_EVENTS_IX' ORDER BY 1",
         {"1|UNUSABLE", "2|USABLE", "3|USABLE", "4|USABLE", "5|UNUSABLE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        ASSERT_EQ(ErrorCode([&] { db->ExecuteSQL(c.statement); }), 0);
        EXPECT_EQ(Rows(db, c.query), c.expected);
    }
}

TEST(EmbeddedPartitions, TheServersErrors)
{
    auto db = Logon();
    // a list-list table, to merge subpartitions of two partitions
    db->ExecuteSQL("CREATE TABLE T_LL (A NUMBER, B NUMBER) PARTITION BY LIST (A) SUBPARTITION BY LIST (B)"
                   " (PARTITION P1 VALUES (1) (SUBPARTITION P1_A VALUES (1), SUBPARTITION P1_B VALUES (DEFAULT)),"
                   " PARTITION P2 VALUES (2) (SUBPARTITION P2_A VALUES (1), SUBPARTITION P2_B VALUES (DEFAULT)))");
    const struct {
        const char* statement;
        const char* message;
    } cases[] = {
        {"ALTER TABLE SALES ADD PARTITION SALES_2022 VALUES LESS THAN (TO_DATE('2023-01-01', 'YYYY-MM-DD'))",
         "ORA-14074: partition bound must collate higher than that of the last partition"},
        {"CREATE BITMAP INDEX SALES_REGION_BX ON SALES (REGION)", "ORA-25122: Only LOCAL bitmap indexes are permitted on partitioned tables"},
        {"CREATE BITMAP INDEX SALES_REGION_BX ON SALES (SALE_DATE) GLOBAL PARTITION BY RANGE (SALE_DATE)"
         " (PARTITION P1 VALUES LESS THAN (MAXVALUE))",
         "ORA-25122: Only LOCAL bitmap indexes are permitted on partitioned tables"},
        {"CREATE INDEX SALES_DATE_IX2 ON SALES (SALE_DATE)", "ORA-01408: such column list already indexed"},
        {"CREATE INDEX SALES_AMOUNT_IX2 ON SALES (AMOUNT) TABLESPACE NO_SUCH_TS", "ORA-00959: tablespace 'NO_SUCH_TS' does not exist"},
        {"ALTER TABLE SALES ADD PARTITION SALES_2024 VALUES LESS THAN (TO_DATE('2030-01-01', 'YYYY-MM-DD'))", "ORA-14013: duplicate partition name"},
        {"ALTER TABLE SALES SPLIT PARTITION SALES_2024 AT (TO_DATE('2023-06-01', 'YYYY-MM-DD')) INTO (PARTITION A1, PARTITION A2)",
         "ORA-14080: partition cannot be split along the specified high bound"},
        {"ALTER TABLE SALES SPLIT PARTITION SALES_2024 AT (TO_DATE('2025-06-01', 'YYYY-MM-DD')) INTO (PARTITION A1, PARTITION A2)",
         "ORA-14080: partition cannot be split along the specified high bound"},
        {"ALTER TABLE SALES MERGE PARTITIONS SALES_2023, SALES_2025 INTO PARTITION SALES_X", "ORA-14274: partitions being merged are not adjacent"},
        {"ALTER TABLE SALES MERGE PARTITIONS SALES_2023, SALES_2024 INTO PARTITION SALES_2023",
         "ORA-14275: cannot reuse lower-bound partition as resulting partition"},
        {"ALTER TABLE SALES MERGE PARTITIONS SALES_2024, SALES_2023 INTO PARTITION SALES_2024",
         "ORA-14273: lower-bound partition must be specified first"},
        {"ALTER TABLE SALES MERGE SUBPARTITIONS SALES_2023_EAST, SALES_2024_EAST INTO SUBPARTITION SALES_X",
         "ORA-14638: cannot MERGE subpartitions in different Range Composite partitions"},
        {"ALTER TABLE T_LL MERGE SUBPARTITIONS P1_A, P2_A INTO SUBPARTITION P_X",
         "ORA-14647: cannot MERGE subpartitions in different list composite partitions"},
        {"ALTER TABLE SALES MERGE SUBPARTITIONS SALES_2023_EAST, SALES_2023_EAST INTO SUBPARTITION SALES_X",
         "ORA-14637: cannot merge a subpartition with itself"},
        {"ALTER TABLE SALES DROP PARTITION NO_SUCH", "ORA-02149: Specified partition does not exist"},
        {"ALTER TABLE SALES DROP SUBPARTITION NO_SUCH", "ORA-14251: Specified subpartition does not exist"},
        {"ALTER TABLE ORDERS_BY_COUNTRY MODIFY PARTITION ORDERS_EUROPE DROP VALUES ('DE')",
         "ORA-14518: partition contains rows corresponding to values being dropped"},
        {"ALTER TABLE ORDERS_BY_COUNTRY MODIFY PARTITION ORDERS_AMERICA ADD VALUES ('DE')",
         "ORA-14312: Value 'DE' already exists in partition ORDERS_EUROPE"},
        {"ALTER TABLE ORDERS_BY_COUNTRY ADD PARTITION ORDERS_ASIA VALUES ('JP')", "ORA-14323: cannot add partition when DEFAULT partition exists"},
        // NORTH of 2023 lies in its DEFAULT subpartition; of 2024 there is none
        {"ALTER TABLE SALES MODIFY SUBPARTITION SALES_2023_EAST ADD VALUES ('NORTH')",
         "ORA-14324: values being added already exist in DEFAULT partition"},
        {"ALTER TABLE SALES MODIFY PARTITION SALES_2024 ADD SUBPARTITION SALES_2024_SOUTH VALUES ('SOUTH')",
         "ORA-14323: cannot add partition when DEFAULT partition exists"},
        {"INSERT INTO SALES VALUES (11, TO_DATE('2026-01-01', 'YYYY-MM-DD'), 'EAST', 5)",
         "ORA-14400: inserted partition key does not map to any partition"},
        {"ALTER TABLE LOGIN_EVENTS SPLIT PARTITION SYS_P1 AT (4) INTO (PARTITION A1, PARTITION A2)",
         "ORA-14255: table is not partitioned by Range, List, Composite Range or Composite List method"},
        {"ALTER TABLE EMPLOYEES DROP PARTITION P1", "ORA-14501: object is not partitioned"},
        {"ALTER TABLE EMPLOYEES TRUNCATE PARTITION P1", "ORA-14501: object is not partitioned"},
        {"ALTER INDEX EMP_NAME_IX REBUILD PARTITION P1", "ORA-14501: object is not partitioned"},
        {"ALTER INDEX SALES_DATE_IX SPLIT PARTITION SALES_2024 AT (TO_DATE('2024-06-01', 'YYYY-MM-DD')) INTO (PARTITION A1, PARTITION A2)",
         "ORA-14076: submitted alter index partition/subpartition operation is not valid for local partitioned index"},
        {"ALTER INDEX SALES_DATE_IX DROP PARTITION SALES_2024",
         "ORA-14076: submitted alter index partition/subpartition operation is not valid for local partitioned index"},
        {"ALTER INDEX SALES_DATE_IX REBUILD PARTITION SALES_2024",
         "ORA-14287: cannot REBUILD a partition of a Composite Range partitioned index"},
        {"ALTER INDEX SALES_AMOUNT_IX MODIFY PARTITION SALES_AMOUNT_SMALL PCTFREE 20", "ORA-14050: invalid ALTER INDEX MODIFY PARTITION option"},
        {"ALTER INDEX SALES_AMOUNT_IX MODIFY PARTITION SALES_AMOUNT_SMALL TABLESPACE USERS", "ORA-14050: invalid ALTER INDEX MODIFY PARTITION option"},
        {"ALTER INDEX SALES_AMOUNT_IX SPLIT PARTITION SALES_AMOUNT_LARGE VALUES (3000) INTO (PARTITION A1, PARTITION A2)",
         "ORA-14311: Expecting VALUES LESS THAN or AT clause"},
        {"ALTER INDEX SALES_AMOUNT_IX DROP PARTITION SALES_AMOUNT_LARGE", "ORA-14078: you may not drop the highest partition of a GLOBAL index"},
        {"ALTER INDEX SALES_AMOUNT_IX REBUILD", "ORA-14086: a partitioned index may not be rebuilt as a whole"},
        {"CREATE INDEX SALES_REGION_IX ON SALES (REGION) LOCAL (PARTITION R1, PARTITION R2)",
         "ORA-14024: number of partitions of LOCAL index must equal that of the underlying table"},
        {"CREATE INDEX SALES_REGION_IX ON SALES (REGION) GLOBAL PARTITION BY RANGE (REGION) (PARTITION R1 VALUES LESS THAN ('M'))",
         "ORA-14021: MAXVALUE must be specified for all columns"},
        {"CREATE INDEX EMP_JOB_IX ON EMPLOYEES (JOB) LOCAL", "ORA-14016: underlying table of a LOCAL partitioned index must be partitioned"},
        {"CREATE TABLE T_P (A NUMBER) PARTITION BY RANGE (A) (PARTITION P2 VALUES LESS THAN (20), PARTITION P1 VALUES LESS THAN (10))",
         "ORA-14037: partition bound of partition \"P2\" is too high"},
        {"CREATE TABLE T_P (A NUMBER) PARTITION BY RANGE (A) (PARTITION P1 VALUES (10))", "ORA-14311: Expecting VALUES LESS THAN or AT clause"},
        {"CREATE TABLE T_P (A NUMBER) PARTITION BY LIST (A) (PARTITION P1 VALUES (1, 2), PARTITION P2 VALUES (2))",
         "ORA-14312: Value 2 already exists in partition P1"},
        {"CREATE TABLE T_P (A NUMBER, B NUMBER) PARTITION BY LIST (A, B) (PARTITION P1 VALUES (1))",
         "ORA-14304: List partitioning method expects a single partitioning column"},
        {"CREATE TABLE T_P (A NUMBER) PARTITION BY RANGE (A) (PARTITION P1 VALUES LESS THAN (10, 20))",
         "ORA-14017: partition bound list contains too many elements"},
        {"CREATE TABLE T_P (A NUMBER) PARTITION BY RANGE (B) (PARTITION P1 VALUES LESS THAN (10))", "ORA-00904: \"B\": invalid identifier"},
        {"CREATE TABLE T_P (A NUMBER) PARTITION BY LIST (A) (PARTITION P1 VALUES (DEFAULT), PARTITION P2 VALUES (2))",
         "ORA-14318: DEFAULT partition must be last partition specified"},
    };
    for (const auto& c : cases) {
        QString message;
        ErrorCode([&] { db->ExecuteSQL(c.statement); }, &message);
        EXPECT_EQ(message, QString(c.message)) << c.statement;
    }
    // a refused CREATE TABLE leaves no table behind
    EXPECT_TRUE(Rows(db, "SELECT 1 FROM USER_TABLES WHERE TABLE_NAME = 'T_P'").isEmpty());
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM USER_TAB_PARTITIONS WHERE TABLE_NAME = 'SALES'"), QStringList{"3"});
    // a renamed table keeps its partitions, its local index's and its guard
    db->ExecuteSQL("ALTER TABLE SALES RENAME TO SALES_HISTORY");
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM USER_TAB_PARTITIONS WHERE TABLE_NAME = 'SALES_HISTORY'"), QStringList{"3"});
    EXPECT_EQ(Rows(db, "SELECT TABLE_NAME FROM USER_PART_INDEXES WHERE INDEX_NAME = 'SALES_DATE_IX'"), QStringList{"SALES_HISTORY"});
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("INSERT INTO SALES_HISTORY VALUES (50, DATE '2030-01-01', 'EAST', 1)"); }), 14400);
    db->ExecuteSQL("INSERT INTO SALES_HISTORY VALUES (50, DATE '2024-02-01', 'EAST', 1)");
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM SALES_HISTORY SUBPARTITION (SALES_2024_EAST)"), QStringList{"3"});
    // a key added later keeps the guard
    db->ExecuteSQL("ALTER TABLE SALES_HISTORY ADD CONSTRAINT SALES_HISTORY_PK PRIMARY KEY (SALE_ID)");
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("INSERT INTO SALES_HISTORY VALUES (51, DATE '2030-01-01', 'EAST', 1)"); }), 14400);
    // a dropped table takes its partitions along
    db->ExecuteSQL("DROP TABLE LOGIN_EVENTS");
    EXPECT_TRUE(Rows(db, "SELECT 1 FROM USER_TAB_PARTITIONS WHERE TABLE_NAME = 'LOGIN_EVENTS'").isEmpty());
    EXPECT_TRUE(Rows(db, "SELECT 1 FROM USER_PART_KEY_COLUMNS WHERE NAME = 'LOGIN_EVENTS'").isEmpty());
}
