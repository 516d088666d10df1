// Drops, accounts, profiles, roles and ANALYZE on the demo instance, through the database
// layer: Oracle's results, or Oracle's own errors where the instance cannot do what is asked.
#include "ora/embedded/EmbeddedInstance.h"
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

namespace {
struct Refusal {
    const char* sql;
    int code;
    const char* text; // the whole message, or nullptr where the code tells enough
};

void ExpectRefusals(const OraDatabasePtr& db, std::initializer_list<Refusal> cases)
{
    for (const Refusal& c : cases) {
        QString text;
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QString::fromUtf8(c.sql)); }, &text), c.code) << c.sql << " " << text.toStdString();
        if (c.text) {
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.sql;
        }
    }
}
} // namespace

TEST(EmbeddedDrops, AReferencedTableGoesOnlyWithCascadeConstraintsAndTakesItsChildrensKeys)
{
    auto demo = Logon();
    Rows(demo, "CREATE TABLE drop_parent (id NUMBER PRIMARY KEY)");
    Rows(demo, "CREATE TABLE drop_child (id NUMBER, parent_id NUMBER CONSTRAINT drop_child_fk REFERENCES drop_parent)");
    Rows(demo, "INSERT INTO drop_parent VALUES (1)");
    Rows(demo, "INSERT INTO drop_child VALUES (1, 1)");
    demo->ExecuteSQL("COMMIT");
    // As the batch dialog writes them: quoted schema and name, the option after two blanks.
    ExpectRefusals(demo, {
        {"DROP TABLE \"DEMO\".\"DROP_PARENT\" ", 2449, "ORA-02449: unique/primary keys in table referenced by foreign keys"},
        {"TRUNCATE TABLE \"DEMO\".\"DROP_PARENT\"", 2266, "ORA-02266: unique/primary keys in table referenced by enabled foreign keys"},
    });
    // Not even an empty child allows it while its key is enabled; a disabled key does.
    Rows(demo, "DELETE FROM drop_child");
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("TRUNCATE TABLE \"DEMO\".\"DROP_PARENT\""); }), 2266);
    demo->ExecuteSQL("ALTER TABLE drop_child DISABLE CONSTRAINT drop_child_fk");
    demo->ExecuteSQL("TRUNCATE TABLE \"DEMO\".\"DROP_PARENT\"");
    EXPECT_EQ(Rows(demo, "SELECT count(*) FROM drop_parent"), QStringList{"0"});
    demo->ExecuteSQL("ALTER TABLE drop_child ENABLE CONSTRAINT drop_child_fk");

    demo->ExecuteSQL("DROP TABLE \"DEMO\".\"DROP_PARENT\"  CASCADE CONSTRAINTS");
    EXPECT_EQ(Rows(demo, "SELECT count(*) FROM user_tables WHERE table_name = 'DROP_PARENT'"), QStringList{"0"});
    EXPECT_EQ(Rows(demo, "SELECT count(*) FROM user_constraints WHERE table_name = 'DROP_CHILD' AND constraint_type = 'R'"),
              QStringList{"0"});
    // The child stays, and takes what its key refused before.
    Rows(demo, "INSERT INTO drop_child VALUES (2, 99)");
    demo->ExecuteSQL("DROP TABLE \"DEMO\".\"DROP_CHILD\"  PURGE");
    EXPECT_EQ(Rows(demo, "SELECT count(*) FROM user_tables WHERE table_name = 'DROP_CHILD'"), QStringList{"0"});
    // PURGE passes the recycle bin by; the parent, dropped without it, is there.
    EXPECT_EQ(Rows(demo, "SELECT original_name FROM user_recyclebin WHERE type = 'TABLE'"), QStringList{"DROP_PARENT"});
}

TEST(EmbeddedDrops, EveryKindTakesTheBatchDialogsQuotedOwnerAndName)
{
    auto system = Logon("system/manager");
    for (const char* sql : {"CREATE TABLE demo.\"Drop Me\" (id NUMBER CONSTRAINT drop_me_pk PRIMARY KEY, n NUMBER)",
                            "CREATE INDEX demo.drop_me_n ON demo.\"Drop Me\" (n)", "CREATE SEQUENCE demo.drop_seq",
                            "CREATE VIEW demo.drop_view AS SELECT * FROM demo.departments", "CREATE SYNONYM demo.drop_syn FOR demo.departments",
                            "CREATE OR REPLACE PROCEDURE demo.drop_proc IS BEGIN NULL; END;",
                            "CREATE OR REPLACE FUNCTION demo.drop_fn RETURN NUMBER IS BEGIN RETURN 1; END;",
                            "CREATE OR REPLACE PACKAGE demo.drop_pkg IS x NUMBER; END;",
                            "CREATE OR REPLACE PACKAGE BODY demo.drop_pkg IS END;",
                            "CREATE OR REPLACE TRIGGER demo.drop_trg BEFORE INSERT ON demo.departments FOR EACH ROW BEGIN NULL; END;",
                            "CREATE OR REPLACE TYPE demo.drop_type AS OBJECT (a NUMBER)",
                            "CREATE MATERIALIZED VIEW LOG ON demo.\"Drop Me\"",
                            "CREATE MATERIALIZED VIEW demo.drop_mv AS SELECT dept_id, name FROM demo.departments"})
        ASSERT_EQ(ErrorCode([&] { system->ExecuteSQL(QString::fromUtf8(sql)); }), 0) << sql;
    // Every statement as the batch dialog writes it for another schema, its trailing blank or
    // its option included; a mixed-case unit name is that name, not the upper-case one.
    ExpectRefusals(system, {
        {"DROP PROCEDURE \"DEMO\".\"Drop_Proc\" ", 4043, "ORA-04043: object DEMO.Drop_Proc does not exist"},
        {"DROP INDEX \"DEMO\".\"DROP_ME_N\"  FORCE", 29862, "ORA-29862: cannot specify FORCE option for dropping non-domain index"},
        {"DROP INDEX \"DEMO\".\"DROP_ME_PK\" ", 2429, "ORA-02429: cannot drop index used for enforcement of unique/primary key"},
        {"DROP INDEX \"DEMO\".\"DROP_ME_N\" ", 0, nullptr},
        {"DROP SEQUENCE \"DEMO\".\"DROP_SEQ\" ", 0, nullptr},
        {"DROP VIEW \"DEMO\".\"DROP_VIEW\"  CASCADE CONSTRAINTS", 0, nullptr},
        {"DROP SYNONYM \"DEMO\".\"DROP_SYN\"  FORCE", 0, nullptr},
        {"DROP PROCEDURE \"DEMO\".\"DROP_PROC\" ", 0, nullptr},
        {"DROP FUNCTION \"DEMO\".\"DROP_FN\" ", 0, nullptr},
        {"DROP PACKAGE BODY \"DEMO\".\"DROP_PKG\" ", 0, nullptr},
        {"DROP PACKAGE \"DEMO\".\"DROP_PKG\" ", 0, nullptr},
        {"DROP TRIGGER \"DEMO\".\"DROP_TRG\" ", 0, nullptr},
        {"DROP TYPE \"DEMO\".\"DROP_TYPE\"  FORCE", 0, nullptr},
        {"DROP MATERIALIZED VIEW \"DEMO\".\"DROP_MV\" ", 0, nullptr},
        {"DROP MATERIALIZED VIEW LOG ON \"DEMO\".\"Drop Me\" ", 0, nullptr},
        {"TRUNCATE TABLE \"DEMO\".\"Drop Me\"", 0, nullptr},
        {"DROP TABLE \"DEMO\".\"Drop Me\"  CASCADE CONSTRAINTS", 0, nullptr},
    });
    auto demo = Logon();
    EXPECT_EQ(Rows(demo, "SELECT object_name FROM user_objects WHERE object_name LIKE 'DROP%' OR object_name LIKE 'Drop%'"), QStringList());
    ExpectRefusals(demo, {
        {"DROP SEQUENCE \"DEMO\".\"DROP_SEQ\" ", 2289, "ORA-02289: sequence does not exist"},
        {"DROP INDEX \"DEMO\".\"NOSUCH\"  FORCE", 1418, nullptr},
    });
    Rows(system, "CREATE SEQUENCE system.own_seq");
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("DROP SEQUENCE \"SYSTEM\".\"OWN_SEQ\" "); }), 1031);
}

TEST(EmbeddedDrops, WhatTheInstanceKeepsNoneOfOrCannotDropAnswersAsTheServer)
{
    auto system = Logon("system/manager");
    ExpectRefusals(system, {
        {"DROP DIMENSION \"DEMO\".\"SALES_DIM\" ", 4043, "ORA-04043: object DEMO.SALES_DIM does not exist"},
        {"DROP DIRECTORY \"DATA_DIR\" ", 4043, "ORA-04043: object DATA_DIR does not exist"},
        {"DROP INDEXTYPE \"DEMO\".\"TEXT_IT\"  FORCE", 29833, "ORA-29833: indextype does not exist"},
        {"DROP JAVA CLASS \"DEMO\".\"Hello\" ", 4043, "ORA-04043: object DEMO.Hello does not exist"},
        {"DROP JAVA RESOURCE \"DEMO\".\"R\" ", 4043, nullptr},
        {"DROP JAVA SOURCE \"DEMO\".\"S\" ", 4043, nullptr},
        {"DROP LIBRARY \"DEMO\".\"LIB\" ", 4043, nullptr},
        {"DROP OPERATOR \"DEMO\".\"OP\"  FORCE", 29807, "ORA-29807: specified operator does not exist"},
        {"DROP OUTLINE \"SAL_OUTLINE\" ", 18002, "ORA-18002: the specified outline does not exist"},
        {"DROP LIBRARY \"DEMO\".\"LIB\"  FORCE", 933, nullptr}, // only index types and operators take FORCE
        {"DROP TABLESPACE \"SYSTEM\" ", 1550, "ORA-01550: cannot drop system tablespace"},
        {"DROP TABLESPACE \"USERS\"  INCLUDING CONTENTS CASCADE CONSTRAINTS", 12919,
         "ORA-12919: Can not drop the default permanent tablespace"},
        {"DROP TABLESPACE \"TEMP\"  INCLUDING CONTENTS AND DATAFILES CASCADE CONSTRAINTS", 12906,
         "ORA-12906: cannot drop default temporary tablespace"},
        {"DROP TABLESPACE \"NOSUCH\" ", 959, "ORA-00959: tablespace 'NOSUCH' does not exist"},
        {"DROP ROLLBACK SEGMENT \"RBS1\" ", 1534, "ORA-01534: rollback segment 'RBS1' doesn't exist"},
        {"DROP ROLLBACK SEGMENT \"_SYSSMU1$\" ", 30019, "ORA-30019: Illegal rollback Segment operation in Automatic Undo mode"},
        {"ALTER DATABASE DROP LOGFILE GROUP 99", 359, "ORA-00359: logfile group 99 does not exist"},
        // what an empty box of a dialog writes
        {"GRANT \"\" TO \"DEMO\"", 1741, "ORA-01741: illegal zero-length identifier"},
        {"ALTER USER \"DEMO\" PROFILE \"\"", 1741, nullptr},
        {"ALTER TABLE  \"DEMO\".\"\" DROP CONSTRAINT \"C\"", 1741, nullptr},
    });
    auto demo = Logon();
    ExpectRefusals(demo, {
        {"DROP TABLESPACE \"USERS\" ", 1031, nullptr},
        {"DROP ROLLBACK SEGMENT \"RBS1\" ", 1031, nullptr},
        {"ALTER DATABASE DROP LOGFILE GROUP 1", 1031, nullptr},
        {"DROP DIMENSION \"DEMO\".\"D\" ", 4043, nullptr},
    });
    // Their lists are there, and empty.
    for (const char* view : {"DBA_DIMENSIONS", "DBA_OUTLINES"})
        EXPECT_EQ(Rows(system, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(view))), QStringList{"0"}) << view;
    EXPECT_EQ(Rows(demo, "SELECT count(*) FROM user_dimensions"), QStringList{"0"});
    EXPECT_EQ(ErrorCode([&] { Rows(demo, "SELECT count(*) FROM dba_outlines"); }), 942);
}

TEST(EmbeddedDrops, OnlyTheCurrentLogGroupIsRefusedAsCurrent)
{
    auto system = Logon("system/manager");
    const QStringList groups = Rows(system, "SELECT DISTINCT group# FROM v$logfile ORDER BY 1");
    ASSERT_GE(groups.size(), 2);
    int current = 0;
    for (const QString& g : groups) {
        QString text;
        const int code = ErrorCode([&] { system->ExecuteSQL("ALTER DATABASE DROP LOGFILE GROUP " + g); }, &text);
        if (code == 1623) {
            ++current;
            EXPECT_EQ(text, "ORA-01623: log " + g + " is current log for instance DEMO (thread 1) - cannot drop");
        } else {
            EXPECT_EQ(code, 3001) << g.toStdString();
        }
    }
    EXPECT_EQ(current, 1);
}

TEST(EmbeddedAccounts, ALockedUserCannotLogOnTillUnlockedAndTheLockOutlivesTheInstance)
{
    auto system = Logon("system/manager");
    Rows(system, "CREATE USER app_lock IDENTIFIED BY pw1");
    EXPECT_EQ(ErrorCode([&] { Logon("app_lock/pw1"); }), 0);
    system->ExecuteSQL("ALTER USER \"APP_LOCK\" ACCOUNT LOCK");
    EXPECT_EQ(Rows(system, "SELECT account_status, CASE WHEN lock_date IS NULL THEN 'none' ELSE 'set' END FROM dba_users"
                           " WHERE username = 'APP_LOCK'"),
              QStringList{"LOCKED|set"});
    QString text;
    EXPECT_EQ(ErrorCode([&] { Logon("app_lock/pw1"); }, &text), 28000);
    EXPECT_EQ(text, "ORA-28000: The account is locked.");
    // a wrong password tells nothing of the lock
    EXPECT_EQ(ErrorCode([&] { Logon("app_lock/wrong"); }), 1017);
    // An expired password and a lock show both.
    EXPECT_EQ(Rows(system, "SELECT account_status FROM dba_users WHERE username = 'SCOTT'"), QStringList{"EXPIRED"});
    system->ExecuteSQL("ALTER USER scott ACCOUNT LOCK");
    EXPECT_EQ(Rows(system, "SELECT account_status FROM dba_users WHERE username = 'SCOTT'"), QStringList{"EXPIRED & LOCKED"});

    system.reset();
    EmbeddedInstance::Get().Reset();
    system = Logon("system/manager");
    EXPECT_EQ(ErrorCode([&] { Logon("app_lock/pw1"); }), 28000);
    system->ExecuteSQL("ALTER USER \"APP_LOCK\" ACCOUNT UNLOCK");
    EXPECT_EQ(ErrorCode([&] { Logon("app_lock/pw1"); }), 0);
    EXPECT_EQ(Rows(system, "SELECT account_status || '|' || lock_date FROM dba_users WHERE username = 'APP_LOCK'"), QStringList{"OPEN|"});

    ExpectRefusals(system, {{"ALTER USER \"NOSUCH\" ACCOUNT LOCK", 1918, "ORA-01918: user 'NOSUCH' does not exist"}});
    ExpectRefusals(Logon(), {{"ALTER USER \"APP_LOCK\" ACCOUNT LOCK", 1031, nullptr}});
}

TEST(EmbeddedAccounts, AProfileAndARoleAssignedAreReadBack)
{
    auto system = Logon("system/manager");
    Rows(system, "CREATE USER app_assign IDENTIFIED BY pw2");
    Rows(system, "CREATE PROFILE app_limits LIMIT SESSIONS_PER_USER 3");
    Rows(system, "CREATE ROLE app_role");
    // The roles every instance has are listed whether anyone holds them or not.
    EXPECT_EQ(Rows(system, "SELECT role FROM dba_roles ORDER BY 1"), (QStringList{"APP_ROLE", "CONNECT", "DBA", "RESOURCE"}));
    EXPECT_EQ(Rows(system, "SELECT DISTINCT profile FROM dba_profiles ORDER BY 1"), (QStringList{"APP_LIMITS", "DEFAULT"}));

    system->ExecuteSQL("ALTER USER \"APP_ASSIGN\" PROFILE \"APP_LIMITS\"");
    system->ExecuteSQL("GRANT \"APP_ROLE\" TO \"APP_ASSIGN\"");
    system->ExecuteSQL("GRANT dba TO app_assign");
    EXPECT_EQ(Rows(system, "SELECT profile FROM dba_users WHERE username = 'APP_ASSIGN'"), QStringList{"APP_LIMITS"});
    EXPECT_EQ(Rows(system, "SELECT granted_role FROM dba_role_privs WHERE grantee = 'APP_ASSIGN' ORDER BY 1"),
              (QStringList{"APP_ROLE", "CONNECT", "DBA", "RESOURCE"}));
    // granted again, a role is held once
    system->ExecuteSQL("GRANT app_role TO app_assign");
    EXPECT_EQ(Rows(system, "SELECT count(*) FROM dba_role_privs WHERE grantee = 'APP_ASSIGN' AND granted_role = 'APP_ROLE'"),
              QStringList{"1"});
    // The DBA role is a DBA's rights from the next logon on.
    EXPECT_EQ(Rows(Logon("app_assign/pw2"), "SELECT count(*) FROM dba_users WHERE username = 'APP_ASSIGN'"), QStringList{"1"});

    ExpectRefusals(system, {
        {"ALTER USER \"APP_ASSIGN\" PROFILE \"NOSUCH\"", 2380, "ORA-02380: profile NOSUCH does not exist"},
        {"GRANT \"NOSUCH\" TO \"APP_ASSIGN\"", 1919, "ORA-01919: role 'NOSUCH' does not exist"},
        {"GRANT \"APP_ROLE\" TO \"NOSUCH\"", 1917, "ORA-01917: user or role 'NOSUCH' does not exist"},
        {"GRANT app_role TO app_role", 1934, nullptr},
        {"DROP PROFILE \"APP_LIMITS\" ", 2382, "ORA-02382: profile APP_LIMITS has users assigned, cannot drop without CASCADE"},
        {"DROP ROLE \"CONNECT\" ", 28014, "ORA-28014: cannot drop administrative user or role"},
        {"GRANT create session TO app_assign", 3001, nullptr},
    });
    ExpectRefusals(Logon(), {{"GRANT \"APP_ROLE\" TO \"DEMO\"", 1932, "ORA-01932: ADMIN option not granted for role 'APP_ROLE'"}});

    system.reset();
    EmbeddedInstance::Get().Reset();
    system = Logon("system/manager");
    EXPECT_EQ(Rows(system, "SELECT profile FROM dba_users WHERE username = 'APP_ASSIGN'"), QStringList{"APP_LIMITS"});
    // With CASCADE the profile goes and its users have the DEFAULT one.
    system->ExecuteSQL("DROP PROFILE \"APP_LIMITS\"  CASCADE");
    EXPECT_EQ(Rows(system, "SELECT profile FROM dba_users WHERE username = 'APP_ASSIGN'"), QStringList{"DEFAULT"});
}

TEST(EmbeddedAccounts, DropUserTakesCascadeForWhatItOwnsAndNoOneConnected)
{
    auto system = Logon("system/manager");
    Rows(system, "CREATE USER app_gone IDENTIFIED BY pw3");
    auto gone = Logon("app_gone/pw3");
    Rows(gone, "CREATE TABLE notes (id NUMBER PRIMARY KEY, body VARCHAR2(20))");
    Rows(gone, "INSERT INTO notes VALUES (1, 'kept?')");
    Rows(gone, "CREATE VIEW note_ids AS SELECT id FROM notes");
    Rows(gone, "CREATE SEQUENCE note_seq");
    Rows(gone, "CREATE OR REPLACE PROCEDURE note_proc IS BEGIN NULL; END;");
    gone->ExecuteSQL("COMMIT");
    ExpectRefusals(system, {
        {"DROP USER \"APP_GONE\"  CASCADE", 1940, "ORA-01940: cannot drop a user that is currently connected"},
        {"DROP USER \"SYSTEM\"  CASCADE", 28014, nullptr},
        {"DROP USER \"NOSUCH\" ", 1918, "ORA-01918: user 'NOSUCH' does not exist"},
    });
    ExpectRefusals(Logon(), {{"DROP USER \"APP_GONE\" ", 1031, nullptr}});
    gone.reset();
    ExpectRefusals(system, {{"DROP USER \"APP_GONE\" ", 1922, "ORA-01922: CASCADE must be specified to drop 'APP_GONE'"}});
    EXPECT_EQ(ErrorCode([&] { Logon("app_gone/pw3"); }), 0); // still there

    system->ExecuteSQL("DROP USER \"APP_GONE\"  CASCADE");
    EXPECT_EQ(ErrorCode([&] { Logon("app_gone/pw3"); }), 1017);
    auto fresh = Logon("system/manager");
    EXPECT_EQ(Rows(fresh, "SELECT count(*) FROM dba_users WHERE username = 'APP_GONE'"), QStringList{"0"});
    EXPECT_EQ(Rows(fresh, "SELECT count(*) FROM dba_objects WHERE owner = 'APP_GONE'"), QStringList{"0"});
    // A new user of that name starts with nothing of the old one's.
    Rows(fresh, "CREATE USER app_gone IDENTIFIED BY pw4");
    auto again = Logon("app_gone/pw4");
    EXPECT_EQ(Rows(again, "SELECT count(*) FROM user_objects"), QStringList{"0"});
    Rows(again, "CREATE TABLE notes (id NUMBER)");
    EXPECT_EQ(Rows(again, "SELECT count(*) FROM notes"), QStringList{"0"});
    again.reset();
    // A user who owns nothing goes without CASCADE (a session sees the users there were at its logon).
    auto later = Logon("system/manager");
    later->ExecuteSQL("DROP TABLE app_gone.notes PURGE"); // a table in the bin is still the user's
    later->ExecuteSQL("DROP USER \"APP_GONE\" ");
    EXPECT_EQ(Rows(later, "SELECT count(*) FROM dba_users WHERE username = 'APP_GONE'"), QStringList{"0"});
}

TEST(EmbeddedAnalyze, ComputeAndEstimateWriteTheFiguresDbmsStatsWrites)
{
    auto demo = Logon();
    for (const char* t : {"stat_a", "stat_b"}) {
        Rows(demo, QStringLiteral("CREATE TABLE %1 (id NUMBER PRIMARY KEY, grp NUMBER, label VARCHAR2(20))").arg(QLatin1String(t)));
        Rows(demo, QStringLiteral("CREATE INDEX %1_grp ON %1 (grp)").arg(QLatin1String(t)));
        for (int i = 1; i <= 7; ++i)
            Rows(demo, QStringLiteral("INSERT INTO %1 VALUES (%2, %3, 'row %2')").arg(QLatin1String(t)).arg(i).arg(i % 3));
    }
    demo->ExecuteSQL("COMMIT");
    EXPECT_EQ(Rows(demo, "SELECT num_rows || '|' || last_analyzed FROM user_tables WHERE table_name = 'STAT_A'"), QStringList{"|"});

    demo->ExecuteSQL("ANALYZE TABLE \"DEMO\".\"STAT_A\"  COMPUTE STATISTICS");
    demo->ExecuteSQL("BEGIN DBMS_STATS.GATHER_TABLE_STATS(ownname => 'DEMO', tabname => 'STAT_B', estimate_percent=>NULL); END;");
    const QString figures = "SELECT num_rows || '|' || blocks || '|' || avg_row_len || '|' || nvl2(last_analyzed, 'analyzed', 'no')"
                            " FROM user_tables WHERE table_name = '%1'";
    EXPECT_EQ(Rows(demo, figures.arg("STAT_A")).value(0).section('|', 0, 0), "7");
    EXPECT_EQ(Rows(demo, figures.arg("STAT_A")), Rows(demo, figures.arg("STAT_B")));
    const QString columns = "SELECT column_name || '|' || num_distinct || '|' || num_nulls FROM user_tab_columns WHERE table_name = '%1'"
                            " ORDER BY column_name";
    EXPECT_EQ(Rows(demo, columns.arg("STAT_A")), Rows(demo, columns.arg("STAT_B")));

    Rows(demo, "INSERT INTO stat_a VALUES (8, 1, 'row 8')");
    demo->ExecuteSQL("COMMIT");
    demo->ExecuteSQL("ANALYZE INDEX \"DEMO\".\"STAT_A_GRP\"  ESTIMATE STATISTICS SAMPLE 10 PERCENT");
    EXPECT_EQ(Rows(demo, "SELECT num_rows || '|' || distinct_keys FROM user_indexes WHERE index_name = 'STAT_A_GRP'"), QStringList{"8|3"});
    demo->ExecuteSQL("ANALYZE TABLE stat_a ESTIMATE STATISTICS SAMPLE 100 ROWS");
    EXPECT_EQ(Rows(demo, "SELECT num_rows FROM user_tables WHERE table_name = 'STAT_A'"), QStringList{"8"});

    ExpectRefusals(demo, {
        {"ANALYZE TABLE \"DEMO\".\"NOSUCH\"  COMPUTE STATISTICS", 942, "ORA-00942: table or view does not exist"},
        {"ANALYZE INDEX \"DEMO\".\"NOSUCH\"  ESTIMATE STATISTICS", 1418, "ORA-01418: specified index does not exist"},
        {"ANALYZE TABLE stat_a ESTIMATE STATISTICS SAMPLE 0 PERCENT", 1490, "ORA-01490: invalid ANALYZE command"},
        {"ANALYZE TABLE stat_a ESTIMATE STATISTICS SAMPLE 101 PERCENT", 1490, nullptr},
    });
    // A DBA analyzes another schema's table.
    auto system = Logon("system/manager");
    system->ExecuteSQL("ANALYZE TABLE \"DEMO\".\"STAT_B\"  COMPUTE STATISTICS");
    for (const char* t : {"stat_a", "stat_b"})
        demo->ExecuteSQL(QStringLiteral("DROP TABLE %1").arg(QLatin1String(t)));
}
