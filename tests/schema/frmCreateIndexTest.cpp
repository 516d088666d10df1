// The Create Index dialog on the demo instance: the table preselected, its columns offered,
// the kind of index and its rule on the partition page, Show SQL and Create.
#include "common/DialogOpeners.h"
#include "common/ObjectDialog.h"
#include "controls/editor/rtCM.h"
#include "schema/PartitionPage.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/frmCreateIndex.h"
#include "Typing.h"
#include "support/EventWait.h"
#include "support/PictureFolder.h"
#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
QString GridText(QTableWidget* g, int row, int column)
{
    return g->item(row, column) ? g->item(row, column)->text() : QString();
}

void PickColumn(frmCreateIndex& d, int row, const QString& name)
{
    d.msFlexCols->setCurrentCell(row, 0);
    QApplication::processEvents(); // the editor of the cell left is gone
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    emit d.msFlexCols->cellClicked(row, 0);
    auto* combo = d.msFlexCols->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(combo->findText(name));
    ASSERT_GE(combo->currentIndex(), 0) << qPrintable(name);
    emit combo->activated(combo->currentIndex());
    QApplication::processEvents();
}

void ChooseTable(frmCreateIndex& d, const QString& table)
{
    d.cmbUserTable->setCurrentIndex(d.cmbUserTable->findText(table));
    emit d.cmbUserTable->activated(d.cmbUserTable->currentIndex());
    QApplication::processEvents();
}
} // namespace

class CreateIndexDemo : public ::testing::Test {
protected:
    void SetUp() override { RegisterSchemaWindowKinds(); }
    std::unique_ptr<frmCreateIndex> Dialog(const QStringList& arguments)
    {
        auto d = std::make_unique<frmCreateIndex>();
        d->sUser = "DEMO";
        d->oraDatabase = db;
        d->oraSession = db->Session();
        d->InitObject(arguments);
        EXPECT_TRUE(WaitFor([&] { return !d->cmbUserTable->IsLoading(); }));
        return d;
    }
    RecordingDialogs dialogs;
    QuietMainWindowHost host;
    OraDatabasePtr db = Logon();
};

TEST_F(CreateIndexDemo, AUniqueIndexOnThePreselectedTable)
{
    EXPECT_TRUE(ObjectDialogs::Has("frmCreateIndex"));
    EXPECT_TRUE(DialogOpeners::Has("frmCreateIndex"));
    auto d = Dialog({"EMPLOYEES", "DEMO", "DEMO"});
    EXPECT_EQ(d->windowTitle(), "DEMO@DEMO - Create Index");
    EXPECT_EQ(d->cmbUserTable->currentText(), "EMPLOYEES");
    EXPECT_TRUE(d->frmPartitions->optRange->isChecked()); // choosing the table selects Global
    EXPECT_FALSE(d->frmPartitions->optLocal->isEnabled());
    Type(d->txtTBName, "emp_hire_email_ux");
    PickColumn(*d, 0, "HIRE_DATE");
    EXPECT_EQ(GridText(d->msFlexCols, 0, 1), "DATE");
    emit d->msFlexCols->cellClicked(0, 0);
    EXPECT_EQ(d->msFlexCols->rowCount(), 2);
    PickColumn(*d, 1, "EMAIL");
    d->chkUnique->click();
    d->chkNoLogging->setChecked(true);
    d->show();
    QApplication::processEvents();
    PictureFolder::Shot(*d, "create_index_general.png");
    const QString sql = "CREATE UNIQUE INDEX \"DEMO\".\"EMP_HIRE_EMAIL_UX\"\r\n ON \"DEMO\".\"EMPLOYEES\" (\r\n\"HIRE_DATE\",\r\n\"EMAIL\") \r\n"
                        " NOLOGGING \r\n\r\n";
    EXPECT_EQ(d->GetCreateSQL(), sql);
    d->Create();
    EXPECT_TRUE(d->ScriptShown());
    EXPECT_EQ(d->rTxtScript->Text().replace("\n", "\r\n").replace("\r\r", "\r"), sql);
    EXPECT_EQ(dialogs.Last().text, "Index created successfully");
    EXPECT_EQ(Rows(db, "SELECT uniqueness, logging FROM ALL_INDEXES WHERE index_name = 'EMP_HIRE_EMAIL_UX'"), QStringList{"UNIQUE|NO"});
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-00955: name is already used by an existing object");

    // a bitmap index on a table that is not partitioned: the warning covers the partition page
    d->chkBitmap->click();
    EXPECT_FALSE(d->chkUnique->isChecked());
    EXPECT_FALSE(d->frmPartitions->frmWarning->isHidden());
    d->HideScript();
    d->TabStrip1->setCurrentIndex(1);
    QApplication::processEvents();
    PictureFolder::Shot(*d, "create_index_bitmap_warning.png");
    // another table clears the kind of index and the columns
    ChooseTable(*d, "DEPARTMENTS");
    EXPECT_FALSE(d->chkBitmap->isChecked());
    EXPECT_TRUE(d->frmPartitions->frmWarning->isHidden());
    EXPECT_EQ(d->msFlexCols->rowCount(), 1);
    EXPECT_EQ(GridText(d->msFlexCols, 0, 0), "");
}

TEST_F(CreateIndexDemo, ABitmapIndexOnSalesGoesLocal)
{
    auto d = Dialog({"DEMO", "DEMO"});
    EXPECT_EQ(d->cmbUserTable->currentIndex(), 0); // no table given: the first
    ChooseTable(*d, "SALES");
    EXPECT_TRUE(d->frmPartitions->optLocal->isEnabled());
    Type(d->txtTBName, "sales_region_bx");
    PickColumn(*d, 0, "REGION");
    d->chkBitmap->click();
    PartitionPage* page = d->frmPartitions;
    EXPECT_TRUE(page->optLocal->isChecked());
    EXPECT_FALSE(page->optRange->isEnabled());
    EXPECT_TRUE(page->frmWarning->isHidden());
    ASSERT_EQ(page->flexPName->rowCount(), 3);
    EXPECT_EQ(GridText(page->flexPName, 0, 0), "SALES_2023");
    EXPECT_FALSE(GridText(page->flexPName, 0, 2).isEmpty()); // the high value as the dictionary writes it
    EXPECT_FALSE(page->flexPName->item(0, 0)->flags() & Qt::ItemIsEditable);
    d->show();
    d->TabStrip1->setCurrentIndex(1);
    QApplication::processEvents();
    PictureFolder::Shot(*d, "create_index_local.png");
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "Index created successfully");
    EXPECT_EQ(Rows(db, "SELECT locality, partition_count FROM ALL_PART_INDEXES WHERE index_name = 'SALES_REGION_BX'"), QStringList{"LOCAL|3"});
    EXPECT_EQ(Rows(db, "SELECT index_type FROM ALL_INDEXES WHERE index_name = 'SALES_REGION_BX'"), QStringList{"BITMAP"});

    // Unique clears Bitmap and brings Global back, with empty grids
    d->chkUnique->click();
    EXPECT_FALSE(d->chkBitmap->isChecked());
    EXPECT_TRUE(page->optRange->isChecked());
    EXPECT_TRUE(page->optRange->isEnabled());
    EXPECT_EQ(page->flexPName->rowCount(), 1);
    EXPECT_EQ(GridText(page->flexPName, 0, 0), "");
}

#include "support/ora/ScriptedFixture.h"

class CreateIndexScripted : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        RegisterSchemaWindowKinds();
    }
    // d opened on table for APP, as the object window opens it; true once its table list is back.
    bool Open(frmCreateIndex& d, const QString& table)
    {
        d.sUser = "APP";
        d.oraDatabase = db;
        d.oraSession = db->Session();
        d.InitObject({table, "SRV", "APP"});
        return WaitFor([&] { return !d.cmbUserTable->IsLoading(); });
    }

    RecordingDialogs dialogs;
    QuietMainWindowHost host;
};

TEST_F(CreateIndexScripted, TablePreselectedByItsExactNameAndTheTextTypedIsTheTextSent)
{
    const QString tables = "select table_name, partitioned from all_tables where owner = :owner order by table_name";
    const QString columns = "select column_name, data_type from sys.all_tab_columns where owner = :owner and table_name = :table_name"
                            " order by column_name";
    driver->OnQuery(tables, QStringList{"TABLE_NAME", "PARTITIONED"},
                    {{OraValue("Orders"), OraValue("NO")}, {OraValue("ORDERS"), OraValue("YES")}, {OraValue("T1"), OraValue("NO")}});
    driver->OnQuery(columns, QStringList{"COLUMN_NAME", "DATA_TYPE"}, {{OraValue("ID"), OraValue("NUMBER")}});
    frmCreateIndex d;
    ASSERT_TRUE(Open(d, "ORDERS"));
    // letter case counts: the second entry, which is partitioned
    EXPECT_EQ(d.cmbUserTable->currentIndex(), 1);
    EXPECT_TRUE(d.frmPartitions->optLocal->isEnabled());
    QStringList sent;
    for (const ScriptedDriver::Call& c : driver->Calls())
        if (c.kind == "execute") {
            sent << c.sql;
            EXPECT_EQ(c.Bound("owner").ToString(), "APP");
        }
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent[0], tables);
    EXPECT_EQ(sent[1], columns);

    // a name typed into the editor and never picked reaches the statement
    Type(d.txtTBName, "ix");
    emit d.msFlexCols->cellClicked(0, 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // an editor closed before goes
    auto* editor = d.msFlexCols->findChild<QComboBox*>();
    ASSERT_NE(editor, nullptr);
    editor->setEditText("ID");
    const QString sql = "CREATE  INDEX \"APP\".\"IX\"\r\n ON \"APP\".\"ORDERS\" (\r\n\"ID\") \r\n\r\n\r\n";
    driver->OnExecute(sql);
    d.Create();
    EXPECT_EQ(driver->Statements().last(), sql);
    EXPECT_EQ(dialogs.Last().text, "Index created successfully");
    driver->OnError(sql, 1408, "such column list already indexed");
    d.Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-01408: such column list already indexed");

    // a name given that no entry holds selects nothing
    frmCreateIndex none;
    ASSERT_TRUE(Open(none, "orders_x"));
    EXPECT_EQ(none.cmbUserTable->currentIndex(), -1);
    EXPECT_FALSE(none.frmPartitions->optRange->isChecked());
    EXPECT_FALSE(none.frmPartitions->optLocal->isChecked());
}

TEST_F(CreateIndexScripted, AFailedTableListIsShownAndLeavesTheListEmpty)
{
    const QString tables = "select table_name, partitioned from all_tables where owner = :owner order by table_name";
    driver->OnError(tables, 942, "table or view does not exist");
    frmCreateIndex d;
    ASSERT_TRUE(Open(d, "ORDERS"));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    EXPECT_EQ(d.cmbUserTable->count(), 0);
    EXPECT_EQ(d.cmbUserTable->currentText(), "");
    // nothing waits any more: the index's own controls are live again
    EXPECT_TRUE(d.msFlexCols->isEnabled());
    EXPECT_TRUE(d.chkUnique->isEnabled());
    EXPECT_FALSE(d.frmPartitions->optRange->isChecked());
}

namespace {
struct KeepingHost : QuietMainWindowHost {
    std::unique_ptr<ObjectDialog> opened;
    QString extra;
    void CreateDBObject(ObjectDialog* dialog, const QString&, const QString&, const QString&, const QString&, const QString& e) override
    {
        opened.reset(dialog);
        extra = e;
    }
};
} // namespace

TEST(CreateIndexOpener, TheBrowserHandsTheTableToTheMainWindow)
{
    RegisterSchemaWindowKinds();
    KeepingHost host;
    DialogRequest r;
    r.servername = "DEMO";
    r.username = "demo";
    r.extra = "EMPLOYEES";
    DialogOpeners::Open("frmCreateIndex", r);
    ASSERT_NE(host.opened, nullptr);
    EXPECT_EQ(host.opened->Caption(), "Create Index");
    EXPECT_EQ(host.extra, "EMPLOYEES");
}

#include "controls/editor/frmValueEdit.h"
#include "support/ModalAnswer.h"

#include <QPushButton>

TEST_F(CreateIndexDemo, AGlobalRangeIndexWithBoundsFromTheValueEditor)
{
    auto d = Dialog({"EMPLOYEES", "DEMO", "DEMO"});
    Type(d->txtTBName, "emp_salary_gx");
    PickColumn(*d, 0, "SALARY");
    PartitionPage* page = d->frmPartitions;
    // the key column comes from the table's columns, with an empty row after it
    page->flexPColumns->setCurrentCell(0, 0);
    page->flexPColumns->edit(page->flexPColumns->model()->index(0, 0));
    auto* picker = page->flexPColumns->findChild<QComboBox*>();
    ASSERT_NE(picker, nullptr);
    picker->setCurrentIndex(picker->findText("SALARY"));
    emit picker->activated(picker->currentIndex());
    QApplication::processEvents();
    EXPECT_EQ(page->flexPColumns->rowCount(), 2);
    EXPECT_EQ(page->flexPName->horizontalHeaderItem(2)->text(), "SALARY-High Values");
    page->flexPName->item(0, 0)->setText("sal_low");
    QApplication::processEvents();
    // a NUMBER key: the value editor, whose Save writes the cell
    page->flexPName->setCurrentCell(0, 2);
    {
        ModalAnswer save([](QWidget* w) {
            if (auto* editor = qobject_cast<frmValueEdit*>(w)) {
                EXPECT_EQ(editor->windowTitle(), "Partition Values");
                editor->Text1->SetText("3000");
                editor->cmdSave->click();
            }
        });
        page->EditValue();
    }
    EXPECT_EQ(GridText(page->flexPName, 0, 2), "3000");
    // Close leaves the cell as it was
    {
        ModalAnswer close([](QWidget* w) {
            if (auto* editor = qobject_cast<frmValueEdit*>(w)) {
                editor->Text1->SetText("never");
                editor->cmdClose->click();
            }
        });
        page->EditValue();
    }
    EXPECT_EQ(GridText(page->flexPName, 0, 2), "3000");
    page->flexPName->item(1, 0)->setText("SAL_HIGH");
    page->flexPName->item(1, 2)->setText("MAXVALUE");
    QApplication::processEvents();
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "Index created successfully");
    EXPECT_EQ(Rows(db, "SELECT partition_name, high_value FROM ALL_IND_PARTITIONS WHERE index_name = 'EMP_SALARY_GX' ORDER BY partition_position"),
              (QStringList{"SAL_LOW|3000", "SAL_HIGH|MAXVALUE"}));
    EXPECT_EQ(Rows(db, "SELECT locality FROM ALL_PART_INDEXES WHERE index_name = 'EMP_SALARY_GX'"), QStringList{"GLOBAL"});
}

namespace {

QComboBox* OpenEditor(frmCreateIndex& d, int row)
{
    d.msFlexCols->setCurrentCell(row, 0);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    emit d.msFlexCols->cellClicked(row, 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the editor closed by the click
    return d.msFlexCols->findChild<QComboBox*>();
}
} // namespace

TEST_F(CreateIndexDemo, TheColumnEditorsKeysScrollAndHeaderMenu)
{
    auto d = Dialog({"EMPLOYEES", "DEMO", "DEMO"});
    d->resize(700, 500);
    d->show();
    PickColumn(*d, 0, "EMAIL");
    // a name picked and taken back with Escape: the cell's own name and type return
    QComboBox* combo = OpenEditor(*d, 0);
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(combo->findText("HIRE_DATE"));
    emit combo->activated(combo->currentIndex());
    EXPECT_EQ(GridText(d->msFlexCols, 0, 1), "DATE");
    PressKey(combo, Qt::Key_Escape);
    EXPECT_EQ(GridText(d->msFlexCols, 0, 0), "EMAIL");
    EXPECT_EQ(GridText(d->msFlexCols, 0, 1), "VARCHAR2");
    EXPECT_EQ(d->msFlexCols->findChild<QComboBox*>(), nullptr);
    // Right stores a typed name and moves to its type, which stays as it was
    combo = OpenEditor(*d, 0);
    ASSERT_NE(combo, nullptr);
    combo->setEditText("LOWER(EMAIL)");
    PressKey(combo, Qt::Key_Right);
    EXPECT_EQ(GridText(d->msFlexCols, 0, 0), "LOWER(EMAIL)");
    EXPECT_EQ(GridText(d->msFlexCols, 0, 1), "VARCHAR2");
    EXPECT_EQ(d->msFlexCols->currentColumn(), 1);

    // a scroll closes the editor without storing; leaving the cell stores the text
    d->msFlexCols->setRowCount(60);
    combo = OpenEditor(*d, 0);
    ASSERT_NE(combo, nullptr);
    combo->setEditText("UPPER(LAST_NAME)");
    d->msFlexCols->verticalScrollBar()->setValue(5);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(d->msFlexCols->findChild<QComboBox*>(), nullptr);
    EXPECT_EQ(GridText(d->msFlexCols, 0, 0), "LOWER(EMAIL)");
    d->msFlexCols->setCurrentCell(3, 1);
    EXPECT_EQ(GridText(d->msFlexCols, 0, 0), "UPPER(LAST_NAME)");
    EXPECT_EQ(GridText(d->msFlexCols, 3, 0), "");

    // a right press on the Datatype header moves to its first row, then shows the row menu
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                shown += a->text() + u'|';
            menu->close();
        }
    });
    QHeaderView* header = d->msFlexCols->horizontalHeader();
    emit header->customContextMenuRequested(QPoint(header->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(d->msFlexCols->currentRow(), 0);
    EXPECT_EQ(d->msFlexCols->currentColumn(), 1);
    EXPECT_EQ(shown, "Add a Row|Insert a Row||Delete a Row|");
}

// The row menu on the column grid: Add makes the new last row current; Delete keeps the only
// row, takes an empty one without asking and asks before one that holds text.
TEST_F(CreateIndexDemo, TheRowMenuKeepsTheOnlyRowAndAsksOnlyForRowsWithText)
{
    auto d = Dialog({"EMPLOYEES", "DEMO", "DEMO"});
    d->resize(700, 500);
    d->show();
    EXPECT_NE(d->msFlexCols->findChild<QComboBox*>(), nullptr) << "the table chosen, the editor is on row 1's Name";
    QHeaderView* rows = d->msFlexCols->verticalHeader();
    const auto choose = [&](int row, const QString& item) {
        QTimer::singleShot(0, [item] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                for (QAction* a : menu->actions())
                    if (a->text() == item) {
                        menu->close();
                        a->trigger();
                        return;
                    }
        });
        emit rows->customContextMenuRequested(QPoint(5, rows->sectionViewportPosition(row) + 3));
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    ASSERT_EQ(d->msFlexCols->rowCount(), 1);
    choose(0, "Delete a Row");
    EXPECT_EQ(d->msFlexCols->rowCount(), 1) << "the only row stays";
    choose(0, "Add a Row");
    EXPECT_EQ(d->msFlexCols->rowCount(), 2);
    EXPECT_EQ(d->msFlexCols->currentRow(), 1);
    choose(1, "Delete a Row");
    EXPECT_EQ(d->msFlexCols->rowCount(), 1);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "an empty row goes without a question";
    PickColumn(*d, 0, "EMAIL");
    // a click on the type cell of the filled last row adds no row; leaving its Name cell does
    d->msFlexCols->setRowCount(1);
    emit d->msFlexCols->cellClicked(0, 1);
    EXPECT_EQ(d->msFlexCols->rowCount(), 1);
    choose(0, "Add a Row");
    ASSERT_EQ(d->msFlexCols->rowCount(), 2);
    dialogs.Answer(Mb::No);
    choose(0, "Delete a Row");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, "Data in Row 1.  Delete anyway?");
    EXPECT_EQ(GridText(d->msFlexCols, 0, 0), "EMAIL");
    dialogs.Answer(Mb::Yes);
    choose(0, "Delete a Row");
    EXPECT_EQ(d->msFlexCols->rowCount(), 1);
    EXPECT_EQ(GridText(d->msFlexCols, 0, 0), "");
}
