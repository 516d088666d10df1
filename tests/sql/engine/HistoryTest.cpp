#include "controls/grid/ucMyGrid.h"
#include "sql/engine/ExecutionHistory.h"

#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <QRegularExpression>
#include <QStringList>

TEST(History, FirstRowLeavesAnEmptyRowAndTheLimitDropsTheOldest)
{
    ucMyGrid grid;
    ExecutionHistory h;
    h.AddHistoryRow(&grid, "DEMO", "SCOTT", "select 1", "Command Success", "0.01");
    ASSERT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.cols(), 7);
    EXPECT_EQ(grid.TextMatrix(1, 1), QString());
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("1"));
    EXPECT_EQ(grid.TextMatrix(2, 2), QStringLiteral("DEMO"));
    EXPECT_EQ(grid.TextMatrix(2, 3), QStringLiteral("SCOTT"));
    EXPECT_FALSE(grid.TextMatrix(2, 4).isEmpty());
    EXPECT_EQ(grid.TextMatrix(2, 5), QStringLiteral("0.01"));
    EXPECT_EQ(grid.TextMatrix(2, 7), QStringLiteral("Command Success"));
    EXPECT_EQ(grid.TextMatrix(0, 6), QStringLiteral("SQL TEXT"));
    EXPECT_EQ(grid.ColumnSortType(1), 100);
    EXPECT_EQ(grid.ColumnSortType(5), 100);

    for (int i = 2; i <= 49; ++i)
        h.AddHistoryRow(&grid, "DEMO", "SCOTT", "x", "", "0");
    EXPECT_EQ(grid.rows(), 50);
    EXPECT_EQ(grid.TextMatrix(1, 1), QString());
    h.AddHistoryRow(&grid, "DEMO", "SCOTT", "x", "", "0");
    EXPECT_EQ(grid.rows(), 50);
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("1"));
    EXPECT_EQ(grid.TextMatrix(50, 1), QStringLiteral("50"));
    h.AddHistoryRow(&grid, "DEMO", "SCOTT", "x", "", "0");
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("2"));
    EXPECT_EQ(grid.TextMatrix(50, 1), QStringLiteral("51"));

    h.Clear(&grid);
    EXPECT_EQ(grid.rows(), 0);
    h.AddHistoryRow(&grid, "DEMO", "SCOTT", "x", "", "0");
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("1"));
}

TEST(History, SqlTextGetsCrLfLineEnds)
{
    EXPECT_EQ(ExecutionHistory::CellText("a\r\nb\r\nc"), QStringLiteral("a\r\nb\r\nc"));
    EXPECT_EQ(ExecutionHistory::CellText("begin\nnull;\nend;"), QStringLiteral("begin\r\nnull;\r\nend;"));
    EXPECT_EQ(ExecutionHistory::CellText("a\rb"), QStringLiteral("a\r\nb"));
}
