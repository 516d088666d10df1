// The Create Table dialog as a new user meets it: DBA > Create Table on DEMO, ORDERS designed
// with the mouse and the keys (a system-named key, a foreign key to EMPLOYEES, a check,
// PCTFREE 20), its statement shown, created, created again, then found in the object browser;
// kept as pictures for a look by eye where TVK_SCREENSHOTS names a folder.
#include "common/ColorThemes.h"
#include "common/ImageLists.h"
#include "objects/ObjectListModel.h"
#include "objects/ObjectWindowKinds.h"
#include "objects/frmViewObj.h"
#include "objects/ucObjFm.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/frmCreateTable.h"
#include "sql/SQLform.h"
#include "sql/SqlWindowKinds.h"
#include "support/RecordingDialogs.h"
#include "support/ora/SqlContract.h"
#include "Tries.h"

#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// A click on the cell, as the mouse gives it.
void ClickCell(QTableWidget* g, int row, int column)
{
    const QRect cell = g->visualRect(g->model()->index(row, column));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    Pump(150);
}

// The picker open over the grid's cell, after a click on it.
QComboBox* OpenPicker(QTableWidget* g, int row, int column)
{
    ClickCell(g, row, column);
    for (QComboBox* c : g->findChildren<QComboBox*>())
        if (c->isVisible() && c->geometry().intersects(g->visualRect(g->model()->index(row, column))))
            return c;
    return nullptr;
}

// An entry of the picker's list chosen, as a click on it does.
void Pick(QComboBox* combo, const QString& entry)
{
    ASSERT_NE(combo, nullptr) << entry.toStdString();
    const int at = combo->findText(entry);
    ASSERT_GE(at, 0) << entry.toStdString();
    combo->setCurrentIndex(at);
    emit combo->activated(at);
    Pump(150);
}

// A cell emptied with Delete, then typed into.
void Retype(QTableWidget* g, int row, int column, const char* text)
{
    ClickCell(g, row, column);
    QTest::keyClick(g, Qt::Key_Delete);
    QTest::keyClicks(g, QString::fromLatin1(text));
    Pump(100);
}

QString Cell(QTableWidget* g, int row, int column)
{
    return g->item(row, column) ? g->item(row, column)->text() : QString();
}
} // namespace

TEST(CreateTableTries, OrdersFromTheDbaMenuOnDemo)
{
    RecordingDialogs dialogs;
    RegisterSqlWindowKinds();
    RegisterSchemaWindowKinds();
    RegisterObjectWindowKinds();
    ImageLists::Register();
    ColorThemes::InitColorThemes();
    auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    DropAll(db, {"drop table orders"});
    MDIForm1 frame;
    frame.resize(1100, 720);
    frame.move(20, 20);
    frame.show();
    ASSERT_NE(OpenOnDemo<SQLform>(frame, "mnOSQLWindow"), nullptr);
    QAction* item = frame.Item("mnuCreateTable");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    frmCreateTable* d = nullptr;
    WaitFor([&] { return (d = frame.findChild<frmCreateTable*>()) != nullptr; }, 10000);
    ASSERT_NE(d, nullptr);
    Pump(300);
    EXPECT_EQ(d->windowTitle(), "DEMO@DEMO - Create Table");

    // General: the name, then four columns
    QTest::keyClicks(d->txtTBName, "orders");
    QTest::keyClick(d->txtTBName, Qt::Key_Tab);
    QTableWidget* g = d->FlxGd;
    const struct {
        const char* name;
        const char* type;
        const char* size;
        bool notNull;
        const char* defaultValue;
    } columns[] = {{"ID", "NUMBER", "10", true, ""}, {"CUSTOMER", "VARCHAR2", "40", false, ""},
                   {"ORDERED", "DATE", nullptr, false, "SYSDATE"}, {"EMP", "NUMBER", "6", false, ""}};
    for (int r = 0; r < 4; ++r) {
        ClickCell(g, r, 0);
        QTest::keyClicks(g, QString::fromLatin1(columns[r].name));
        Pick(OpenPicker(g, r, 1), QString::fromLatin1(columns[r].type));
        if (columns[r].size)
            Retype(g, r, 2, columns[r].size);
        if (QLatin1String(columns[r].type) == QLatin1String("NUMBER"))
            Retype(g, r, 3, "");
        if (columns[r].notNull)
            Retype(g, r, 4, "y");
        if (*columns[r].defaultValue)
            Retype(g, r, 5, columns[r].defaultValue);
    }
    EXPECT_EQ(Cell(g, 0, 4), "Yes");
    Shot(*d, "createtable_1_columns.png");

    // Constraints: the key, the foreign key to DEMO.EMPLOYEES and the check
    d->TabStrip1->setCurrentIndex(1);
    Pump(200);
    QTableWidget* c = d->flexConTable;
    QTableWidget* def = d->flexConDef;
    Pick(OpenPicker(c, 0, 1), "PRIMARY");
    EXPECT_EQ(Cell(c, 0, 0), "<SYSTEM>");
    Pick(OpenPicker(def, 0, 0), "ID");
    ClickCell(c, 1, 0);
    QTest::keyClicks(c, "ord_emp_fk");
    Pick(OpenPicker(c, 1, 1), "FOREIGN");
    Pick(OpenPicker(c, 1, 3), "DEMO");
    Pick(OpenPicker(c, 1, 4), "EMPLOYEES");
    Pick(OpenPicker(def, 0, 0), "EMP");
    Pick(OpenPicker(def, 0, 1), "EMP_ID");
    ClickCell(c, 2, 0);
    QTest::keyClicks(c, "ord_customer_ck");
    Pick(OpenPicker(c, 2, 1), "CHECK");
    ClickCell(c, 2, 6);
    QTest::keyClicks(c, "CUSTOMER IS NOT NULL");
    c->scrollTo(c->model()->index(1, 0));
    ClickCell(c, 1, 0);
    Shot(*d, "createtable_2_constraints.png");

    // Storage: PCTFREE 20
    d->TabStrip1->setCurrentIndex(2);
    Pump(200);
    QTest::keyClicks(d->txtPCTFREE, "20");
    Shot(*d, "createtable_3_storage.png");

    d->cmdShowSQL->click();
    Pump(300);
    Shot(*d, "createtable_4_show_sql.png");
    std::printf("%s\n", qPrintable(d->GetCreateSQL()));
    dialogs.shown.clear();
    d->cmdCreate->click();
    WaitFor([&] { return !dialogs.shown.isEmpty(); }, 10000);
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.Last().text, "Table created successfully");
    d->cmdCreate->click();
    WaitFor([&] { return dialogs.shown.size() > 1; }, 10000);
    EXPECT_EQ(dialogs.Last().text, "ORA-00955: name is already used by an existing object");
    for (const auto& s : dialogs.shown)
        std::printf("message: %s\n", qPrintable(s.text));
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select pct_free from user_tables where table_name = 'ORDERS'")), QStringLiteral("20"));
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select listagg(constraint_type || ':' || r_owner, ',') within group"
                                            " (order by constraint_type) from user_constraints where table_name = 'ORDERS'"
                                            " and constraint_type in ('P', 'R', 'C') and constraint_name not like 'SYS%'")),
              QStringLiteral("C:,R:DEMO"));
    d->cmdCancel->click();
    Pump(300);

    // ORDERS among the tables of the object browser
    frmViewObj* w = OpenOnDemo<frmViewObj>(frame, "mnuOObjWindow");
    ASSERT_NE(w, nullptr);
    Pump(500);
    QStringList tables;
    for (const ObjectListRow& r : w->Panel(0)->Model()->Rows())
        tables << r.name;
    ASSERT_TRUE(tables.contains("ORDERS")) << tables.join(u',').toStdString();
    QAbstractItemView* list = w->Panel(0)->lvObjects;
    const QRect row = list->visualRect(w->Panel(0)->Model()->index(int(tables.indexOf("ORDERS")), 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    Pump(300);
    EXPECT_TRUE(w->lbMTitle->text().startsWith("TABLE - ORDERS")) << w->lbMTitle->text().toStdString();
    Shot(frame, "createtable_5_object_browser.png");
    w->close();
    Pump(200);
    DropAll(db, {"drop table orders"});
}
