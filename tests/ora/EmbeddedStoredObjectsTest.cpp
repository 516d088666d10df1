// Trigger parts and columns, object grants, dependencies, compile errors and DBMS_METADATA
// of the demo instance.
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

TEST(EmbeddedStoredObjects, TriggerHeadWhenAndBlockAsTheServerSplitsThem)
{
    auto db = Logon(QStringLiteral("demo/demo"));
    EXPECT_EQ(Rows(db, "SELECT DESCRIPTION, WHEN_CLAUSE, TRIGGER_BODY, TRIGGERING_EVENT, TABLE_NAME FROM ALL_TRIGGERS"
                       " WHERE OWNER = 'DEMO' AND TRIGGER_NAME = 'EMP_SALARY_AUDIT'"),
              QStringList{"EMP_SALARY_AUDIT\nAFTER UPDATE OF SALARY ON EMPLOYEES\nFOR EACH ROW\n||BEGIN\n"
                          "  INSERT INTO AUDIT_LOG (LOG_ID, EMP_ID, CHANGED_AT, OLD_SALARY, NEW_SALARY)\n"
                          "  VALUES (AUDIT_SEQ.NEXTVAL, :OLD.EMP_ID, SYSDATE, :OLD.SALARY, :NEW.SALARY);\n"
                          "END EMP_SALARY_AUDIT;|UPDATE|EMPLOYEES"});
    EXPECT_EQ(Rows(db, "SELECT COLUMN_NAME, COLUMN_LIST, COLUMN_USAGE FROM ALL_TRIGGER_COLS WHERE TRIGGER_OWNER = 'DEMO'"
                       " AND TRIGGER_NAME = 'EMP_SALARY_AUDIT' ORDER BY 1"),
              (QStringList{"EMP_ID|NO|OLD IN", "SALARY|YES|NEW IN OLD IN"}));

    db->ExecuteSQL("CREATE OR REPLACE TRIGGER T_WHEN_CHECK\nBEFORE INSERT ON DEPARTMENTS\nFOR EACH ROW\n"
                   "WHEN (new.LOCATION IS NULL)\nBEGIN\n  INSERT INTO AUDIT_LOG (LOG_ID, EMP_ID) VALUES (:NEW.DEPT_ID, NULL);\nEND;");
    EXPECT_EQ(Rows(db, "SELECT WHEN_CLAUSE, TRIGGERING_EVENT, TRIGGER_TYPE FROM ALL_TRIGGERS WHERE TRIGGER_NAME = 'T_WHEN_CHECK'"),
              QStringList{"new.LOCATION IS NULL|INSERT|BEFORE EACH ROW"});
    EXPECT_EQ(Rows(db, "SELECT COLUMN_NAME, COLUMN_USAGE FROM ALL_TRIGGER_COLS WHERE TRIGGER_NAME = 'T_WHEN_CHECK' ORDER BY 1"),
              (QStringList{"DEPT_ID|NEW IN", "LOCATION|NEW IN"}));
    db->ExecuteSQL("DROP TRIGGER T_WHEN_CHECK");
    EXPECT_TRUE(Rows(db, "SELECT * FROM ALL_TRIGGER_COLS WHERE TRIGGER_NAME = 'T_WHEN_CHECK'").isEmpty());

    // A trigger on a view stands in for the statement, whatever its level.
    db->ExecuteSQL("CREATE TRIGGER T_VIEW_INSERT INSTEAD OF INSERT ON EMP_DETAILS FOR EACH ROW\n"
                   "BEGIN\n  INSERT INTO AUDIT_LOG (LOG_ID, EMP_ID) VALUES (AUDIT_SEQ.NEXTVAL, :NEW.EMP_ID);\nEND;");
    EXPECT_EQ(Rows(db, "SELECT TRIGGER_TYPE, BASE_OBJECT_TYPE, STATUS FROM USER_TRIGGERS WHERE TRIGGER_NAME = 'T_VIEW_INSERT'"),
              QStringList{"INSTEAD OF|VIEW|ENABLED"});
    db->ExecuteSQL("DROP TRIGGER T_VIEW_INSERT");
}

TEST(EmbeddedStoredObjects, ObjectGrantsAreRecordedAndRevoked)
{
    auto demo = Logon(QStringLiteral("demo/demo"));
    auto system = Logon(QStringLiteral("system/manager"));
    const QString seeded = "SELECT GRANTEE, PRIVILEGE, GRANTABLE FROM ALL_TAB_PRIVS WHERE GRANTOR = 'DEMO' AND TABLE_SCHEMA = 'DEMO'"
                           " AND TABLE_NAME = 'RAISE_SALARY' ORDER BY 1, 2";
    EXPECT_EQ(Rows(demo, seeded), (QStringList{"SCOTT|EXECUTE|NO", "SYSTEM|DEBUG|YES", "SYSTEM|EXECUTE|YES"}));
    EXPECT_EQ(Rows(system, "SELECT GRANTEE, OWNER, PRIVILEGE FROM DBA_TAB_PRIVS WHERE TABLE_NAME = 'EMP_SEQ'"),
              QStringList{"SCOTT|DEMO|SELECT"});
    EXPECT_EQ(ErrorCode([&] { demo->CreateDynaset("SELECT * FROM DBA_TAB_PRIVS"); }), 942);

    demo->ExecuteSQL("GRANT SELECT, UPDATE ON DEPARTMENTS TO SCOTT");
    demo->ExecuteSQL("REVOKE UPDATE ON \"DEMO\".\"DEPARTMENTS\" FROM \"SCOTT\"");
    EXPECT_EQ(Rows(demo, "SELECT PRIVILEGE FROM ALL_TAB_PRIVS WHERE TABLE_NAME = 'DEPARTMENTS'"), QStringList{"SELECT"});
    const struct {
        const char* sql;
        int code;
    } refused[] = {
        {"REVOKE UPDATE ON DEPARTMENTS FROM SCOTT", 1927},
        {"GRANT SELECT ON RAISE_SALARY TO SCOTT", 2225},
        {"GRANT UPDATE ON EMP_SEQ TO SCOTT", 2205},
        {"GRANT SELECT ON DEPARTMENTS TO NOBODY", 1917},
        {"GRANT SELECT ON DEPARTMENTS TO DEMO", 1749},
        {"GRANT SELECT ON NO_SUCH_TABLE TO SCOTT", 942},
    };
    for (const auto& r : refused)
        EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL(QString::fromLatin1(r.sql)); }), r.code) << r.sql;
    // A grantee with the grant option passes it on, as its own grant.
    system->ExecuteSQL("GRANT EXECUTE ON DEMO.RAISE_SALARY TO PUBLIC");
    EXPECT_EQ(Rows(demo, "SELECT GRANTOR FROM ALL_TAB_PRIVS WHERE GRANTEE = 'PUBLIC' AND TABLE_NAME = 'RAISE_SALARY'"),
              QStringList{"SYSTEM"});
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("REVOKE EXECUTE ON RAISE_SALARY FROM PUBLIC"); }), 1927);
    system->ExecuteSQL("REVOKE EXECUTE ON DEMO.RAISE_SALARY FROM PUBLIC");
    demo->ExecuteSQL("REVOKE SELECT ON DEPARTMENTS FROM SCOTT");
}

TEST(EmbeddedStoredObjects, DependenciesAreKeptAtCreation)
{
    auto db = Logon(QStringLiteral("demo/demo"));
    const QString q = "SELECT REFERENCED_OWNER, REFERENCED_NAME, REFERENCED_TYPE FROM SYS.ALL_DEPENDENCIES"
                      " WHERE OWNER = 'DEMO' AND NAME = '%1' AND TYPE = '%2' ORDER BY 2";
    EXPECT_EQ(Rows(db, q.arg("EMP_DETAILS", "VIEW")), (QStringList{"DEMO|DEPARTMENTS|TABLE", "DEMO|EMPLOYEES|TABLE"}));
    EXPECT_EQ(Rows(db, q.arg("EMP_SALARY_AUDIT", "TRIGGER")),
              (QStringList{"DEMO|AUDIT_LOG|TABLE", "DEMO|AUDIT_SEQ|SEQUENCE", "DEMO|EMPLOYEES|TABLE"}));
    EXPECT_EQ(Rows(db, q.arg("EMP_API", "PACKAGE BODY")),
              (QStringList{"DEMO|AUDIT_LOG|TABLE", "DEMO|EMPLOYEES|TABLE", "DEMO|EMP_API|PACKAGE", "DEMO|EMP_SEQ|SEQUENCE"}));
    EXPECT_EQ(Rows(db, q.arg("RAISE_SALARY", "PROCEDURE")), QStringList{"DEMO|EMPLOYEES|TABLE"});
    EXPECT_TRUE(Rows(db, "SELECT NAME, TYPE FROM ALL_DEPENDENCIES WHERE REFERENCED_NAME = 'EMPLOYEES' ORDER BY 1")
                    .contains("RAISE_SALARY|PROCEDURE"));
}

TEST(EmbeddedStoredObjects, CompileErrorsAsTheServerListsThem)
{
    auto db = Logon(QStringLiteral("demo/demo"));
    const QString errors = "SELECT LINE, POSITION, TEXT FROM SYS.ALL_ERRORS WHERE OWNER = 'DEMO' AND NAME = '%1' ORDER BY 1, 2";
    EXPECT_EQ(Rows(db, "SELECT STATUS FROM ALL_OBJECTS WHERE OBJECT_NAME = 'ARCHIVE_AUDIT'"), QStringList{"INVALID"});
    EXPECT_EQ(Rows(db, errors.arg("ARCHIVE_AUDIT")),
              (QStringList{"3|3|PL/SQL: SQL Statement ignored", "3|15|PL/SQL: ORA-00942: table or view does not exist"}));

    // Created with errors: the call succeeds and says so.
    db->ExecuteSQL("CREATE OR REPLACE PROCEDURE P_ERRS IS\nv NUMBER;\nBEGIN\n  SELECT COUNT(*) INTO v FROM NOPE_T;\n"
                   "  SELECT EXTRACT(YEAR FROM SYSDATE) INTO v FROM DUAL;\nEND;");
    EXPECT_EQ(db->LastServerErr(), 24344);
    EXPECT_EQ(Rows(db, errors.arg("P_ERRS")).value(1), "4|31|PL/SQL: ORA-00942: table or view does not exist");
    db->ExecuteSQL("CREATE OR REPLACE PROCEDURE P_ERRS IS\nBEGIN\n  NULL;\nEND;");
    EXPECT_EQ(db->LastServerErr(), 0);
    EXPECT_TRUE(Rows(db, errors.arg("P_ERRS")).isEmpty());
    db->ExecuteSQL("DROP PROCEDURE P_ERRS");

    // A trigger's lines count from its block.
    db->ExecuteSQL("CREATE OR REPLACE TRIGGER T_ERRS\nAFTER INSERT ON DEPARTMENTS\nFOR EACH ROW\nBEGIN\n"
                   "  INSERT INTO NOPE_T VALUES (1);\nEND;");
    EXPECT_EQ(db->LastServerErr(), 24344);
    EXPECT_EQ(Rows(db, errors.arg("T_ERRS")),
              (QStringList{"2|3|PL/SQL: SQL Statement ignored", "2|15|PL/SQL: ORA-00942: table or view does not exist"}));
    db->ExecuteSQL("DROP TRIGGER T_ERRS");
}

TEST(EmbeddedStoredObjects, MetadataWritesSequenceSynonymAndGrantDdl)
{
    auto db = Logon(QStringLiteral("demo/demo"));
    auto other = Logon(QStringLiteral("demo/demo"));
    db->ExecuteSQL("begin  dbms_metadata.set_transform_param(dbms_metadata.session_transform, 'SQLTERMINATOR', TRUE);  end; ");
    EXPECT_EQ(Rows(db, "SELECT DBMS_METADATA.GET_DDL  ( 'SEQUENCE','EMP_SEQ', 'DEMO')  FROM DUAL").value(0).trimmed(),
              "CREATE SEQUENCE  \"DEMO\".\"EMP_SEQ\"  MINVALUE 1 MAXVALUE 9999999999999999999999999999 INCREMENT BY 1 START WITH 200 CACHE 20"
              " NOORDER  NOCYCLE  NOKEEP  NOSCALE  GLOBAL;");
    // the other session keeps its own settings
    EXPECT_FALSE(Rows(other, "SELECT DBMS_METADATA.GET_DDL('SEQUENCE', 'EMP_SEQ') FROM DUAL").value(0).endsWith(";"));
    EXPECT_EQ(Rows(db, "select dbms_metadata.get_dependent_ddl( 'OBJECT_GRANT', 'EMP_SEQ','DEMO') DDL from dual"),
              QStringList{"\n  GRANT SELECT ON \"DEMO\".\"EMP_SEQ\" TO \"SCOTT\";"});
    EXPECT_EQ(Rows(db, "SELECT DBMS_METADATA.GET_DDL('SYNONYM', 'EMP', 'DEMO') FROM DUAL"),
              QStringList{"\n  CREATE OR REPLACE EDITIONABLE SYNONYM \"DEMO\".\"EMP\" FOR \"DEMO\".\"EMPLOYEES\";"});
    EXPECT_EQ(Rows(db, "SELECT DBMS_METADATA.GET_DDL('SYNONYM', 'EMPLOYEES', 'PUBLIC') FROM DUAL"),
              QStringList{"\n  CREATE OR REPLACE PUBLIC SYNONYM \"EMPLOYEES\" FOR \"DEMO\".\"EMPLOYEES\";"});
    EXPECT_EQ(ErrorCode([&] { Rows(db, "SELECT DBMS_METADATA.GET_DDL('SEQUENCE', 'NO_SEQ', 'DEMO') FROM DUAL"); }), 31603);
    EXPECT_EQ(ErrorCode([&] { Rows(db, "SELECT DBMS_METADATA.GET_DEPENDENT_DDL('OBJECT_GRANT', 'AUDIT_SEQ', 'DEMO') FROM DUAL"); }),
              31608);
    EXPECT_EQ(ErrorCode([&] { Rows(db, "SELECT DBMS_METADATA.GET_DEPENDENT_DDL('INDEX', 'EMP_SEQ', 'DEMO') FROM DUAL"); }), 31608);
    // the base tables of the trigger fallback are not the user's to read
    EXPECT_EQ(ErrorCode([&] { Rows(db, "select action# from sys.trigger$ t where obj#=1"); }), 942);
}

TEST(EmbeddedStoredObjects, CurrentSchemaIsWhereNamesWithoutOwnerResolve)
{
    auto system = Logon(QStringLiteral("system/manager"));
    const QString current = "SELECT SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA'), SYS_CONTEXT('USERENV', 'SESSION_USER') FROM DUAL";
    const QString trigger = "CREATE OR REPLACE TRIGGER %1\nAFTER UPDATE OF LOCATION ON DEPARTMENTS\nFOR EACH ROW\nBEGIN\n"
                            "  INSERT INTO AUDIT_LOG (LOG_ID, EMP_ID) VALUES (AUDIT_SEQ.NEXTVAL, :NEW.DEPT_ID);\nEND;";
    EXPECT_EQ(Rows(system, current), QStringList{"SYSTEM|SYSTEM"});
    // the owner in the head alone leaves the table to the logon user's schema, which has none
    EXPECT_EQ(ErrorCode([&] { system->ExecuteSQL(trigger.arg("\"DEMO\".T_CURRENT")); }), 942);
    EXPECT_EQ(ErrorCode([&] { system->ExecuteSQL("ALTER SESSION SET CURRENT_SCHEMA = NOBODY"); }), 1435);

    system->ExecuteSQL("ALTER SESSION SET CURRENT_SCHEMA = demo");
    EXPECT_EQ(Rows(system, current), QStringList{"DEMO|SYSTEM"});
    system->ExecuteSQL(trigger.arg("T_CURRENT"));
    // a query would resolve its names in the logon schema: refused, not answered wrongly
    EXPECT_EQ(ErrorCode([&] { system->CreateDynaset("SELECT COUNT(*) FROM DEPARTMENTS"); }), 3001);
    system->ExecuteSQL("ALTER SESSION SET CURRENT_SCHEMA = SYSTEM");
    EXPECT_EQ(Rows(system, current), QStringList{"SYSTEM|SYSTEM"});

    EXPECT_EQ(Rows(system, "SELECT OWNER, TABLE_OWNER, TABLE_NAME FROM ALL_TRIGGERS WHERE TRIGGER_NAME = 'T_CURRENT'"),
              QStringList{"DEMO|DEMO|DEPARTMENTS"});
    // it fires on DEMO's table and draws DEMO's sequence
    auto demo = Logon(QStringLiteral("demo/demo"));
    const QString logged = "SELECT COUNT(*) FROM AUDIT_LOG WHERE EMP_ID = 10";
    const QString before = Rows(demo, logged).value(0);
    demo->Session()->BeginTrans();
    demo->ExecuteSQL("UPDATE DEPARTMENTS SET LOCATION = LOCATION WHERE DEPT_ID = 10");
    EXPECT_EQ(Rows(demo, logged).value(0).toInt(), before.toInt() + 1);
    demo->Session()->Rollback();
    system->ExecuteSQL("DROP TRIGGER DEMO.T_CURRENT");
    EXPECT_TRUE(Rows(system, "SELECT * FROM ALL_TRIGGERS WHERE TRIGGER_NAME = 'T_CURRENT'").isEmpty());
}

// USERENV's SID is the session's own, as the names built from it (a tuning task's) take it.
TEST(EmbeddedStoredObjects, UserenvSidIsTheSessionsOwn)
{
    auto one = Logon(QStringLiteral("demo/demo"));
    auto two = Logon(QStringLiteral("demo/demo"));
    const QString sid = "SELECT SYS_CONTEXT('USERENV', 'SID') FROM DUAL";
    EXPECT_EQ(Rows(one, sid), QStringList{OwnSid(one)});
    EXPECT_EQ(Rows(two, sid), QStringList{OwnSid(two)});
    EXPECT_NE(Rows(one, sid), Rows(two, sid));
    EXPECT_EQ(ErrorCode([&] { Rows(one, "SELECT SYS_CONTEXT('USERENV', 'NO_SUCH_THING') FROM DUAL"); }), 2003);
}
