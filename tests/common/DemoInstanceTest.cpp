// The routines the demo instance can serve, run against it once.
#include "common/FieldText.h"
#include "common/GridFillTarget.h"
#include "common/ResultFillers.h"
#include "common/SessionRoutines.h"
#include "common/Versions.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "support/RecordingDialogs.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {
struct Grid : GridFillTarget {
    int cols = 0, rows = 0;
    QMap<QPair<int, int>, QString> cells;
    QMap<int, int> sortType;
    void Clear(bool) override { rows = cols = 0; cells.clear(); }
    void SetCols(int n) override { cols = n; }
    int Rows() const override { return rows; }
    void SetRows(int n) override { rows = n; }
    void SetTextMatrix(int r, int c, const QString& t) override { cells[{r, c}] = t; }
    void SetColumnSortType(int c, int t) override { sortType[c] = t; }
    void SetColumnTag(int, int) override {}
    void SetColWidth(int, int) override {}
    void AutosizeCols(int, int, int, int) override {}
    void EnsureVisible(int, int) override {}
    void SetGridLines(bool) override {}
    void SetRedraw(bool) override {}
    void CellDetails(int r, int c, const QString& t, const QString&, qint64, qint64, int) override { cells[{r, c}] = t; }
};
} // namespace

TEST(DemoInstance, SessionIdVersionAndGrid)
{
    RecordingDialogs dialogs;
    OraDatabasePtr db = OraSession::Create()->OpenDatabase("DEMO", "demo/demo");

    int sid = -1, serial = -1;
    GetMySessionID(db, sid, serial);
    EXPECT_GT(sid, 0);
    EXPECT_GE(serial, 0);

    EXPECT_FALSE(GetRDBMSVersion(db).isEmpty()) << db->RDBMSVersion().toStdString();
    EXPECT_GT(GetRDBMSMajorVersion(db), 0);

    Grid grid;
    FillGridFromSQL(db, "SELECT DEPT_ID, NAME FROM DEPARTMENTS ORDER BY DEPT_ID", &grid);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << (dialogs.shown.isEmpty() ? "" : dialogs.Last().text.toStdString());
    EXPECT_EQ(grid.cols, 2);
    EXPECT_GT(grid.rows, 0);
    EXPECT_EQ(grid.cells.value({0, 1}), "DEPT_ID");
    EXPECT_FALSE(grid.cells.value({1, 2}).isEmpty());

    FillGridFromSQL(db, "SELECT * FROM NO_SUCH_TABLE", &grid);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-00942")) << dialogs.Last().text.toStdString();
}
