// The Insert Function dialog and the Script Error prompt.
#include "controls/dialogs/FunctionCatalogue.h"
#include "controls/dialogs/frmAddFunc.h"
#include "controls/dialogs/frmViewError.h"

#include "controls/editor/EditorLanguage.h"
#include "controls/editor/rtCM.h"
#include "platform/ProgramFolder.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A receiver as the procedure window and the worksheet are: it takes text by name.
class Receiver : public QWidget {
    Q_OBJECT
public:
    QStringList received;
    Q_INVOKABLE void AddSelText(const QString& text) { received << text; }
};

int IndexOf(const QListWidget* list, const QString& name, int from = 0)
{
    for (int i = from; i < list->count(); ++i)
        if (list->item(i)->text() == name)
            return i;
    return -1;
}

} // namespace

TEST(FunctionCatalogueTest, CategoriesAndCounts)
{
    EXPECT_EQ(FunctionCatalogue::Rows().size(), 153);
    EXPECT_EQ(FunctionCatalogue::Categories(),
              (QStringList{"All", "AGGREGATE", "CHARACTER", "CONVERSION", "DATETIME", "MISCELLANEOUS", "NUMBER"}));
    struct Case {
        const char* category;
        int rows;
    } cases[] = {{"All", 153}, {"NUMBER", 24}, {"CHARACTER", 22}, {"DATETIME", 24}, {"CONVERSION", 27}, {"MISCELLANEOUS", 38}, {"AGGREGATE", 18}, {"none", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FunctionCatalogue::RowsOf(c.category).size(), c.rows) << c.category;
    int blanks = 0;
    QString previous;
    for (const auto& r : FunctionCatalogue::Rows()) {
        blanks += r.name.endsWith(' ');
        EXPECT_LE(previous.compare(r.name, Qt::CaseInsensitive), 0);
        previous = r.name;
        EXPECT_FALSE(r.syntax.isEmpty()) << r.name.toStdString();
    }
    EXPECT_EQ(blanks, 105);
}

TEST(InsertFunctionTest, ChooseFilterAndInsert)
{
    ProgramFolder::Seed();
    frmAddFunc dlg;
    Receiver target;
    dlg.pForm = &target;
    EXPECT_EQ(dlg.List1->count(), 153);
    EXPECT_EQ(dlg.List1->currentRow(), -1);
    // Nothing chosen: an empty text goes on.
    dlg.cmdInsert->click();
    EXPECT_EQ(target.received, QStringList{""});

    // "ROUND " twice under All, each with its own syntax.
    const int first = IndexOf(dlg.List1, "ROUND ");
    const int second = IndexOf(dlg.List1, "ROUND ", first + 1);
    ASSERT_GE(second, 0);
    dlg.ChooseEntry(first);
    const QString a = dlg.Text1->toPlainText();
    dlg.ChooseEntry(second);
    const QString b = dlg.Text1->toPlainText();
    EXPECT_EQ(QSet<QString>({a, b}), QSet<QString>({"ROUND ( number [, integer ] )", "ROUND ( date [, fmt ] )"}));

    // Another category keeps the syntax box; an edited text goes in as edited.
    dlg.Combo1->setCurrentText("AGGREGATE");
    EXPECT_EQ(dlg.List1->count(), 18);
    EXPECT_EQ(dlg.List1->item(0)->text(), "AVG");
    EXPECT_EQ(dlg.Text1->toPlainText(), b);
    dlg.ChooseEntry(IndexOf(dlg.List1, "COUNT"));
    EXPECT_EQ(dlg.Text1->toPlainText(), "COUNT({* | [DISTINCT | ALL] expr})");
    dlg.Text1->setPlainText("COUNT(*)");
    dlg.cmdInsert->click();
    EXPECT_EQ(target.received.last(), "COUNT(*)");
    EXPECT_FALSE(dlg.isVisible());
}

TEST(InsertFunctionTest, AWindowWithAnEditorTakesItThereAndAClosedOneNothing)
{
    EditorLanguage::UnregisterAll();
    ProgramFolder::Seed();
    frmAddFunc dlg;
    auto* host = new QWidget;
    auto* editor = new rtCM(host);
    editor->setObjectName("RichTextBox1");
    editor->SetText("select  from dual");
    editor->SetSelStart(7);
    editor->SetSelEnd(7);
    dlg.pForm = host;
    dlg.Text1->setPlainText("SYSDATE");
    dlg.Insert();
    EXPECT_EQ(editor->Text(), "select SYSDATE from dual");
    delete host;
    dlg.Insert(); // the receiver is gone
    EXPECT_TRUE(dlg.pForm.isNull());
}

TEST(ScriptErrorTest, AnswersAndTheExitMode)
{
    frmViewError dlg;
    struct Case {
        bool exitOnError;
        QPushButton* frmViewError::*button;
        int answer;
    } cases[] = {{false, &frmViewError::cmdContinue, 1},
                 {false, &frmViewError::cmdIgnore, 0},
                 {true, &frmViewError::cmdTerminate, -1},
                 {false, &frmViewError::cmdTerminate, -1}};
    for (const Case& c : cases) {
        bool continueEnabled = false, ignoreEnabled = false;
        QString shown;
        bool closedByTitleBar = true;
        QTimer::singleShot(0, [&] {
            continueEnabled = dlg.cmdContinue->isEnabled();
            ignoreEnabled = dlg.cmdIgnore->isEnabled();
            shown = dlg.txtError->toPlainText();
            dlg.close(); // the title bar cannot end it
            closedByTitleBar = !dlg.isVisible();
            (dlg.*c.button)->click();
        });
        EXPECT_EQ(dlg.Ask("SQL> select x from t\r\n\r\nORA-00904: \"X\": invalid identifier", 12, c.exitOnError), c.answer);
        EXPECT_EQ(dlg.rtn, c.answer);
        EXPECT_EQ(continueEnabled, !c.exitOnError);
        EXPECT_EQ(ignoreEnabled, !c.exitOnError);
        EXPECT_FALSE(closedByTitleBar);
        EXPECT_TRUE(shown.contains("ORA-00904"));
        EXPECT_TRUE(dlg.txtError->isReadOnly());
    }
}

TEST(ScriptErrorTest, CaretStaysOnTheSameCharacterAcrossLineEnds)
{
    frmViewError dlg;
    const QString text = "SQL> select\r\n  a,\r\n  bad from t\r\n\r\nORA-00904: \"BAD\": invalid identifier";
    struct Case {
        int position;
        QChar expected;
    } cases[] = {{int(text.indexOf("bad")), 'b'}, {int(text.indexOf("a,")), 'a'}, {0, 'S'}, {100000, QChar()}};
    for (const Case& c : cases) {
        QChar atCaret;
        QTimer::singleShot(0, [&] {
            const QString shown = dlg.txtError->toPlainText();
            const int at = dlg.txtError->textCursor().position();
            atCaret = at < shown.size() ? shown.at(at) : QChar();
            dlg.cmdTerminate->click();
        });
        dlg.Ask(text, c.position, false);
        EXPECT_EQ(atCaret, c.expected) << c.position;
    }
}

#include "DialogsTest.moc"
