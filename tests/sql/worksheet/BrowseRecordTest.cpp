// The record browser over a worksheet's result grid on the embedded DEMO, and its add-new
// mode over a small owner.
#include "WorksheetFixture.h"

#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucEditGrid.h"
#include "sql/results/ucResults.h"
#include "ora/OraDatabase.h"
#include "sql/worksheet/frmBrowse.h"
#include "platform/PopupMenu.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

QStringList Column(ucEditGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r < g->GetRows(); ++r)
        out << g->GetTextMatrix(r, col);
    return out;
}

// Types into the Value cell of a row as a user would: select the cell, type, Enter.
void Type(ucEditGrid* g, int row, const QString& text)
{
    g->setRow(row);
    g->setCol(3);
    QWidget* view = g->GetFlex()->viewport();
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(g->GetFlex(), &press);
    }
    QApplication::processEvents();
    if (QWidget* editor = QApplication::focusWidget(); editor && editor != view) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
    }
    g->pSetCellValue();
}

class BrowseDemo : public DemoSheetTest {
protected:
    void TearDown() override
    {
        if (frmBrowse* b = frmBrowse::Current())
            b->close();
        QApplication::processEvents();
        DemoSheetTest::TearDown();
    }
};

TEST_F(BrowseDemo, ShowsTheCurrentRowAndMovesWithTheGrid)
{
    ws().RunSQL("select dept_id, name from departments order by dept_id");
    ucResults* grid = ws().ucEditFlex1();
    ASSERT_GT(grid->rows(), 3);
    grid->SetRow(2);
    ws().BrowseRecord();
    frmBrowse* b = frmBrowse::Current();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->windowTitle(), "Browse Record : Row " + grid->TextMatrix(2, 0));
    ucEditGrid* g = b->ucEditGrid1;
    EXPECT_EQ(g->GetTextMatrix(0, 2), "Name");
    EXPECT_EQ(g->GetTextMatrix(0, 3), "Value");
    EXPECT_EQ(Column(g, 2), QStringList({"DEPT_ID", "NAME"}));
    EXPECT_EQ(Column(g, 3), QStringList({grid->TextMatrix(2, 1), grid->TextMatrix(2, 2)}));
    EXPECT_FALSE(b->Toolbar1->ButtonVisible("save"));
    EXPECT_TRUE(b->Toolbar1->ButtonVisible("next"));

    // Browse mode: the values cannot be typed over.
    const QString before = g->GetTextMatrix(1, 3);
    Type(g, 1, "99");
    EXPECT_EQ(g->GetTextMatrix(1, 3), before);

    const int last = grid->rows() - 1;
    b->Toolbar1->Button("last")->click();
    EXPECT_EQ(b->windowTitle(), "Browse Record : Row " + grid->TextMatrix(last, 0));
    EXPECT_EQ(Column(g, 3), QStringList({grid->TextMatrix(last, 1), grid->TextMatrix(last, 2)}));
    // Past the end the grid stays on its last row, and so does the browser.
    b->Toolbar1->Button("next")->click();
    EXPECT_EQ(b->windowTitle(), "Browse Record : Row " + grid->TextMatrix(last, 0));
    b->Toolbar1->Button("first1")->click();
    EXPECT_EQ(Column(g, 3), QStringList({grid->TextMatrix(1, 1), grid->TextMatrix(1, 2)}));
    b->Toolbar1->Button("next")->click();
    EXPECT_EQ(Column(g, 3), QStringList({grid->TextMatrix(2, 1), grid->TextMatrix(2, 2)}));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // Closed, it is gone; the next opening starts afresh.
    b->close();
    QApplication::processEvents();
    EXPECT_EQ(frmBrowse::Current(), nullptr);
}

// The worksheet's menu opens the browser on the result's current row; the browser goes with
// the worksheet it reads, so it never reads a grid that is gone.
TEST_F(BrowseDemo, TheWorksheetMenuOpensItAndItClosesWithTheWorksheet)
{
    ws().show();
    bool enabled = true;
    PopupMenu::SetChooser([&enabled](PopupMenu& m) {
        enabled = m.ItemAt(m.IndexForKey("BrowseRecord"))->enabled;
        return 0;
    });
    ws().ShowContextMenu(100, 100, "editor");
    EXPECT_FALSE(enabled) << "no result row to browse yet";

    ws().RunSQL("select dept_id, name from departments order by dept_id");
    ucResults* grid = ws().ucEditFlex1();
    ASSERT_GT(grid->rows(), 2);
    grid->SetRow(2);
    PopupMenu::SetChooser([&enabled](PopupMenu& m) {
        enabled = m.ItemAt(m.IndexForKey("BrowseRecord"))->enabled;
        return m.IndexForKey("BrowseRecord");
    });
    ws().ShowContextMenu(100, 100, "editor");
    PopupMenu::SetChooser(nullptr);
    EXPECT_TRUE(enabled);
    QPointer<frmBrowse> b = frmBrowse::Current();
    ASSERT_NE(b.data(), nullptr);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->windowTitle(), "Browse Record : Row " + grid->TextMatrix(2, 0));
    EXPECT_EQ(Column(b->ucEditGrid1, 3), QStringList({grid->TextMatrix(2, 1), grid->TextMatrix(2, 2)}));

    sheet.reset();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!b || !b->isVisible());
    EXPECT_EQ(frmBrowse::Current(), nullptr);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// An owner whose grid is given as a table of texts.
class TableOwner : public BrowseOwner {
public:
    QList<QStringList> rows; // row 0 the headings, column 0 the row headers
    int current = 1;
    QString answer;
    QList<QStringList> saved;
    int BrowseRows(int) const override { return int(rows.size()); }
    int BrowseCols(int) const override { return rows.isEmpty() ? 0 : int(rows[0].size()); }
    int BrowseRow(int) const override { return current; }
    QString BrowseText(int, int r, int c) const override { return rows.value(r).value(c); }
    void FirstRec(int) override { current = 1; }
    void PrevRec(int) override { current = qMax(1, current - 1); }
    void NextRec(int) override { current = qMin(int(rows.size()) - 1, current + 1); }
    void LastRec(int) override { current = int(rows.size()) - 1; }
    QString SaveRec(const QStringList& values) override
    {
        saved << values;
        return answer;
    }
};

TEST(BrowseOwnerless, OnlyTheRowHeaderColumnGivesNoValueRows)
{
    TableOwner owner;
    owner.rows = {{""}, {"1"}, {"2"}};
    frmBrowse* b = frmBrowse::Get();
    b->LoadContol(&owner, false, -1);
    EXPECT_EQ(Column(b->ucEditGrid1, 3), QStringList());
    EXPECT_EQ(b->windowTitle(), "Browse Record : Row 1");
    b->close();
    QApplication::processEvents();
}

TEST(BrowseOwnerless, AddNewHandsTheRecordToTheOwner)
{
    RecordingDialogs dialogs;
    TableOwner owner;
    owner.rows = {{"", "ID", "NAME"}, {"1", "10", "Sales"}};
    frmBrowse* b = frmBrowse::Get();
    b->show();
    const QString caption = b->windowTitle();
    b->LoadContol(&owner, true, -1);
    ucEditGrid* g = b->ucEditGrid1;
    EXPECT_EQ(b->windowTitle(), caption) << "add-new keeps the caption";
    EXPECT_EQ(Column(g, 2), QStringList({"ID", "NAME"}));
    EXPECT_EQ(Column(g, 3), QStringList({"", ""}));
    EXPECT_TRUE(b->Toolbar1->ButtonVisible("save"));
    EXPECT_FALSE(b->Toolbar1->ButtonVisible("first1"));

    Type(g, 1, "7"); // the values can be typed in
    EXPECT_EQ(g->GetTextMatrix(1, 3), "7");
    g->SetTextMatrix(1, 3, "20");
    g->SetTextMatrix(2, 3, "Ops");
    // Refused: the owner's text is shown and the values stay for another try.
    owner.answer = "ORA-00001: unique constraint (DEMO.PK) violated";
    b->Toolbar1->Button("save")->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, owner.answer);
    EXPECT_EQ(Column(g, 3), QStringList({"20", "Ops"}));
    // Stored: the form is emptied for the next record.
    owner.answer.clear();
    b->Toolbar1->Button("save")->click();
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(owner.saved, QList<QStringList>({{"20", "Ops"}, {"20", "Ops"}}));
    EXPECT_EQ(Column(g, 3), QStringList({"", ""}));
    b->close();
    QApplication::processEvents();
}

TEST(BrowseOwnerless, NoOwnerIsRefusedAndNothingIsShown)
{
    frmBrowse* b = frmBrowse::Get();
    EXPECT_THROW(b->LoadContol(nullptr, false, -1), std::exception);
    EXPECT_FALSE(b->isVisible());
    b->close();
    QApplication::processEvents();
}

} // namespace
