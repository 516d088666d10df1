#include "valuesearch/ResultListSort.h"
#include "valuesearch/ValueSearchSql.h"

#include <gtest/gtest.h>

using S = ValueSearchSql;

TEST(ValueSearchSql, PatternPerMode)
{
    struct Case { int mode; const char* text; const char* pattern; };
    const Case cases[] = {
        {S::Contain, "KING", "%KING%"},
        {S::StartWith, "KING", "KING%"},
        {S::EndBy, "KING", "%KING"},
        {S::MatchExactly, "KING", "KING"},
        {S::Contain, "  KING ", "%KING%"},
        {S::Contain, "   ", "%%"},
        {S::MatchExactly, "   ", ""},
        // Typed wildcards stay wildcards, in every mode; a tab is no blank here.
        {S::MatchExactly, "K_NG%", "K_NG%"},
        {S::StartWith, "50%", "50%%"},
        {S::Contain, "\tA", "%\tA%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S::MatchPattern(c.mode, c.text), c.pattern) << c.mode << " [" << c.text << "]";
    EXPECT_EQ(S::OwnerFilter("<All>"), "%");
    EXPECT_EQ(S::OwnerFilter("demo%"), "demo%");
}

TEST(ValueSearchSql, ObjectsStatementPerCheckBoxes)
{
    const QString tail = " and owner like :owner order by 1,2 ";
    const QString head = "select distinct owner, object_name, object_type from all_objects where object_type in (";
    EXPECT_EQ(S::ObjectsSql(true, false), head + "'TABLE') " + tail);
    EXPECT_EQ(S::ObjectsSql(false, true), head + "'VIEW') " + tail);
    EXPECT_EQ(S::ObjectsSql(true, true), head + "'TABLE','VIEW') " + tail);
    EXPECT_EQ(S::ColumnListSql(),
              " select column_name,data_type from all_tab_columns where owner=:owner and table_name =:table_name and "
              " data_type in ('FLOAT','NUMBER','CHAR','VARCHAR2','NCHAR','NVARCHAR2') ");
}

TEST(ValueSearchSql, PredicateCountAndRowTexts)
{
    const QVector<S::Column> columns = {
        {"ID", "NUMBER"}, {"RATE", "FLOAT"}, {"CODE", "CHAR"}, {"NAME", "VARCHAR2"},
        {"N\"CODE", "NCHAR"}, {"Local Name", "NVARCHAR2"},
    };
    const QString predicate = S::Predicate(columns);
    EXPECT_EQ(predicate, "TO_CHAR(\"ID\") LIKE :search_pattern OR TO_CHAR(\"RATE\") LIKE :search_pattern OR "
                         "\"CODE\" LIKE :search_pattern OR \"NAME\" LIKE :search_pattern OR "
                         "\"N\"\"CODE\" LIKE TO_NCHAR(:search_pattern) OR \"Local Name\" LIKE TO_NCHAR(:search_pattern)");
    EXPECT_EQ(S::CountSql("Scott's", "T\"1", "\"A\" LIKE :search_pattern"),
              "SELECT COUNT(*) FROM \"Scott's\".\"T\"\"1\" WHERE \"A\" LIKE :search_pattern");
    EXPECT_EQ(S::RowsSql("DEMO", "EMPLOYEES", "\"A\" LIKE :search_pattern"),
              "SELECT * FROM \"DEMO\".\"EMPLOYEES\" WHERE \"A\" LIKE :search_pattern");
    EXPECT_EQ(S::Predicate({}), "");
    EXPECT_EQ(S::CountSql("DEMO", "T", ""), "");
    EXPECT_EQ(S::RowsSql("DEMO", "T", ""), "");
}

TEST(ValueSearchSql, CellMatchTable)
{
    struct Case { const char* cell; const char* text; int mode; bool match; };
    const Case cases[] = {
        {"SALESMAN", "SALES", S::Contain, true},
        {"SALESMAN", "sales", S::Contain, false},
        {"SALESMAN", "MAN", S::StartWith, false},
        {"SALESMAN", "SAL", S::StartWith, true},
        {"SALESMAN", "MAN", S::EndBy, true},
        {"SALESMAN", "SALESMAN", S::MatchExactly, true},
        {"SALESMAN ", "SALESMAN", S::MatchExactly, false},
        {"SALES", " SALES", S::Contain, false},
        {"50%", "%", S::Contain, true},
        {"SALES", "S%S", S::Contain, false},
        {"A_B", "_", S::MatchExactly, false},
        {"", "X", S::Contain, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S::CellMatches(c.cell, c.text, c.mode), c.match) << c.cell << " / " << c.text << " / " << c.mode;
}

TEST(ResultListSortTest, NumbersAsNumbersAndTheToggle)
{
    std::vector<QStringList> rows = {{"1", "B", "10"}, {"2", "a", "9"}, {"3", "C", "100"}, {"4", "A", "9"}};
    ResultListSort::Sort(rows, 2, ResultListSort::Ascending);
    EXPECT_EQ(rows[0][0], "2");
    EXPECT_EQ(rows[1][0], "4"); // equal keys keep their order
    EXPECT_EQ(rows[2][0], "1");
    EXPECT_EQ(rows[3][0], "3");
    ResultListSort::Sort(rows, 1, ResultListSort::Descending);
    EXPECT_EQ(rows[0][1], "a");
    EXPECT_EQ(rows[3][1], "A");
    EXPECT_EQ(ResultListSort::Next(ResultListSort::Never), ResultListSort::Ascending);
    EXPECT_EQ(ResultListSort::Next(ResultListSort::Ascending), ResultListSort::Descending);
    EXPECT_EQ(ResultListSort::Next(ResultListSort::Descending), ResultListSort::Ascending);
}
