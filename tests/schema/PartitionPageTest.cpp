// The partition page of the Create dialogs, in the Create Table dialog on the demo instance:
// key columns from the column grid, partitions typed, the calendar's bound, Show SQL and a
// table created with its partitions.
#include "schema/PartitionPage.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/frmCreateTable.h"
#include "Typing.h"
#include "support/EventWait.h"
#include "support/PictureFolder.h"
#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {
QString CellText(QTableWidget* g, int row, int column)
{
    return g->item(row, column) ? g->item(row, column)->text() : QString();
}

// Opens the cell's picker and picks the entry, as a click on the list does.
void PickEntry(QTableWidget* g, int row, int column, const QString& entry)
{
    g->setCurrentCell(row, column);
    g->edit(g->model()->index(row, column));
    QComboBox* combo = nullptr;
    for (QComboBox* c : g->findChildren<QComboBox*>())
        if (c->isVisible() || !combo)
            combo = c;
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(combo->findText(entry));
    ASSERT_GE(combo->currentIndex(), 0) << qPrintable(entry);
    emit combo->activated(combo->currentIndex());
    QApplication::processEvents();
}

// A cell typed and left.
void TypedCell(QTableWidget* g, int row, int column, const QString& text)
{
    g->item(row, column)->setText(text);
    QApplication::processEvents();
}
} // namespace

class PartitionPageDemo : public ::testing::Test {
protected:
    void SetUp() override { RegisterSchemaWindowKinds(); }
    RecordingDialogs dialogs;
    QuietMainWindowHost host;
    OraDatabasePtr db = Logon();
};

TEST_F(PartitionPageDemo, ARangePartitionedTableFromTheTablePage)
{
    frmCreateTable d;
    d.sUser = "DEMO";
    d.oraDatabase = db;
    d.oraSession = db->Session();
    d.InitObject({"DEMO", "DEMO"});
    PartitionPage* page = d.frmPartitions;
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->optRange->isChecked());
    // the demo reports a version above 8, read behind the dialog
    EXPECT_TRUE(WaitFor([&] { return page->optList->isEnabled(); }));

    Type(d.txtTBName, "pt_dialog");
    d.FlxGd->setItem(0, 0, new QTableWidgetItem("ID"));
    d.FlxGd->setItem(0, 1, new QTableWidgetItem("NUMBER"));
    d.FlxGd->setRowCount(2);
    d.FlxGd->setItem(1, 0, new QTableWidgetItem("MADE"));
    d.FlxGd->setItem(1, 1, new QTableWidgetItem("DATE"));

    PickEntry(page->flexPColumns, 0, 0, "MADE");
    EXPECT_EQ(CellText(page->flexPColumns, 0, 1), "DATE");
    EXPECT_EQ(page->flexPColumns->rowCount(), 2); // an empty key row waits below
    EXPECT_EQ(page->flexPName->horizontalHeaderItem(2)->text(), "MADE-High Values");
    EXPECT_EQ(page->flexPName->columnCount(), 4);

    TypedCell(page->flexPName, 0, 0, "p_old");
    EXPECT_EQ(CellText(page->flexPName, 0, 0), "P_OLD");
    EXPECT_EQ(page->flexPName->rowCount(), 2);
    // the value button of a DATE key opens the calendar; a day writes its TO_DATE text
    page->flexPName->setCurrentCell(0, 2);
    page->ShowValueButton();
    EXPECT_FALSE(page->cmdDate->isHidden());
    page->cmdDate->click();
    EXPECT_FALSE(page->MonthView1->isHidden());
    emit page->MonthView1->clicked(QDate(2024, 3, 5));
    EXPECT_TRUE(page->MonthView1->isHidden());
    EXPECT_EQ(CellText(page->flexPName, 0, 2), "TO_DATE('2024/3/5','YYYY/MM/DD')");
    // entering an empty tablespace cell writes <DEFAULT>; a real one comes from the list
    page->flexPName->setCurrentCell(1, 1);
    EXPECT_EQ(CellText(page->flexPName, 1, 1), "<DEFAULT>");
    PickEntry(page->flexPName, 1, 1, "USERS");
    TypedCell(page->flexPName, 1, 0, "P_NEW");
    TypedCell(page->flexPName, 1, 2, "MAXVALUE");

    d.show();
    d.TabStrip1->setCurrentIndex(2);
    QApplication::processEvents();
    PictureFolder::Shot(d, "create_table_partitions.png");
    const QString clause = " PARTITION BY RANGE ( \"MADE\" ) \r\n ( \r\nPARTITION \"P_OLD\" VALUES LESS THAN (TO_DATE('2024/3/5','YYYY/MM/DD')) ,\r\n"
                           "PARTITION \"P_NEW\" VALUES LESS THAN (MAXVALUE) TABLESPACE USERS  ) \r\n";
    d.ShowSQL();
    QApplication::processEvents();
    PictureFolder::Shot(d, "create_table_partitions_sql.png");
    EXPECT_TRUE(d.GetCreateSQL().endsWith(clause)) << qPrintable(d.GetCreateSQL());
    d.Create();
    EXPECT_EQ(dialogs.Last().text, "Table created successfully");
    EXPECT_EQ(Rows(db, "SELECT partition_name, tablespace_name FROM ALL_TAB_PARTITIONS WHERE table_owner = 'DEMO'"
                       " AND table_name = 'PT_DIALOG' ORDER BY partition_position"),
              (QStringList{"P_OLD|USERS", "P_NEW|USERS"}));

    // Enter in the last cell of the last partition row goes back to the first row's name
    const int lastRow = page->flexPName->rowCount() - 1;
    page->flexPName->setCurrentCell(lastRow, page->flexPName->columnCount() - 1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(page->flexPName, &enter);
    EXPECT_EQ(page->flexPName->currentRow(), 0);
    EXPECT_EQ(page->flexPName->currentColumn(), 0);

    // another mode empties the page
    page->optHash->click();
    EXPECT_EQ(CellText(page->flexPColumns, 0, 0), "");
    EXPECT_EQ(page->flexPName->rowCount(), 1);
    EXPECT_EQ(page->flexPName->columnCount(), 3);
    db->ExecuteSQL("drop table demo.pt_dialog");
}


TEST(PartitionPageKeys, TypingUndoHighlightAndTheTypedKeyName)
{
    RecordingDialogs dialogs;
    PartitionPage page(PartitionGrids::Variant::Table);
    page.SetColumns([] { return QVector<QStringList>{{"ID", "NUMBER"}, {"MADE", "DATE"}}; });
    page.resize(700, 500);
    page.show();
    PickEntry(page.flexPColumns, 0, 0, "ID");
    QApplication::processEvents();
    ASSERT_EQ(page.flexPColumns->rowCount(), 2);

    // the row clicked is highlighted, the one before is painted back
    const QColor highlight(192, 255, 192);
    emit page.flexPColumns->cellClicked(0, 1);
    EXPECT_EQ(page.flexPColumns->item(0, 1)->background().color(), highlight);
    emit page.flexPColumns->cellClicked(1, 1);
    EXPECT_EQ(page.flexPColumns->item(0, 1)->background().style(), Qt::NoBrush);
    EXPECT_EQ(page.flexPColumns->item(1, 0)->background().color(), highlight);

    // a name typed into the key picker and carried by Right: no type, no header
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page.flexPColumns->setCurrentCell(1, 0);
    page.flexPColumns->edit(page.flexPColumns->model()->index(1, 0));
    QComboBox* picker = page.flexPColumns->findChild<QComboBox*>();
    ASSERT_NE(picker, nullptr);
    picker->setEditText("CREATED");
    PressKey(picker, Qt::Key_Right);
    EXPECT_EQ(page.Grids().Columns().value(1), (QStringList{"CREATED", ""}));
    EXPECT_EQ(CellText(page.flexPColumns, 1, 0), "CREATED");
    EXPECT_EQ(page.flexPName->horizontalHeaderItem(3)->text(), "");
    EXPECT_EQ(page.flexPColumns->currentColumn(), 1);

    // keys on the partition grid: appended, upper-cased in the name, Backspace, Delete and Escape
    QTableWidget* g = page.flexPName;
    g->setCurrentCell(0, 0);
    PressKey(g, Qt::Key_P, "p");
    PressKey(g, Qt::Key_1, "1");
    EXPECT_EQ(CellText(g, 0, 0), "P1");
    EXPECT_EQ(g->rowCount(), 2); // typing in the last row keeps an empty one below
    PressKey(g, Qt::Key_Backspace);
    EXPECT_EQ(CellText(g, 0, 0), "P");
    g->setCurrentCell(0, 2);
    PressKey(g, Qt::Key_1, "1");
    PressKey(g, Qt::Key_0, "0");
    EXPECT_EQ(CellText(g, 0, 2), "10");
    PressKey(g, Qt::Key_Delete);
    EXPECT_EQ(CellText(g, 0, 2), "");
    PressKey(g, Qt::Key_Escape);
    EXPECT_EQ(CellText(g, 0, 2), "10");
    // a tablespace takes no typing, but a key in the last row still adds one
    g->setCurrentCell(1, 1);
    EXPECT_EQ(CellText(g, 1, 1), "<DEFAULT>");
    page.flexPName->setFocus();
    PressKey(g, Qt::Key_X, "x");
    PressKey(g, Qt::Key_Backspace);
    EXPECT_EQ(CellText(g, 1, 1), "<DEFAULT>");
    EXPECT_EQ(g->rowCount(), 3);

    // the "..." button follows a keyboard move that scrolls, at the right end of the cell
    for (int i = 0; i < 30; ++i) {
        g->setCurrentCell(g->rowCount() - 1, 0);
        PressKey(g, Qt::Key_Q, "q");
    }
    g->setFocus();
    g->setCurrentCell(0, 2);
    QApplication::processEvents();
    g->setCurrentCell(g->rowCount() - 2, 2);
    QApplication::processEvents();
    const QRect cell = g->visualRect(g->model()->index(g->rowCount() - 2, 2));
    ASSERT_TRUE(g->viewport()->rect().contains(cell));
    EXPECT_FALSE(page.cmdDate->isHidden());
    EXPECT_EQ(page.cmdDate->geometry().right(), cell.right());
    EXPECT_EQ(page.cmdDate->geometry().top(), cell.top());

    // hash mode: the value column takes no key
    page.optHash->click();
    g->setCurrentCell(0, 2);
    PressKey(g, Qt::Key_Z, "z");
    EXPECT_EQ(CellText(g, 0, 2), "");
    EXPECT_TRUE(page.cmdDate->isHidden());
}
