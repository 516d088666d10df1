#include "controls/shared/ControlError.h"
#include "controls/shared/EditGridModel.h"

#include <gtest/gtest.h>

namespace {
using Pic = EditGridModel::Picture;

// Data rows 1..n holding "r1".."rn" in column 1 and "x1".. in column 2.
void Fill(EditGridModel& m, int n)
{
    m.SetRows(n + 1);
    for (int r = 1; r <= n; ++r) {
        m.SetTextMatrix(r, 1, QStringLiteral("r%1").arg(r));
        m.SetTextMatrix(r, 2, QStringLiteral("x%1").arg(r));
        m.SetTextMatrix(r, 0, QStringLiteral("h%1").arg(r));
    }
}

QStringList Column(const EditGridModel& m, int c)
{
    QStringList out;
    for (int r = 1; r < m.Rows(); ++r)
        out << m.TextMatrix(r, c);
    return out;
}
} // namespace

TEST(EditGridModel, ClearAll)
{
    EditGridModel m;
    Fill(m, 3);
    m.ClearAll(1, true);
    EXPECT_EQ(m.Rows(), 1);
    m.AddEmptyRow(1);
    EXPECT_EQ(m.Rows(), 2);

    Fill(m, 3);
    m.SetCurrent(3, 2);
    m.SetCellPicture(1, 1, Pic::Unchecked);
    m.ClearAll(1, false);
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_TRUE(m.RowIsEmpty(1));
    EXPECT_EQ(m.TextMatrix(1, 0), QStringLiteral("h1")); // the row header is left
    EXPECT_EQ(m.CellPicture(1, 1), Pic::Checked);
    EXPECT_EQ(m.RowData(1), 1);
    EXPECT_EQ(m.Col(), 1);
}

TEST(EditGridModel, AddEmptyRowReusesASoleEmptyRow)
{
    EditGridModel m;
    m.SetTextMatrix(1, 0, QStringLiteral("only the header column"));
    m.AddEmptyRow(1);
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_EQ(m.RowData(1), 1);
    m.AddEmptyRow(1, 0, true);
    EXPECT_EQ(m.Rows(), 3);
    EXPECT_EQ(m.CellPicture(2, 1), Pic::Unchecked);
    EXPECT_EQ(m.RowData(2), 0);
    m.SetTextMatrix(1, 2, QStringLiteral("text"));
    m.AddEmptyRow(-1, 1);
    EXPECT_EQ(m.Rows(), 4);
    EXPECT_EQ(m.CellPicture(3, 1), Pic::None); // no check-box column, no box
}

TEST(EditGridModel, AppendingKeepsTheCurrentCellAndRaisesNoCellEntry)
{
    EditGridModel m;
    Fill(m, 2);
    m.SetCurrent(1, 2);
    QVector<bool> redrawAtEntry;
    QObject::connect(&m, &EditGridModel::CurrentCellChanged, [&] { redrawAtEntry << m.Redraw(); });
    m.AddEmptyRow(1);
    EXPECT_EQ(m.Row(), 1);
    EXPECT_EQ(m.Col(), 2);
    for (bool on : redrawAtEntry)
        EXPECT_FALSE(on); // any move happened with redraw off
    EXPECT_TRUE(m.Redraw());
}

TEST(EditGridModel, InsertEmptyRowBelowTheCurrentRow)
{
    EditGridModel m;
    Fill(m, 3);
    m.SetCurrent(2, 2);
    m.InsertEmptyRow(1);
    EXPECT_EQ(Column(m, 1), (QStringList{"r1", "r2", "", "r3"}));
    EXPECT_EQ(m.Row(), 3);
    EXPECT_EQ(m.Col(), 1);
    EXPECT_EQ(m.RowData(3), 1);

    m.SetCurrent(1, 2);
    m.InsertEmptyRow(-1);
    EXPECT_EQ(Column(m, 1), (QStringList{"r1", "", "r2", "", "r3"}));
    EXPECT_EQ(m.Row(), 1); // without a check-box column the cell stays
}

TEST(EditGridModel, DeleteRow)
{
    EditGridModel m;
    Fill(m, 3);
    m.DeleteRow(2, false);
    EXPECT_EQ(Column(m, 1), (QStringList{"r1", "r3"}));

    EditGridModel one;
    Fill(one, 1);
    one.DrawBox(1, 1, 0);
    one.DeleteRow(1, false);
    EXPECT_EQ(one.Rows(), 2);
    EXPECT_TRUE(one.RowIsEmpty(1));
    EXPECT_EQ(one.RowData(1), 0); // the box keeps its state
    EXPECT_EQ(one.CellPicture(1, 1), Pic::Unchecked);
    one.DeleteRow(1, true);
    EXPECT_EQ(one.Rows(), 1);

    EditGridModel bad;
    Fill(bad, 3);
    EXPECT_THROW(bad.DeleteRow(9, false), ControlError);
}

TEST(EditGridModel, MoveRowLandsAboveTheTargetRow)
{
    struct Case {
        int r1, r2;
        QStringList order;
    } cases[] = {
        {2, 5, {"r1", "r3", "r4", "r2", "r5"}},
        {5, 2, {"r1", "r5", "r2", "r3", "r4"}},
        {1, 6, {"r2", "r3", "r4", "r5", "r1"}}, // to the end
        {3, 3, {"r1", "r2", "r3", "r4", "r5"}},
    };
    for (const Case& c : cases) {
        EditGridModel m;
        Fill(m, 5);
        m.SetCurrent(1, 1);
        m.MoveRow(1, c.r1, c.r2);
        EXPECT_EQ(Column(m, 1), c.order) << c.r1 << "->" << c.r2;
        EXPECT_EQ(m.Row(), 1);
        EXPECT_TRUE(m.Redraw());
    }
}

TEST(EditGridModel, MoveRowCarriesTextsAndBoxOnly)
{
    EditGridModel m;
    Fill(m, 5);
    m.DrawBox(3, 1, 0);
    m.MoveRow(1, 3, 3);
    EXPECT_EQ(m.TextMatrix(3, 0), QString()); // the row header text is lost
    EXPECT_EQ(m.TextMatrix(3, 2), QStringLiteral("x3"));
    EXPECT_EQ(m.RowData(3), 0);
    EXPECT_EQ(m.CellPicture(3, 1), Pic::Unchecked);

    EditGridModel none;
    Fill(none, 3);
    none.SetRowData(1, 7);
    none.MoveRow(-1, 1, 3);
    EXPECT_EQ(none.TextMatrix(2, 1), QStringLiteral("r1"));
    EXPECT_EQ(none.RowData(2), 0); // no check-box column: row data is not carried
}

TEST(EditGridModel, MoveUpAndDownStopAtTheEnds)
{
    EditGridModel m;
    Fill(m, 3);
    m.SetCurrent(1, 1);
    m.MoveUp(1);
    EXPECT_EQ(Column(m, 1), (QStringList{"r1", "r2", "r3"}));
    m.MoveDown(1);
    EXPECT_EQ(Column(m, 1), (QStringList{"r2", "r1", "r3"}));
    EXPECT_EQ(m.Row(), 2);
    m.SetRow(3);
    m.MoveDown(1);
    EXPECT_EQ(Column(m, 1), (QStringList{"r2", "r1", "r3"}));
    m.MoveUp(1);
    EXPECT_EQ(Column(m, 1), (QStringList{"r2", "r3", "r1"}));
    EXPECT_EQ(m.Row(), 2);

    EditGridModel single;
    Fill(single, 1);
    single.MoveUp(1);
    single.MoveDown(1);
    EXPECT_EQ(Column(single, 1), QStringList{"r1"});
}

TEST(EditGridModel, CheckBoxes)
{
    EditGridModel m;
    Fill(m, 3);
    m.SetCheckBox(-1, 2, 1);
    EXPECT_EQ(m.RowData(2), 0);
    EXPECT_EQ(m.CellPicture(2, 1), Pic::None);

    m.SetCurrent(3, 2);
    m.SetCheckBox(1, 2, 5);
    EXPECT_EQ(m.RowData(2), 1);
    EXPECT_EQ(m.Row(), 3);
    EXPECT_EQ(m.Col(), 2);
    m.SetCheckBox(1, 99, 1); // out of range: skipped
    EXPECT_TRUE(m.Redraw());

    // The header box stands for every row.
    for (int r = 0; r <= 3; ++r)
        m.DrawBox(r, 1, 1);
    m.DrawBox(2, 1, 0);
    m.ToggleBox(1, 0);
    for (int r = 0; r <= 3; ++r)
        EXPECT_EQ(m.RowData(r), 0) << r;
    EXPECT_EQ(m.Row(), 0);
    EXPECT_EQ(m.Col(), 2);
    m.ToggleBox(1, 2);
    EXPECT_EQ(m.RowData(2), 1);
    EXPECT_EQ(m.RowData(1), 0);
}

TEST(EditGridModel, ViewSeesDataCellsAndHeaders)
{
    EditGridModel m;
    Fill(m, 2);
    m.SetTextMatrix(0, 2, QStringLiteral("Name"));
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.data(m.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("x2"));
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Name"));
    EXPECT_EQ(m.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("h1"));
    EXPECT_THROW(m.TextMatrix(3, 1), ControlError);
    EXPECT_THROW(m.TextMatrix(1, 4), ControlError);
}
