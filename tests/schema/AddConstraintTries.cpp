// The Add Constraint window tried as a new user: opened from the DBA menu over the object
// window on DEMO, a unique key on EMPLOYEES.EMAIL with a generated name, a check the rows
// break, a foreign key from AUDIT_LOG to EMPLOYEES with Cascade On Delete; then the new key on
// the table's Foreign Keys tab and in the constraint list, and "..." describing a table.
// TVK_SCREENSHOTS names a folder. Prints the messages that came up.
#include "common/ImageLists.h"
#include "common/MainOptions.h"
#include "controls/editor/ucScript.h"
#include "controls/grid/ucMyGrid.h"
#include "data/grid/EditFlexPane.h"
#include "objects/ObjectWindowKinds.h"
#include "objects/frmDescObj.h"
#include "objects/ucObjOther.h"
#include "ora/OraDatabase.h"
#include "schema/LookupCombo.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/frmAddConstraint.h"
#include "schema/ucAddConstraint.h"
#include "schema/ucEditTable.h"
#include "schema/ucTableDetail.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "ObjectWindowTries.h"
#include "TriesSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "support/ComboPick.h"

#include <gtest/gtest.h>

namespace {
void PickCell(ucAddConstraint& p, int row, int column, const QString& name)
{
    p.flexConDef->SetRow(row);
    p.flexConDef->SetCol(column);
    emit p.flexConDef->SelectionChange(row, column);
    Pump(150);
    QComboBox* picker = column == 1 ? p.cmbTCol : p.cmbRCol;
    ASSERT_TRUE(picker->isVisible());
    const int i = picker->findText(name);
    ASSERT_GE(i, 0) << name.toStdString();
    picker->setCurrentIndex(i);
    emit picker->activated(i);
    Pump(100);
}
} // namespace

TEST(AddConstraintTries, FromTheDbaMenuOnDemo)
{
    RecordingDialogs dialogs;
    RegisterTableWindows();
    MDIForm1 frame;
    frame.resize(1280, 860);
    frame.move(10, 10);
    frame.show();
    auto* table = qobject_cast<ucEditTable*>(ShowInObjectWindow(frame, "TABLE", 0, "AUDIT_LOG"));
    ASSERT_NE(table, nullptr);
    OraDatabasePtr db = table->oraDatabase;

    QAction* entry = frame.Item("mnuAddConst");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    frmAddConstraint* w = nullptr;
    WaitFor([&] { return (w = frame.findChild<frmAddConstraint*>()) != nullptr; }, 5000);
    ASSERT_NE(w, nullptr);
    ucAddConstraint& p = *w->ucAddConstraint1;
    Pump(300);
    Shot(*w, "add_constraint_1_new.png");

    // UNIQUE (EMAIL), named by the program
    PickFromList(p.cmbTable, "EMPLOYEES", 150);
    PickFromList(p.cmbType, "UNIQUE", 150);
    PickCell(p, 1, 1, "EMAIL");
    p.cmdShowSQL->click();
    Pump(200);
    Shot(*w, "add_constraint_2_show_sql.png");
    p.HideScript();
    p.cmdCreate->click();
    Pump(200);
    Shot(*w, "add_constraint_3_unique_created.png");
    PrintMessages(dialogs, "UNIQUE (EMAIL)");
    const QString unique = Rows(db, "select constraint_name from user_constraints where table_name = 'EMPLOYEES' and "
                                    "constraint_type = 'U'")
                               .value(0);
    EXPECT_TRUE(unique.startsWith("UN_")) << unique.toStdString();

    // a check the salaries break
    PickFromList(p.cmbType, "CHECK", 150);
    p.txtName->setText("EMP_SALARY_LOW");
    p.txtCheckCond->setText("SALARY < 1000");
    p.cmdCreate->click();
    Pump(200);
    Shot(*w, "add_constraint_4_check_refused.png");
    EXPECT_TRUE(p.ucScript1->Text().contains("ORA-02293")) << p.ucScript1->Text().toStdString();
    PrintMessages(dialogs, "CHECK (SALARY < 1000)");

    // AUDIT_LOG.EMP_ID to EMPLOYEES.EMP_ID, cascading deletes
    p.HideScript();
    PickFromList(p.cmbTable, "AUDIT_LOG", 150);
    PickFromList(p.cmbType, "FOREIGN", 150);
    p.txtName->setText("AUDIT_EMP_FK");
    p.cmbRefSchema->showPopup();
    Pump(150);
    p.cmbRefSchema->hidePopup();
    EXPECT_EQ(p.cmbRefSchema->currentText(), "DEMO");
    PickFromList(p.cmbRefTable, "EMPLOYEES", 150);
    PickCell(p, 1, 1, "EMP_ID");
    PickCell(p, 1, 2, "EMP_ID");
    p.chkCascade->click();
    Shot(*w, "add_constraint_5_foreign_key.png");
    p.cmdCreate->click();
    Pump(200);
    Shot(*w, "add_constraint_6_foreign_key_created.png");
    PrintMessages(dialogs, "FOREIGN KEY AUDIT_LOG -> EMPLOYEES");
    EXPECT_EQ(Rows(db, "select delete_rule from user_constraints where constraint_name = 'AUDIT_EMP_FK'"), QStringList{"CASCADE"});

    // "..." describes the referenced table
    p.HideScript();
    p.cmdOpenR->click();
    frmDescObj* described = nullptr;
    WaitFor([&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmDescObj*>(t); d && d->isVisible())
                described = d;
        return described != nullptr;
    }, 5000);
    EXPECT_NE(described, nullptr);
    Pump(400);
    if (described)
        Shot(*described, "add_constraint_7_describe.png");
    PrintMessages(dialogs, "describe");
    if (described)
        described->close();
    w->close();
    Pump(200);

    // the new key read-only on the table's Foreign Keys tab
    table->SelectTab("Foreign Keys");
    Pump(500);
    ucTableDetail* d = table->ucTableDetail1;
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->ucAddConstraint1, nullptr);
    EXPECT_EQ(d->ucAddConstraint1->txtName->text(), "AUDIT_EMP_FK");
    EXPECT_EQ(d->ucAddConstraint1->cmbRefTable->currentText(), "EMPLOYEES");
    EXPECT_TRUE(d->ucAddConstraint1->chkCascade->isChecked());
    EXPECT_FALSE(d->ucAddConstraint1->chkCascade->isEnabled());
    Shot(frame, "add_constraint_8_foreign_keys_tab.png");

    // and in the object browser's constraint list, its General tab
    auto* general = qobject_cast<ucObjOther*>(ShowInObjectWindow(frame, "CONSTRAINT", 7, "AUDIT_EMP_FK"));
    if (general) {
        auto* c = general->findChild<ucAddConstraint*>("ucAddConstraint1");
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->cmbTable->currentText(), "AUDIT_LOG");
        Shot(frame, "add_constraint_9_browser_general.png");
    }
    PrintMessages(dialogs, "the new key shown");

    for (const QString& sql : QStringList{"alter table AUDIT_LOG drop constraint AUDIT_EMP_FK", "alter table EMPLOYEES drop constraint " + unique})
        ErrorCode([&] { db->ExecuteSQL(sql); });
    frame.close();
    Pump(300);
}
