// ALTER ... COMPILE [DEBUG] on the demo instance: the stored source is checked again.
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

TEST(EmbeddedCompile, AlterCompileChecksTheStoredSource)
{
    auto db = Logon();
    db->ExecuteSQL("CREATE OR REPLACE PROCEDURE P_OK IS\nBEGIN\n  NULL;\nEND;");
    db->ExecuteSQL("CREATE OR REPLACE PACKAGE PK_C IS\n  PROCEDURE A;\nEND;");
    db->ExecuteSQL("CREATE OR REPLACE PACKAGE BODY PK_C IS\n  PROCEDURE A IS\n  BEGIN\n    NULL\n  END;\nEND;");
    struct Case {
        const char* sql;
        int code; // raised; 0 none
        QString warning;
        QStringList status; // of the unit's objects after
    } cases[] = {
        {"ALTER PROCEDURE \"DEMO\".\"P_OK\" COMPILE DEBUG ", 0, "", {"PROCEDURE|VALID"}},
        {"alter procedure p_ok compile", 0, "", {"PROCEDURE|VALID"}},
        {"ALTER PACKAGE \"DEMO\".\"PK_C\" COMPILE DEBUG PACKAGE", 0, "ORA-24344: success with compilation error",
         {"PACKAGE|VALID", "PACKAGE BODY|INVALID"}},
        {"ALTER PACKAGE DEMO.PK_C COMPILE SPECIFICATION", 0, "", {"PACKAGE|VALID", "PACKAGE BODY|INVALID"}},
        {"ALTER PROCEDURE \"DEMO\".\"p_ok\" COMPILE DEBUG ", 4043, "", {}},
        {"ALTER FUNCTION DEMO.P_OK COMPILE", 4043, "", {}},
    };
    for (const Case& c : cases) {
        db->LastServerErrReset();
        int raised = 0;
        try {
            db->ExecuteSQL(c.sql);
        } catch (const OraError& e) {
            raised = e.ServerCode();
        }
        EXPECT_EQ(raised, c.code) << c.sql;
        if (c.code == 0)
            EXPECT_EQ(db->LastServerErrText(), c.warning) << c.sql;
        if (!c.status.isEmpty()) {
            const QString name = QString(c.sql).contains("PK_C") ? "PK_C" : "P_OK";
            EXPECT_EQ(Rows(db, "SELECT OBJECT_TYPE, STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = '" + name
                                   + "' ORDER BY OBJECT_TYPE"),
                      c.status)
                << c.sql;
        }
    }
    // The errors are listed as the CREATE listed them, once.
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM USER_ERRORS WHERE NAME = 'PK_C'").value(0), "1");
    // The source did not change.
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM USER_SOURCE WHERE NAME = 'P_OK'"), QStringList{"4"});
}
