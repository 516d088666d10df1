// The commands that act on the statement at the caret (or the selection) inside a worksheet
// on the embedded DEMO instance: the explain plan and the three text transforms.
#include "WorksheetFixture.h"

#include "common/ImageLists.h"
#include "controls/editor/rtCM.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/plan/ucPlan.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class CaretCommands : public DemoSheetTest {
protected:
    void SetUp() override
    {
        ImageLists::Register();
        DemoSheetTest::SetUp();
        ws().show();
    }
    void Put(const QString& text, int caret, int length = 0)
    {
        ws().rtCM1()->SetText(text);
        ws().rtCM1()->SetSelStart(caret);
        ws().rtCM1()->SetSelLength(length);
    }
    // The plan's lines, one per row, each the operation and the object it reads.
    QString PlanLines() const
    {
        ucMyGrid3* g = sheet->ws.ucPlan1()->ucMyPlan();
        QStringList lines;
        for (int r = 1; r <= g->rows(); ++r)
            lines << g->TextMatrix(r, 1);
        return lines.join('\n');
    }
};

TEST_F(CaretCommands, PlanExplainsTheSelectionElseTheBlockAtTheCaret)
{
    const QString text = "select d.name from departments d\r\n where d.dept_id in (select dept_id from employees)\r\n"
                         "\r\nselect 1 from dual";
    // A selection inside the first statement explains only what is selected.
    const int sub = int(text.indexOf("select dept_id"));
    Put(text, sub, int(QString("select dept_id from employees").size()));
    ws().RunPlan();
    EXPECT_EQ(ws().SelectedTabKey(), "execution_plan");
    QString plan = PlanLines();
    EXPECT_TRUE(plan.contains("DEMO.EMP")) << qPrintable(plan); // the table or its index
    EXPECT_FALSE(plan.contains("DEPARTMENTS")) << qPrintable(plan);

    // Without a selection: the statement block around the caret, not the whole text.
    Put(text, int(text.indexOf("d.dept_id")));
    ws().RunPlan();
    plan = PlanLines();
    EXPECT_TRUE(plan.contains("DEMO.DEPARTMENTS")) << qPrintable(plan);
    EXPECT_FALSE(plan.contains("DUAL")) << qPrintable(plan);
    Put(text, int(text.size()));
    ws().RunPlan();
    plan = PlanLines();
    EXPECT_TRUE(plan.contains("DUAL")) << qPrintable(plan);
    EXPECT_FALSE(plan.contains("DEPARTMENTS")) << qPrintable(plan);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.Last().text);
}

const QString kAbove = "select a\r\nfrom t1\r\n\r\n";
const QString kBlock = "select 'Mixed' b,\r\n       c from  \"low\" -- tail\r\n";
const QString kBelow = "\r\nselect d\r\nfrom t3";

TEST_F(CaretCommands, CaseChangeRewritesOnlyTheBlockAndLeavesTheCaret)
{
    const int caret = int(kAbove.size() + kBlock.indexOf("c from"));
    Put(kAbove + kBlock + kBelow, caret);
    ws().ChangeSQLCase(false);
    EXPECT_EQ(ws().rtCM1()->Text(),
              kAbove + "SELECT 'Mixed' B,\r\n       C FROM  \"low\" -- tail\r\n" + kBelow);
    EXPECT_EQ(ws().rtCM1()->SelStart(), caret);
    EXPECT_EQ(ws().rtCM1()->SelLength(), 0);

    // A selection elsewhere does not matter: the block at the caret is converted.
    const QString upper = "SELECT A\r\nFROM T1\r\n\r\n";
    Put(upper + kBlock + kBelow, 3, 30);
    ws().ChangeSQLCase(true);
    EXPECT_EQ(ws().rtCM1()->Text(), kAbove + kBlock + kBelow);
    EXPECT_EQ(ws().rtCM1()->SelStart(), 3);
}

TEST_F(CaretCommands, MergeJoinsTheBlockAndPutsTheCaretAtItsStart)
{
    Put(kAbove + kBlock + kBelow, int(kAbove.size() + kBlock.indexOf("c from")));
    ws().MergeSQLToLine();
    // The block runs through the carriage return of the blank line below it.
    EXPECT_EQ(ws().rtCM1()->Text(),
              kAbove + "select 'Mixed' b, c from \"low\" -- tail \r\n" + QString(kBelow).mid(1));
    EXPECT_EQ(ws().rtCM1()->SelStart(), int(kAbove.size()));
    EXPECT_EQ(ws().rtCM1()->SelLength(), 0);
}

TEST_F(CaretCommands, FormatHoldsTheLockAndRewritesOnlyTheBlock)
{
    QList<QPair<bool, bool>> locks; // what the signal said, what the worksheet answered
    QObject::connect(&ws(), &ucWS::LockExecuteChanged,
                     [&](bool on) { locks.append({on, ws().isLocking()}); });
    Put(kAbove + kBlock + kBelow, int(kAbove.size() + 3));
    ws().FormatCurrentSQL();
    const QString text = ws().rtCM1()->Text();
    EXPECT_TRUE(text.startsWith(kAbove)) << qPrintable(text);
    EXPECT_TRUE(text.endsWith("\nselect d\r\nfrom t3")) << qPrintable(text);
    EXPECT_NE(text, kAbove + kBlock + kBelow);
    EXPECT_TRUE(text.contains("'Mixed'"));
    EXPECT_EQ(ws().rtCM1()->SelStart(), int(kAbove.size()));
    EXPECT_EQ(locks, (QList<QPair<bool, bool>>{{true, true}, {false, false}}));
    EXPECT_FALSE(ws().isLocking());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.Last().text);
}

} // namespace
