#include "common/CodeTemplates.h"
#include "common/ObjectKinds.h"
#include "common/clsConcat.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(ObjectKinds, NamesAndIndexesAreInverse)
{
    for (int i = 0; i <= 12; ++i) {
        EXPECT_FALSE(GetObjectTypeName(i).isEmpty()) << i;
        EXPECT_EQ(GetObjectTypeIndex(GetObjectTypeName(i)), i);
    }
    EXPECT_EQ(GetObjectTypeName(3), "PROCEDURE");
    EXPECT_EQ(GetObjectTypeName(4), "FUNCTION");
    EXPECT_EQ(GetObjectTypeName(11), "MATERIALIZED VIEW LOG");
    for (int i : {13, -1, 100})
        EXPECT_EQ(GetObjectTypeName(i), "") << i;
    for (const char* w : {"PACKAGE BODY", "TYPE BODY", "table", " TABLE", ""})
        EXPECT_EQ(GetObjectTypeIndex(w), -1) << w;
    EXPECT_EQ(GetObjectTypeIndex("TYPE"), 12);
}

TEST(ObjectKinds, Icons)
{
    struct Case { const char* word; int icon; };
    const Case cases[] = {
        {"PACKAGE BODY", 10}, {"PACKAGE", 10}, {"TYPE BODY", 15}, {"TRIGGER", 18}, {"DIRECTORY", 3},
        {"LIBRARY", 17}, {"JAVA CLASS", 6}, {"INDEX", 2}, {"SYNONYM", 2}, {"MATERIALIZED VIEW LOG", 2},
        {"", 2}, {"table", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetObjectTypeIcon(c.word), c.icon) << c.word;
}

TEST(CodeTemplates, PackageSkeletonExactly)
{
    const QString expected = QStringLiteral(
        "CREATE OR REPLACE PACKAGE SCOTT.<package_name> IS\r\n"
        "\r\n"
        "  -- Author  : \r\n"
        "  -- Created : \r\n"
        "  -- Purpose : \r\n"
        "\r\n"
        "  -- Public type declarations\r\n"
        "  TYPE <TypeName> IS <Datatype>;\r\n"
        "  \r\n"
        "  -- Public constant declarations\r\n"
        "  <ConstantName> CONSTANT <Datatype> := <Value>;\r\n"
        "\r\n"
        "  -- Public variable declarations\r\n"
        "  <VariableName> <Datatype>;\r\n"
        "\r\n"
        "  -- Public function and procedure declarations\r\n"
        "  FUNCTION <FunctionName>(<Parameter> <Datatype>) RETURN <Datatype>;\r\n"
        "\r\n"
        "END <package_name>;");
    EXPECT_EQ(GetObjectTemplate("scott", "PACKAGE"), expected);
}

TEST(CodeTemplates, OtherSkeletons)
{
    EXPECT_EQ(GetObjectTemplate("<Owner>", "VIEW"),
              "CREATE OR REPLACE VIEW  <OWNER>.<view_name> \r\nAS <subquery>");
    EXPECT_EQ(GetObjectTemplate("", "TRIGGER").section("\r\n", 0, 0), "CREATE OR REPLACE TRIGGER .<trigger_name>");
    EXPECT_EQ(GetObjectTemplate("a", "TYPE BODY"),
              "CREATE OR REPLACE TYPE BODY A.<Type_Body_Name> IS\r\n  \r\n  -- Member procedures and functions\r\n"
              "  MEMBER PROCEDURE <ProcedureName>(<Parameter> <Datatype>) IS\r\n  BEGIN\r\n    <Statements>;\r\n"
              "  END;\r\n  \r\nEND;");
    EXPECT_EQ(GetObjectTemplate("a", "TYPE").section("\r\n", 2, 2), "  -- Author  :");
    EXPECT_EQ(GetObjectTemplate("a", "JAVA SOURCE").section("\r\n", 0, 0),
              "CREATE OR REPLACE AND COMPILE JAVA SOURCE NAMED A.<java_name> AS ");

    struct Case { const char* type; int lines; };
    const Case cases[] = {
        {"PROCEDURE", 7}, {"FUNCTION", 8}, {"PACKAGE", 19}, {"PACKAGE BODY", 22}, {"TRIGGER", 10},
        {"TYPE", 13}, {"TYPE BODY", 9}, {"VIEW", 2}, {"JAVA SOURCE", 7},
    };
    for (const Case& c : cases) {
        const QString t = GetObjectTemplate("x", c.type);
        EXPECT_EQ(t.split("\r\n").size(), c.lines) << c.type;
        EXPECT_EQ(t.count('\n'), t.count("\r\n")) << c.type;
        EXPECT_FALSE(t.endsWith('\n')) << c.type;
        EXPECT_TRUE(t.startsWith(QString("CREATE OR REPLACE ") + (QString(c.type) == "JAVA SOURCE" ? "AND COMPILE " : "") + c.type))
            << c.type;
    }
    EXPECT_TRUE(GetObjectTemplate("x", "PACKAGE BODY").contains("<Package_Body_Name>"));
    for (const char* t : {"TABLE", "INDEX", "JAVA CLASS", "procedure", "VIEW "})
        EXPECT_EQ(GetObjectTemplate("x", t), "") << t;
}

TEST(CodeTemplates, Snippets)
{
    EXPECT_EQ(GetCodeSnippet("Case"),
              "CASE <variable>\r\n   WHEN <value1> THEN sequence_of_statements1;\r\n"
              "   WHEN <value2> THEN sequence_of_statements2;\r\n   ...\r\n"
              "   WHEN <valueN> THEN sequence_of_statementsN;\r\n   [ELSE sequence_of_statementsN+1;]\r\nEND CASE;");
    EXPECT_EQ(GetCodeSnippet("Case-Search").section("\r\n", 5, 5), "  [ELSE sequence_of_statementsN+1;]");
    EXPECT_EQ(GetCodeSnippet("Integer For Loop"), "FOR i in 1..10\r\nLOOP\r\n \r\nEND LOOP;");
    EXPECT_EQ(GetCodeSnippet("Explicit Cursor Loop"),
              "OPEN <Cursor_Name>;\r\nLOOP\r\n  FETCH <Cursor_Name> INTO <Cursor_Record_Variable>;\r\n"
              "  EXIT WHEN <Cursor_Name>%notfound;\r\n\r\nEND LOOP;\r\n\r\nCLOSE <Cursor_Name>;");

    struct Case { const char* name; int lines; const char* second; };
    const Case cases[] = {
        {"Basic Loop", 4, ""}, {"Implicit Cursor Loop", 4, "LOOP"}, {"While Loop", 4, "LOOP"},
        {"If-Then", 3, "   sequence_of_statements"}, {"If-Then-Else", 5, "   sequence_of_statements1"},
        {"If-Then-Elseif", 7, "   sequence_of_statements1"}, {"Case-Search", 7, "   WHEN search_condition1 THEN sequence_of_statements1;"},
    };
    for (const Case& c : cases) {
        const QStringList lines = GetCodeSnippet(c.name).split("\r\n");
        EXPECT_EQ(lines.size(), c.lines) << c.name;
        EXPECT_EQ(lines.value(1), c.second) << c.name;
    }
    EXPECT_EQ(GetCodeSnippet("Implicit Cursor Loop").section("\r\n", 2, 2), "  ");
    EXPECT_EQ(GetCodeSnippet("While Loop").section("\r\n", 2, 2), "  ");
    for (const char* n : {"case", "Basic loop", ""})
        EXPECT_EQ(GetCodeSnippet(n), "") << n;
}

TEST(clsConcat, GrowsInStepsAndReturnsOnlyContent)
{
    clsConcat c;
    EXPECT_EQ(c.GetString(), "");

    c.SConcat("abc");
    EXPECT_EQ(c.BufferLength(), 3);
    c.SConcat("de");
    EXPECT_EQ(c.BufferLength(), 15003);
    c.SConcat("");
    const QString s = c.GetString();
    EXPECT_EQ(s, "abcde");
    EXPECT_EQ(c.BufferLength(), 0);

    const QString a(20000, 'a'), b(20000, 'b');
    c.ReInit();
    c.SConcat(a);
    c.SConcat(b);
    EXPECT_EQ(c.GetString(), a + b);

    c.SetString("xy");
    c.SConcat("z");
    EXPECT_EQ(c.GetString(), "xyz");
    c.SetString("");
    c.SConcat("new");
    EXPECT_EQ(c.GetString(), "new");

    c.SConcat("gone");
    c.ReInit();
    EXPECT_EQ(c.GetString(), "");
}

TEST(clsConcat, ManySmallPiecesInOrder)
{
    clsConcat c;
    QString expected;
    for (int i = 0; i < 5000; ++i) {
        const QString piece = QString::number(i) + ',';
        c.SConcat(piece);
        expected += piece;
    }
    EXPECT_EQ(c.GetString(), expected);
}
