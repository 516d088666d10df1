// Synonyms and the constraint and materialized-view dictionary of the demo instance.
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

TEST(EmbeddedSynonyms, SeededSynonymsAreListedAndResolved)
{
    auto db = Logon(QStringLiteral("demo/demo"));
    EXPECT_EQ(Rows(db, "SELECT SYNONYM_NAME, TABLE_OWNER, TABLE_NAME FROM ALL_SYNONYMS WHERE OWNER = 'DEMO' ORDER BY 1"),
              QStringList({"DEPT_SUM|DEMO|DEPT_TOTAL", "EMP|DEMO|EMPLOYEES", "STAFF|DEMO|EMP_DETAILS"}));
    EXPECT_EQ(Rows(db, "SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'DEMO' AND OBJECT_TYPE = 'SYNONYM' ORDER BY 1"),
              QStringList({"DEPT_SUM", "EMP", "STAFF"}));
    // The statement reads the synonym's table.
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM EMP"), Rows(db, "SELECT COUNT(*) FROM EMPLOYEES"));
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM STAFF WHERE SALARY > 2000").value(0).toInt(), 6);
}

TEST(EmbeddedSynonyms, CreateAndDropFollowOraclesRules)
{
    auto demo = Logon(QStringLiteral("demo/demo"));
    auto system = Logon(QStringLiteral("system/manager"));
    // A public synonym needs the privilege; a name in use is refused.
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("CREATE PUBLIC SYNONYM DEPTS FOR DEMO.DEPARTMENTS"); }), 1031);
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("CREATE SYNONYM EMPLOYEES FOR DEPARTMENTS"); }), 955);
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("CREATE SYNONYM EMP FOR DEPARTMENTS"); }), 955);
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("CREATE OR REPLACE SYNONYM EMP FOR DEPARTMENTS"); }), 0);
    EXPECT_EQ(Rows(demo, "SELECT COUNT(*) FROM EMP"), QStringList({"4"}));

    EXPECT_EQ(ErrorCode([&] { system->ExecuteSQL("CREATE PUBLIC SYNONYM DEPTS FOR DEMO.DEPARTMENTS"); }), 0);
    EXPECT_EQ(Rows(system, "SELECT OWNER, TABLE_NAME FROM ALL_SYNONYMS WHERE SYNONYM_NAME = 'DEPTS'"),
              QStringList({"PUBLIC|DEPARTMENTS"}));
    // A new session of another user resolves it.
    auto demo2 = Logon(QStringLiteral("demo/demo"));
    EXPECT_EQ(Rows(demo2, "SELECT COUNT(*) FROM DEPTS"), QStringList({"4"}));

    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("DROP SYNONYM NOPE"); }), 1434);
    EXPECT_EQ(ErrorCode([&] { system->ExecuteSQL("DROP PUBLIC SYNONYM NOPE"); }), 1432);
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("DROP SYNONYM EMP"); }), 0);
    EXPECT_EQ(ErrorCode([&] { Rows(demo, "SELECT COUNT(*) FROM EMP"); }), 942);
    EXPECT_TRUE(Rows(demo, "SELECT 1 FROM ALL_OBJECTS WHERE OWNER = 'DEMO' AND OBJECT_NAME = 'EMP'").isEmpty());
}

TEST(EmbeddedSynonyms, ConstraintsCarryChecksNotNullsAndLastChange)
{
    auto db = Logon(QStringLiteral("demo/demo"));
    db->ExecuteSQL("CREATE TABLE PRICES (ITEM VARCHAR2(10) NOT NULL, PRICE NUMBER CONSTRAINT PRICE_POS CHECK (PRICE > 0),"
                   " QTY NUMBER CHECK (QTY BETWEEN 1 AND 99))");
    const QStringList rows = Rows(db, "SELECT CONSTRAINT_TYPE, SEARCH_CONDITION, GENERATED FROM ALL_CONSTRAINTS"
                                      " WHERE OWNER = 'DEMO' AND TABLE_NAME = 'PRICES' ORDER BY 2");
    EXPECT_EQ(rows, QStringList({"C|\"ITEM\" IS NOT NULL|GENERATED NAME", "C|PRICE > 0|USER NAME",
                                 "C|QTY BETWEEN 1 AND 99|GENERATED NAME"}));
    EXPECT_EQ(Rows(db, "SELECT CONSTRAINT_NAME FROM ALL_CONSTRAINTS WHERE SEARCH_CONDITION = 'PRICE > 0'"),
              QStringList({"PRICE_POS"}));
    EXPECT_TRUE(Rows(db, "SELECT CONSTRAINT_NAME FROM ALL_CONSTRAINTS WHERE LAST_CHANGE IS NULL").isEmpty());
    // Oracle's columns, in its order, as far as the instance has them.
    auto dyn = db->CreateDynaset("SELECT * FROM ALL_CONSTRAINTS", OraDyn::ReadOnly);
    QStringList names;
    for (int i = 0; i < dyn->Fields().Count(); ++i)
        names << dyn->Fields()[i].Name();
    EXPECT_EQ(names.mid(0, 6), QStringList({"OWNER", "CONSTRAINT_NAME", "CONSTRAINT_TYPE", "TABLE_NAME", "SEARCH_CONDITION",
                                            "SEARCH_CONDITION_VC"}));
    EXPECT_EQ(names.indexOf("LAST_CHANGE"), 16);
    // The seeded CHECK on EMPLOYEES.SALARY is there too.
    EXPECT_EQ(Rows(db, "SELECT SEARCH_CONDITION FROM ALL_CONSTRAINTS WHERE TABLE_NAME = 'EMPLOYEES' AND CONSTRAINT_TYPE = 'C'"
                       " AND SEARCH_CONDITION NOT LIKE '%NOT NULL'"),
              QStringList({"SALARY > 0"}));
}

TEST(EmbeddedSynonyms, MaterializedViewsAnswerWithNoRows)
{
    auto db = Logon(QStringLiteral("demo/demo"));
    for (const char* v : {"ALL_MVIEWS", "ALL_MVIEW_LOGS", "ALL_SNAPSHOT_LOGS", "USER_MVIEWS"})
        EXPECT_TRUE(Rows(db, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(v))).isEmpty()) << v;
}

TEST(EmbeddedSynonyms, RowsChangeInTheTableASynonymNames)
{
    auto demo = Logon(QStringLiteral("demo/demo"));
    EXPECT_EQ(demo->ExecuteSQL("UPDATE EMP SET EMAIL = 'k@example.com' WHERE EMP_ID = 100"), 1);
    EXPECT_EQ(Rows(demo, "SELECT EMAIL FROM EMPLOYEES WHERE EMP_ID = 100"), QStringList({"k@example.com"}));
    // Columns qualified by the synonym's name, DELETE without FROM, an owner in front.
    EXPECT_EQ(demo->ExecuteSQL("UPDATE EMP SET EMAIL = NULL WHERE EMP.EMP_ID = 100"), 1);
    EXPECT_EQ(demo->ExecuteSQL("INSERT INTO DEMO.EMP (EMP_ID, LAST_NAME, HIRE_DATE) VALUES (900, 'NEW', SYSDATE)"), 1);
    EXPECT_EQ(Rows(demo, "SELECT LAST_NAME FROM EMPLOYEES WHERE EMP_ID = 900"), QStringList({"NEW"}));
    EXPECT_EQ(demo->ExecuteSQL("DELETE EMP WHERE EMP_ID = 900"), 1);
    EXPECT_TRUE(Rows(demo, "SELECT 1 FROM EMPLOYEES WHERE EMP_ID = 900").isEmpty());

    // A public synonym, and a chain of two.
    auto system = Logon(QStringLiteral("system/manager"));
    system->ExecuteSQL("CREATE PUBLIC SYNONYM DEPTS FOR DEMO.DEPARTMENTS");
    EXPECT_EQ(demo->ExecuteSQL("UPDATE DEPTS SET LOCATION = 'MIAMI' WHERE DEPT_ID = 40"), 1);
    demo->ExecuteSQL("CREATE SYNONYM EMP2 FOR EMP");
    EXPECT_EQ(demo->ExecuteSQL("UPDATE EMP2 SET EMAIL = EMAIL WHERE EMP_ID IN (100, 101)"), 2);
    EXPECT_EQ(Rows(demo, "SELECT LOCATION FROM DEPARTMENTS WHERE DEPT_ID = 40"), QStringList({"MIAMI"}));

    // Chains that end nowhere or loop get the server's errors.
    demo->ExecuteSQL("CREATE SYNONYM GONE FOR NO_SUCH_TABLE");
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("DELETE FROM GONE"); }), 980);
    demo->ExecuteSQL("CREATE SYNONYM LOOP1 FOR LOOP2");
    demo->ExecuteSQL("CREATE SYNONYM LOOP2 FOR LOOP1");
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("UPDATE LOOP1 SET X = 1"); }), 1775);
    EXPECT_EQ(ErrorCode([&] { Rows(demo, "SELECT * FROM GONE"); }), 980);
    EXPECT_EQ(ErrorCode([&] { Rows(demo, "SELECT COUNT(*) FROM DEMO.LOOP1"); }), 1775);
    EXPECT_EQ(ErrorCode([&] { Rows(demo, "SELECT * FROM NO_SUCH_TABLE"); }), 942);

    // A grid over a synonym writes back by its table's ROWID.
    auto dyn = demo->CreateDynaset(QStringLiteral("SELECT * FROM EMP WHERE EMP_ID = 101"));
    ASSERT_TRUE(dyn->Updatable());
    dyn->Edit();
    dyn->Fields()[QStringLiteral("EMAIL")].SetValue(OraValue(QStringLiteral("b@example.com")));
    dyn->Update();
    EXPECT_EQ(Rows(demo, "SELECT EMAIL FROM EMPLOYEES WHERE EMP_ID = 101"), QStringList({"b@example.com"}));
    // So does a grid over a chain named with its owner; a sub-query of DML reads through one.
    auto viaOwner = demo->CreateDynaset(QStringLiteral("SELECT * FROM DEMO.EMP2 WHERE EMP_ID = 102"));
    ASSERT_TRUE(viaOwner->Updatable());
    viaOwner->Edit();
    viaOwner->Fields()[QStringLiteral("EMAIL")].SetValue(OraValue(QStringLiteral("c@example.com")));
    viaOwner->Update();
    EXPECT_EQ(Rows(demo, "SELECT EMAIL FROM EMPLOYEES WHERE EMP_ID = 102"), QStringList({"c@example.com"}));
    EXPECT_EQ(demo->ExecuteSQL("UPDATE EMPLOYEES SET EMAIL = NULL WHERE EMP_ID IN (SELECT EMP_ID FROM DEMO.EMP2 WHERE EMP_ID < 102)"), 2);
}

TEST(EmbeddedSynonyms, APublicSynonymMayShareANameWithATableAndYieldsToTheUsersOwn)
{
    auto dba = Logon(QStringLiteral("system/manager"));
    auto demo = Logon(QStringLiteral("demo/demo"));
    // Another schema's table is no name of DEMO's until a synonym makes it one.
    for (const char* sql : {"select count(*) from help_notes", "delete from help_notes", "update help_notes set text = null"})
        EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL(QString::fromLatin1(sql)); }), 942) << sql;
    // SYSTEM holds a table HELP_NOTES; a public synonym of that name lives apart from it.
    dba->ExecuteSQL(QStringLiteral("create public synonym help_notes for system.help_notes"));
    EXPECT_EQ(ErrorCode([&] { dba->ExecuteSQL(QStringLiteral("create public synonym help_notes for system.help_notes")); }), 955);
    dba->ExecuteSQL(QStringLiteral("create or replace public synonym help_notes for system.help_notes"));
    EXPECT_EQ(Rows(dba, QStringLiteral("select count(*) from help_notes")), QStringList{"1"});
    // DEMO, logged on before, reaches it through the synonym until it holds a HELP_NOTES of
    // its own, and again after.
    EXPECT_EQ(Rows(demo, QStringLiteral("select count(*) from help_notes")), QStringList{"1"});
    demo->ExecuteSQL(QStringLiteral("create table help_notes (topic varchar2(30))"));
    EXPECT_EQ(Rows(demo, QStringLiteral("select count(*) from help_notes")), QStringList{"0"});
    demo->ExecuteSQL(QStringLiteral("drop table help_notes"));
    EXPECT_EQ(Rows(demo, QStringLiteral("select count(*) from help_notes")), QStringList{"1"});
    // The same when another session of DEMO makes and drops the table; and the synonym
    // another session drops is gone here at the next statement.
    auto demo2 = Logon(QStringLiteral("demo/demo"));
    demo2->ExecuteSQL(QStringLiteral("create table help_notes (topic varchar2(30))"));
    EXPECT_EQ(Rows(demo, QStringLiteral("select count(*) from help_notes")), QStringList{"0"});
    demo2->ExecuteSQL(QStringLiteral("drop table help_notes"));
    EXPECT_EQ(Rows(demo, QStringLiteral("select count(*) from help_notes")), QStringList{"1"});
    dba->ExecuteSQL(QStringLiteral("drop public synonym help_notes"));
    EXPECT_EQ(ErrorCode([&] { Rows(demo, QStringLiteral("select count(*) from help_notes")); }), 942);
}

TEST(EmbeddedSynonyms, AViewNamingItsOwnSchemaLeavesOtherSessionsWhole)
{
    auto demo = Logon(QStringLiteral("demo/demo"));
    auto system = Logon(QStringLiteral("system/manager"));
    demo->ExecuteSQL("CREATE OR REPLACE VIEW EMP_DEPTS AS SELECT DEMO.EMP.LAST_NAME, DEMO.DEPARTMENTS.NAME"
                     " FROM DEMO.EMP JOIN DEMO.DEPARTMENTS ON DEMO.DEPARTMENTS.DEPT_ID = EMP.DEPT_ID");
    EXPECT_EQ(Rows(demo, "SELECT NAME FROM EMP_DEPTS WHERE LAST_NAME = 'KING'"), QStringList({"ACCOUNTING"}));
    // Another user's session, which knows the schema by its name, still reads its own tables and DEMO's.
    EXPECT_EQ(Rows(system, "SELECT COUNT(*) FROM HELP_NOTES"), QStringList({"1"}));
    EXPECT_EQ(Rows(system, "SELECT COUNT(*) FROM DEMO.DEPARTMENTS"), QStringList({"4"}));
    demo->ExecuteSQL("DROP VIEW EMP_DEPTS");
}
