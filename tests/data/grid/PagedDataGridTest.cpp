// Paging a result set of the demo instance through the flex grid.
#include "controls/flexgrid/FlexGrid.h"
#include "data/grid/PagedDataGrid.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "support/RecordingDialogs.h"
#include "support/PictureFolder.h"

#include <QApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {
class PagedGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        db->ExecuteSQL(QStringLiteral("CREATE TABLE PAGED (N NUMBER, TXT VARCHAR2(30))"));
        for (int i = 1; i <= 25; ++i)
            db->ExecuteSQL(QStringLiteral("INSERT INTO PAGED (N, TXT) VALUES (%1, 'row %1')").arg(i));
        // Doubled four times: 400 rows.
        for (int n = 25; n < 400; n *= 2)
            db->ExecuteSQL(QStringLiteral("INSERT INTO PAGED (N, TXT) SELECT N + %1, 'row ' || TO_CHAR(N + %1) FROM PAGED").arg(n));
        grid.resize(420, 300);
        grid.show();
        QApplication::processEvents();
    }
    // Opens the query as the windows do: header, first row, the first page.
    OraDynasetPtr Open(const QString& sql, int first = 100)
    {
        grid.setRows(1);
        grid.setCols(1);
        OraDynasetPtr dyn = db->CreateDynaset(sql, 4);
        PagedDataGrid::SetGridHeader(*dyn, &grid);
        dyn->MoveFirst();
        int count = first;
        end = PagedDataGrid::LoadNextRows(*dyn, &grid, count);
        grid.setRow(1);
        grid.setCol(1);
        return dyn;
    }
    qint64 First() const { return grid.TextMatrix(1, 0).toLongLong(); }
    qint64 Last() const { return grid.TextMatrix(grid.Rows() - 1, 0).toLongLong(); }

    OraDatabasePtr db;
    FlexGrid grid;
    bool end = false;
};
} // namespace

TEST_F(PagedGrid, ShortResultFillsAndEnds)
{
    OraDynasetPtr dyn = Open(QStringLiteral("SELECT N, TXT FROM PAGED WHERE N <= 30 ORDER BY N"));
    EXPECT_TRUE(end);
    EXPECT_EQ(grid.Rows(), 31);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_EQ(grid.Cols(), 3);
    EXPECT_EQ(grid.TextMatrix(0, 1), "N");
    EXPECT_EQ(grid.TextMatrix(0, 2), "TXT");
    EXPECT_EQ(grid.TextMatrix(30, 0), "30");
    EXPECT_EQ(grid.RowData(30), 30);
    EXPECT_EQ(grid.TextMatrix(30, 2), "row 30");
}

TEST_F(PagedGrid, LongBinaryColumnIsAlignedLeft)
{
    db->ExecuteSQL(QStringLiteral("CREATE TABLE PICS (ID NUMBER, PIC LONG RAW)"));
    OraDynasetPtr dyn = Open(QStringLiteral("SELECT ID, PIC FROM PICS"));
    EXPECT_TRUE(end);
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.TextMatrix(0, 2), "PIC");
    EXPECT_EQ(grid.ColData(2), PagedDataGrid::kLongBinary);
    EXPECT_EQ(grid.ColAlignment(2), 1);
    EXPECT_NE(grid.ColData(1), PagedDataGrid::kLongBinary);
}

TEST_F(PagedGrid, NextPagesContinueAfterTheLastRow)
{
    OraDynasetPtr dyn = Open(QStringLiteral("SELECT N, TXT FROM PAGED ORDER BY N"), 0);
    EXPECT_FALSE(end);
    EXPECT_EQ(grid.Rows(), 101) << "count 0 loads 100";
    int count = 50;
    EXPECT_FALSE(PagedDataGrid::LoadNextRows(*dyn, &grid, count));
    EXPECT_EQ(grid.Rows(), 151);
    EXPECT_EQ(grid.TextMatrix(101, 0), "101");
    EXPECT_EQ(grid.TextMatrix(150, 1), "150");
    count = 0;
    PagedDataGrid::LoadNextRows(*dyn, &grid, count);
    EXPECT_EQ(count, 100) << "written back";
    count = 500;
    EXPECT_TRUE(PagedDataGrid::LoadNextRows(*dyn, &grid, count));
    EXPECT_EQ(Last(), 400);
    EXPECT_EQ(grid.Rows(), 401);
}

TEST_F(PagedGrid, JumpAndLoadBackwards)
{
    RecordingDialogs dialogs;
    OraDynasetPtr dyn = Open(QStringLiteral("SELECT N, TXT FROM PAGED ORDER BY N"));

    EXPECT_FALSE(PagedDataGrid::LoadRowsAround(*dyn, &grid, 250));
    EXPECT_EQ(First(), 150);
    EXPECT_EQ(Last(), 350);
    EXPECT_EQ(grid.TextMatrix(grid.Row(), 0), "250");
    EXPECT_EQ(grid.TopRow(), grid.Row());

    EXPECT_EQ(PagedDataGrid::LoadPriorRows(*dyn, &grid, 1), 1);
    EXPECT_EQ(First(), 149);
    EXPECT_EQ(grid.TextMatrix(2, 0), "150");
    EXPECT_EQ(grid.TextMatrix(1, 2), "row 149");
    EXPECT_EQ(PagedDataGrid::LoadPriorRows(*dyn, &grid, 10), 10);
    EXPECT_EQ(First(), 139);
    EXPECT_EQ(grid.TextMatrix(11, 0), "149");

    EXPECT_TRUE(PagedDataGrid::LoadRowsAround(*dyn, &grid, 390)) << "the window reaches the end";
    EXPECT_EQ(First(), 290);
    EXPECT_EQ(Last(), 400);

    PagedDataGrid::LoadRowsAround(*dyn, &grid, 40);
    EXPECT_EQ(First(), 1);
    EXPECT_EQ(Last(), 140);
    EXPECT_EQ(PagedDataGrid::LoadPriorRows(*dyn, &grid, 1), 0);
    EXPECT_EQ(First(), 1);
    EXPECT_TRUE(dialogs.shown.isEmpty());

    const int rows = grid.Rows();
    EXPECT_FALSE(PagedDataGrid::LoadRowsAround(*dyn, &grid, 401));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "Invalid Row");
    EXPECT_EQ(grid.Rows(), rows);
    EXPECT_EQ(First(), 1);
    EXPECT_FALSE(PagedDataGrid::MoveToRow(*dyn, 0));
    EXPECT_TRUE(PagedDataGrid::MoveToRow(*dyn, 400));
}

TEST_F(PagedGrid, ScrollingLoadsAtBothEnds)
{
    OraDynasetPtr dyn = Open(QStringLiteral("SELECT N, TXT FROM PAGED ORDER BY N"));
    // The host keeps the top row in the Tag when the current cell changes.
    QObject::connect(&grid, &FlexGrid::EnterCell, [this] {
        if (grid.Redraw())
            grid.setTag(QString::number(grid.TopRow()));
    });
    grid.setTag(QStringLiteral("1"));

    grid.setTopRow(1000); // as far down as the bar goes
    PagedDataGrid::ScrollDataGrid(*dyn, &grid);
    EXPECT_EQ(grid.Rows(), 151) << "the current row came within the last nine";
    EXPECT_GT(grid.Row(), 100 - 10);

    PagedDataGrid::LoadRowsAround(*dyn, &grid, 250);
    grid.setTag(QString::number(grid.TopRow()));
    grid.setTopRow(1);
    PagedDataGrid::ScrollDataGrid(*dyn, &grid);
    EXPECT_EQ(First(), 149);
    EXPECT_EQ(grid.TopRow(), 2);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_TRUE(grid.isEnabled());

    // An unchanged top row does nothing.
    grid.setTag(QString::number(grid.TopRow()));
    const int rows = grid.Rows();
    PagedDataGrid::ScrollDataGrid(*dyn, &grid);
    EXPECT_EQ(grid.Rows(), rows);
}

TEST_F(PagedGrid, Screenshot)
{
    const QString dir = PictureFolder::Path();
    OraDynasetPtr dyn = Open(QStringLiteral("SELECT N, TXT FROM PAGED ORDER BY N"));
    PagedDataGrid::LoadRowsAround(*dyn, &grid, 250);
    QApplication::processEvents();
    grid.grab().save(dir + "/paged_grid.png");
}
