#include "common/BindParameters.h"
#include "common/ComboFillTarget.h"
#include "common/GridFillTarget.h"
#include "common/ListFillTarget.h"
#include "common/ResultFillers.h"
#include "ora/OraDatabase.h"
#include "ora/core/OraTypes.h"
#include "support/RecordingDialogs.h"
#include "support/ora/ScriptedFixture.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

struct FakeGrid : GridFillTarget {
    int cols = 0, rows = 0;
    bool redraw = true, gridLines = false;
    QMap<QPair<int, int>, QString> cells;
    QMap<QPair<int, int>, qint64> back;
    QMap<QPair<int, int>, int> indent;
    QMap<int, int> sortType, tag, width;
    QStringList calls;

    void Clear(bool removeColumns) override
    {
        calls << QString("Clear %1").arg(removeColumns);
        rows = 0;
        if (removeColumns)
            cols = 0;
        cells.clear();
    }
    void SetCols(int n) override { cols = n; }
    int Rows() const override { return rows; }
    void SetRows(int n) override { rows = n; }
    void SetTextMatrix(int r, int c, const QString& t) override { cells[{r, c}] = t; }
    void SetColumnSortType(int c, int t) override { sortType[c] = t; }
    void SetColumnTag(int c, int t) override { tag[c] = t; }
    void SetColWidth(int c, int w) override { width[c] = w; }
    void AutosizeCols(int a, int b, int c, int d) override { calls << QString("Autosize %1 %2 %3 %4").arg(a).arg(b).arg(c).arg(d); }
    void EnsureVisible(int r, int c) override { calls << QString("EnsureVisible %1 %2").arg(r).arg(c); }
    void SetGridLines(bool on) override { gridLines = on; }
    void SetRedraw(bool on) override { redraw = on; }
    void CellDetails(int r, int c, const QString& t, const QString&, qint64 b, qint64, int ind) override
    {
        cells[{r, c}] = t;
        back[{r, c}] = b;
        indent[{r, c}] = ind;
    }
    QString Cell(int r, int c) const { return cells.value({r, c}); }
};

struct FakeList : ListFillTarget {
    QStringList items, tips;
    int selected = 0, cleared = 0;
    void ClearItems() override { ++cleared; items.clear(); }
    void AddItem(const QString& t, const QString& tip, int icon) override
    {
        EXPECT_EQ(icon, 1);
        items << t;
        tips << tip;
    }
    int ItemCount() const override { return int(items.size()); }
    void SelectItem(int i) override { selected = i; }
};

struct FakeCombo : ComboFillTarget {
    QString text;
    int style = DropDownCombo;
    QStringList items;
    QString Text() const override { return text; }
    void SetText(const QString& t) override { text = t; }
    int ComboStyle() const override { return style; }
    void AddItem(const QString& t) override
    {
        items << t;
        if (style == DropDownCombo)
            text = t; // adding moves the edit text, as a real combo may
    }
};

class Fillers : public ScriptedFixture {
protected:
    RecordingDialogs dialogs;
};

} // namespace

TEST_F(Fillers, GridFromSqlHeadersSortTypesAndCheckBoxes)
{
    driver->OnQuery("q", {ScriptedDriver::Column("N", OraType::Number), ScriptedDriver::Column("D", OraType::Date), ScriptedDriver::Column("S"), ScriptedDriver::Column("T", OraType::TimeStamp)},
                   {{OraValue(1), OraValue(QDateTime(QDate(2024, 1, 2), QTime(0, 0))), OraValue("x"), OraValue()},
                    {OraValue(2), OraValue(), OraValue(), OraValue()}});
    FakeGrid grid;
    grid.redraw = false;
    FillGridFromSQL(db, "q", &grid, "x\t2");
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(grid.cols, 4);
    EXPECT_EQ(grid.rows, 2);
    EXPECT_EQ(grid.Cell(0, 1), "N");
    EXPECT_EQ(grid.Cell(0, 4), "T");
    EXPECT_EQ(grid.Cell(2, 1), "2");
    EXPECT_EQ(grid.Cell(1, 3), "x");
    EXPECT_EQ(grid.Cell(2, 3), "");
    EXPECT_EQ(grid.sortType.value(1), 100);
    EXPECT_EQ(grid.sortType.value(2), 200);
    EXPECT_FALSE(grid.sortType.contains(3));
    EXPECT_FALSE(grid.sortType.contains(4));
    EXPECT_EQ(grid.tag, (QMap<int, int>{{2, 3}}));
    EXPECT_TRUE(grid.gridLines);
    EXPECT_TRUE(grid.redraw);
    EXPECT_TRUE(grid.calls.contains("Autosize 100 -1 -1 0"));
    EXPECT_TRUE(grid.calls.contains("EnsureVisible 1 -1"));
}

TEST_F(Fillers, GridFromSqlWithoutRowsAndOnFailure)
{
    driver->OnQuery("empty", {ScriptedDriver::Column("A"), ScriptedDriver::Column("B")}, {});
    FakeGrid grid;
    FillGridFromSQL(db, "empty", &grid, "4");
    EXPECT_EQ(grid.rows, 0);
    EXPECT_EQ(grid.Cell(0, 2), "B");
    EXPECT_EQ(grid.tag.value(4), 3);
    EXPECT_FALSE(grid.calls.join(",").contains("EnsureVisible"));

    driver->OnError("missing", 942, "table or view does not exist");
    FillGridFromSQL(db, "missing", &grid);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    EXPECT_EQ(dialogs.Last().buttons, Mb::OKOnly);
    FillGridFromSQL(db, "q", nullptr); // no grid: nothing happens
    EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(Fillers, GridWithRecordListsEveryField)
{
    driver->OnQuery("one", {ScriptedDriver::Column("ENAME"), ScriptedDriver::Column("SAL", OraType::Number)}, {{OraValue("KING"), OraValue(5000)}});
    driver->OnQuery("none", {ScriptedDriver::Column("ENAME"), ScriptedDriver::Column("SAL", OraType::Number)}, {});
    FakeGrid grid;
    FillGridWithRecord(db, "one", &grid);
    EXPECT_EQ(grid.cols, 2);
    EXPECT_EQ(grid.rows, 2);
    EXPECT_EQ(grid.Cell(0, 1), "NAME");
    EXPECT_EQ(grid.Cell(0, 2), "VALUE");
    EXPECT_EQ(grid.Cell(1, 1), "ENAME");
    EXPECT_EQ(grid.Cell(1, 2), "KING");
    EXPECT_EQ(grid.Cell(2, 2), "5000");

    FillGridWithRecord(db, "none", &grid);
    EXPECT_EQ(grid.Cell(2, 1), "SAL");
    EXPECT_FALSE(grid.Cell(1, 2).isEmpty()); // the read's failure text
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Fillers, ColumnCommentsFindTheCommentRowByItsName)
{
    const QString sql = ColumnCommentsSql();
    EXPECT_EQ(sql.size(), 116 + 78 + 147);
    EXPECT_TRUE(sql.startsWith(" SELECT '<TABLE COMMENT>' \"COLUMN\", comments  FROM all_tab_comments WHERE "));
    EXPECT_TRUE(sql.endsWith("AND t.owner=:owner AND t.TABLE_NAME = :name ORDER BY 1"));

    // "1ST" sorts before '<TABLE COMMENT>'.
    driver->OnQuery(sql, {ScriptedDriver::Column("COLUMN"), ScriptedDriver::Column("COMMENTS")},
                   {{OraValue("1ST"), OraValue("first column")},
                    {OraValue("<TABLE COMMENT>"), OraValue("the table")},
                    {OraValue("NAME"), OraValue()}});
    FakeGrid grid;
    LoadColumnComments(db, &grid, "SCOTT", "T", "TABLE");
    ASSERT_EQ(grid.rows, 6);
    const QStringList col1 = {grid.Cell(1, 1), grid.Cell(2, 1), grid.Cell(3, 1), grid.Cell(4, 1), grid.Cell(5, 1), grid.Cell(6, 1)};
    EXPECT_EQ(col1, (QStringList{"TABLE", "SCOTT.T", "", "COLUMN", "1ST", "NAME"}));
    EXPECT_EQ(grid.Cell(2, 2), "the table");
    EXPECT_EQ(grid.Cell(5, 2), "first column");
    EXPECT_EQ(grid.Cell(6, 2), "");
    EXPECT_EQ(grid.Cell(0, 1), " ");
    EXPECT_EQ(grid.Cell(0, 2), "Comments");
    EXPECT_EQ(grid.back.value({1, 2}), GridFillTarget::kButtonFace);
    EXPECT_EQ(grid.back.value({4, 1}), GridFillTarget::kButtonFace);
    EXPECT_EQ(grid.indent.value({5, 1}), 10);
    EXPECT_TRUE(grid.redraw);

    ASSERT_FALSE(driver->Statements().isEmpty());
    QMap<QString, QString> bound;
    for (const OraBind& b : driver->LastStatement().binds)
        bound[b.name.toLower()] = b.value.ToString();
    EXPECT_EQ(bound.value("owner"), "SCOTT");
    EXPECT_EQ(bound.value("name"), "T");
}

TEST_F(Fillers, ColumnCommentsKeepTheRowsReadBeforeAFailure)
{
    // The server goes away after the first rows: they stay in sight, and the failure is said.
    driver->OnQuery(ColumnCommentsSql(), {ScriptedDriver::Column("COLUMN"), ScriptedDriver::Column("COMMENTS")},
                    {{OraValue("<TABLE COMMENT>"), OraValue("the table")}, {OraValue("ID"), OraValue("key")}})
        .fetchError = OraError::Server(3113, "end-of-file on communication channel");
    FakeGrid grid;
    LoadColumnComments(db, &grid, "SCOTT", "T", "TABLE");
    ASSERT_EQ(grid.rows, 5);
    EXPECT_EQ(grid.Cell(2, 1), "SCOTT.T");
    EXPECT_EQ(grid.Cell(2, 2), "the table");
    EXPECT_EQ(grid.Cell(5, 1), "ID");
    EXPECT_EQ(grid.Cell(5, 2), "key");
    EXPECT_TRUE(grid.redraw);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.contains("ORA-03113")) << dialogs.Last().text.toStdString();
}

TEST_F(Fillers, ColumnCommentsOfAnUnknownObjectShowTheCaptionOnly)
{
    driver->OnQuery(ColumnCommentsSql(), {ScriptedDriver::Column("COLUMN"), ScriptedDriver::Column("COMMENTS")}, {});
    FakeGrid grid;
    LoadColumnComments(db, &grid, "SCOTT", "NOPE", "VIEW");
    EXPECT_EQ(grid.rows, 1);
    EXPECT_EQ(grid.Cell(1, 1), "VIEW");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// A NULL in the first column is an empty item; the rows after it still come.
TEST_F(Fillers, ListViewKeepsRowsAfterANull)
{
    driver->OnQuery("roles", {ScriptedDriver::Column("ROLE")}, {{OraValue("CONNECT")}, {OraValue()}, {OraValue("DBA")}});
    FakeList list;
    list.items << "old";
    FillListViewFromSQL(db, list, "roles");
    EXPECT_EQ(list.items, (QStringList{"CONNECT", "", "DBA"}));
    EXPECT_EQ(list.tips, list.items);
    EXPECT_EQ(list.selected, 1);

    FakeList failing;
    FillListViewFromSQL(db, failing, "missing");
    EXPECT_EQ(failing.selected, 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Fillers, ComboKeepsTypedTextAndIsNotCleared)
{
    driver->OnQuery("ts", {ScriptedDriver::Column("NAME")}, {{OraValue("USERS")}, {OraValue("SYSTEM")}});
    FakeCombo combo;
    combo.items << "EXISTING";
    combo.text = "typed";
    FillComboFromSQL(db, combo, "ts");
    EXPECT_EQ(combo.items, (QStringList{"EXISTING", "USERS", "SYSTEM"}));
    EXPECT_EQ(combo.text, "typed");

    combo.text = "kept on failure";
    FillComboFromSQL(db, combo, "missing");
    EXPECT_EQ(combo.text, "kept on failure");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Fillers, ClearParametersRemovesLastFirst)
{
    for (const char* n : {"a", "b", "c"})
        db->Parameters().Add(n, OraValue(1), 1);
    ClearParameters(db);
    EXPECT_EQ(db->Parameters().Count(), 0);
    ClearParameters(db); // an empty collection is no error
    RemoveAllParameters(nullptr);
}
