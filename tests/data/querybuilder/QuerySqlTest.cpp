// The SELECT text of a plain query and its bind values, each from a small model.
#include "QueryFixture.h"

#include "data/querybuilder/QueryBinds.h"
#include "data/querybuilder/QuerySql.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraParameter.h"
#include "ora/OraSession.h"

#include <gtest/gtest.h>

#include <functional>

using namespace QueryFixture;

namespace {

using Build = std::function<void(QueryModel&)>;

// The worked example: two dictionary views joined on TABLE_NAME, one DATE condition.
void TablesAndColumns(QueryModel& m)
{
    const int t = AddBox(m, "SYS", "ALL_TABLES", "T", {"OWNER", "TABLE_NAME"});
    const int c = AddBox(m, "SYS", "ALL_TAB_COLUMNS", "C", {"TABLE_NAME", "COLUMN_NAME", "DATA_TYPE"});
    AddRow(m, QueryModel::Display, {"T.TABLE_NAME", "TABLE_NAME"});
    AddRow(m, QueryModel::Display, {"C.COLUMN_NAME", "COLUMN_NAME"});
    AddLinkRow(m, t, 2, c, 1, "0");
    AddRow(m, QueryModel::Where, {"C.DATA_TYPE", " = ", "DATE"});
}

void Emp(QueryModel& m, const QString& alias = "EMP")
{
    AddBox(m, "SCOTT", "EMP", alias, {"ENAME", "DEPTNO", "SAL", "COMM"});
}

// EMP E and DEPT D joined on DEPTNO with the kind given.
Build Joined(const QString& kind)
{
    return [kind](QueryModel& m) {
        Emp(m, "E");
        AddBox(m, "SCOTT", "DEPT", "D", {"DEPTNO", "DNAME"});
        AddLinkRow(m, 1, 2, 2, 1, kind);
    };
}

struct SqlCase {
    const char* name;
    Build build;
    bool lineBreaks;
    bool binds;
    QString sql;
};

class SqlText : public ::testing::TestWithParam<SqlCase> {};

TEST_P(SqlText, Generates)
{
    const SqlCase& c = GetParam();
    QueryModel m;
    m.useBindVariables = c.binds;
    c.build(m);
    EXPECT_EQ(QuerySql::GetSQLNormal(m, c.lineBreaks), c.sql);
}

const SqlCase kSql[] = {
    {"ExampleWithLineBreaks", TablesAndColumns, true, true,
     "SELECT \r\n"
     "    T.TABLE_NAME \"TABLE_NAME\" , C.COLUMN_NAME \"COLUMN_NAME\" \r\n"
     "FROM \r\n"
     "    SYS.ALL_TABLES T, SYS.ALL_TAB_COLUMNS C\r\n"
     "WHERE \r\n"
     "    ( T.TABLE_NAME = C.TABLE_NAME ) \r\n"
     " AND \r\n"
     "( C.DATA_TYPE  =  :W1 ) \r\n"},
    {"ExampleOnOneLine", TablesAndColumns, false, true,
     "SELECT      T.TABLE_NAME \"TABLE_NAME\" , C.COLUMN_NAME \"COLUMN_NAME\"  FROM SYS.ALL_TABLES T, "
     "SYS.ALL_TAB_COLUMNS C WHERE      ( T.TABLE_NAME = C.TABLE_NAME )   AND  ( C.DATA_TYPE  =  :W1 )  "},
    {"ExampleWithLiterals", TablesAndColumns, false, false,
     "SELECT      T.TABLE_NAME \"TABLE_NAME\" , C.COLUMN_NAME \"COLUMN_NAME\"  FROM SYS.ALL_TABLES T, "
     "SYS.ALL_TAB_COLUMNS C WHERE      ( T.TABLE_NAME = C.TABLE_NAME )   AND  ( C.DATA_TYPE  =  DATE )  "},
    {"EmptyModel", [](QueryModel&) {}, true, true, ""},
    {"EmptyModelOneLine", [](QueryModel&) {}, false, true, ""},
    {"AliasIsTableName",
     [](QueryModel& m) {
         Emp(m);
         AddRow(m, QueryModel::Display, {"EMP.ENAME", "ENAME"});
     },
     false, true, "SELECT      ENAME  FROM SCOTT.EMP  "},
    {"OwnAlias",
     [](QueryModel& m) {
         Emp(m, "E");
         AddRow(m, QueryModel::Display, {"E.ENAME", "ENAME"});
     },
     true, true, "SELECT \r\n    ENAME \r\nFROM \r\n    SCOTT.EMP E\r\n"},
    {"ExpressionGetsQuotedName",
     [](QueryModel& m) {
         Emp(m);
         AddRow(m, QueryModel::Display, {"COUNT( EMP.ENAME ) ", "ENAME"});
     },
     false, true, "SELECT      COUNT( EMP.ENAME )  \"ENAME\"  FROM SCOTT.EMP  "},
    {"PublicSynonym",
     [](QueryModel& m) {
         AddBox(m, "PUBLIC", "EMPLOYEES", "EMPLOYEES", {"LAST_NAME"});
         AddRow(m, QueryModel::Display, {"EMPLOYEES.LAST_NAME", "LAST_NAME"});
     },
     false, true, "SELECT      LAST_NAME  FROM EMPLOYEES EMPLOYEES "},
    {"DisplayRowsLeftOutOrKept",
     [](QueryModel& m) {
         Emp(m);
         AddRow(m, QueryModel::Display, {"EMP.ENAME", "ENAME"}, 0);
         AddRow(m, QueryModel::Display, {"", "X"});
         AddRow(m, QueryModel::Display, {"  ", "Y"});
     },
     false, true, "SELECT         \"Y\"  FROM SCOTT.EMP  "},
    {"BoxWithoutDisplayRowsSelectsAll", Joined("0"), false, true,
     "SELECT      *  FROM SCOTT.EMP E, SCOTT.DEPT D WHERE      ( E.DEPTNO = D.DEPTNO )  "},
    {"JoinKeepsFirstBox", Joined("1"), false, true,
     "SELECT      *  FROM SCOTT.EMP E, SCOTT.DEPT D WHERE      ( E.DEPTNO = D.DEPTNO (+)  )  "},
    {"JoinKeepsSecondBox", Joined("2"), false, true,
     "SELECT      *  FROM SCOTT.EMP E, SCOTT.DEPT D WHERE      ( E.DEPTNO (+)  = D.DEPTNO )  "},
    {"JoinMarksBoth", Joined("3"), false, true,
     "SELECT      *  FROM SCOTT.EMP E, SCOTT.DEPT D WHERE      ( E.DEPTNO (+) = D.DEPTNO (+)  )  "},
    {"OtherKindIsInner", Joined("7"), false, true,
     "SELECT      *  FROM SCOTT.EMP E, SCOTT.DEPT D WHERE      ( E.DEPTNO = D.DEPTNO )  "},
    {"TwoJoinsAndConditionsWithGaps",
     [](QueryModel& m) {
         Joined("0")(m);
         AddLinkRow(m, 1, 1, 2, 2, "1");
         AddRow(m, QueryModel::Where, {"E.SAL", " > ", "1000"});
         AddRow(m, QueryModel::Where, {"E.ENAME", " = ", "KING"}, 0);
         AddRow(m, QueryModel::Where, {"E.COMM", " < ", "5"});
         AddRow(m, QueryModel::Having, {"COUNT(*)", " > ", "1"});
         AddRow(m, QueryModel::Group, {"D.DNAME"});
         AddRow(m, QueryModel::Display, {"D.DNAME", "DNAME"});
     },
     false, true,
     "SELECT      D.DNAME \"DNAME\"  FROM SCOTT.EMP E, SCOTT.DEPT D WHERE      ( E.DEPTNO = D.DEPTNO AND "
     "E.ENAME = D.DNAME (+)  )   AND  ( E.SAL  >  :W1  AND E.COMM  <  :W3 )  GROUP BY      D.DNAME "
     "HAVING      COUNT(*)  >  :H1 "},
    {"NullTestsTakeNoValue",
     [](QueryModel& m) {
         Emp(m);
         AddRow(m, QueryModel::Where, {"EMP.COMM", " IS NULL ", "ignored"});
         AddRow(m, QueryModel::Where, {"EMP.SAL", " IS NOT NULL ", ""});
     },
     false, false, "SELECT      *  FROM SCOTT.EMP  WHERE      ( EMP.COMM  IS NULL    AND EMP.SAL  IS NOT NULL   )  "},
    {"OrConnector",
     [](QueryModel& m) {
         Emp(m);
         m.SetCell(QueryModel::Where, 0, 0, "OR");
         AddRow(m, QueryModel::Where, {"EMP.DEPTNO", " = ", "10"});
         AddRow(m, QueryModel::Where, {"EMP.DEPTNO", " = ", "20"});
         AddRow(m, QueryModel::Where, {"EMP.DEPTNO", " = ", "30"});
     },
     false, false,
     "SELECT      *  FROM SCOTT.EMP  WHERE      ( EMP.DEPTNO  =  10  OR EMP.DEPTNO  =  20  OR EMP.DEPTNO  =  30 )  "},
    {"HavingWithoutParenthesesOrderWithoutDirection",
     [](QueryModel& m) {
         Emp(m);
         AddRow(m, QueryModel::Group, {"EMP.DEPTNO"});
         AddRow(m, QueryModel::Having, {"SUM(EMP.SAL)", " >= ", "100"});
         AddRow(m, QueryModel::Order, {"EMP.DEPTNO", ""});
         AddRow(m, QueryModel::Order, {"SUM(EMP.SAL)", "DESC"});
     },
     true, false,
     "SELECT \r\n    * \r\nFROM \r\n    SCOTT.EMP \r\nGROUP BY \r\n    EMP.DEPTNO\r\nHAVING \r\n"
     "    SUM(EMP.SAL)  >=  100\r\nORDER BY \r\n    EMP.DEPTNO , SUM(EMP.SAL) DESC\r\n"},
    {"NamesNotPlainAreQuoted",
     [](QueryModel& m) {
         const int o = AddBox(m, "Demo", "ORDER ITEMS", m.GetUniqueAlias("ORDER ITEMS"), {"Item Id", "QTY"});
         const int r = AddBox(m, "DEMO", "ORDER", m.GetUniqueAlias("ORDER"), {"item id"});
         m.AddColumnsToGrid(QueryModel::Display, o, {1, 2});
         AddLinkRow(m, o, 1, r, 1, "0");
     },
     false, true,
     "SELECT      ORDER_ITEMS.\"Item Id\" \"Item Id\" , ORDER_ITEMS.QTY \"QTY\"  FROM \"Demo\".\"ORDER ITEMS\" "
     "ORDER_ITEMS, DEMO.\"ORDER\" ORDER_ WHERE      ( ORDER_ITEMS.\"Item Id\" = ORDER_.\"item id\" )  "},
    {"OneQuotedBoxKeepsShortItems",
     [](QueryModel& m) {
         const int o = AddBox(m, "DEMO", "ORDER ITEMS", "ORDER_ITEMS", {"Item Id", "QTY"});
         m.AddColumnsToGrid(QueryModel::Display, o, {1, 2});
     },
     false, true, "SELECT      \"Item Id\" , QTY  FROM DEMO.\"ORDER ITEMS\" ORDER_ITEMS "},
    {"LiteralsAsTyped",
     [](QueryModel& m) {
         Emp(m);
         AddRow(m, QueryModel::Where, {"EMP.ENAME", " = ", "'O''Brien'"});
         AddRow(m, QueryModel::Where, {"EMP.ENAME", " LIKE ", "UPPER('k%')"});
     },
     false, false,
     "SELECT      *  FROM SCOTT.EMP  WHERE      ( EMP.ENAME  =  'O''Brien'  AND EMP.ENAME  LIKE  UPPER('k%') )  "},
};

INSTANTIATE_TEST_SUITE_P(QuerySql, SqlText, ::testing::ValuesIn(kSql),
                         [](const auto& info) { return std::string(info.param.name); });

struct BindCase {
    const char* name;
    Build build;
    bool binds;
    QStringList expected; // "name=value"
};

class BindValues : public ::testing::TestWithParam<BindCase> {};

TEST_P(BindValues, Lists)
{
    const BindCase& c = GetParam();
    QueryModel m;
    m.useBindVariables = c.binds;
    Emp(m);
    c.build(m);
    QStringList got;
    for (const QueryBindVariable& v : QuerySql::BindVariables(m))
        got << v.name + "=" + v.value;
    EXPECT_EQ(got, c.expected);
}

void GappedRows(QueryModel& m)
{
    AddRow(m, QueryModel::Where, {"EMP.ENAME", " = ", "KING"});
    AddRow(m, QueryModel::Where, {"EMP.SAL", " > ", "1"}, 0);
    AddRow(m, QueryModel::Where, {"EMP.COMM", " IS NOT NULL ", ""});
    AddRow(m, QueryModel::Where, {"   ", " = ", "blank column"});
    AddRow(m, QueryModel::Having, {"COUNT(*)", " > ", "2"});
}

const BindCase kBinds[] = {
    {"GapsNullTestsAndHaving", GappedRows, true, {"W1=KING", "W3=", "H1=2"}},
    {"NoneWithBindsOff", GappedRows, false, {}},
    {"QuotedLiteralBindsItsContent",
     [](QueryModel& m) {
         AddRow(m, QueryModel::Where, {"EMP.ENAME", " = ", "'O''Brien'"});
         AddRow(m, QueryModel::Where, {"EMP.ENAME", " = ", "O'Brien"});
         AddRow(m, QueryModel::Where, {"EMP.ENAME", " = ", "'a'||'b'"});
     },
     true, {"W1=O'Brien", "W2=O'Brien", "W3='a'||'b'"}},
};

INSTANTIATE_TEST_SUITE_P(QuerySql, BindValues, ::testing::ValuesIn(kBinds),
                         [](const auto& info) { return std::string(info.param.name); });

// The statement and its parameters agree on the demo instance, and a second call after
// the grids changed leaves no parameter of a row that is gone.
TEST(QueryBinds, RunOnDemoAndDropStaleParameters)
{
    OraDatabasePtr db = OraSession::Create()->OpenDatabase("DEMO", "demo/demo");
    QueryModel m;
    AddBox(m, "DEMO", "EMPLOYEES", "EMPLOYEES", {"LAST_NAME", "DEPT_ID"});
    AddRow(m, QueryModel::Display, {"EMPLOYEES.LAST_NAME", "LAST_NAME"});
    AddRow(m, QueryModel::Where, {"EMPLOYEES.DEPT_ID", " = ", "20"});
    AddRow(m, QueryModel::Where, {"EMPLOYEES.LAST_NAME", " LIKE ", "%O%"});
    AddRow(m, QueryModel::Order, {"EMPLOYEES.LAST_NAME", "ASC"});
    QueryBinds binds;
    binds.SetBindVariables(m, db);
    binds.SetBindVariables(m, db);
    ASSERT_EQ(db->Parameters().Count(), 2);
    OraDynasetPtr d = db->CreateDynaset(QuerySql::GetSQLNormal(m, false));
    QStringList names;
    for (; !d->IsEOF(); d->MoveNext())
        names << d->Fields()[0].Value().ToString();
    EXPECT_EQ(names, QStringList({"FORD", "JONES", "SCOTT"}));

    m.GridModel(QueryModel::Where).SetCheckBox(1, 2, 0);
    binds.SetBindVariables(m, db);
    EXPECT_EQ(db->Parameters().Count(), 1);
    EXPECT_EQ(db->Parameters().Find("W2"), nullptr);
    m.useBindVariables = false;
    binds.SetBindVariables(m, db);
    EXPECT_EQ(db->Parameters().Count(), 0);
}

} // namespace
