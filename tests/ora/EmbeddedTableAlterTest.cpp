// ALTER TABLE on the demo instance as the server runs it: a column's type, size and
// nullability changed with its rows kept, the physical clauses and MOVE, and the server's
// errors; read back from ALL_TABLES, ALL_TAB_COLUMNS, DBA_SEGMENTS and ALL_INDEXES.
#include "ora/OraDatabase.h"
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

namespace {
const char* kPhysical = "SELECT TABLESPACE_NAME, PCT_FREE, PCT_USED, INI_TRANS, MAX_TRANS, INITIAL_EXTENT, NEXT_EXTENT, MIN_EXTENTS,"
                        " MAX_EXTENTS, PCT_INCREASE, FREELISTS, FREELIST_GROUPS, LOGGING, BUFFER_POOL, DEGREE, CACHE"
                        " FROM ALL_TABLES WHERE OWNER = 'DEMO' AND TABLE_NAME = '%1'";
const char* kColumns = "SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE FROM ALL_TAB_COLUMNS"
                       " WHERE OWNER = 'DEMO' AND TABLE_NAME = '%1' ORDER BY COLUMN_ID";

// A scratch table of two rows with a key, an index, a check, a trigger, a comment and a grant.
OraDatabasePtr Scratch(const char* name)
{
    auto db = Logon();
    db->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (ID NUMBER(6) PRIMARY KEY, NAME VARCHAR2(20) CHECK (NAME <> 'x'),"
                                  " CODE CHAR(3), QTY NUMBER(8,2), NOTE VARCHAR2(10))").arg(name));
    db->ExecuteSQL(QStringLiteral("INSERT INTO %1 VALUES (1, 'alpha', 'AB', 1.5, NULL)").arg(name));
    db->ExecuteSQL(QStringLiteral("INSERT INTO %1 VALUES (2, 'beta', 'C', NULL, NULL)").arg(name));
    db->ExecuteSQL(QStringLiteral("CREATE INDEX %1_NAME_IX ON %1 (NAME)").arg(name));
    db->ExecuteSQL(QStringLiteral("COMMENT ON TABLE %1 IS 'scratch'").arg(name));
    db->ExecuteSQL(QStringLiteral("GRANT SELECT ON %1 TO PUBLIC").arg(name));
    db->ExecuteSQL(QStringLiteral("CREATE OR REPLACE TRIGGER %1_BI BEFORE INSERT ON %1 FOR EACH ROW BEGIN :new.NOTE := 42; END;").arg(name));
    return db;
}
} // namespace

TEST(EmbeddedTableAlter, ModifyKeepsRowsAndEverythingOnTheTable)
{
    auto db = Scratch("SCR_MOD");
    db->ExecuteSQL("ALTER TABLE  DEMO.SCR_MOD   MODIFY (  \"NAME\"  VARCHAR2(400) NOT NULL)");
    db->ExecuteSQL("ALTER TABLE SCR_MOD MODIFY (CODE CHAR(5), QTY NUMBER(10,2) DEFAULT 0)");
    db->ExecuteSQL("ALTER TABLE SCR_MOD MODIFY (NOTE NUMBER(4))"); // empty: any type
    EXPECT_EQ(Rows(db, QString::fromLatin1(kColumns).arg("SCR_MOD")),
              (QStringList{"ID|NUMBER|22|6|0|N", "NAME|VARCHAR2|400|||N", "CODE|CHAR|5|||Y", "QTY|NUMBER|22|10|2|Y", "NOTE|NUMBER|22|4|0|Y"}));
    // a CHAR widened pads the values it holds; a new default fills no NULL already there
    EXPECT_EQ(Rows(db, "SELECT ID, NAME, CODE || '|', QTY FROM SCR_MOD ORDER BY ID"), (QStringList{"1|alpha|AB   ||1.5", "2|beta|C    ||"}));
    EXPECT_EQ(Rows(db, "SELECT DATA_DEFAULT FROM ALL_TAB_COLUMNS WHERE TABLE_NAME = 'SCR_MOD' AND COLUMN_NAME = 'QTY'"), QStringList{"0"});
    // the new size is the one the column rules check
    db->ExecuteSQL(QStringLiteral("INSERT INTO SCR_MOD (ID, NAME, QTY) VALUES (3, '%1', 1)").arg(QString(300, u'n')));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("INSERT INTO SCR_MOD (ID, QTY) VALUES (7, 1)"); }), 1400);
    QString text;
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("INSERT INTO SCR_MOD (ID, NAME, CODE, QTY) VALUES (4, 'n', 'ABCDEF', 1)"); }, &text), 12899) << text.toStdString();
    // key, index, check, trigger, comment and grant stay
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("INSERT INTO SCR_MOD (ID, NAME, QTY) VALUES (1, 'n', 1)"); }), 1);
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("INSERT INTO SCR_MOD (ID, NAME, QTY) VALUES (5, 'x', 1)"); }), 2290);
    db->ExecuteSQL("INSERT INTO SCR_MOD (ID, NAME) VALUES (6, 'six')");
    EXPECT_EQ(Rows(db, "SELECT NOTE FROM SCR_MOD WHERE ID = 6"), QStringList{"42"});
    EXPECT_EQ(Rows(db, "SELECT INDEX_NAME, STATUS FROM ALL_INDEXES WHERE TABLE_NAME = 'SCR_MOD' AND INDEX_NAME = 'SCR_MOD_NAME_IX'"),
              QStringList{"SCR_MOD_NAME_IX|VALID"});
    EXPECT_EQ(Rows(db, "SELECT COMMENTS FROM ALL_TAB_COMMENTS WHERE TABLE_NAME = 'SCR_MOD'"), QStringList{"scratch"});
    EXPECT_EQ(Rows(db, "SELECT PRIVILEGE FROM ALL_TAB_PRIVS WHERE TABLE_NAME = 'SCR_MOD' AND GRANTEE = 'PUBLIC'"), QStringList{"SELECT"});
    EXPECT_EQ(Rows(db, "SELECT STATUS FROM ALL_TRIGGERS WHERE TRIGGER_NAME = 'SCR_MOD_BI'"), QStringList{"ENABLED"});
    db->ExecuteSQL("DROP TABLE SCR_MOD PURGE");
}

TEST(EmbeddedTableAlter, ModifyGivesTheServersErrors)
{
    auto db = Scratch("SCR_ERR");
    const struct Case {
        const char* sql;
        int code;
        const char* text;
    } cases[] = {
        {"ALTER TABLE SCR_ERR MODIFY (NAME NUMBER)", 1439, "ORA-01439: column to be modified must be empty to change datatype"},
        {"ALTER TABLE SCR_ERR MODIFY (NAME VARCHAR2(4))", 1441, "ORA-01441: cannot decrease column length because some value is too big"},
        {"ALTER TABLE SCR_ERR MODIFY (QTY NUMBER(8,1))", 1440, "ORA-01440: column to be modified must be empty to decrease precision or scale"},
        {"ALTER TABLE SCR_ERR MODIFY (QTY NOT NULL)", 2296, nullptr},
        {"ALTER TABLE SCR_ERR MODIFY (NAME NULL)", 1451, "ORA-01451: column to be modified to NULL cannot be modified to NULL"},
        {"ALTER TABLE SCR_ERR ADD (MUST NUMBER NOT NULL)", 1758, "ORA-01758: table must be empty to add mandatory (NOT NULL) column"},
        {"ALTER TABLE SCR_ERR ADD (NAME DATE)", 1430, nullptr},
        {"ALTER TABLE SCR_ERR STORAGE (INITIAL 128K)", 2203, "ORA-02203: INITIAL storage options not allowed"},
        {"ALTER TABLE SCR_ERR STORAGE (MINEXTENTS 2)", 2203, nullptr},
        {"ALTER TABLE SCR_ERR STORAGE (FREELIST GROUPS 2)", 2170, "ORA-02170: FREELIST GROUPS storage option not allowed"},
        {"ALTER TABLE SCR_ERR MOVE TABLESPACE NOSUCH", 959, "ORA-00959: tablespace 'NOSUCH' does not exist"},
        {"ALTER TABLE SCR_ERR MOVE TABLESPACE TEMP", 2195, nullptr},
        {"ALTER TABLE SCR_ERR PCTFREE 100", 2211, nullptr},
        {"ALTER TABLE SCR_ERR NOLOGGING FOO", 1735, "ORA-01735: invalid ALTER TABLE option"},
        {"ALTER TABLE SCR_ERR PARALLEL (DEGREES 2)", 1735, "ORA-01735: invalid ALTER TABLE option"},
        {"ALTER TABLE SCR_ERR MODIFY (NOTE CLOB)", 22858, "ORA-22858: invalid alteration of datatype"},
        {"ALTER TABLE SCR_ERR MODIFY (NAME BLOB)", 22858, nullptr},
        {"ALTER TABLE NO_SUCH_TABLE NOLOGGING", 942, nullptr},
    };
    for (const Case& c : cases) {
        QString text;
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(c.sql); }, &text), c.code) << c.sql << " " << text.toStdString();
        if (c.text)
            EXPECT_TRUE(text.startsWith(QLatin1String(c.text))) << text.toStdString();
    }
    // nothing changed on the way
    EXPECT_EQ(Rows(db, QString::fromLatin1(kColumns).arg("SCR_ERR")),
              (QStringList{"ID|NUMBER|22|6|0|N", "NAME|VARCHAR2|20|||Y", "CODE|CHAR|3|||Y", "QTY|NUMBER|22|8|2|Y", "NOTE|VARCHAR2|10|||Y"}));
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM SCR_ERR"), QStringList{"2"});
    // on an empty table a mandatory column is added
    db->ExecuteSQL("DELETE FROM SCR_ERR");
    db->ExecuteSQL("ALTER TABLE SCR_ERR ADD (MUST NUMBER NOT NULL)");
    EXPECT_EQ(Rows(db, "SELECT NULLABLE FROM ALL_TAB_COLUMNS WHERE TABLE_NAME = 'SCR_ERR' AND COLUMN_NAME = 'MUST'"), QStringList{"N"});
    db->ExecuteSQL("DROP TABLE SCR_ERR PURGE");
}

TEST(EmbeddedTableAlter, PhysicalClausesAndMoveAsTheDictionaryShowsThem)
{
    auto db = Scratch("SCR_PHY");
    EXPECT_EQ(Rows(db, QString::fromLatin1(kPhysical).arg("SCR_PHY")),
              QStringList{"USERS|10||1|255|65536|1048576|1|2147483645||||YES|DEFAULT|         1|    N"});
    // the tablespace sizes an existing segment's extents, as for an index; a move takes them
    for (const char* extent : {"NEXT 2048K", "MAXEXTENTS 500", "MAXEXTENTS UNLIMITED", "PCTINCREASE 0"}) {
        QString text;
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("ALTER TABLE SCR_PHY STORAGE (BUFFER_POOL KEEP %1)").arg(extent)); }, &text), 25150)
            << extent;
        EXPECT_EQ(text, "ORA-25150: ALTERING of extent parameters not permitted");
    }
    db->ExecuteSQL("ALTER TABLE  DEMO.SCR_PHY   STORAGE  (   BUFFER_POOL KEEP  )");
    db->ExecuteSQL("ALTER TABLE  DEMO.SCR_PHY  MOVE  STORAGE  (   NEXT 2048K  MAXEXTENTS 500  PCTINCREASE 0  )");
    db->ExecuteSQL("ALTER TABLE  DEMO.SCR_PHY  PCTFREE 20  PCTUSED 40  INITRANS 4  MAXTRANS 100 ");
    db->ExecuteSQL("ALTER TABLE  DEMO.SCR_PHY  PARALLEL (DEGREE 4) ");
    db->ExecuteSQL("ALTER TABLE  DEMO.SCR_PHY NOLOGGING ");
    db->ExecuteSQL("ALTER TABLE  DEMO.SCR_PHY CACHE ");
    db->ExecuteSQL("ALTER TABLE SCR_PHY STORAGE (FREELISTS 3)");
    EXPECT_EQ(Rows(db, QString::fromLatin1(kPhysical).arg("SCR_PHY")),
              QStringList{"USERS|20||4|100|65536|2097152|1|500|0|||NO|KEEP|         4|    Y"});
    EXPECT_EQ(Rows(Logon("system/manager"), "SELECT NEXT_EXTENT, MAX_EXTENTS, BUFFER_POOL FROM DBA_SEGMENTS WHERE OWNER = 'DEMO' AND SEGMENT_NAME = 'SCR_PHY'"
                       " AND SEGMENT_TYPE = 'TABLE'"),
              QStringList{"2097152|500|KEEP"});
    db->ExecuteSQL("ALTER TABLE SCR_PHY NOPARALLEL NOCACHE LOGGING");
    EXPECT_EQ(Rows(db, "SELECT LOGGING, DEGREE, CACHE FROM ALL_TABLES WHERE TABLE_NAME = 'SCR_PHY'"), QStringList{"YES|         1|    N"});

    // a MOVE is a new segment: INITIAL is taken, the table's indexes are unusable until rebuilt
    db->ExecuteSQL("ALTER TABLE SCR_PHY MOVE TABLESPACE USERS STORAGE (INITIAL 128K)");
    EXPECT_EQ(Rows(db, "SELECT TABLESPACE_NAME, INITIAL_EXTENT FROM ALL_TABLES WHERE TABLE_NAME = 'SCR_PHY'"), QStringList{"USERS|131072"});
    EXPECT_EQ(Rows(db, "SELECT STATUS FROM ALL_INDEXES WHERE TABLE_NAME = 'SCR_PHY' ORDER BY INDEX_NAME"),
              (QStringList{"UNUSABLE", "UNUSABLE"}));
    db->ExecuteSQL("ALTER INDEX SCR_PHY_NAME_IX REBUILD");
    EXPECT_EQ(Rows(db, "SELECT STATUS FROM ALL_INDEXES WHERE INDEX_NAME = 'SCR_PHY_NAME_IX'"), QStringList{"VALID"});
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM SCR_PHY"), QStringList{"2"});
    db->ExecuteSQL("DROP TABLE SCR_PHY PURGE");
}

TEST(EmbeddedTableAlter, DropColumnOfAKeyOrAConstraintAsTheServerDoes)
{
    auto db = Logon();
    db->ExecuteSQL("CREATE TABLE SCR_PARENT (A NUMBER, B NUMBER, C NUMBER, D NUMBER, CONSTRAINT SCR_PARENT_PK PRIMARY KEY (A, B),"
                   " CONSTRAINT SCR_PARENT_UK UNIQUE (C))");
    db->ExecuteSQL("CREATE TABLE SCR_CHILD (X NUMBER, Y NUMBER, C NUMBER REFERENCES SCR_PARENT (C))");
    db->ExecuteSQL("CREATE TABLE SCR_CHILD_KEYS (X NUMBER PRIMARY KEY)");
    const struct Case {
        const char* sql;
        int code;
        const char* text;
    } cases[] = {
        {"ALTER TABLE SCR_PARENT DROP COLUMN C", 12992, "ORA-12992: cannot drop parent key column"},
        {"ALTER TABLE SCR_PARENT DROP COLUMN A", 12991, "ORA-12991: column is referenced in a multi-column constraint"},
        {"ALTER TABLE SCR_PARENT DROP (B, D)", 12991, nullptr},
        {"ALTER TABLE SCR_PARENT DROP COLUMN D", 0, nullptr},
    };
    for (const Case& c : cases) {
        QString text;
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(c.sql); }, &text), c.code) << c.sql << " " << text.toStdString();
        if (c.text)
            EXPECT_TRUE(text.startsWith(QLatin1String(c.text))) << text.toStdString();
    }
    EXPECT_EQ(Rows(db, "SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE TABLE_NAME = 'SCR_PARENT' ORDER BY COLUMN_ID"),
              (QStringList{"A", "B", "C"}));
    const auto constraints = [&](const char* table) {
        return Rows(db, QStringLiteral("SELECT c.CONSTRAINT_NAME || ':' || c.CONSTRAINT_TYPE || ':' || k.COLUMN_NAME FROM ALL_CONSTRAINTS c"
                                       " JOIN ALL_CONS_COLUMNS k ON k.OWNER = c.OWNER AND k.CONSTRAINT_NAME = c.CONSTRAINT_NAME"
                                       " WHERE c.TABLE_NAME = '%1' AND c.CONSTRAINT_TYPE IN ('P', 'U', 'R')"
                                       " ORDER BY c.CONSTRAINT_NAME, k.POSITION").arg(QLatin1String(table)));
    };
    // CASCADE CONSTRAINTS: the parent key goes with its column, and the foreign keys on it
    db->ExecuteSQL("ALTER TABLE SCR_PARENT DROP COLUMN C CASCADE CONSTRAINTS");
    EXPECT_EQ(constraints("SCR_PARENT"), (QStringList{"SCR_PARENT_PK:P:A", "SCR_PARENT_PK:P:B"}));
    EXPECT_EQ(constraints("SCR_CHILD"), QStringList{});
    // a key of several columns that all go goes with them
    db->ExecuteSQL("INSERT INTO SCR_PARENT VALUES (1, 2)");
    db->ExecuteSQL("ALTER TABLE SCR_PARENT ADD (E NUMBER)");
    db->ExecuteSQL("ALTER TABLE SCR_PARENT DROP (A, B)");
    EXPECT_EQ(constraints("SCR_PARENT"), QStringList{});
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM SCR_PARENT"), QStringList{"1"});

    // a column's own key, unique key, check and foreign key go with it; the rows stay
    db->ExecuteSQL("CREATE TABLE SCR_OWN (ID NUMBER CONSTRAINT SCR_OWN_PK PRIMARY KEY, CODE VARCHAR2(5) CONSTRAINT SCR_OWN_UK UNIQUE,"
                   " QTY NUMBER CONSTRAINT SCR_OWN_CK CHECK (QTY > 0), REF_X NUMBER CONSTRAINT SCR_OWN_FK REFERENCES SCR_CHILD_KEYS (X),"
                   " NOTE VARCHAR2(10) NOT NULL)");
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("INSERT INTO SCR_OWN VALUES (1, 'a', 1, NULL, 'n')"); }), 0);
    for (const char* column : {"ID", "CODE", "QTY", "REF_X"})
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("ALTER TABLE SCR_OWN DROP COLUMN %1").arg(QLatin1String(column))); }), 0) << column;
    EXPECT_EQ(Rows(db, "SELECT CONSTRAINT_NAME FROM ALL_CONSTRAINTS WHERE TABLE_NAME = 'SCR_OWN' AND CONSTRAINT_NAME LIKE 'SCR_OWN%'"),
              QStringList{});
    EXPECT_EQ(Rows(db, "SELECT NOTE FROM SCR_OWN"), QStringList{"n"});
    // the NOT NULL stays with the column that keeps it
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("INSERT INTO SCR_OWN VALUES (NULL)"); }), 1400);
    db->ExecuteSQL("DROP TABLE SCR_OWN PURGE");
    db->ExecuteSQL("DROP TABLE SCR_CHILD_KEYS PURGE");
    db->ExecuteSQL("DROP TABLE SCR_CHILD PURGE");
    db->ExecuteSQL("DROP TABLE SCR_PARENT PURGE");
}

TEST(EmbeddedTableAlter, AnotherSchemasTableNeedsTheAlterGrantAndAPartitionedOneHasNoSegmentToMove)
{
    auto system = Logon("system/manager");
    system->ExecuteSQL("CREATE TABLE SYSTEM.SCR_OTHER (A NUMBER)");
    auto demo = Logon();
    const auto alter = [&] { return ErrorCode([&] { demo->ExecuteSQL("ALTER TABLE SYSTEM.SCR_OTHER NOLOGGING"); }); };
    EXPECT_EQ(alter(), 942);
    system->ExecuteSQL("GRANT SELECT ON SYSTEM.SCR_OTHER TO DEMO");
    QString text;
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("ALTER TABLE SYSTEM.SCR_OTHER MOVE TABLESPACE USERS"); }, &text), 1031);
    EXPECT_EQ(text, "ORA-01031: insufficient privileges");
    EXPECT_EQ(alter(), 1031);
    system->ExecuteSQL("GRANT ALTER ON SYSTEM.SCR_OTHER TO DEMO");
    EXPECT_EQ(alter(), 0);
    EXPECT_EQ(Rows(system, "SELECT LOGGING FROM DBA_TABLES WHERE OWNER = 'SYSTEM' AND TABLE_NAME = 'SCR_OTHER'"), QStringList{"NO"});
    system->ExecuteSQL("DROP TABLE SYSTEM.SCR_OTHER PURGE");

    demo->ExecuteSQL("CREATE TABLE SCR_PART (A NUMBER) PARTITION BY RANGE (A) (PARTITION P1 VALUES LESS THAN (10),"
                     " PARTITION P2 VALUES LESS THAN (MAXVALUE))");
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("ALTER TABLE SCR_PART MOVE TABLESPACE USERS"); }, &text), 14511);
    EXPECT_EQ(text, "ORA-14511: cannot perform operation on a partitioned object");
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("ALTER TABLE SCR_PART MOVE PARTITION P1 TABLESPACE USERS"); }), 0);
    demo->ExecuteSQL("DROP TABLE SCR_PART PURGE");
}

TEST(EmbeddedTableAlter, ModifyBetweenDatesTimestampsAndLobsAsTheServerAllows)
{
    auto db = Logon();
    db->ExecuteSQL("CREATE TABLE SCR_TIME (D DATE, T TIMESTAMP(6), L TIMESTAMP WITH LOCAL TIME ZONE, C CLOB, E DATE)");
    db->ExecuteSQL("INSERT INTO SCR_TIME VALUES (TO_DATE('2024-03-05 10:20:30', 'YYYY-MM-DD HH24:MI:SS'),"
                   " TO_TIMESTAMP('2024-03-05 10:20:30.123456', 'YYYY-MM-DD HH24:MI:SS.FF'),"
                   " TO_TIMESTAMP('2024-03-05 10:20:30.5', 'YYYY-MM-DD HH24:MI:SS.FF'), 'text', NULL)");
    const struct Case {
        const char* sql;
        int code;
    } cases[] = {
        {"ALTER TABLE SCR_TIME MODIFY (T DATE)", 1439},        // only the local zone's becomes a DATE
        {"ALTER TABLE SCR_TIME MODIFY (T TIMESTAMP(3))", 30082}, // digits a value holds
        {"ALTER TABLE SCR_TIME MODIFY (D TIMESTAMP WITH TIME ZONE)", 1439},
        {"ALTER TABLE SCR_TIME MODIFY (C VARCHAR2(100))", 22859},
        {"ALTER TABLE SCR_TIME MODIFY (E CLOB)", 22858}, // empty, and still no LOB
        {"ALTER TABLE SCR_TIME MODIFY (E NUMBER)", 0},     // empty: any other type
        {"ALTER TABLE SCR_TIME MODIFY (T TIMESTAMP(9))", 0},
        {"ALTER TABLE SCR_TIME MODIFY (D TIMESTAMP(3))", 0},
        {"ALTER TABLE SCR_TIME MODIFY (L DATE)", 0},
    };
    for (const Case& c : cases) {
        QString text;
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(c.sql); }, &text), c.code) << c.sql << " " << text.toStdString();
    }
    EXPECT_EQ(Rows(db, "SELECT COLUMN_NAME, DATA_TYPE FROM ALL_TAB_COLUMNS WHERE TABLE_NAME = 'SCR_TIME' ORDER BY COLUMN_ID"),
              (QStringList{"D|TIMESTAMP(3)", "T|TIMESTAMP(9)", "L|DATE", "C|CLOB", "E|NUMBER"}));
    EXPECT_EQ(Rows(db, "SELECT TO_CHAR(D, 'YYYY-MM-DD HH24:MI:SS.FF3'), TO_CHAR(T, 'HH24:MI:SS.FF6'), TO_CHAR(L, 'YYYY-MM-DD HH24:MI:SS')"
                       " FROM SCR_TIME"),
              QStringList{"2024-03-05 10:20:30.000|10:20:30.123456|2024-03-05 10:20:30"});
    // the new types are the ones the rows take
    db->ExecuteSQL("INSERT INTO SCR_TIME (D, L) VALUES (TO_TIMESTAMP('2024-01-02 03:04:05.678', 'YYYY-MM-DD HH24:MI:SS.FF'), SYSDATE)");
    EXPECT_EQ(Rows(db, "SELECT TO_CHAR(D, 'FF3') FROM SCR_TIME WHERE L IS NOT NULL AND D > TIMESTAMP '2024-01-01 00:00:00'"
                       " ORDER BY D"),
              (QStringList{"678", "000"}));
    db->ExecuteSQL("DROP TABLE SCR_TIME PURGE");
}

TEST(EmbeddedTableAlter, RenamesReadBackAndATakenNameIsRefused)
{
    auto db = Scratch("SCR_REN");
    db->ExecuteSQL("RENAME SCR_REN TO SCR_REN2");
    db->ExecuteSQL("ALTER TABLE  DEMO.SCR_REN2 RENAME TO SCR_REN3");
    db->ExecuteSQL("ALTER TABLE  DEMO.SCR_REN3  RENAME COLUMN  NOTE TO \"REMARK\"");
    EXPECT_EQ(Rows(db, "SELECT TABLE_NAME FROM ALL_TABLES WHERE TABLE_NAME LIKE 'SCR_REN%'"), QStringList{"SCR_REN3"});
    EXPECT_EQ(Rows(db, "SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE TABLE_NAME = 'SCR_REN3' ORDER BY COLUMN_ID"),
              (QStringList{"ID", "NAME", "CODE", "QTY", "REMARK"}));
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM SCR_REN3"), QStringList{"2"});
    QString text;
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("RENAME SCR_REN3 TO EMPLOYEES"); }, &text), 955);
    EXPECT_EQ(text, "ORA-00955: name is already used by an existing object");
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("ALTER TABLE SCR_REN3 RENAME TO DEPARTMENTS"); }), 955);
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("ALTER TABLE SCR_REN3 RENAME COLUMN NAME TO CODE"); }), 957);
    db->ExecuteSQL("DROP TABLE SCR_REN3 PURGE");
}
