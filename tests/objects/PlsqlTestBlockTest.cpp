// Test blocks for stored code: the pure generators over argument rows, and the seed's
// ALL_ARGUMENTS rows turned into blocks on the demo instance.
#include "DemoPanels.h"
#include "objects/ArgumentLookup.h"
#include "objects/PlsqlTestBlock.h"
#include "ora/OraDatabase.h"
#include "ora/OraParameter.h"
#include "ora/OraParameters.h"
#include "ora/core/OraTypes.h"
#include "ora/core/OraBindScanner.h"
#include "ora/core/OraError.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {
ArgumentRow Arg(const char* name, const char* inOut, const char* type, const char* position, const char* sequence = "",
                const char* object = "", const char* typeOwner = "", const char* typeName = "", const char* typeSub = "")
{
    return {object, name, inOut, type, typeOwner, typeName, typeSub, sequence, position};
}

QString Lines(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// The worked example: a procedure with a bound, a bound and a declared argument.
const QVector<ArgumentRow> kProc{Arg("A", "IN", "NUMBER", "1"), Arg("B", "OUT", "VARCHAR2", "2"),
                                 Arg("C", "IN/OUT", "CLOB", "3")};
const QVector<ArgumentRow> kFunc{Arg("", "OUT", "NUMBER", "0"), Arg("X", "IN", "DATE", "1")};
} // namespace

TEST(PlsqlTestBlock, BuildsOneBlockPerSubprogram)
{
    struct Case {
        const char* what;
        QString kind, owner, name, package, synOwner, synName;
        QVector<ArgumentRow> rows;
        QStringList selected; // argument filter: only these names; empty list with filter on keeps none
        bool filter;
        QStringList lines;
    };
    const QStringList procTail{"BEGIN", "    APP.P(", "      A => :A,", "      B => :B,", "      C => C);",
                               "      --\t<<ARG>>", "      --\tA\tNUMBER\tIN", "      --\tB\tVARCHAR2\tOUT", "END;"};
    const QStringList procHead{"DECLARE", "    -- NON-SCALAR PARAMETERS NEED FURTHER PROCESSING", "    C CLOB;"};
    const Case cases[] = {
        {"procedure", "PROCEDURE", "APP", "P", "", "", "", kProc, {}, false, procHead + procTail},
        {"function", "FUNCTION", "APP", "F", "", "", "", kFunc, {}, false,
         {"BEGIN", "    :RTN := APP.F(", "      X => :X);", "      --\t<<ARG>>", "      --\tRTN\tNUMBER\tOUT",
          "      --\tX\tDATE\tIN", "END;"}},
        // The return row alone makes a function of a subprogram called as a procedure.
        {"function by its return row", "PROCEDURE", "APP", "F", "", "", "", {Arg("", "OUT", "DATE", "0")}, {}, false,
         {"BEGIN", "    :RTN := APP.F;", "      --\t<<ARG>>", "      --\tRTN\tDATE\tOUT", "END;"}},
        {"procedure without arguments", "PROCEDURE", "APP", "P", "", "", "", {Arg("", "IN", "", "1", "0")}, {}, false,
         {"BEGIN", "    APP.P;", "END;"}},
        {"package member", "PACKAGE", "APP", "HIRE", "PKG", "", "", {Arg("N", "IN", "VARCHAR2", "1")}, {}, false,
         {"BEGIN", "    APP.PKG.HIRE(", "      N => :N);", "      --\t<<ARG>>", "      --\tN\tVARCHAR2\tIN", "END;"}},
        // One overload of a member is read by its number; a function's is known by its return row.
        {"overloaded package function", "PACKAGE", "APP", "RATE", "PKG", "", "",
         {Arg("", "OUT", "NUMBER", "0", "1"), Arg("D", "IN", "DATE", "1", "2")}, {}, false,
         {"BEGIN", "    :RTN := APP.PKG.RATE(", "      D => :D);", "      --\t<<ARG>>", "      --\tRTN\tNUMBER\tOUT",
          "      --\tD\tDATE\tIN", "END;"}},
        {"package member through a private synonym", "PACKAGE", "APP", "HIRE", "PKG", "OTHER", "API",
         {Arg("N", "IN", "VARCHAR2", "1")}, {}, false,
         {"BEGIN", "    OTHER.API.HIRE(", "      N => :N);", "      --\t<<ARG>>", "      --\tN\tVARCHAR2\tIN", "END;"}},
        {"public synonym", "PROCEDURE", "APP", "P", "", "PUBLIC", "RUN_P", {}, {}, false, {"BEGIN", "    RUN_P;", "END;"}},
        {"private synonym", "PROCEDURE", "APP", "P", "", "OTHER", "RUN_P", {}, {}, false,
         {"BEGIN", "    OTHER.RUN_P;", "END;"}},
        {"package through a public synonym", "PACKAGE", "APP", "M", "PKG", "PUBLIC", "API", {}, {}, false,
         {"BEGIN", "    API.M;", "END;"}},
        {"quoted names", "PACKAGE", "App", "run it", "pkg", "", "", {Arg("b", "IN", "NUMBER", "1"), Arg("c", "IN", "CLOB", "2")},
         {}, false,
         {"DECLARE", "    -- NON-SCALAR PARAMETERS NEED FURTHER PROCESSING", "    \"c\" CLOB;", "BEGIN",
          "    \"App\".\"pkg\".\"run it\"(", "      \"b\" => :b,", "      \"c\" => \"c\");", "      --\t<<ARG>>",
          "      --\tb\tNUMBER\tIN", "END;"}},
        // A formal name that cannot follow ":" binds a name made from it, clear of the others;
        // the comment line names that bind, which is what the debugger binds.
        {"formal names that cannot be binds", "PROCEDURE", "APP", "P", "", "", "",
         {Arg("run it", "IN", "NUMBER", "1"), Arg("a-b", "OUT", "VARCHAR2", "2"), Arg("A_B", "IN", "DATE", "3"),
          Arg("1st", "IN", "NUMBER", "4")},
         {}, false,
         {"BEGIN", "    APP.P(", "      \"run it\" => :run_it,", "      \"a-b\" => :a_b_2,", "      A_B => :A_B,",
          "      \"1st\" => :P_1st);", "      --\t<<ARG>>", "      --\trun_it\tNUMBER\tIN",
          "      --\ta_b_2\tVARCHAR2\tOUT", "      --\tA_B\tDATE\tIN", "      --\tP_1st\tNUMBER\tIN", "END;"}},
        {"argument filter", "PROCEDURE", "APP", "P", "", "", "", kProc, {"B"}, true,
         {"BEGIN", "    APP.P(", "      B => :B);", "      --\t<<ARG>>", "      --\tB\tVARCHAR2\tOUT", "END;"}},
        // The result keeps its comment line under the filter, or the debugger's :RTN goes unbound.
        {"filtered function keeps RTN", "FUNCTION", "APP", "F", "", "", "", kFunc, {}, true,
         {"BEGIN", "    :RTN := APP.F;", "      --\t<<ARG>>", "      --\tRTN\tNUMBER\tOUT", "END;"}},
        {"CHAR, NCHAR and RAW declared", "PROCEDURE", "APP", "P", "", "", "",
         {Arg("C1", "IN", "CHAR", "1"), Arg("N1", "OUT", "NCHAR", "2"), Arg("R1", "IN", "RAW", "3"),
          Arg("D1", "IN", "DATE", "4")},
         {}, false,
         {"DECLARE", "    -- NON-SCALAR PARAMETERS NEED FURTHER PROCESSING", "    C1 CHAR;", "    N1 NCHAR;", "    R1 RAW;",
          "BEGIN", "    APP.P(", "      C1 => C1,", "      N1 => N1,", "      R1 => R1,", "      D1 => :D1);",
          "      --\t<<ARG>>", "      --\tD1\tDATE\tIN", "END;"}},
        {"user types", "PROCEDURE", "APP", "P", "", "", "",
         {Arg("T", "IN", "PL/SQL RECORD", "1", "", "", "APP", "PKG", "T_REC"), Arg("O", "OUT", "OBJECT", "2", "", "", "Lib", "POINT"),
          Arg("B", "IN", "PL/SQL BOOLEAN", "3"), Arg("V", "IN", "VARCHAR2", "4")},
         {}, false,
         {"DECLARE", "    -- NON-SCALAR PARAMETERS NEED FURTHER PROCESSING", "    T APP.PKG.T_REC;", "    O \"Lib\".POINT;",
          "    B PL/SQL BOOLEAN;", "BEGIN", "    APP.P(", "      T => T,", "      O => O,", "      B => B,", "      V => :V);",
          "      --\t<<ARG>>", "      --\tV\tVARCHAR2\tIN", "END;"}},
        // A NULL direction still gets its TABs.
        {"no direction", "PROCEDURE", "APP", "P", "", "", "", {Arg("A", "", "NUMBER", "")}, {}, false,
         {"BEGIN", "    APP.P(", "      A => :A);", "      --\t<<ARG>>", "      --\tA\tNUMBER\t", "END;"}},
    };
    for (const Case& c : cases) {
        PlsqlTestBlock::ArgumentFilter keep;
        const QSet<QString> chosen(c.selected.begin(), c.selected.end());
        if (c.filter)
            keep = [&chosen](const QString& n) { return chosen.contains(n); };
        EXPECT_EQ(PlsqlTestBlock::BuildTestBlock(c.kind, c.owner, c.name, c.package, c.synOwner, c.synName, c.rows, keep),
                  Lines(c.lines))
            << c.what;
    }
}

TEST(PlsqlTestBlock, PackageBlocksSplitWhereASubprogramStarts)
{
    const QString end = QStringLiteral("\r\n\r\n");
    // Two overloads with one argument each: the second's sequence does not grow.
    const QVector<ArgumentRow> overloads{Arg("A", "IN", "NUMBER", "1", "1", "P"), Arg("A", "IN", "DATE", "1", "1", "P")};
    EXPECT_EQ(PlsqlTestBlock::BuildPackageTestBlocks("APP", "PKG", "", "", overloads),
              Lines({"BEGIN", "    APP.PKG.P(", "      A => :A);", "      --\t<<ARG>>", "      --\tA\tNUMBER\tIN", "END;"}) + end
                  + Lines({"BEGIN", "    APP.PKG.P(", "      A => :A);", "      --\t<<ARG>>", "      --\tA\tDATE\tIN", "END;"}) + end);
    // A return row starts a function though name and sequence go on; an empty position
    // neither starts one nor returns; a first row without name and type is a procedure.
    const QVector<ArgumentRow> mixed{Arg("", "IN", "", "1", "0", "CLEAR"), Arg("A", "IN", "NUMBER", "1", "1", "F"),
                                     Arg("", "OUT", "NUMBER", "0", "2", "F"), Arg("B", "IN", "NUMBER", "", "3", "F")};
    EXPECT_EQ(PlsqlTestBlock::BuildPackageTestBlocks("APP", "PKG", "PUBLIC", "API", mixed),
              Lines({"BEGIN", "    API.CLEAR;", "END;"}) + end
                  + Lines({"BEGIN", "    API.F(", "      A => :A);", "      --\t<<ARG>>", "      --\tA\tNUMBER\tIN", "END;"}) + end
                  + Lines({"BEGIN", "    :RTN := API.F(", "      B => :B);", "      --\t<<ARG>>", "      --\tRTN\tNUMBER\tOUT",
                           "      --\tB\tNUMBER\tIN", "END;"})
                  + end);
    EXPECT_EQ(PlsqlTestBlock::BuildPackageTestBlocks("APP", "PKG", "OTHER", "API", {Arg("", "IN", "", "1", "0", "X")}),
              Lines({"BEGIN", "    OTHER.API.X;", "END;"}) + end);
    // A package without argument rows has nothing to call.
    EXPECT_EQ(PlsqlTestBlock::BuildPackageTestBlocks("APP", "PKG", "", "", {}), QString());
    // Each block makes its binds afresh, and they are placeholders as the driver reads them.
    const QString made = PlsqlTestBlock::BuildPackageTestBlocks(
        "APP", "PKG", "", "", {Arg("x y", "IN", "NUMBER", "1", "1", "P"), Arg("x y", "OUT", "DATE", "1", "1", "Q")});
    EXPECT_EQ(made.count("\"x y\" => :x_y);"), 2) << made.toStdString();
    EXPECT_EQ(OraBindScanner::Names(made), QStringList({"X_Y"}));
}

TEST(PlsqlTestBlock, SeededArgumentsBecomeBlocksOnTheDemo)
{
    auto db = Demo();
    ArgumentLookup lookup(db);
    const QString noOverload = QString::number(PlsqlTestBlock::kNoOverload);
    const QString report = PlsqlTestBlock::BuildTestBlock(
        "PROCEDURE", "DEMO", "EMP_REPORT", "", "", "", lookup.SubprogramRows("PROCEDURE", "DEMO", "EMP_REPORT", "", noOverload));
    EXPECT_EQ(report, Lines({"DECLARE", "    -- NON-SCALAR PARAMETERS NEED FURTHER PROCESSING", "    P_REPORT CLOB;", "BEGIN",
                             "    DEMO.EMP_REPORT(", "      P_DEPT_ID => :P_DEPT_ID,", "      P_COUNT => :P_COUNT,",
                             "      P_REPORT => P_REPORT);", "      --\t<<ARG>>", "      --\tP_DEPT_ID\tNUMBER\tIN",
                             "      --\tP_COUNT\tNUMBER\tOUT", "END;"}));
    // The block runs with its binds: department 10 has three employees.
    db->Parameters().Add("P_DEPT_ID", OraValue(10), OraParamDir::Input, OraType::Number);
    db->Parameters().Add("P_COUNT", OraValue(), OraParamDir::Output, OraType::Number);
    db->ExecuteSQL(report);
    EXPECT_EQ(db->Parameters()["P_COUNT"].Value().ToInt64(), 3);

    // A repeated name is read by its overload, another member with "overload is null".
    EXPECT_EQ(PlsqlTestBlock::BuildTestBlock("PACKAGE", "DEMO", "HIRE", "EMP_API", "", "",
                                             lookup.SubprogramRows("PACKAGE", "DEMO", "HIRE", "EMP_API", "2")),
              Lines({"BEGIN", "    DEMO.EMP_API.HIRE(", "      P_LAST_NAME => :P_LAST_NAME,", "      P_DEPT_ID => :P_DEPT_ID,",
                     "      P_HIRE_DATE => :P_HIRE_DATE);", "      --\t<<ARG>>", "      --\tP_LAST_NAME\tVARCHAR2\tIN",
                     "      --\tP_DEPT_ID\tNUMBER\tIN", "      --\tP_HIRE_DATE\tDATE\tIN", "END;"}));
    EXPECT_EQ(PlsqlTestBlock::BuildTestBlock("PACKAGE", "DEMO", "SALARY_OF", "EMP_API", "", "",
                                             lookup.SubprogramRows("PACKAGE", "DEMO", "SALARY_OF", "EMP_API", noOverload)),
              Lines({"BEGIN", "    :RTN := DEMO.EMP_API.SALARY_OF(", "      P_EMP_ID => :P_EMP_ID);", "      --\t<<ARG>>",
                     "      --\tRTN\tNUMBER\tOUT", "      --\tP_EMP_ID\tNUMBER\tIN", "END;"}));
    EXPECT_TRUE(lookup.SubprogramRows("PACKAGE", "DEMO", "HIRE", "EMP_API", noOverload).isEmpty());

    const QString end = QStringLiteral("\r\n\r\n");
    EXPECT_EQ(PlsqlTestBlock::BuildPackageTestBlocks("DEMO", "EMP_API", "", "", lookup.PackageRows("DEMO", "EMP_API")),
              Lines({"BEGIN", "    DEMO.EMP_API.CLEAR_AUDIT;", "END;"}) + end
                  + Lines({"BEGIN", "    DEMO.EMP_API.HIRE(", "      P_LAST_NAME => :P_LAST_NAME,", "      P_DEPT_ID => :P_DEPT_ID);",
                           "      --\t<<ARG>>", "      --\tP_LAST_NAME\tVARCHAR2\tIN", "      --\tP_DEPT_ID\tNUMBER\tIN", "END;"})
                  + end
                  + Lines({"BEGIN", "    DEMO.EMP_API.HIRE(", "      P_LAST_NAME => :P_LAST_NAME,", "      P_DEPT_ID => :P_DEPT_ID,",
                           "      P_HIRE_DATE => :P_HIRE_DATE);", "      --\t<<ARG>>", "      --\tP_LAST_NAME\tVARCHAR2\tIN",
                           "      --\tP_DEPT_ID\tNUMBER\tIN", "      --\tP_HIRE_DATE\tDATE\tIN", "END;"})
                  + end
                  + Lines({"DECLARE", "    -- NON-SCALAR PARAMETERS NEED FURTHER PROCESSING", "    P_ROWS DEMO.EMP_API.EMP_CURSOR;",
                           "BEGIN", "    DEMO.EMP_API.LIST_DEPT(", "      P_DEPT_ID => :P_DEPT_ID,", "      P_ROWS => P_ROWS);",
                           "      --\t<<ARG>>", "      --\tP_DEPT_ID\tNUMBER\tIN", "END;"})
                  + end
                  + Lines({"BEGIN", "    :RTN := DEMO.EMP_API.SALARY_OF(", "      P_EMP_ID => :P_EMP_ID);", "      --\t<<ARG>>",
                           "      --\tRTN\tNUMBER\tOUT", "      --\tP_EMP_ID\tNUMBER\tIN", "END;"})
                  + end);
}
