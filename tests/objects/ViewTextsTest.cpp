// The texts the view panel and the row filter build: the Definition block, the Columns
// cells, the compile error's place in the editor and the filter's SELECT.
#include "objects/CompileRequest.h"
#include "objects/TableFilterSql.h"
#include "objects/ViewDefinition.h"
#include "objects/ucTableFilter.h"
#include "controls/grid/ucMyGrid.h"

#include <QTabBar>

#include <gtest/gtest.h>

namespace {
struct DefinitionCase {
    const char* label;
    QString owner, name;
    QStringList columns;
    QString text;
    QString block;
};

class Definition : public ::testing::TestWithParam<DefinitionCase> {};

TEST_P(Definition, Block)
{
    const DefinitionCase& c = GetParam();
    EXPECT_EQ(ViewDefinition::Block(c.owner, c.name, c.columns, c.text), c.block) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Views, Definition,
    ::testing::Values(
        DefinitionCase{"columns, LF", "SCOTT", "V", {"A", "B"}, "SELECT a,\nb FROM t",
                       "-- VIEW: SCOTT.V\r\nCREATE OR REPLACE VIEW SCOTT.V\r\n(A, B)\r\n AS\r\nSELECT a,\r\nb FROM t\r\n\r\n"},
        DefinitionCase{"no columns, CR LF kept", "SCOTT", "V", {}, "SELECT 1\r\nFROM dual",
                       "-- VIEW: SCOTT.V\r\nCREATE OR REPLACE VIEW SCOTT.V AS\r\nSELECT 1\r\nFROM dual\r\n\r\n"},
        // a lone CR ends its line: dropped, the comment would swallow the FROM
        DefinitionCase{"lone CR", "SCOTT", "V", {}, "SELECT 1 -- one\rFROM dual",
                       "-- VIEW: SCOTT.V\r\nCREATE OR REPLACE VIEW SCOTT.V AS\r\nSELECT 1 -- one\r\nFROM dual\r\n\r\n"},
        DefinitionCase{"names not plain are quoted", "hr", "My \"V\"", {"ID", "first name"}, "SELECT 1, 2 FROM dual",
                       "-- VIEW: hr.My \"V\"\r\nCREATE OR REPLACE VIEW \"hr\".\"My \"\"V\"\"\"\r\n(ID, \"first name\")\r\n AS\r\n"
                       "SELECT 1, 2 FROM dual\r\n\r\n"}),
    [](const auto& info) { return std::string("case") + std::to_string(info.index); });

TEST(ViewCompile, SeveralViewsAreRefusedOneCompilesFromItsHead)
{
    const QString one = ViewDefinition::Block("DEMO", "A", {}, "SELECT 1 FROM dual");
    const QString two = one + ViewDefinition::Block("DEMO", "B", {}, "SELECT 2 FROM dual");
    EXPECT_FALSE(CompileRequest::Make(two, 2, "DEMO").refusal.isEmpty());
    // edited down to one text while two are shown: still two blocks' worth of views
    EXPECT_FALSE(CompileRequest::Make(two, 1, "DEMO").refusal.isEmpty());
    const CompileRequest r = CompileRequest::Make(one, 1, "DEMO");
    EXPECT_TRUE(r.refusal.isEmpty());
    EXPECT_EQ(r.statement, "CREATE OR REPLACE VIEW DEMO.A AS\nSELECT 1 FROM dual\n\n");
    EXPECT_EQ(r.name, "A");
    // position 40 of the statement is the "1"; the editor has the comment line and CR LFs
    const int at = ViewDefinition::EditorPosition(one, r.statement, 40);
    EXPECT_EQ(one.mid(at, 1), "1");
}

TEST(ViewColumns, NotNullAndSize)
{
    // id, name, type, size, precision, scale, nullable
    EXPECT_EQ(ViewDefinition::ColumnCells({"1", "ID", "NUMBER", "22", "6", "0", "N"}),
              (QStringList{"1", "ID", "NUMBER", "22", "6", "0", "1"}));
    for (const char* yes : {"Y", "YES", "yes"})
        EXPECT_EQ(ViewDefinition::ColumnCells({"2", "X", "VARCHAR2", "10", "", "", yes}).value(6), "0") << yes;
    EXPECT_EQ(ViewDefinition::DataSelect("my schema", "V\"x"), "select * from \"my schema\".\"V\"\"x\"");
}

// --------------------------------------------------------------------------- the filter

using Row = TableFilterSql::Row;

struct FilterCase {
    const char* label;
    QString owner;
    QVector<Row> select, where, order;
    QString sql;
};

class FilterSql : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterSql, Build)
{
    const FilterCase& c = GetParam();
    EXPECT_EQ(TableFilterSql::Build(c.owner, "ORDERS", {"ID", "AMOUNT", "STATUS", "Mixed"}, c.select, c.where, c.order), c.sql)
        << c.label;
}

const QString kFrom = "FROM\r\n    SALES.ORDERS\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterSql,
    ::testing::Values(
        FilterCase{"the example",
                   "SALES",
                   {{true, "ID", "", ""}, {true, "AMOUNT", "", ""}},
                   {{true, "STATUS", "=", "OPEN"}, {true, "AMOUNT", ">", "100"}},
                   {{true, "AMOUNT", "DESC", ""}},
                   "SELECT\r\n    ID, AMOUNT\r\n" + kFrom + "WHERE\r\n    STATUS = 'OPEN'\r\n    AND AMOUNT > 100\r\nORDER BY\r\n    AMOUNT DESC\r\n"},
        FilterCase{"null tests, IN, empty operator, cleared rows",
                   "SALES",
                   {{false, "ID", "", ""}, {true, "  ", "", ""}},
                   {{true, "STATUS", "is null", "x"}, {true, "ID", "IN", "1, 2"}, {true, "ID", "in", "(3)"},
                    {true, "AMOUNT > 5 OR 1 = 1", "", ""}, {false, "ID", "=", "9"}},
                   {{true, "ID", "asc", ""}, {true, "STATUS", "", ""}},
                   "SELECT\r\n    \r\n" + kFrom + "WHERE\r\n    STATUS IS NULL\r\n    AND ID IN (1, 2)\r\n    AND ID IN (3)\r\n"
                   "    AND AMOUNT > 5 OR 1 = 1\r\nORDER BY\r\n    ID, STATUS\r\n"},
        FilterCase{"typed values: quoted unless numbers or quoted already; like upper-cased",
                   "SALES",
                   {},
                   {{true, "STATUS", "like", "abc%"}, {true, "ID", "=", "-4.5e3"}, {true, "ID", "=", "1,5"},
                    {true, "STATUS", "=", "'x' || 'y'"}, {true, "STATUS", "=", ""}},
                   {},
                   "SELECT\r\n    \r\n" + kFrom + "WHERE\r\n    STATUS LIKE 'abc%'\r\n    AND ID = -4.5e3\r\n    AND ID = '1,5'\r\n"
                   "    AND STATUS = 'x' || 'y'\r\n    AND STATUS = ''\r\n"},
        FilterCase{"public owner any case; known names quoted like the head",
                   "public",
                   {{true, "Mixed", "", ""}},
                   {{true, "Mixed", "=", "1"}},
                   {{true, "Mixed", "DESC", ""}},
                   "SELECT\r\n    \"Mixed\"\r\nFROM\r\n    ORDERS\r\nWHERE\r\n    \"Mixed\" = 1\r\nORDER BY\r\n    \"Mixed\" DESC\r\n"}),
    [](const auto& info) { return std::string("case") + std::to_string(info.index); });

TEST(TableFilter, ResetAndCellValuesAsLiterals)
{
    ucTableFilter f;
    f.gOwner = "DEMO";
    f.gName = "EMP_DETAILS";
    f.Reset();
    EXPECT_EQ(f.GetSQL(), "SELECT\r\n    \r\nFROM\r\n    DEMO.EMP_DETAILS\r\n") << "no columns, empty grids";
    EXPECT_EQ(f.Grid(0)->rows(), 0);
    f.gColumns = "EMP_ID\tLAST_NAME\tSALARY";
    f.Reset();
    EXPECT_EQ(f.GetSQL(), "SELECT\r\n    EMP_ID, LAST_NAME, SALARY\r\nFROM\r\n    DEMO.EMP_DETAILS\r\n");
    f.AddFilter("LAST_NAME", "=", "O'Brien");
    EXPECT_EQ(f.Grid(1)->rows(), 1) << "the first fills the empty row";
    f.AddFilter("LAST_NAME", "<>", "'x' OR 'a'='a");
    f.AddFilter("SALARY", ">", "100");
    f.AddFilter("SALARY", "IS NULL", "5");
    EXPECT_EQ(f.TabStrip()->currentIndex(), 1);
    EXPECT_EQ(f.GetSQL(), "SELECT\r\n    EMP_ID, LAST_NAME, SALARY\r\nFROM\r\n    DEMO.EMP_DETAILS\r\nWHERE\r\n"
                          "    LAST_NAME = 'O''Brien'\r\n    AND LAST_NAME <> '''x'' OR ''a''=''a'\r\n    AND SALARY > 100\r\n"
                          "    AND SALARY IS NULL\r\n");
}
} // namespace
