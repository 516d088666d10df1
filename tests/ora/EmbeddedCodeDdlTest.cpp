// DBMS_METADATA.GET_DDL of views and stored code on the demo instance, as the object search
// asks for it: the kind as ALL_OBJECTS spells it, or GET_DDL's own name of it.
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

TEST(EmbeddedCodeDdl, EachKindOfCodeGivesItsCreateOrReplace)
{
    auto demo = Logon();
    for (const char* sql : {"CREATE VIEW ddl_v AS SELECT dept_id, name FROM departments WHERE dept_id > 0",
                            "CREATE PROCEDURE ddl_p (n NUMBER) IS\nBEGIN\n  NULL;\nEND;",
                            "CREATE FUNCTION ddl_f RETURN NUMBER IS BEGIN RETURN 1; END;",
                            "CREATE PACKAGE ddl_k IS x NUMBER; END;", "CREATE PACKAGE BODY ddl_k IS END;",
                            "CREATE TYPE ddl_t AS OBJECT (a NUMBER)",
                            "CREATE TRIGGER ddl_trg BEFORE INSERT ON departments FOR EACH ROW BEGIN NULL; END;"})
        ASSERT_EQ(ErrorCode([&] { demo->ExecuteSQL(QString::fromUtf8(sql)); }), 0) << sql;
    const QString header = "\n  CREATE OR REPLACE EDITIONABLE PACKAGE \"DEMO\".\"DDL_K\" IS x NUMBER; END;";
    const QString body = "\n  CREATE OR REPLACE EDITIONABLE PACKAGE BODY \"DEMO\".\"DDL_K\" IS END;";
    struct Case {
        const char* type;
        const char* name;
        QString ddl;
    } cases[] = {
        {"VIEW", "DDL_V",
         "\n  CREATE OR REPLACE FORCE EDITIONABLE VIEW \"DEMO\".\"DDL_V\" (\"DEPT_ID\", \"NAME\") AS \n"
         "  SELECT dept_id, name FROM departments WHERE dept_id > 0"},
        {"PROCEDURE", "DDL_P", "\n  CREATE OR REPLACE EDITIONABLE PROCEDURE \"DEMO\".\"DDL_P\" (n NUMBER) IS\nBEGIN\n  NULL;\nEND;"},
        {"FUNCTION", "DDL_F", "\n  CREATE OR REPLACE EDITIONABLE FUNCTION \"DEMO\".\"DDL_F\" RETURN NUMBER IS BEGIN RETURN 1; END;"},
        {"PACKAGE", "DDL_K", header + "\n" + body},
        {"PACKAGE_SPEC", "DDL_K", header},
        {"PACKAGE_BODY", "DDL_K", body},
        {"TYPE", "DDL_T", "\n  CREATE OR REPLACE EDITIONABLE TYPE \"DEMO\".\"DDL_T\" AS OBJECT (a NUMBER)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rows(demo, QStringLiteral("SELECT to_char(DBMS_METADATA.GET_DDL('%1', '%2', 'DEMO')) FROM dual")
                                 .arg(QLatin1String(c.type), QLatin1String(c.name)))
                      .value(0),
                  c.ddl)
            << c.type;
    EXPECT_TRUE(Rows(demo, "SELECT DBMS_METADATA.GET_DDL('TRIGGER', 'DDL_TRG') FROM dual").value(0).contains("TRIGGER \"DEMO\".\"DDL_TRG\""));

    // ALL_OBJECTS' "PACKAGE BODY" is none of GET_DDL's kinds; a name not there is not found.
    QString text;
    EXPECT_EQ(ErrorCode([&] { Rows(demo, "SELECT DBMS_METADATA.GET_DDL('PACKAGE BODY', 'DDL_K', 'DEMO') FROM dual"); }, &text), 31600);
    EXPECT_EQ(text, "ORA-31600: invalid input value PACKAGE BODY for parameter OBJECT_TYPE in function GET_DDL");
    EXPECT_EQ(ErrorCode([&] { Rows(demo, "SELECT DBMS_METADATA.GET_DDL('PROCEDURE', 'DDL_NONE', 'DEMO') FROM dual"); }, &text), 31603);
    EXPECT_EQ(text, "ORA-31603: object \"DDL_NONE\" of type PROCEDURE not found in schema \"DEMO\"");
}

TEST(EmbeddedCodeDdl, TheServersOwnCatalogueTablesAreNotThere)
{
    auto sys = Logon("system/manager");
    for (const char* sql : {"SELECT * FROM sys.view$", "SELECT * FROM sys.obj$", "SELECT * FROM sys.user$",
                            " select text from sys.view$ v1 where exists (select u.name, o.name, v.textlength, v.text from sys.obj$ o,"
                            " sys.view$ v, sys.user$ u  where o.obj# = v.obj#   and o.owner# = u.user#  and v1.obj# = v.obj#"
                            " and u.name ='DEMO' and o.name='X') "}) {
        QString text;
        EXPECT_EQ(ErrorCode([&] { Rows(sys, sql); }, &text), 942) << sql << " " << text.toStdString();
    }
}
