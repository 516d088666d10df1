// The routines the demo instance can serve, run against it once.
#include "common/FieldText.h"
#include "common/GridFillTarget.h"
#include "common/ResultFillers.h"
#include "common/ServerOutput.h"
#include "common/SessionRoutines.h"
#include "common/Versions.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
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

TEST(DemoInstance, ColumnCommentsOfATable)
{
    RecordingDialogs dialogs;
    OraDatabasePtr db = OraSession::Create()->OpenDatabase("DEMO", "demo/demo");
    db->ExecuteSQL("CREATE TABLE CMT_T (ID NUMBER, NOTE VARCHAR2(10))");
    db->ExecuteSQL("COMMENT ON TABLE CMT_T IS 'the table'");
    db->ExecuteSQL("COMMENT ON COLUMN CMT_T.ID IS 'the key'");
    Grid grid;
    LoadColumnComments(db, &grid, "DEMO", "CMT_T", "TABLE");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << (dialogs.shown.isEmpty() ? "" : dialogs.Last().text.toStdString());
    ASSERT_EQ(grid.rows, 6);
    EXPECT_EQ(grid.cells.value({2, 1}), "DEMO.CMT_T");
    EXPECT_EQ(grid.cells.value({2, 2}), "the table");
    EXPECT_EQ(grid.cells.value({5, 1}), "ID");
    EXPECT_EQ(grid.cells.value({5, 2}), "the key");
    EXPECT_EQ(grid.cells.value({6, 1}), "NOTE");
    EXPECT_EQ(grid.cells.value({6, 2}), "");
}

TEST(DemoInstance, ServerOutputModuleAndPrivilege)
{
    RecordingDialogs dialogs;
    OraDatabasePtr db = OraSession::Create()->OpenDatabase("DEMO", "demo/demo");
    ASSERT_TRUE(EnableServerOutput(db, "1000000"));
    db->ExecuteSQL("BEGIN DBMS_OUTPUT.PUT_LINE('hello'); DBMS_OUTPUT.PUT_LINE(RPAD('x', 300, 'y')); END;");
    QString out;
    ASSERT_TRUE(FetchServerOutput(db, out));
    EXPECT_EQ(out, "\r\nhello\r\n" + QString("x") + QString(299, 'y') + "\r\n");
    // Exactly ten lines: asked again, and the second call brings none.
    db->ExecuteSQL("BEGIN FOR i IN 1..10 LOOP DBMS_OUTPUT.PUT_LINE('l' || i); END LOOP; END;");
    ASSERT_TRUE(FetchServerOutput(db, out));
    EXPECT_EQ(out.count("\r\n"), 11);
    EXPECT_TRUE(out.endsWith("l10\r\n"));
    ASSERT_TRUE(FetchServerOutput(db, out));
    EXPECT_EQ(out, "\r\n");
    db->ExecuteSQL("BEGIN DBMS_OUTPUT.PUT_LINE('ab'); DBMS_OUTPUT.PUT_LINE(''); DBMS_OUTPUT.PUT_LINE('cd'); END;");
    out.clear();
    FetchServerOutputByLine(db, out);
    EXPECT_EQ(out, "abcd\r\n");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << (dialogs.shown.isEmpty() ? "" : dialogs.Last().text.toStdString());

    SetModuleInfo(db, "Trelvic", "SqlWin");
    OraDynasetPtr d =
        db->CreateDynaset("select module, action from v$session where sid = (select sid from v$mystat where rownum <= 1)", 0);
    EXPECT_EQ(GetFieldText(*d, 0), "Trelvic");
    EXPECT_EQ(GetFieldText(*d, 1), "SqlWin");

    EXPECT_FALSE(CanSelectAnyTable(db, "DEMO"));
    OraDatabasePtr sys = OraSession::Create()->OpenDatabase("DEMO", "system/manager");
    EXPECT_TRUE(CanSelectAnyTable(sys, "SYSTEM"));
}

TEST(DemoInstance, KillSessionNeedsTheRightAndEndsTheOtherSession)
{
    RecordingDialogs dialogs;
    OraDatabasePtr other = OraSession::Create()->OpenDatabase("DEMO", "demo/demo");
    int sid = -1, serial = -1;
    GetMySessionID(other, sid, serial);
    ASSERT_GT(sid, 0);
    EXPECT_FALSE(KillSession("demo", "demo", "DEMO", sid, serial));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-01031")) << dialogs.Last().text.toStdString();
    other->ExecuteSQL("select 1 from dual"); // still alive

    EXPECT_TRUE(KillSession("system", "manager", "DEMO", sid, serial));
    EXPECT_EQ(dialogs.shown.size(), 1);
    try {
        other->ExecuteSQL("select 1 from dual");
        ADD_FAILURE() << "the killed session still runs statements";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("ORA-00028")) << e.what();
    }
}
