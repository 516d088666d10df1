// The Create Table dialog: its start, the column grid as the user types into it, the pickers,
// the constraint grids, Create on the scripted driver and on the demo instance.
#include "common/DialogOpeners.h"
#include "common/ObjectDialog.h"
#include "controls/editor/rtCM.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "schema/CellPicker.h"
#include "schema/LookupCombo.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/frmCreateTable.h"
#include "Typing.h"
#include "support/ComboPick.h"
#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/ScriptedFixture.h"
#include "support/ora/SqlContract.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <QScrollBar>

#include <QElapsedTimer>
#include <QTimer>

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

// Column 0 of every row, "|" between rows.
QString Names(QTableWidget* g)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << Text(g, r, 0);
    return out.join(u'|');
}

void Fill(QTableWidget* g, const QStringList& names)
{
    g->setRowCount(int(names.size()));
    for (int r = 0; r < names.size(); ++r)
        g->setItem(r, 0, new QTableWidgetItem(names[r]));
}

// A right click on the row header beside the row; the menu that opens, or null.
QMenu* RightClickRow(QTableWidget* g, int row)
{
    QHeaderView* h = g->verticalHeader();
    emit h->customContextMenuRequested(QPoint(2, h->sectionViewportPosition(row) + 2));
    for (QMenu* m : g->window()->findChildren<QMenu*>())
        if (m->isVisible())
            return m;
    return nullptr;
}

QStringList Items(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Picks the type of a constraint row, as a click on the type picker's list does.
void ChooseConstraintType(frmCreateTable& d, int row, const QString& type)
{
    QTableWidget* c = d.flexConTable;
    c->setCurrentCell(row, 1);
    emit c->cellClicked(row, 1);
    auto* picker = c->findChild<QComboBox*>();
    ASSERT_NE(picker, nullptr);
    picker->setCurrentIndex(picker->findText(type));
    emit picker->activated(picker->currentIndex());
}

void Choose(QMenu* m, const QString& item)
{
    for (QAction* a : m->actions())
        if (a->text() == item) {
            m->hide();
            a->trigger();
            return;
        }
    ADD_FAILURE() << "no menu item " << item.toStdString();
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

TEST_F(CreateTableDialogTest, TheDataTypePickerTakesEscLeftAndRight)
{
    auto d = Dialog(db, "SCOTT");
    QTableWidget* g = d->FlxGd;
    Fill(g, {"A"});
    g->setItem(0, 1, new QTableWidgetItem("VARCHAR2"));
    g->setItem(0, 2, new QTableWidgetItem("40"));
    PickType(*d, 0, "NUMBER");
    EXPECT_EQ(Text(g, 0, 1) + "/" + Text(g, 0, 2) + "/" + Text(g, 0, 3), "NUMBER/0/0");
    // Esc: the type the cell had when the picker opened, with that type's sizes
    auto* combo = g->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    Key(combo, Qt::Key_Escape);
    EXPECT_EQ(Text(g, 0, 1) + "/" + Text(g, 0, 2) + "/" + Text(g, 0, 3), "VARCHAR2/10/");
    // Left and Right store the text typed and move; sizes stay
    const auto typeThen = [&](const QString& text, int key) {
        g->setCurrentCell(0, 0);
        g->setCurrentCell(0, 1);
        QComboBox* open = nullptr;
        for (auto* c : g->findChildren<QComboBox*>())
            if (!open || c->isVisibleTo(g))
                open = c;
        ASSERT_NE(open, nullptr);
        open->setEditText(text);
        Key(open, key);
    };
    typeThen("DATE", Qt::Key_Left);
    EXPECT_EQ(Text(g, 0, 1), "DATE");
    EXPECT_EQ(g->currentColumn(), 0);
    typeThen("CLOB", Qt::Key_Right);
    EXPECT_EQ(Text(g, 0, 1), "CLOB");
    EXPECT_EQ(g->currentColumn(), 2);
    EXPECT_EQ(Text(g, 0, 2), "10");
}

// The Datatype cell with its picker closed takes Delete and Enter as every cell does and
// drops a typed character; a scroll hides an open picker, whose text reaches the cell when it
// is left; each grid keeps its own text for Esc.
TEST_F(CreateTableDialogTest, TheDatatypeCellWithItsPickerClosedAndScrollsAndEachGridsUndo)
{
    auto d = Dialog(db, "SCOTT");
    d->show();
    QTableWidget* g = d->FlxGd;
    Fill(g, {"A", "B", "C"});
    g->setItem(0, 1, new QTableWidgetItem("DATE"));
    g->setItem(1, 1, new QTableWidgetItem("CLOB"));
    g->setItem(2, 1, new QTableWidgetItem("DATE"));
    g->setCurrentCell(1, 1);
    auto* combo = g->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    Key(combo, Qt::Key_Escape); // the picker closed, the cell current
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(g->currentRow(), 1);
    Key(g, Qt::Key_D, "D");
    EXPECT_EQ(g->currentRow(), 1) << "a typed character is dropped, no search moves the row";
    EXPECT_EQ(Text(g, 1, 1), "CLOB");
    Key(g, Qt::Key_Delete);
    EXPECT_EQ(Text(g, 1, 1), "");
    Key(g, Qt::Key_Return);
    EXPECT_EQ(g->currentColumn(), 2);

    // the constraint grid's Esc does not bring back what the column grid's Delete took
    QTableWidget* c = d->flexConTable;
    c->setItem(0, 0, new QTableWidgetItem("PK1"));
    c->setCurrentCell(0, 0);
    Key(c, Qt::Key_Escape);
    EXPECT_EQ(Text(c, 0, 0), "PK1");
    Key(c, Qt::Key_Delete);
    EXPECT_EQ(Text(c, 0, 0), "");
    g->setCurrentCell(0, 0);
    c->setCurrentCell(0, 0);
    Key(c, Qt::Key_Escape);
    EXPECT_EQ(Text(c, 0, 0), "PK1") << "its own Delete's text, kept across the column grid's moves";

    // a scroll hides the type picker; leaving the cell stores its text
    g->setRowCount(80);
    g->setCurrentCell(0, 1);
    combo = g->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    combo->setEditText("BLOB");
    g->verticalScrollBar()->setValue(10);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g->findChild<QComboBox*>(), nullptr);
    EXPECT_EQ(Text(g, 0, 1), "DATE");
    g->setCurrentCell(0, 0);
    EXPECT_EQ(Text(g, 0, 1), "BLOB");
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

TEST_F(CreateTableDialogTest, TheColumnGridsRowMenuAddsInsertsAndDeletesRows)
{
    auto d = Dialog(db, "SCOTT");
    QTableWidget* g = d->FlxGd;
    // a single row is never deleted, and nothing is asked
    d->DeleteColumnRow();
    EXPECT_EQ(g->rowCount(), 1);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    Fill(g, {"A", "B", "C"});
    QMenu* menu = RightClickRow(g, 2);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, d->MnuFGridRows);
    EXPECT_EQ(Items(menu), (QStringList{"Add a Row", "Insert a Row", "-", "Delete a Row"}));
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(g->currentColumn(), 0);
    menu->hide();
    // over a column header the menu works on the first row
    QHeaderView* top = g->horizontalHeader();
    emit top->customContextMenuRequested(QPoint(top->sectionViewportPosition(2) + 2, 2));
    EXPECT_TRUE(d->MnuFGridRows->isVisible());
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 2);
    d->MnuFGridRows->hide();

    Choose(RightClickRow(g, 1), "Insert a Row");
    EXPECT_EQ(Names(g), "A||B|C");
    EXPECT_EQ(g->currentRow(), 1); // the new row
    // an empty row goes without a question
    Choose(RightClickRow(g, 1), "Delete a Row");
    EXPECT_EQ(Names(g), "A|B|C");
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // a row with data asks first; No keeps it
    dialogs.Answer(Mb::No);
    Choose(RightClickRow(g, 1), "Delete a Row");
    EXPECT_EQ(dialogs.Last().title, "Delete Row...");
    EXPECT_EQ(dialogs.Last().text, "Data in Row 2.  Delete anyway?");
    EXPECT_EQ(dialogs.Last().buttons & 0x7, Mb::YesNo);
    EXPECT_EQ(Names(g), "A|B|C");
    // Yes deletes; the row number stays and shows the next row
    Choose(RightClickRow(g, 1), "Delete a Row");
    EXPECT_EQ(Names(g), "A|C");
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(Text(g, g->currentRow(), 0), "C");
    // the last row deleted: the one above it is current
    Choose(RightClickRow(g, 1), "Delete a Row");
    EXPECT_EQ(Names(g), "A");
    EXPECT_EQ(g->currentRow(), 0);
    g->setCurrentCell(0, 3);
    Choose(d->MnuFGridRows, "Add a Row");
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 3);
}

TEST_F(CreateTableDialogTest, TheConstraintGridsRowMenusAddAndDeleteRows)
{
    auto d = Dialog(db, "SCOTT");
    Fill(d->FlxGd, {"A", "B"});
    Type(d->txtTBName, "t");
    QTableWidget* c = d->flexConTable;
    QTableWidget* def = d->flexConDef;
    const auto chooseType = [&](int row, const QString& type) { ChooseConstraintType(*d, row, type); };
    chooseType(0, "PRIMARY"); // row 1 <SYSTEM> primary key (A), and a row appended
    def->setItem(0, 0, new QTableWidgetItem("A"));
    Choose(RightClickRow(def, 0), "Add a Row");
    EXPECT_EQ(def->rowCount(), 2);
    def->setItem(1, 0, new QTableWidgetItem("B"));
    EXPECT_EQ(Items(d->MnuConDef), (QStringList{"Add a Row", "-", "Delete a Row"}));
    // a pair deleted is gone from the statement and from the row's pairs
    Choose(RightClickRow(def, 0), "Delete a Row");
    EXPECT_EQ(dialogs.Last().text, "Data in Row 1.  Delete anyway?");
    EXPECT_EQ(Names(def), "B");
    EXPECT_TRUE(d->GetCreateSQL().contains(",  PRIMARY KEY(\"B\") "));
    // the only pair row is emptied, not removed
    Choose(RightClickRow(def, 0), "Delete a Row");
    EXPECT_EQ(def->rowCount(), 1);
    EXPECT_EQ(Names(def), "");
    EXPECT_TRUE(d->GetCreateSQL().contains(",  PRIMARY KEY() "));

    // the constraint grid asks even for an empty row; No keeps all
    QMenu* menu = RightClickRow(c, 1);
    ASSERT_EQ(menu, d->MnuConTable);
    EXPECT_EQ(Items(menu), (QStringList{"Add a Row", "-", "Delete a Row"}));
    dialogs.Answer(Mb::No);
    Choose(menu, "Delete a Row");
    EXPECT_EQ(dialogs.Last().text, "Data in Row 2.  Delete anyway?");
    EXPECT_EQ(c->rowCount(), 2);
    // row 2 gets a unique key on A; deleting row 1 leaves it, its pair shown
    chooseType(1, "UNIQUE");
    def->setCurrentCell(0, 0);
    def->setItem(0, 0, new QTableWidgetItem("A"));
    Choose(RightClickRow(c, 0), "Delete a Row");
    EXPECT_EQ(Text(c, 0, 1), "UNIQUE");
    EXPECT_EQ(Names(def), "A|");
    EXPECT_EQ(d->GetCreateSQL(), "CREATE TABLE \"SCOTT\".\"T\"\r\n(\r\n\"A\" ,\r\n\"B\" \r\n"
                                 ",  UNIQUE(\"A\") \r\n)\r\n\r\n");
    // the only constraint row is emptied, its pairs with it
    while (c->rowCount() > 1)
        Choose(RightClickRow(c, c->rowCount() - 1), "Delete a Row");
    Choose(RightClickRow(c, 0), "Delete a Row");
    EXPECT_EQ(c->rowCount(), 1);
    EXPECT_EQ(Text(c, 0, 0) + Text(c, 0, 1), "");
    EXPECT_EQ(Names(def), "");
    EXPECT_EQ(c->currentColumn(), 0);
    Choose(d->MnuConTable, "Add a Row");
    EXPECT_EQ(c->rowCount(), 2);
    EXPECT_EQ(d->GetCreateSQL(), "CREATE TABLE \"SCOTT\".\"T\"\r\n(\r\n\"A\" ,\r\n\"B\" \r\n)\r\n\r\n");
}

TEST_F(CreateTableDialogTest, StorageAndOptionBoxesExcludeAndEnableEachOther)
{
    auto d = Dialog(db, "SCOTT");
    Type(d->txtTBName, "t");
    Fill(d->FlxGd, {"A"});
    const auto clause = [&] {
        const QString sql = d->GetCreateSQL();
        const QString tail = sql.mid(sql.indexOf(")\r\n") + 3);
        // the partition page opens in Range mode: with no key it adds one empty line
        EXPECT_TRUE(tail.endsWith("\r\n"));
        return tail.chopped(2);
    };
    EXPECT_EQ(clause(), "");
    d->chkLogging->click();
    d->chkNoLogging->click();
    EXPECT_FALSE(d->chkLogging->isChecked());
    d->chkCache->click();
    d->chkNOCACHE->click();
    EXPECT_FALSE(d->chkCache->isChecked());
    EXPECT_EQ(clause(), " NOLOGGING  NOCACHE ");
    d->chkNOCACHE->click();
    d->chkNoLogging->click(); // both clear is allowed
    // Unlimited empties the maximum and locks it
    Type(d->txtMAXEXTENTS, "50");
    d->chkUnlimited->click();
    EXPECT_EQ(d->txtMAXEXTENTS->text(), "");
    EXPECT_FALSE(d->txtMAXEXTENTS->isEnabled());
    EXPECT_EQ(clause(), "STORAGE\r\n(\r\n MAXEXTENTS UNLIMITED \r\n)\r\n");
    d->chkUnlimited->click();
    EXPECT_TRUE(d->txtMAXEXTENTS->isEnabled());
    // Parallel: Default first, typing a degree chooses Value, Default empties and locks it again
    d->chkParallel->click();
    EXPECT_TRUE(d->optPallDefault->isChecked());
    EXPECT_TRUE(d->txtPallValue->isEnabled());
    EXPECT_EQ(clause(), " PARALLEL (DEGREE DEFAULT) \r\n");
    Type(d->txtPallValue, "4");
    EXPECT_TRUE(d->optPallValue->isChecked());
    EXPECT_EQ(clause(), " PARALLEL (DEGREE 4) \r\n");
    d->optPallDefault->click();
    EXPECT_EQ(d->txtPallValue->text(), "");
    EXPECT_FALSE(d->txtPallValue->isEnabled());
    EXPECT_EQ(clause(), " PARALLEL (DEGREE DEFAULT) \r\n");
    d->optPallValue->click();
    Type(d->txtPallValue, "8");
    d->chkParallel->click();
    EXPECT_EQ(d->txtPallValue->text(), "");
    EXPECT_TRUE(d->optPallDefault->isChecked());
    EXPECT_FALSE(d->optPallValue->isEnabled());
    EXPECT_EQ(clause(), "");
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
    ListBack(d->cmbOwner);
    EXPECT_GT(d->cmbOwner->findText("DEMO"), -1);
    EXPECT_EQ(d->cmbOwner->currentText(), "DEMO"); // the shown text stays
    d->cmbTablespace->LoadList();
    ListBack(d->cmbTablespace);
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

// Create waits for another session's lock on the schema; a close pressed meanwhile breaks
// the statement on the dialog's own session, and the dialog closes with its answer shown.
TEST_F(CreateTableDemoTest, AClosePressedWhileCreateWaitsBreaksTheStatement)
{
    auto d = Dialog(db, "DEMO");
    d->show();
    Type(d->txtTBName, "ct_wait");
    TypeInto(d->FlxGd, 0, 0, "ID");
    PickType(*d, 0, "NUMBER");
    d->FlxGd->setItem(0, 2, new QTableWidgetItem("10"));
    d->FlxGd->setItem(0, 3, new QTableWidgetItem(""));
    auto other = Logon();
    other->Session()->BeginTrans();
    other->ExecuteSQL("update employees set salary = salary where emp_id = 101");
    QTimer release;
    release.setSingleShot(true);
    QObject::connect(&release, &QTimer::timeout, [&] { other->Session()->ResetTrans(); });
    release.start(10000);
    // closed once the statement waits for the lock, as the instance shows it
    auto system = Logon("system/manager");
    QTimer waiting;
    QObject::connect(&waiting, &QTimer::timeout, [&] {
        if (Rows(system, "select count(*) from v$session where blocking_session is not null") != QStringList{"0"}) {
            waiting.stop();
            d->close();
        }
    });
    waiting.start(50);
    QElapsedTimer t;
    t.start();
    d->Create();
    EXPECT_LT(t.elapsed(), 7000) << "the close did not break the waiting statement";
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-01013")) << dialogs.Last().text.toStdString();
    EXPECT_FALSE(d->isVisible());
    release.stop();
    other->Session()->ResetTrans();
    EXPECT_EQ(Rows(db, "select count(*) from user_tables where table_name = 'CT_WAIT'"), QStringList{"0"});
}

TEST_F(CreateTableDemoTest, ConstraintStatesAreCreatedAsDesignedAndHold)
{
    DropAll(db, {"drop table demo.ct_states"});
    auto d = Dialog(db, "DEMO");
    Type(d->txtTBName, "ct_states");
    Fill(d->FlxGd, {"ID", "CODE", "QTY"});
    for (int r = 0; r < 3; ++r)
        d->FlxGd->setItem(r, 1, new QTableWidgetItem(r == 1 ? "VARCHAR2" : "NUMBER"));
    d->FlxGd->setItem(1, 2, new QTableWidgetItem("10"));
    QTableWidget* c = d->flexConTable;
    const auto constraint = [&](int row, const QString& name, const QString& type, const QString& column, QVector<int> flags) {
        TypeInto(c, row, 0, name);
        ChooseConstraintType(*d, row, type);
        if (type == "CHECK")
            TypeInto(c, row, 6, column);
        else
            d->flexConDef->setItem(0, 0, new QTableWidgetItem(column));
        for (int flag : flags)
            emit c->cellClicked(row, flag);
    };
    // deferrable, initially deferred, rely; disabled without validation; enabled without it
    constraint(0, "ct_s_pk", "PRIMARY", "ID", {7, 8, 10});
    constraint(1, "ct_s_uk", "UNIQUE", "CODE", {2, 9});
    constraint(2, "ct_s_ck", "CHECK", "QTY > 0", {9});
    d->Create();
    ASSERT_EQ(dialogs.Last().text, "Table created successfully") << d->GetCreateSQL().toStdString();
    EXPECT_EQ(Rows(db, "select constraint_name, constraint_type, status, validated, deferrable, deferred, rely from all_constraints"
                       " where owner = 'DEMO' and table_name = 'CT_STATES' order by constraint_name"),
              (QStringList{"CT_S_CK|C|ENABLED|NOT VALIDATED|NOT DEFERRABLE|IMMEDIATE|",
                           "CT_S_PK|P|ENABLED|VALIDATED|DEFERRABLE|DEFERRED|RELY",
                           "CT_S_UK|U|DISABLED|NOT VALIDATED|NOT DEFERRABLE|IMMEDIATE|"}));
    // the disabled key lets a duplicate in; the deferred one fails the statement's own commit
    db->ExecuteSQL("insert into demo.ct_states values (1, 'a', 1)");
    db->ExecuteSQL("insert into demo.ct_states values (2, 'a', 1)");
    QString text;
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("insert into demo.ct_states values (2, 'b', 1)"); }, &text), 2091);
    EXPECT_TRUE(text.endsWith("ORA-00001: unique constraint (DEMO.CT_S_PK) violated")) << text.toStdString();
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("insert into demo.ct_states values (3, 'c', -1)"); }), 2290);
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-00955: name is already used by an existing object");
    db->ExecuteSQL("drop table demo.ct_states");
}

TEST_F(CreateTableDemoTest, LookUpFieldsReadAsTheListsShowThem)
{
    DropAll(db, {"drop table demo.ct_raw"});
    db->ExecuteSQL("create table demo.ct_raw (n number, r long raw, c clob)");
    const QString twenty = QString("AB").repeated(20);
    db->ExecuteSQL("insert into demo.ct_raw values (1, hextoraw('" + twenty + QString("CD").repeated(10) + "'), 'x')");
    db->ExecuteSQL("insert into demo.ct_raw values (2, hextoraw('" + twenty + "'), null)");
    db->ExecuteSQL("insert into demo.ct_raw values (3, null, null)");
    auto raws = db->CreateDynaset("select r from demo.ct_raw order by n", 0);
    QStringList shown;
    for (; !raws->IsEOF(); raws->MoveNext())
        shown << frmCreateTable::GetResultFieldText(*raws, 0);
    EXPECT_EQ(shown, (QStringList{twenty + "...", twenty, ""}));
    // a LOB is an object to the lists, as the client library gives it
    auto other = db->CreateDynaset("select c, 'USERS', 7 from demo.ct_raw where n = 1", 0);
    EXPECT_EQ(frmCreateTable::GetResultFieldText(*other, 0), "<OBJECT>");
    EXPECT_EQ(frmCreateTable::GetResultFieldText(*other, 1), "USERS");
    EXPECT_EQ(frmCreateTable::GetResultFieldText(*other, 2), "7");
    EXPECT_EQ(frmCreateTable::GetResultFieldText(*other, 5), ""); // no such field
    db->ExecuteSQL("drop table demo.ct_raw");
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
