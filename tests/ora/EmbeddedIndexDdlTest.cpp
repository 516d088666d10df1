// Indexes of the demo instance: CREATE and ALTER INDEX as the server runs them, the segment
// record that ALL_INDEXES, ALL_TABLES and DBA_SEGMENTS read, the tablespaces and the DDL.
#include "ora/OraDatabase.h"
#include "ora/embedded/EmbeddedConnection.h"
#include "ora/embedded/EmbeddedTableStatistics.h"
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

namespace {
const char* kPhysical = "SELECT INDEX_TYPE, UNIQUENESS, TABLESPACE_NAME, PCT_FREE, INI_TRANS, MAX_TRANS, INITIAL_EXTENT,"
                        " NEXT_EXTENT, MIN_EXTENTS, MAX_EXTENTS, PCT_INCREASE, FREELISTS, FREELIST_GROUPS, BUFFER_POOL, LOGGING,"
                        " DEGREE FROM ALL_INDEXES WHERE OWNER = 'DEMO' AND INDEX_NAME = '%1'";
const char* kSegment = "SELECT TABLESPACE_NAME, INITIAL_EXTENT, NEXT_EXTENT, MIN_EXTENTS, MAX_EXTENTS, PCT_INCREASE, BUFFER_POOL"
                       " FROM DBA_SEGMENTS WHERE OWNER = 'DEMO' AND SEGMENT_NAME = '%1' AND SEGMENT_TYPE = '%2'";
const char* kFromIndexes = "SELECT TABLESPACE_NAME, INITIAL_EXTENT, NEXT_EXTENT, MIN_EXTENTS, MAX_EXTENTS, PCT_INCREASE, BUFFER_POOL"
                           " FROM ALL_INDEXES WHERE OWNER = 'DEMO' AND INDEX_NAME = '%1'";
} // namespace

TEST(EmbeddedIndexDdl, SeededIndexesAsTheDictionaryShowsThem)
{
    auto db = Logon();
    EXPECT_EQ(Rows(db, QString::fromLatin1(kPhysical).arg("EMP_NAME_IX")),
              QStringList{"NORMAL|NONUNIQUE|USERS|10|2|255|65536|1048576|1|2147483645||||DEFAULT|YES|1"});
    EXPECT_EQ(Rows(db, "SELECT INDEX_TYPE, UNIQUENESS, FUNCIDX_STATUS FROM USER_INDEXES WHERE INDEX_NAME IN"
                       " ('EMP_EMAIL_UK', 'EMP_UPPER_NAME_IX') ORDER BY INDEX_NAME"),
              (QStringList{"NORMAL|UNIQUE|", "FUNCTION-BASED NORMAL|NONUNIQUE|ENABLED"}));
    EXPECT_EQ(Rows(db, "SELECT COLUMN_EXPRESSION, COLUMN_POSITION, TABLE_NAME FROM ALL_IND_EXPRESSIONS WHERE INDEX_OWNER = 'DEMO'"
                       " AND INDEX_NAME = 'EMP_UPPER_NAME_IX'"),
              QStringList{"UPPER(\"LAST_NAME\")|1|EMPLOYEES"});
    // the expression stands for a hidden column, after the table's eleven
    EXPECT_EQ(Rows(db, "SELECT COLUMN_NAME, DESCEND FROM ALL_IND_COLUMNS WHERE INDEX_NAME = 'EMP_UPPER_NAME_IX'"),
              QStringList{"SYS_NC00012$|ASC"});
    // the expression index serves a query on it
    EXPECT_EQ(Rows(db, "SELECT EMP_ID FROM EMPLOYEES WHERE UPPER(LAST_NAME) = 'KING'"), QStringList{"100"});
    // the view has Oracle's columns in Oracle's order
    auto dyn = db->CreateDynaset("SELECT * FROM ALL_INDEXES WHERE 1 = 0", OraDyn::ReadOnly);
    QStringList columns;
    for (int i = 0; i < dyn->Fields().Count(); ++i)
        columns << dyn->Fields()[i].Name();
    EXPECT_EQ(columns.mid(0, 23).join(','), "OWNER,INDEX_NAME,INDEX_TYPE,TABLE_OWNER,TABLE_NAME,TABLE_TYPE,UNIQUENESS,COMPRESSION,"
                                            "PREFIX_LENGTH,TABLESPACE_NAME,INI_TRANS,MAX_TRANS,INITIAL_EXTENT,NEXT_EXTENT,"
                                            "MIN_EXTENTS,MAX_EXTENTS,PCT_INCREASE,PCT_THRESHOLD,INCLUDE_COLUMN,FREELISTS,"
                                            "FREELIST_GROUPS,PCT_FREE,LOGGING");
    EXPECT_EQ(columns.value(33), "DEGREE");
    EXPECT_EQ(columns.size(), 61);
    // the seeded partitioned indexes are those of ALL_PART_INDEXES
    EXPECT_EQ(Rows(db, "SELECT INDEX_NAME, PARTITIONED, STATUS FROM ALL_INDEXES WHERE PARTITIONED = 'YES' ORDER BY 1"),
              (QStringList{"SALES_AMOUNT_IX|YES|N/A", "SALES_DATE_IX|YES|N/A"}));
    EXPECT_EQ(Rows(db, "SELECT INDEX_NAME, LOCALITY FROM ALL_PART_INDEXES ORDER BY 1"),
              (QStringList{"SALES_AMOUNT_IX|GLOBAL", "SALES_DATE_IX|LOCAL"}));
}

TEST(EmbeddedIndexDdl, CreateKeepsKindExpressionsAndAttributes)
{
    auto db = Logon();
    db->ExecuteSQL("CREATE INDEX IX_DEPT_REV ON EMPLOYEES (DEPT_ID, HIRE_DATE DESC) REVERSE TABLESPACE users PCTFREE 5 INITRANS 4"
                   " MAXTRANS 100 STORAGE (INITIAL 128K NEXT 2M MINEXTENTS 2 MAXEXTENTS 50 PCTINCREASE 0 FREELISTS 2"
                   " FREELIST GROUPS 3 BUFFER_POOL KEEP) NOLOGGING PARALLEL 3 COMPUTE STATISTICS");
    EXPECT_EQ(Rows(db, QString::fromLatin1(kPhysical).arg("IX_DEPT_REV")),
              QStringList{"FUNCTION-BASED NORMAL/REV|NONUNIQUE|USERS|5|4|100|131072|2097152|2|50|0|2|3|KEEP|NO|3"});
    // a descending key column is kept as an expression of it
    EXPECT_EQ(Rows(db, "SELECT c.COLUMN_POSITION, c.COLUMN_NAME, c.DESCEND, e.COLUMN_EXPRESSION FROM ALL_IND_COLUMNS c"
                       " LEFT JOIN ALL_IND_EXPRESSIONS e ON e.INDEX_NAME = c.INDEX_NAME AND e.COLUMN_POSITION = c.COLUMN_POSITION"
                       " WHERE c.INDEX_NAME = 'IX_DEPT_REV' ORDER BY 1"),
              (QStringList{"1|DEPT_ID|ASC|", "2|SYS_NC00013$|DESC|\"HIRE_DATE\""}));
    db->ExecuteSQL("CREATE BITMAP INDEX IX_JOB_BM ON EMPLOYEES (JOB)");
    db->ExecuteSQL("CREATE INDEX IX_PAY ON EMPLOYEES (nvl(salary, 0) * 12, substr(first_name, 1, 2))");
    EXPECT_EQ(Rows(db, "SELECT INDEX_TYPE FROM USER_INDEXES WHERE INDEX_NAME IN ('IX_JOB_BM', 'IX_PAY') ORDER BY 1"),
              (QStringList{"BITMAP", "FUNCTION-BASED NORMAL"}));
    // expressions in key order, as the server writes them
    EXPECT_EQ(Rows(db, "SELECT COLUMN_EXPRESSION FROM USER_IND_EXPRESSIONS WHERE INDEX_NAME = 'IX_PAY' ORDER BY COLUMN_POSITION"),
              (QStringList{"NVL(\"SALARY\",0)*12", "SUBSTR(\"FIRST_NAME\",1,2)"}));
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM EMPLOYEES WHERE NVL(SALARY, 0) * 12 > 30000"), QStringList{"5"});

    const struct {
        const char* sql;
        int code;
    } refused[] = {
        {"CREATE UNIQUE BITMAP INDEX IX_X ON EMPLOYEES (JOB)", 968},
        {"CREATE UNIQUE INDEX IX_X ON EMPLOYEES (JOB, DEPT_ID)", 1452},
        // the bitmap index above holds that column list: a second visible index may not
        {"CREATE UNIQUE INDEX IX_X ON EMPLOYEES (JOB)", 1408},
        {"CREATE INDEX EMP_NAME_IX ON EMPLOYEES (JOB)", 955},
        {"CREATE INDEX IX_X ON EMPLOYEES (NO_SUCH_COLUMN)", 904},
        {"CREATE INDEX IX_X ON EMPLOYEES (JOB, JOB)", 957},
        {"CREATE INDEX IX_X ON NO_SUCH_TABLE (JOB)", 942},
        {"CREATE INDEX IX_X ON EMP_DETAILS (SALARY)", 1702},
        {"CREATE INDEX IX_X ON EMPLOYEES (JOB) TABLESPACE XYZ", 959},
        {"CREATE INDEX IX_X ON EMPLOYEES (JOB) TABLESPACE TEMP", 2195},
        {"CREATE INDEX IX_X ON EMPLOYEES (JOB) TABLESPACE SYSTEM", 1950},
        {"CREATE INDEX IX_X ON EMPLOYEES (JOB) PCTUSED 40", 2158},
        {"CREATE INDEX IX_X ON EMPLOYEES (JOB) PCTFREE 120", 2211},
        {"CREATE INDEX IX_X ON EMPLOYEES (JOB) INITRANS 0", 2207},
        {"CREATE INDEX IX_X ON EMPLOYEES (JOB) STORAGE (SIZE 4)", 2143},
        {"CREATE INDEX IX_X ON EMPLOYEES (JOB) PARALLEL 0", 12813},
        {"CREATE INDEX IX_X ON EMPLOYEES (JOB) WHATEVER", 2158},
        {"CREATE INDEX IX_X ON EMPLOYEES (HIRE_DATE - SYSDATE)", 1743},
    };
    for (const auto& r : refused)
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QString::fromLatin1(r.sql)); }), r.code) << r.sql;
    EXPECT_TRUE(Rows(db, "SELECT 1 FROM USER_INDEXES WHERE INDEX_NAME = 'IX_X'").isEmpty());
    // a DBA is refused SYSTEM as the instance keeps no schema segment there
    auto system = Logon("system/manager");
    EXPECT_EQ(ErrorCode([&] { system->ExecuteSQL("CREATE INDEX DEMO.IX_X ON DEMO.EMPLOYEES (JOB) TABLESPACE SYSTEM"); }), 3001);
}

TEST(EmbeddedIndexDdl, AlterIndexChangesTheRecordThatEveryViewReads)
{
    auto db = Logon();
    auto system = Logon("system/manager");
    const QString created = Rows(db, "SELECT CREATED FROM USER_OBJECTS WHERE OBJECT_NAME = 'EMP_NAME_IX'").value(0);
    // each statement the index editor writes, with what ALL_INDEXES shows afterwards
    const struct {
        const char* sql;
        const char* index;
        const char* shown;
    } steps[] = {
        {"ALTER INDEX EMP_NAME_IX RENAME TO EMP_NAME_IX2", "EMP_NAME_IX2", "NORMAL|NONUNIQUE|USERS|10|2|255|65536|1048576|1|2147483645||||DEFAULT|YES|1"},
        {"ALTER INDEX  DEMO.EMP_NAME_IX2  REBUILD  PCTFREE 20 ;", "EMP_NAME_IX2",
         "NORMAL|NONUNIQUE|USERS|20|2|255|65536|1048576|1|2147483645||||DEFAULT|YES|1"},
        {"ALTER INDEX  DEMO.EMP_NAME_IX2  REBUILD TABLESPACE USERS  INITRANS 3  STORAGE  (   INITIAL 64K  NEXT 2048K  MINEXTENTS 2  );",
         "EMP_NAME_IX2", "NORMAL|NONUNIQUE|USERS|20|3|255|65536|2097152|2|2147483645||||DEFAULT|YES|1"},
        {"ALTER INDEX  DEMO.EMP_NAME_IX2  MAXTRANS 200  STORAGE  (   FREELISTS 4  BUFFER_POOL RECYCLE  );", "EMP_NAME_IX2",
         "NORMAL|NONUNIQUE|USERS|20|3|200|65536|2097152|2|2147483645||4||RECYCLE|YES|1"},
        // extent sizing changes with a new segment only
        {"ALTER INDEX  DEMO.EMP_NAME_IX2  REBUILD  STORAGE  (   MAXEXTENTS 121  PCTINCREASE 5  );", "EMP_NAME_IX2",
         "NORMAL|NONUNIQUE|USERS|20|3|200|65536|2097152|2|121|5|4||RECYCLE|YES|1"},
        {"ALTER INDEX  DEMO.EMP_NAME_IX2 PARALLEL (DEGREE 4) ;", "EMP_NAME_IX2",
         "NORMAL|NONUNIQUE|USERS|20|3|200|65536|2097152|2|121|5|4||RECYCLE|YES|4"},
        {"ALTER INDEX  DEMO.EMP_NAME_IX2 NOLOGGING ;", "EMP_NAME_IX2", "NORMAL|NONUNIQUE|USERS|20|3|200|65536|2097152|2|121|5|4||RECYCLE|NO|4"},
        {"ALTER INDEX  DEMO.EMP_NAME_IX2 PARALLEL (DEGREE DEFAULT) ;", "EMP_NAME_IX2",
         "NORMAL|NONUNIQUE|USERS|20|3|200|65536|2097152|2|121|5|4||RECYCLE|NO|DEFAULT"},
        {"ALTER INDEX  DEMO.EMP_NAME_IX2  REBUILD  STORAGE  (   MAXEXTENTS UNLIMITED  );", "EMP_NAME_IX2",
         "NORMAL|NONUNIQUE|USERS|20|3|200|65536|2097152|2|2147483645|5|4||RECYCLE|NO|DEFAULT"},
        {"ALTER INDEX EMP_NAME_IX2 REBUILD REVERSE NOPARALLEL LOGGING", "EMP_NAME_IX2",
         "NORMAL/REV|NONUNIQUE|USERS|20|3|200|65536|2097152|2|2147483645|5|4||RECYCLE|YES|1"},
        {"ALTER INDEX DEMO.EMP_NAME_IX2 RENAME TO EMP_NAME_IX", "EMP_NAME_IX",
         "NORMAL/REV|NONUNIQUE|USERS|20|3|200|65536|2097152|2|2147483645|5|4||RECYCLE|YES|1"},
    };
    for (const auto& s : steps) {
        db->ExecuteSQL(QString::fromLatin1(s.sql));
        EXPECT_EQ(Rows(db, QString::fromLatin1(kPhysical).arg(s.index)), QStringList{s.shown}) << s.sql;
        // DBA_SEGMENTS reads the same record
        EXPECT_EQ(Rows(system, QString::fromLatin1(kSegment).arg(s.index, "INDEX")),
                  Rows(system, QString::fromLatin1(kFromIndexes).arg(s.index)))
            << s.sql;
    }
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM USER_INDEXES WHERE INDEX_NAME = 'EMP_NAME_IX2'"), QStringList{"0"});
    EXPECT_EQ(Rows(db, "SELECT COLUMN_NAME FROM USER_IND_COLUMNS WHERE INDEX_NAME = 'EMP_NAME_IX' ORDER BY COLUMN_POSITION"),
              (QStringList{"LAST_NAME", "FIRST_NAME"}));
    // renamed and back, the index keeps its creation time
    EXPECT_EQ(Rows(db, "SELECT CREATED FROM USER_OBJECTS WHERE OBJECT_NAME = 'EMP_NAME_IX'").value(0), created);
    // another schema's index by its owner's name; the statement for it says so
    system->ExecuteSQL("ALTER INDEX DEMO.EMP_DEPT_IX RENAME TO EMP_DEPT_IX_X");
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM USER_INDEXES WHERE INDEX_NAME = 'EMP_DEPT_IX_X'"), QStringList{"1"});
    // gathered statistics stay with a renamed index
    EmbeddedTableStatistics::GatherIndex(dynamic_cast<EmbeddedConnection&>(db->Connection()), "DEMO", "EMP_DEPT_IX_X");
    const QString stats = "SELECT NUM_ROWS, DISTINCT_KEYS, nvl2(LAST_ANALYZED, 'y', 'n') FROM USER_INDEXES WHERE INDEX_NAME = '%1'";
    const QStringList gathered = Rows(db, stats.arg("EMP_DEPT_IX_X"));
    ASSERT_EQ(gathered.value(0).right(1), "y");
    db->ExecuteSQL("ALTER INDEX EMP_DEPT_IX_X RENAME TO EMP_DEPT_IX");
    EXPECT_EQ(Rows(db, stats.arg("EMP_DEPT_IX")), gathered);
    // a function-based index is measured by its expression
    EmbeddedTableStatistics::GatherIndex(dynamic_cast<EmbeddedConnection&>(db->Connection()), "DEMO", "EMP_UPPER_NAME_IX");
    EXPECT_EQ(Rows(db, stats.arg("EMP_UPPER_NAME_IX")),
              Rows(db, "SELECT count(UPPER(LAST_NAME)), count(DISTINCT UPPER(LAST_NAME)), 'y' FROM EMPLOYEES"));

    const struct {
        const char* sql;
        int code;
    } refused[] = {
        {"ALTER INDEX EMP_NAME_IX PCTFREE 20", 2243},
        {"ALTER INDEX EMP_NAME_IX STORAGE (INITIAL 128K)", 2203},
        {"ALTER INDEX EMP_NAME_IX STORAGE (MINEXTENTS 2)", 2203},
        {"ALTER INDEX EMP_NAME_IX STORAGE (FREELIST GROUPS 2)", 2170},
        // the index editor's statements that change extent sizing in place: the tablespaces are locally managed
        {"ALTER INDEX  DEMO.EMP_NAME_IX  MAXTRANS 100  STORAGE  (   MAXEXTENTS 121  PCTINCREASE 5  FREELISTS 4  BUFFER_POOL RECYCLE  );", 25150},
        {"ALTER INDEX  DEMO.EMP_NAME_IX  STORAGE  (   NEXT 128K  );", 25150},
        {"ALTER INDEX  DEMO.EMP_NAME_IX  STORAGE  (   MAXEXTENTS UNLIMITED  );", 25150},
        {"ALTER INDEX EMP_NAME_IX REBUILD STORAGE (FREELIST GROUPS 2)", 2170},
        {"ALTER INDEX EMP_NAME_IX TABLESPACE USERS", 2243},
        {"ALTER INDEX EMP_NAME_IX REBUILD TABLESPACE NOWHERE", 959},
        {"ALTER INDEX EMP_NAME_IX REBUILD TABLESPACE TEMP", 2195},
        {"ALTER INDEX EMP_NAME_IX REBUILD TABLESPACE SYSTEM", 1950},
        {"ALTER INDEX EMP_NAME_IX RENAME TO EMP_EMAIL_UK", 955},
        {"ALTER INDEX NO_SUCH_IX REBUILD", 1418},
        {"ALTER INDEX EMP_NAME_IX", 2243},
        {"ALTER INDEX EMP_NAME_IX UNUSABLE", 3001},
    };
    for (const auto& r : refused)
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QString::fromLatin1(r.sql)); }), r.code) << r.sql;
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("ALTER INDEX EMP_NAME_IX STORAGE (PCTINCREASE 0)"); }), 25150);
    EXPECT_EQ(db->LastServerErrText(), "ORA-25150: ALTERING of extent parameters not permitted");
    EXPECT_EQ(Rows(db, QString::fromLatin1(kPhysical).arg("EMP_NAME_IX")),
              QStringList{"NORMAL/REV|NONUNIQUE|USERS|20|3|200|65536|2097152|2|2147483645|5|4||RECYCLE|YES|1"});
}

TEST(EmbeddedIndexDdl, TablesKeepTheirClausesAndTablespacesAreTheFiles)
{
    auto db = Logon();
    db->ExecuteSQL("CREATE TABLE T_PHYS (A NUMBER) TABLESPACE USERS PCTFREE 20 PCTUSED 50 INITRANS 3 NOLOGGING"
                   " STORAGE (INITIAL 1M NEXT 512K) PARALLEL 2");
    EXPECT_EQ(Rows(db, "SELECT TABLESPACE_NAME, PCT_FREE, PCT_USED, INI_TRANS, MAX_TRANS, INITIAL_EXTENT, NEXT_EXTENT, LOGGING,"
                       " trim(DEGREE) FROM USER_TABLES WHERE TABLE_NAME = 'T_PHYS'"),
              QStringList{"USERS|20|50|3|255|1048576|524288|NO|2"});
    EXPECT_EQ(Rows(db, "SELECT PCT_FREE, PCT_USED, INI_TRANS, LOGGING FROM USER_TABLES WHERE TABLE_NAME = 'EMPLOYEES'"),
              QStringList{"10||1|YES"});
    db->ExecuteSQL("RENAME T_PHYS TO T_PHYS2");
    EXPECT_EQ(Rows(db, "SELECT PCT_FREE FROM USER_TABLES WHERE TABLE_NAME = 'T_PHYS2'"), QStringList{"20"});
    // a key added later makes the table again: its own and its indexes' attributes stay
    db->ExecuteSQL("INSERT INTO T_PHYS2 VALUES (1)");
    db->ExecuteSQL("CREATE INDEX T_PHYS2_FX ON T_PHYS2 (ABS(A)) PCTFREE 30 NOLOGGING");
    db->ExecuteSQL("ALTER TABLE T_PHYS2 ADD CONSTRAINT T_PHYS2_PK PRIMARY KEY (A)");
    EXPECT_EQ(Rows(db, "SELECT PCT_FREE, LOGGING FROM USER_TABLES WHERE TABLE_NAME = 'T_PHYS2'"), QStringList{"20|NO"});
    EXPECT_EQ(Rows(db, "SELECT INDEX_TYPE, PCT_FREE, LOGGING FROM USER_INDEXES WHERE INDEX_NAME = 'T_PHYS2_FX'"),
              QStringList{"FUNCTION-BASED NORMAL|30|NO"});
    EXPECT_EQ(Rows(db, "SELECT COLUMN_EXPRESSION FROM USER_IND_EXPRESSIONS WHERE INDEX_NAME = 'T_PHYS2_FX'"), QStringList{"ABS(\"A\")"});
    db->ExecuteSQL("DROP TABLE T_PHYS2");
    db->ExecuteSQL("CREATE TABLE T_PHYS2 (A NUMBER)");
    EXPECT_EQ(Rows(db, "SELECT PCT_FREE, LOGGING FROM USER_TABLES WHERE TABLE_NAME = 'T_PHYS2'"), QStringList{"10|YES"});
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("CREATE TABLE T_NOWHERE (A NUMBER) TABLESPACE NOWHERE"); }), 959);
    EXPECT_TRUE(Rows(db, "SELECT 1 FROM USER_TABLES WHERE TABLE_NAME = 'T_NOWHERE'").isEmpty());

    EXPECT_EQ(Rows(db, "SELECT TABLESPACE_NAME, CONTENTS, SEGMENT_SPACE_MANAGEMENT FROM USER_TABLESPACES"),
              QStringList{"USERS|PERMANENT|AUTO"});
    EXPECT_EQ(ErrorCode([&] { db->CreateDynaset("SELECT * FROM SYS.DBA_TABLESPACES", OraDyn::ReadOnly); }), 942);
    auto system = Logon("system/manager");
    EXPECT_EQ(Rows(system, "SELECT TABLESPACE_NAME, CONTENTS, EXTENT_MANAGEMENT FROM SYS.DBA_TABLESPACES ORDER BY 1"),
              (QStringList{"SYSTEM|PERMANENT|LOCAL", "TEMP|TEMPORARY|LOCAL", "USERS|PERMANENT|LOCAL"}));
    EXPECT_EQ(Rows(system, "SELECT count(*) FROM USER_TABLESPACES"), QStringList{"3"});
    // the segments' tablespaces are those the instance's files hold
    EXPECT_EQ(Rows(system, "SELECT DISTINCT s.TABLESPACE_NAME FROM DBA_SEGMENTS s WHERE s.OWNER = 'DEMO'"), QStringList{"USERS"});
    // a key's index is a segment under its key's name
    EXPECT_EQ(Rows(system, "SELECT count(*) FROM DBA_SEGMENTS s JOIN DBA_INDEXES i ON i.OWNER = s.OWNER AND i.INDEX_NAME = s.SEGMENT_NAME"
                           " WHERE s.OWNER = 'DEMO' AND s.SEGMENT_TYPE = 'INDEX'"),
              Rows(system, "SELECT count(*) FROM DBA_INDEXES WHERE OWNER = 'DEMO' AND PARTITIONED = 'NO'"));
}

TEST(EmbeddedIndexDdl, MetadataWritesTheIndexUnderTheTransforms)
{
    auto db = Logon();
    const QString ddl = "SELECT DBMS_METADATA.GET_DDL('INDEX', '%1', 'DEMO') FROM DUAL";
    const QString set = "BEGIN DBMS_METADATA.SET_TRANSFORM_PARAM(DBMS_METADATA.SESSION_TRANSFORM, '%1', %2); END;";
    const QString plain = "\n  CREATE INDEX \"DEMO\".\"EMP_NAME_IX\" ON \"DEMO\".\"EMPLOYEES\" (\"LAST_NAME\", \"FIRST_NAME\") \n"
                          "  PCTFREE 10 INITRANS 2 MAXTRANS 255 COMPUTE STATISTICS \n"
                          "  STORAGE(INITIAL 65536 NEXT 1048576 MINEXTENTS 1 MAXEXTENTS 2147483645\n"
                          "  PCTINCREASE 0 FREELISTS 1 FREELIST GROUPS 1\n"
                          "  BUFFER_POOL DEFAULT FLASH_CACHE DEFAULT CELL_FLASH_CACHE DEFAULT)\n"
                          "  TABLESPACE \"USERS\" ";
    EXPECT_EQ(Rows(db, ddl.arg("EMP_NAME_IX")), QStringList{plain});
    // a CLOB past 4,000 characters does not fit the VARCHAR2 that TO_CHAR makes of it
    EXPECT_EQ(Rows(db, "SELECT length(to_char(DBMS_METADATA.GET_DDL('INDEX', 'EMP_NAME_IX'))) FROM DUAL"),
              QStringList{QString::number(plain.size())});
    db->ExecuteSQL(QStringLiteral("CREATE INDEX IX_LONG ON EMPLOYEES (NVL(FIRST_NAME, '%1'))").arg(QString(3990, u'x')));
    EXPECT_GT(Rows(db, ddl.arg("IX_LONG")).value(0).size(), 4000);
    EXPECT_EQ(ErrorCode([&] { Rows(db, "SELECT to_char(DBMS_METADATA.GET_DDL('INDEX', 'IX_LONG')) FROM DUAL"); }), 22835);
    db->ExecuteSQL("DROP INDEX IX_LONG");
    db->ExecuteSQL("ALTER INDEX EMP_UPPER_NAME_IX PARALLEL 4 NOLOGGING");
    db->ExecuteSQL(set.arg("STORAGE", "FALSE"));
    db->ExecuteSQL(set.arg("SQLTERMINATOR", "TRUE"));
    EXPECT_EQ(Rows(db, ddl.arg("EMP_UPPER_NAME_IX")),
              QStringList{"\n  CREATE INDEX \"DEMO\".\"EMP_UPPER_NAME_IX\" ON \"DEMO\".\"EMPLOYEES\" (UPPER(\"LAST_NAME\")) \n"
                          "  PCTFREE 10 INITRANS 2 MAXTRANS 255 NOLOGGING COMPUTE STATISTICS \n"
                          "  TABLESPACE \"USERS\"  PARALLEL 4 ;"});
    db->ExecuteSQL(set.arg("SEGMENT_ATTRIBUTES", "FALSE"));
    EXPECT_EQ(Rows(db, ddl.arg("EMP_EMAIL_UK")),
              QStringList{"\n  CREATE UNIQUE INDEX \"DEMO\".\"EMP_EMAIL_UK\" ON \"DEMO\".\"EMPLOYEES\" (\"EMAIL\") ;"});
    EXPECT_EQ(ErrorCode([&] { Rows(db, ddl.arg("NO_SUCH_IX")); }), 31603);
    // an index has no dependent DDL of its own
    EXPECT_EQ(ErrorCode([&] { Rows(db, "SELECT DBMS_METADATA.GET_DEPENDENT_DDL('INDEX', 'EMP_NAME_IX', 'DEMO') FROM DUAL"); }),
              31608);
}
