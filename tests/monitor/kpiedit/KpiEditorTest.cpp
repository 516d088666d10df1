// The KPI function editor over a function.xml in a temporary program folder: the formula
// text, adding, editing, renaming and deleting functions and terms, and writes that fail.
#include "KpiEditorKit.h"

#include "controls/shared/KeyedToolbar.h"
#include "platform/Twips.h"
#include "support/PictureFolder.h"
#include "monitor/kpiedit/KpiFormula.h"

#include <QGroupBox>
#include <QPlainTextEdit>

namespace {

const QByteArray kEmpty = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FUNCTIONS/>\n";

const QByteArray kTwo = R"x(<?xml version="1.0" encoding="UTF-8"?>
<FUNCTIONS>
<FUNCTION NAME="Parse Share" TYPE="1" UOM="%"><DESC>Parses per execution.</DESC>
<VALUE PAR="A" TYPE="STATISTIC" OPER="+" NAME="parse count (total)"/>
<VALUE PAR="B" TYPE="STATISTIC" OPER="+" NAME="execute count"/></FUNCTION>
<FUNCTION NAME="Commit Ratio" TYPE="1" UOM="%"><DESC>Commits of all ends.</DESC>
<VALUE PAR="A" TYPE="STATISTIC" OPER="+" NAME="user commits"/>
<VALUE PAR="B" TYPE="STATISTIC" OPER="+" NAME="user commits"/>
<VALUE PAR="B" TYPE="STATISTIC" OPER="+" NAME="user rollbacks"/></FUNCTION>
</FUNCTIONS>
)x";

KpiTerm T(const char* type, const char* name, const char* oper = "+") { return {"A", type, oper, name}; }

} // namespace

TEST(KpiFormula, BuildFormulaTextByTypeAndLists)
{
    const std::vector<KpiTerm> none;
    const std::vector<KpiTerm> a{T("STATISTIC", "user commits")};
    const std::vector<KpiTerm> b{T("STATISTIC", "user commits"), T("STATISTIC", "user rollbacks")};
    const std::vector<KpiTerm> minusFirst{T("EVENT", "log file sync", "-"), T("STATISTIC", "x", "+")};
    const struct {
        int type;
        std::vector<KpiTerm> a, b;
        const char* text;
    } cases[] = {
        {0, none, none, ""},
        {1, none, none, ""},
        {2, none, none, ""},
        {0, a, b, R"((1 - (STATISTIC("user commits")) / (STATISTIC("user commits")+STATISTIC("user rollbacks"))) * 100)"},
        {1, a, b, R"((STATISTIC("user commits")) / (STATISTIC("user commits")+STATISTIC("user rollbacks")) * 100)"},
        {2, a, none, R"((STATISTIC("user commits")))"},
        {2, a, b, R"((STATISTIC("user commits")) / (STATISTIC("user commits")+STATISTIC("user rollbacks")))"},
        {1, none, b, R"(() / (STATISTIC("user commits")+STATISTIC("user rollbacks")) * 100)"},
        {2, minusFirst, none, R"((-EVENT("log file sync")+STATISTIC("x")))"},
        {3, a, b, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KpiFormula::BuildFormulaText(c.type, c.a, c.b), QString::fromUtf8(c.text)) << c.text;
}

TEST_F(KpiEditorFixture, TheFirstFunctionGoesIntoAnEmptyFileAndADuplicateNameIsRefusedByExactCase)
{
    Open(kEmpty);
    EXPECT_EQ(editor->ListView1->topLevelItemCount(), 0);
    {
        auto answer = Answer("  Commit Ratio ", "%", 1, true, "Commits of all ends.");
        editor->Toolbar1Click("add");
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    EXPECT_EQ(FileNames(), QStringList{"Commit Ratio"});
    EXPECT_EQ(Rows(editor->ListView1), QStringList{"Commit Ratio"});
    EXPECT_EQ(editor->windowTitle(), "Halvane Monitor KPI - [Commit Ratio]");
    EXPECT_EQ(editor->fmFun->title(), " Function: (A1+A2...) / (B1+B2...) * 100 %");
    EXPECT_EQ(editor->txtDesc->toPlainText(), "Commits of all ends.");
    EXPECT_EQ(editor->FormulaText(), "");

    const QByteArray before = ReadProgramFile("function.xml");
    {
        auto answer = Answer("Commit Ratio", "", 0);
        editor->Toolbar1Click("add");
    }
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "Commit Ratio already exists !");
    EXPECT_EQ(ReadProgramFile("function.xml"), before);
    {
        auto answer = Answer("commit ratio", "", 2);
        editor->Toolbar1Click("add");
    }
    EXPECT_EQ(FileNames(), (QStringList{"Commit Ratio", "commit ratio"}));
    EXPECT_EQ(Rows(editor->ListView1), (QStringList{"Commit Ratio", "commit ratio"}));
    // The program's list follows, for the meter dialog and the Statistic tab.
    EXPECT_EQ(gKPINames, (QStringList{"Commit Ratio", "commit ratio"}));
}

// A function added later takes its place in the name order, not the bottom row.
TEST_F(KpiEditorFixture, AnAddedFunctionJoinsTheListInNameOrder)
{
    Open(kTwo);
    {
        auto answer = Answer("Aaa", "", 2);
        editor->Toolbar1Click("add");
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    EXPECT_EQ(Rows(editor->ListView1), (QStringList{"Aaa", "Commit Ratio", "Parse Share"}));
    EXPECT_EQ(editor->SelectedName(), "Aaa");
    EXPECT_EQ(editor->windowTitle(), "Halvane Monitor KPI - [Aaa]");
    EXPECT_EQ(FileNames(), (QStringList{"Parse Share", "Commit Ratio", "Aaa"}));
}

TEST_F(KpiEditorFixture, TermsFromThePickerAreStoredAtOnceAndShowInTheFormula)
{
    Open(kEmpty);
    {
        auto answer = Answer("Commit Ratio", "%", 1);
        editor->Toolbar1Click("add");
    }
    editor->InsertParameter("A", "user commits", "STATISTIC", "+");
    editor->InsertParameter("B", "user commits", "STATISTIC", "+");
    editor->InsertParameter("B", "user rollbacks", "STATISTIC", "+");
    // The same term twice is two terms.
    editor->InsertParameter("B", "user rollbacks", "STATISTIC", "+");
    EXPECT_EQ(editor->FormulaText(), R"((STATISTIC("user commits")) / (STATISTIC("user commits")+STATISTIC("user rollbacks")+STATISTIC("user rollbacks")) * 100)");
    KpiFunction f;
    ASSERT_TRUE(KpiFunctions().GetKPIFunction("Commit Ratio", f));
    ASSERT_EQ(f.terms.size(), 4u);
    EXPECT_EQ(f.terms[3].par, "B");
    EXPECT_EQ(f.terms[3].name, "user rollbacks");

    // Deleting a term of list B: no question, stored at once.
    editor->show();
    editor->activateWindow();
    QApplication::processEvents();
    editor->lvB->setFocus();
    QApplication::processEvents();
    editor->lvB->setCurrentItem(editor->lvB->topLevelItem(2));
    editor->Toolbar2Click("del");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    ASSERT_TRUE(KpiFunctions().GetKPIFunction("Commit Ratio", f));
    EXPECT_EQ(f.terms.size(), 3u);
    EXPECT_EQ(Rows(editor->lvB), (QStringList{"user commits", "user rollbacks"}));
}

TEST_F(KpiEditorFixture, AnEditReplacesTheFunctionAndARenameRefusesAnotherFunctionsName)
{
    Open(kTwo);
    EXPECT_EQ(Rows(editor->ListView1), (QStringList{"Commit Ratio", "Parse Share"}));
    editor->SetListView("Parse Share");
    editor->LoadValue();
    EXPECT_EQ(Rows(editor->lvA), QStringList{"parse count (total)"});
    {
        auto answer = Answer("Parse Share", "pct", 1, true, "Parse calls per execution.");
        editor->Toolbar1Click("edit");
    }
    // Replaced: it moves to the end of the file, terms kept.
    EXPECT_EQ(FileNames(), (QStringList{"Commit Ratio", "Parse Share"}));
    KpiFunction f;
    ASSERT_TRUE(KpiFunctions().GetKPIFunction("Parse Share", f));
    EXPECT_EQ(f.unit, "pct");
    EXPECT_EQ(f.description, "Parse calls per execution.");
    EXPECT_EQ(f.terms.size(), 2u);

    const QByteArray before = ReadProgramFile("function.xml");
    {
        auto answer = Answer("Commit Ratio", "%", 1);
        editor->Toolbar1Click("edit");
    }
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "Commit Ratio already exists !");
    EXPECT_EQ(ReadProgramFile("function.xml"), before);
    EXPECT_EQ(Rows(editor->ListView1), (QStringList{"Commit Ratio", "Parse Share"}));

    {
        auto answer = Answer("Aa Parses", "%", 2);
        editor->Toolbar1Click("edit");
    }
    EXPECT_EQ(FileNames(), (QStringList{"Commit Ratio", "Aa Parses"}));
    EXPECT_EQ(Rows(editor->ListView1), (QStringList{"Aa Parses", "Commit Ratio"}));
    EXPECT_EQ(editor->SelectedName(), "Aa Parses");
    EXPECT_EQ(editor->FormulaText(), R"x((STATISTIC("parse count (total)")) / (STATISTIC("execute count")))x");
}

TEST_F(KpiEditorFixture, ARenameThatCannotBeWrittenKeepsTheFunctionInTheFileAndOnShow)
{
    // A file in Latin-1 cannot hold the new name: the write fails.
    QByteArray latin = kTwo;
    latin.replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
    Open(latin);
    editor->SetListView("Commit Ratio");
    editor->LoadValue();
    const QByteArray before = ReadProgramFile("function.xml");
    {
        auto answer = Answer(QString::fromUtf8("Commit Ratio \u2713"), "%", 1);
        editor->Toolbar1Click("edit");
    }
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_TRUE(dialogs.Last().text.contains("cannot represent")) << Shown(dialogs);
    EXPECT_EQ(ReadProgramFile("function.xml"), before);
    EXPECT_EQ(FileNames(), (QStringList{"Parse Share", "Commit Ratio"}));
    // The window shows what the file holds: the old name with its terms.
    EXPECT_EQ(Rows(editor->ListView1), (QStringList{"Commit Ratio", "Parse Share"}));
    EXPECT_EQ(editor->SelectedName(), "Commit Ratio");
    EXPECT_EQ(Rows(editor->lvB), (QStringList{"user commits", "user rollbacks"}));

    // A term that cannot be written is not shown either.
    editor->InsertParameter("A", QString::fromUtf8("\u2713 commits"), "STATISTIC", "+");
    EXPECT_EQ(Rows(editor->lvA), QStringList{"user commits"});
}

TEST_F(KpiEditorFixture, DeletingAsksFirstAndTheLastOneLeavesItsDetailsOnShow)
{
    Open(kTwo);
    dialogs.Answer(Mb::No);
    editor->SetListView("Commit Ratio");
    editor->Toolbar1Click("del");
    EXPECT_EQ(dialogs.Last().text, "Delete Commit Ratio ?");
    EXPECT_EQ(FileNames().size(), 2);
    editor->Toolbar1Click("del");
    EXPECT_EQ(FileNames(), QStringList{"Parse Share"});
    EXPECT_EQ(Rows(editor->ListView1), QStringList{"Parse Share"});
    EXPECT_EQ(editor->windowTitle(), "Halvane Monitor KPI - [Parse Share]");
    editor->Toolbar1Click("del");
    EXPECT_TRUE(FileNames().isEmpty());
    EXPECT_EQ(editor->ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(editor->windowTitle(), "Halvane Monitor KPI - [Parse Share]");
    EXPECT_EQ(Rows(editor->lvA), QStringList{"parse count (total)"});
    // Edit and the term toolbar act on no row.
    editor->Toolbar1Click("edit");
    editor->Toolbar2Click("del");
    EXPECT_EQ(dialogs.shown.size(), 3);
}

TEST_F(KpiEditorFixture, TheOpenersButtonsAndTheirOutcome)
{
    Open(kTwo);
    editor->ShowAsEditor();
    PictureFolder::Shot(*editor, "halvane_kpi_editor_first_opening.png");
    // Sized once the window is laid out: the name column takes the list's width less 2100 twips.
    for (const QTreeWidget* list : {editor->lvA, editor->lvB}) {
        EXPECT_GT(list->width(), Twips::ToPixelsX(3000));
        EXPECT_EQ(list->columnWidth(0), list->width() - Twips::ToPixelsX(2100));
        EXPECT_EQ(list->columnWidth(1), Twips::ToPixelsX(1000));
    }
    EXPECT_FALSE(editor->cmdCancel->isVisible());
    EXPECT_EQ(editor->cmdSelect->text(), "OK");
    EXPECT_FALSE(editor->windowFlags() & Qt::WindowCloseButtonHint);
    editor->cmdSelect->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->rtn, 1);

    ModalAnswer cancel([this](QWidget* w) {
        if (w == editor.get())
            editor->cmdCancel->click();
    });
    // A name not in the list selects nothing new.
    editor->SetListView("Parse Share");
    EXPECT_EQ(editor->ShowAsPicker("No Such Function"), 0);
    EXPECT_EQ(editor->cmdSelect->text(), "Select");
    EXPECT_EQ(editor->SelectedName(), "Parse Share");
}

TEST_F(KpiEditorFixture, TheFunctionDialogTrimsTheNameAndRefusesABlankOne)
{
    Open(kEmpty);
    EXPECT_EQ(newFunc->Option1[0]->text(), "Function: (1 - (A1+A2...) / (B1+B2...)) * 100");
    EXPECT_EQ(newFunc->Option1[1]->text(), "Function: (A1+A2...) / (B1+B2...) * 100");
    EXPECT_EQ(newFunc->Option1[2]->text(), "Function: (A1+A2...) / (B1+B2...)");
    newFunc->show();
    newFunc->rtn = 0;
    newFunc->txtName->setText("   ");
    newFunc->CreateClick();
    EXPECT_EQ(dialogs.Last().text, "Function name cannot be null.");
    EXPECT_TRUE(newFunc->isVisible());
    EXPECT_EQ(newFunc->rtn, 0);
    newFunc->txtName->setText("  Hit Ratio  ");
    newFunc->CreateClick();
    EXPECT_EQ(newFunc->txtName->text(), "Hit Ratio");
    EXPECT_EQ(newFunc->rtn, 1);
    EXPECT_FALSE(newFunc->isVisible());

    newFunc->mode = 1;
    newFunc->show();
    EXPECT_EQ(newFunc->windowTitle(), "Edit Function");
    EXPECT_EQ(newFunc->cmdCreate->text(), "Save");
    newFunc->cmdCancel->click();
    EXPECT_EQ(newFunc->rtn, 0);
    newFunc->mode = 0;
    newFunc->show();
    EXPECT_EQ(newFunc->windowTitle(), "New Function");
    EXPECT_EQ(newFunc->cmdCreate->text(), "New");
    newFunc->hide();
}
