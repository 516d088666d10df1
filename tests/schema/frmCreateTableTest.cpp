// The Create Table dialog: its start, the column grid as the user types into it, the pickers,
// the constraint grids, Create on the scripted driver and on the demo instance.
#include "common/DialogOpeners.h"
#include "common/ObjectDialog.h"
#include "controls/editor/rtCM.h"
#include "ora/OraDatabase.h"
#include "schema/CellPicker.h"
#include "schema/LookupCombo.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/frmCreateTable.h"
#include "Typing.h"
#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/ScriptedFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {
void Key(QWidget* w, int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
}

void TypeInto(QTableWidget* g, int row, int column, const QString& text)
{
    g->setCurrentCell(row, column);
    for (QChar c : text)
        Key(g, c.toUpper().unicode(), QString(c));
}

QString Text(QTableWidget* g, int row, int column)
{
    return g->item(row, column) ? g->item(row, column)->text() : QString();
}

// The dialog as CreateDBObject hands it over.
std::unique_ptr<frmCreateTable> Dialog(const OraDatabasePtr& db, const QString& user)
{
    auto d = std::make_unique<frmCreateTable>();
    d->sUser = user;
    d->oraDatabase = db;
    d->oraSession = db->Session();
    d->InitObject({"DEMO", user});
    return d;
}

// Picks an entry in the data-type picker of the row, as a click on the list does.
void PickType(frmCreateTable& d, int row, const QString& type)
{
    d.FlxGd->setCurrentCell(row, 1);
    auto* combo = d.FlxGd->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(combo->findText(type));
    emit combo->activated(combo->currentIndex());
}
} // namespace

class CreateTableDialogTest : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        RegisterSchemaWindowKinds();
    }
    RecordingDialogs dialogs;
    QuietMainWindowHost host;
};

TEST_F(CreateTableDialogTest, StartsWithTheCaptionAndFirstStateAndRegistersItself)
{
    EXPECT_TRUE(ObjectDialogs::Has("frmCreateTable"));
    EXPECT_TRUE(DialogOpeners::Has("frmCreateTable"));
    auto d = Dialog(db, "SCOTT");
    EXPECT_EQ(d->windowTitle(), "SCOTT@DEMO - Create Table");
    EXPECT_EQ(d->Caption(), "Create Table");
    EXPECT_EQ(d->cmbOwner->currentText(), "SCOTT");
    EXPECT_EQ(d->cmbTablespace->currentText(), "<DEFAULT>");
    EXPECT_EQ(d->cmbInit->currentText(), "KBytes");
    EXPECT_EQ(d->cmbNext->currentText(), "KBytes");
    EXPECT_EQ(d->cmbBuffer->currentText(), "DEFAULT");
    EXPECT_FALSE(d->txtPallValue->isEnabled());
    EXPECT_EQ(d->FlxGd->rowCount(), 1);
    EXPECT_TRUE(driver->Statements().isEmpty()); // no look-up before a list drops down
}

TEST_F(CreateTableDialogTest, ColumnGridTakesKeysByColumnAndType)
{
    auto d = Dialog(db, "SCOTT");
    QTableWidget* g = d->FlxGd;
    emit g->cellClicked(0, 0); // a row without a name gets VARCHAR2(10)
    EXPECT_EQ(Text(g, 0, 1), "VARCHAR2");
    EXPECT_EQ(Text(g, 0, 2), "10");
    TypeInto(g, 0, 0, "id");
    EXPECT_EQ(Text(g, 0, 0), "ID");
    EXPECT_EQ(g->rowCount(), 2); // the second character of a name in the last row adds one
    PickType(*d, 0, "NUMBER");
    EXPECT_EQ(Text(g, 0, 1), "NUMBER");
    EXPECT_EQ(Text(g, 0, 2), "0");
    EXPECT_EQ(Text(g, 0, 3), "0");
    g->setCurrentCell(0, 2);
    Key(g, Qt::Key_Delete);
    EXPECT_EQ(Text(g, 0, 2), "");
    Key(g, Qt::Key_Escape);
    EXPECT_EQ(Text(g, 0, 2), "0");
    TypeInto(g, 0, 2, "1x");
    EXPECT_EQ(Text(g, 0, 2), "01");
    TypeInto(g, 0, 4, "y");
    EXPECT_EQ(Text(g, 0, 4), "Yes");
    emit g->cellDoubleClicked(0, 4);
    EXPECT_EQ(Text(g, 0, 4), "");
    // Enter on the last column of the last row goes to the first cell without a row more
    g->setCurrentCell(1, 5);
    Key(g, Qt::Key_Return);
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 0);
    EXPECT_EQ(g->rowCount(), 2);
}

TEST_F(CreateTableDialogTest, APickerStoresIntoTheCellItWasOpenedOn)
{
    auto d = Dialog(db, "SCOTT");
    QTableWidget* g = d->FlxGd;
    TypeInto(g, 0, 0, "A");
    g->setRowCount(2);
    TypeInto(g, 1, 0, "B");
    g->setCurrentCell(0, 1);
    auto* combo = g->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    combo->setEditText("TIMESTAMP"); // typed, not picked
    EXPECT_EQ(d->GetCreateSQL(), "CREATE TABLE \"SCOTT\".\"\"\r\n(\r\n\"A\" TIMESTAMP,\r\n\"B\" \r\n)\r\n\r\n");
    EXPECT_EQ(Text(g, 1, 1), ""); // row 2 never got row 1's type
}

TEST_F(CreateTableDialogTest, ConstraintRowsKeepTheirOwnPairs)
{
    auto d = Dialog(db, "SCOTT");
    TypeInto(d->FlxGd, 0, 0, "A");
    d->FlxGd->setRowCount(2);
    TypeInto(d->FlxGd, 1, 0, "B");
    Type(d->txtTBName, "t");
    QTableWidget* c = d->flexConTable;
    // row 1: a system-named primary key on A
    c->setCurrentCell(0, 1);
    emit c->cellClicked(0, 1);
    auto* type = c->findChild<QComboBox*>();
    ASSERT_NE(type, nullptr);
    type->setCurrentIndex(type->findText("PRIMARY"));
    emit type->activated(type->currentIndex());
    EXPECT_EQ(Text(c, 0, 0), "<SYSTEM>");
    EXPECT_EQ(c->rowCount(), 2);
    d->flexConDef->setCurrentCell(0, 0);
    d->flexConDef->setItem(0, 0, new QTableWidgetItem("A"));
    // row 2: unique on B, named by the user
    TypeInto(c, 1, 0, "uq");
    c->setCurrentCell(1, 1);
    emit c->cellClicked(1, 1);
    auto* type2 = c->findChild<QComboBox*>();
    ASSERT_NE(type2, nullptr);
    type2->setCurrentIndex(type2->findText("UNIQUE"));
    emit type2->activated(type2->currentIndex());
    d->flexConDef->setItem(0, 0, new QTableWidgetItem("B"));
    // back to row 1: its own pair shows
    c->setCurrentCell(0, 0);
    EXPECT_EQ(Text(d->flexConDef, 0, 0), "A");
    // flags: Disable drops Rely, Rely on a disabled key is refused with the message
    emit c->cellClicked(1, 10);
    EXPECT_EQ(Text(c, 1, 10), "Yes");
    emit c->cellClicked(1, 2);
    EXPECT_EQ(Text(c, 1, 10), "");
    emit c->cellClicked(1, 10);
    EXPECT_EQ(dialogs.Last().text, "Constraint must be enabled for the constraint to be enforced.");
    EXPECT_EQ(d->GetCreateSQL(), "CREATE TABLE \"SCOTT\".\"T\"\r\n(\r\n\"A\" ,\r\n\"B\" \r\n"
                                 ",  PRIMARY KEY(\"A\") \r\n"
                                 ", CONSTRAINT \"UQ\"  UNIQUE(\"B\")  DISABLE \r\n VALIDATE \r\n)\r\n\r\n");
}

TEST_F(CreateTableDialogTest, CreateSendsTheComposedTextAndShowsTheAnswer)
{
    auto d = Dialog(db, "SCOTT");
    Type(d->txtTBName, "t1");
    TypeInto(d->FlxGd, 0, 0, "A");
    d->FlxGd->setItem(0, 1, new QTableWidgetItem("DATE"));
    // the page opens in range mode: without a key column only the line break stands for it
    const QString sql = "CREATE TABLE \"SCOTT\".\"T1\"\r\n(\r\n\"A\" DATE\r\n)\r\n\r\n";
    driver->OnExecute(sql);
    d->ShowSQL();
    d->rTxtScript->SetText("edited");
    d->Create();
    EXPECT_EQ(driver->Statements().value(0), sql); // composed afresh, not the pane's text
    EXPECT_EQ(dialogs.Last().text, "Table created successfully");
    EXPECT_TRUE(d->cmdCreate->isEnabled());

    driver->OnError(sql, 955, "name is already used by an existing object");
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-00955: name is already used by an existing object");
}

TEST_F(CreateTableDialogTest, ARefusedDesignSendsNothing)
{
    auto d = Dialog(db, "SCOTT");
    Type(d->txtTBName, "A\"B");
    TypeInto(d->FlxGd, 0, 0, "A");
    driver->ClearCalls();
    d->Create();
    EXPECT_TRUE(driver->Statements().isEmpty());
    EXPECT_TRUE(dialogs.Last().text.contains("double quote"));
}

TEST(ObjectDialogRecordSet, EmptyTextAndFailuresWithoutServerText)
{
    struct Probe : ObjectDialog {
        QWidget* Form() override { return nullptr; }
        QString Caption() const override { return "Probe"; }
        void InitObject(const QStringList&) override {}
    } p;
    EXPECT_EQ(p.GetRecordSet("  \r\n"), "There is no statement to run.");
    EXPECT_EQ(p.GetRecordSet("create table x (a date)"), "Not connected.");
    p.oraDatabase = Logon();
    EXPECT_EQ(p.GetRecordSet("create table demo.ct_probe (a date)"), "");
    EXPECT_EQ(p.GetRecordSet("create table demo.ct_probe (a date)"), "ORA-00955: name is already used by an existing object");
    p.oraDatabase->ExecuteSQL("drop table demo.ct_probe");
}

class CreateTableDemoTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterSchemaWindowKinds(); }
    RecordingDialogs dialogs;
    QuietMainWindowHost host;
    OraDatabasePtr db = Logon();
};

TEST_F(CreateTableDemoTest, ListsLoadOnTheirFirstDropDownAndCreateRuns)
{
    auto d = Dialog(db, "DEMO");
    d->cmbOwner->LoadList();
    EXPECT_GT(d->cmbOwner->findText("DEMO"), -1);
    EXPECT_EQ(d->cmbOwner->currentText(), "DEMO"); // the shown text stays
    d->cmbTablespace->LoadList();
    EXPECT_EQ(d->cmbTablespace->itemText(d->cmbTablespace->count() - 1), "<DEFAULT>");
    EXPECT_GT(d->cmbTablespace->findText("USERS"), -1);
    EXPECT_EQ(d->cmbTablespace->currentText(), "<DEFAULT>");

    Type(d->txtTBName, "ct_dialog");
    TypeInto(d->FlxGd, 0, 0, "ID");
    PickType(*d, 0, "NUMBER");
    d->FlxGd->setItem(0, 2, new QTableWidgetItem("10"));
    d->FlxGd->setItem(0, 3, new QTableWidgetItem(""));
    Type(d->txtPCTFREE, "20");
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "Table created successfully");
    EXPECT_EQ(Rows(db, "select pct_free from all_tables where owner = 'DEMO' and table_name = 'CT_DIALOG'"), QStringList{"20"});
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-00955: name is already used by an existing object");
    db->ExecuteSQL("drop table demo.ct_dialog");
}

namespace {
// A main window that keeps the dialog the browser's opener hands it.
struct OpeningHost : QuietMainWindowHost {
    std::unique_ptr<ObjectDialog> opened;
    QStringList args;
    void CreateDBObject(ObjectDialog* dialog, const QString& server, const QString& user, const QString& password,
                        const QString& schema, const QString& extra) override
    {
        opened.reset(dialog);
        args = QStringList{server, user, password, schema, extra};
    }
};
} // namespace

TEST(CreateTableOpener, TheBrowserOpensItThroughTheMainWindow)
{
    RegisterSchemaWindowKinds();
    OpeningHost host;
    DialogRequest r;
    r.servername = "DEMO";
    r.username = "demo";
    r.password = "pw";
    r.schema = "HR";
    r.extra = "ignored";
    EXPECT_TRUE(DialogOpeners::Open("frmCreateTable", r));
    ASSERT_NE(dynamic_cast<frmCreateTable*>(host.opened.get()), nullptr);
    EXPECT_EQ(host.args, (QStringList{"DEMO", "demo", "pw", "HR", ""}));
}
