// ALL_ARGUMENTS of the demo instance: rows kept with each stored unit, from its headers.
#include "ora/core/OraError.h"
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

namespace {
const char* const kColumns = "SELECT PACKAGE_NAME, OBJECT_NAME, OVERLOAD, SUBPROGRAM_ID, ARGUMENT_NAME, POSITION, SEQUENCE,"
                             " DATA_LEVEL, DATA_TYPE, IN_OUT, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, TYPE_OWNER, TYPE_NAME,"
                             " TYPE_SUBNAME FROM ALL_ARGUMENTS WHERE OWNER = 'DEMO' ";
} // namespace

TEST(EmbeddedArguments, SeededUnitsListTheirArgumentsAsTheServerDoes)
{
    auto db = Logon();
    const QString order = QStringLiteral(" ORDER BY PACKAGE_NAME, OBJECT_NAME, OVERLOAD, SEQUENCE");
    // Standalone units: a function's return row first (position 0, no name), %TYPE resolved
    // to the column's type with its size.
    EXPECT_EQ(Rows(db, kColumns + QStringLiteral("AND PACKAGE_NAME IS NULL") + order),
              QStringList({"|DEPT_TOTAL||1||0|1|0|NUMBER|OUT||||||",
                           "|DEPT_TOTAL||1|P_DEPT_ID|1|2|0|NUMBER|IN||||||",
                           "|EMP_REPORT||1|P_DEPT_ID|1|1|0|NUMBER|IN|22|4|0|||",
                           "|EMP_REPORT||1|P_COUNT|2|2|0|NUMBER|OUT||||||",
                           "|EMP_REPORT||1|P_REPORT|3|3|0|CLOB|OUT||||||",
                           "|RAISE_SALARY||1|P_EMP_ID|1|1|0|NUMBER|IN||||||",
                           "|RAISE_SALARY||1|P_PERCENT|2|2|0|NUMBER|IN||||||"}));
    // The package: overloads numbered only for the repeated name, the nameless row of a
    // procedure without arguments, a type the package declares.
    EXPECT_EQ(Rows(db, kColumns + QStringLiteral("AND PACKAGE_NAME = 'EMP_API'") + order),
              QStringList({"EMP_API|CLEAR_AUDIT||5||1|0|0||IN||||||",
                           "EMP_API|HIRE|1|1|P_LAST_NAME|1|1|0|VARCHAR2|IN||||||",
                           "EMP_API|HIRE|1|1|P_DEPT_ID|2|2|0|NUMBER|IN||||||",
                           "EMP_API|HIRE|2|2|P_LAST_NAME|1|1|0|VARCHAR2|IN||||||",
                           "EMP_API|HIRE|2|2|P_DEPT_ID|2|2|0|NUMBER|IN||||||",
                           "EMP_API|HIRE|2|2|P_HIRE_DATE|3|3|0|DATE|IN||||||",
                           "EMP_API|LIST_DEPT||4|P_DEPT_ID|1|1|0|NUMBER|IN||||||",
                           "EMP_API|LIST_DEPT||4|P_ROWS|2|2|0|REF CURSOR|OUT||||DEMO|EMP_API|EMP_CURSOR",
                           "EMP_API|SALARY_OF||3||0|1|0|NUMBER|OUT||||||",
                           "EMP_API|SALARY_OF||3|P_EMP_ID|1|2|0|NUMBER|IN|22|6|0|||"}));
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM USER_ARGUMENTS"), Rows(db, "SELECT COUNT(*) FROM ALL_ARGUMENTS WHERE OWNER = 'DEMO'"));
    // SALARY_STATS: two functions of two rows each, a procedure of three.
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM USER_ARGUMENTS WHERE PACKAGE_NAME = 'SALARY_STATS'"), QStringList({"7"}));
    EXPECT_EQ(Rows(Logon(QStringLiteral("system/manager")), "SELECT COUNT(*) FROM DBA_ARGUMENTS WHERE OWNER = 'DEMO'"),
              QStringList({"24"}));
}

TEST(EmbeddedArguments, RowsFollowTheUnitThroughReplaceErrorsAndDrop)
{
    auto db = Logon();
    db->ExecuteSQL("CREATE TYPE NAME_LIST AS TABLE OF VARCHAR2(30)");
    db->ExecuteSQL("CREATE OR REPLACE PROCEDURE ODD_ARGS (a IN OUT NOCOPY CHAR, \"b\" NCHAR, c RAW := NULL,"
                   " d EMPLOYEES%ROWTYPE, e NAME_LIST, f BOOLEAN DEFAULT TRUE, g SYS_REFCURSOR, i VARCHAR2 := 'IS (' || ')') AS\n"
                   "BEGIN\n  NULL;\nEND;");
    const QString odd = QStringLiteral("SELECT ARGUMENT_NAME, IN_OUT, DATA_TYPE, DEFAULTED, TYPE_OWNER, TYPE_NAME, TYPE_SUBNAME"
                                       " FROM USER_ARGUMENTS WHERE OBJECT_NAME = 'ODD_ARGS' ORDER BY SEQUENCE");
    EXPECT_EQ(Rows(db, odd), QStringList({"A|IN/OUT|CHAR|N|||", "b|IN|NCHAR|N|||", "C|IN|RAW|Y|||",
                                          "D|IN|PL/SQL RECORD|N|DEMO|EMPLOYEES|", "E|IN|TABLE|N|DEMO|NAME_LIST|",
                                          "F|IN|PL/SQL BOOLEAN|Y|||", "G|IN|REF CURSOR|N|||", "I|IN|VARCHAR2|Y|||"}));
    // A replacement takes the old rows' place; one that does not compile leaves none.
    db->ExecuteSQL("CREATE OR REPLACE PROCEDURE ODD_ARGS (z OUT DATE) IS BEGIN z := SYSDATE; END;");
    EXPECT_EQ(Rows(db, odd), QStringList({"Z|OUT|DATE|N|||"}));
    try {
        db->ExecuteSQL("CREATE OR REPLACE PROCEDURE ODD_ARGS (x NUMBER) IS BEGIN NULL;");
    } catch (const OraError&) {
    }
    EXPECT_EQ(Rows(db, "SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'ODD_ARGS'"), QStringList({"INVALID"}));
    EXPECT_TRUE(Rows(db, odd).isEmpty());
    db->ExecuteSQL("DROP PACKAGE EMP_API");
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM USER_ARGUMENTS WHERE PACKAGE_NAME = 'EMP_API'"), QStringList({"0"}));
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM USER_ARGUMENTS WHERE OBJECT_NAME = 'EMP_REPORT'"), QStringList({"3"}));
}
