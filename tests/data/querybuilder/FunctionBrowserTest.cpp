// The function browser: its catalogue, its lists and inserts, and the builder's use of it
// for a clause-grid cell.
#include "controls/editor/rtCM.h"
#include "controls/dialogs/FunctionCatalogue.h"
#include "data/querybuilder/frmFunBrowse.h"
#include "data/querybuilder/ucSQL.h"
#include "support/ModalAnswer.h"
#include "support/RecordingDialogs.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QString SyntaxOf(const QString& group, const QString& name)
{
    for (const FunctionCatalogue::Row& r : FunctionCatalogue::Rows())
        if (r.category == group && r.name == name)
            return r.syntax;
    return "(missing)";
}

// The templates the browser's users see quoted, exactly; the counts are the catalogue's own test.
TEST(BrowserTemplates, TheQuotedTemplatesExactly)
{
    const struct {
        const char *group, *name, *syntax;
    } quoted[] = {
        {"NUMBER", "ABS", "ABS(n)"},
        {"NUMBER", "ATAN2", "ATAN2(n{, | /}m)"},
        {"NUMBER", "ROUND ", "ROUND ( number [, integer ] )"},
        {"DATETIME", "ROUND ", "ROUND ( date [, fmt ] )"},
        {"DATETIME", "CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP [(precision)]"},
        {"DATETIME", "TZ_OFFSET ",
         "TZ_OFFSET ( { 'time_zone_name' | '{ + | - } hh : mi' | SESSIONTIMEZONE | DBTIMEZONE })"},
        {"CONVERSION", "CAST", "CAST({expr | (subquery)| MULTISET(subquery)}  AS type_name)"},
        {"CONVERSION", "TO_CHAR ", "TO_CHAR ( {n | date} [, fmt [, 'nlsparam']] )"},
        {"MISCELLANEOUS", "DECODE", "DECODE(expr,search,result[,search,result]...[,default])"},
        {"MISCELLANEOUS", "EXTRACT", "EXTRACT(XMLType_instance, XPath_string[, namespace_string])"},
        {"MISCELLANEOUS", "NVL ", "NVL ( expr1 , expr2 )"},
        {"MISCELLANEOUS", "SYS_GUID ", "SYS_GUID ( )"},
        {"AGGREGATE", "COUNT", "COUNT({* | [DISTINCT | ALL] expr})"},
        {"AGGREGATE", "PERCENTILE_CONT ", "PERCENTILE_CONT ( expr ) WITHIN GROUP ( ORDER BY expr [ DESC | ASC ] )"},
        {"DATETIME", "SYSDATE", "SYSDATE"},
        {"MISCELLANEOUS", "USER", "USER"},
    };
    for (const auto& q : quoted)
        EXPECT_EQ(SyntaxOf(q.group, q.name), q.syntax) << q.group << " " << q.name;
    EXPECT_TRUE(SyntaxOf("DATETIME", "EXTRACT").startsWith("EXTRACT( { { YEAR | MONTH"));
    EXPECT_EQ(SyntaxOf("DATETIME", "SYS_EXTRACT_UTC"), SyntaxOf("MISCELLANEOUS", "SYS_EXTRACT_UTC "));
    EXPECT_EQ(SyntaxOf("DATETIME", "TO_DSINTERVAL "), SyntaxOf("CONVERSION", "TO_DSINTERVAL "));
}

TEST(FunctionBrowserDialog, GroupsListsAndInserts)
{
    frmFunBrowse f;
    QStringList groups;
    for (int i = 0; i < f.Combo1->count(); ++i)
        groups << f.Combo1->itemText(i);
    EXPECT_EQ(groups, FunctionCatalogue::Categories());
    EXPECT_EQ(f.Combo1->currentText(), "All");
    EXPECT_EQ(f.List1->count(), 153);
    // Either copy of a name shows its own template.
    QStringList rounds;
    for (int i = 0; i < f.List1->count(); ++i)
        if (f.List1->item(i)->text() == "ROUND ") {
            f.List1->setCurrentRow(i);
            rounds << f.Text1->toPlainText();
        }
    EXPECT_EQ(rounds.size(), 2);
    EXPECT_TRUE(rounds.contains("ROUND ( number [, integer ] )"));
    EXPECT_TRUE(rounds.contains("ROUND ( date [, fmt ] )"));

    // A group change keeps the template shown.
    f.Combo1->setCurrentText("NUMBER");
    EXPECT_EQ(f.List1->count(), 24);
    EXPECT_EQ(f.List1->currentRow(), -1);
    EXPECT_TRUE(f.Text1->toPlainText().startsWith("ROUND ("));

    f.Combo1->setCurrentText("DATETIME");
    f.List1->setCurrentItem(f.List1->findItems("SYSDATE", Qt::MatchExactly).value(0));
    f.rtb->SetText("A B");
    f.rtb->SetSelStart(1);
    f.rtb->SetSelLength(0);
    f.InsertFunction();
    EXPECT_EQ(f.rtb->Text(), "A SYSDATE  B");
    f.rtb->SetSelStart(0);
    f.rtb->SetSelLength(1);
    f.InsertFunction();
    EXPECT_EQ(f.rtb->Text(), " SYSDATE  SYSDATE  B");

    // Columns: none listed inserts nothing; a table's column as alias.column.
    f.rtb->SetText("");
    f.InsertColumn();
    EXPECT_EQ(f.rtb->Text(), "");
    f.AddTable("E", {"ENAME", "SAL"});
    f.AddTable("D", {"DNAME"});
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 2);
    f.ListView1->setCurrentItem(f.ListView1->topLevelItem(0));
    f.InsertColumn();
    EXPECT_EQ(f.rtb->Text(), " E.ENAME ");
    f.combOwner->setCurrentText("D");
    ASSERT_EQ(f.ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(f.ListView1->topLevelItem(0)->text(0), "DNAME");
}

struct BuilderMore : ::testing::Test {
    RecordingDialogs dialogs;
    ucSQL b;
    void SetUp() override
    {
        const int e = b.Model().AddBox("SCOTT", "EMP", 1, {"ENAME", "SAL"});
        const int closed = b.Model().AddBox("SCOTT", "BONUS", 1, {"AMOUNT"});
        b.Model().AddBox("SCOTT", "DEPT", 1, {"DNAME"});
        b.Model().CloseTable(closed);
        b.Model().AddAllToDisplay(e);
        b.AddCondition("EMP.SAL", " > ", "1000");
    }
    // Opens the cell, lets edit change the dialog, then presses the button; returns the
    // dialog's state as seen while it was up.
    struct Seen {
        bool expression = false;
        QString text;
        QStringList tables;
    };
    Seen Open(int grid, int row, int col, const std::function<void(frmFunBrowse&)>& edit, bool update)
    {
        Seen seen;
        ModalAnswer answer([&](QWidget* w) {
            auto* f = qobject_cast<frmFunBrowse*>(w);
            ASSERT_NE(f, nullptr);
            seen.expression = f->ExpressionMode() && f->List1->isVisible();
            seen.text = f->rtb->Text();
            for (int i = 0; i < f->combOwner->count(); ++i)
                seen.tables << f->combOwner->itemText(i);
            if (edit)
                edit(*f);
            (update ? f->cmdInsert : f->cmdClose)->click();
        });
        b.ClickMore(grid, row, col);
        return seen;
    }
};

TEST_F(BuilderMore, TheModeFollowsGridAndColumn)
{
    const struct {
        int grid, col;
        bool expression;
        const char* text;
    } cases[] = {
        {QueryModel::Display, 3, false, "ENAME"},  {QueryModel::Display, 2, true, "EMP.ENAME"},
        {QueryModel::Where, 4, false, "1000"},     {QueryModel::Where, 2, true, "EMP.SAL"},
        {QueryModel::Where, 3, true, " > "},       {QueryModel::Where, -1, true, "EMP.SAL"},
    };
    for (const auto& c : cases) {
        const Seen s = Open(c.grid, 1, c.col, nullptr, false);
        EXPECT_EQ(s.expression, c.expression) << c.grid << "/" << c.col;
        EXPECT_EQ(s.text, c.text) << c.grid << "/" << c.col;
        EXPECT_EQ(s.tables, QStringList({"EMP", "DEPT"})); // the closed box is left out
    }
}

TEST_F(BuilderMore, UpdateWritesTheTextCancelKeepsTheCell)
{
    auto upper = [](frmFunBrowse& f) {
        f.rtb->SetText("");
        f.Combo1->setCurrentText("CHARACTER");
        f.List1->setCurrentItem(f.List1->findItems("UPPER ", Qt::MatchExactly).value(0));
        f.InsertFunction();
    };
    Open(QueryModel::Display, 1, 2, upper, false);
    EXPECT_EQ(b.Model().Cell(QueryModel::Display, 1, 2), "EMP.ENAME");
    // The next opening shows the cell, not the abandoned edit.
    EXPECT_EQ(Open(QueryModel::Display, 1, 2, nullptr, false).text, "EMP.ENAME");
    Open(QueryModel::Display, 1, 2, upper, true);
    EXPECT_EQ(b.Model().Cell(QueryModel::Display, 1, 2), " UPPER ( char ) ");
    // A second opening keeps the group chosen at the first.
    EXPECT_EQ(frmFunBrowse::Instance().Combo1->currentText(), "CHARACTER");
    Open(QueryModel::Where, 1, 4, [](frmFunBrowse& f) { f.rtb->SetText(""); }, true);
    EXPECT_EQ(b.Model().Cell(QueryModel::Where, 1, 4), "");
}

} // namespace
