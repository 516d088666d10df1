// The Create Index dialog tried as a new user: opened from the DBA menu of the main window on
// DEMO, a unique index, a column list already indexed, a local bitmap index on SALES.
// TVK_SCREENSHOTS names a folder. Prints the messages that came up.
#include "../screenshots/Tries.h"
#include "common/ImageLists.h"
#include "common/MainOptions.h"
#include "objects/ObjectWindowKinds.h"
#include "objects/frmViewObj.h"
#include "schema/PartitionPage.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/frmCreateIndex.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "TriesSupport.h"
#include "Typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {
void PickIndexColumn(frmCreateIndex& d, int row, const QString& name)
{
    d.msFlexCols->setCurrentCell(row, 0);
    Pump(100);
    emit d.msFlexCols->cellClicked(row, 0);
    // editors closed by a focus change wait for their deletion: the one shown is the editor
    QComboBox* combo = nullptr;
    for (QComboBox* c : d.msFlexCols->findChildren<QComboBox*>())
        if (!combo || c->isVisible())
            combo = c;
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(combo->findText(name));
    emit combo->activated(combo->currentIndex());
    Pump(100);
}
} // namespace

TEST(CreateIndexTries, FromTheDbaMenuOnDemo)
{
    RecordingDialogs dialogs;
    RegisterObjectWindowKinds();
    RegisterSchemaWindowKinds();
    ImageLists::Register();
    MDIForm1 frame;
    frame.resize(1280, 820);
    frame.move(10, 10);
    frame.show();
    frmViewObj* w = OpenOnDemo<frmViewObj>(frame, "mnuOObjWindow");
    ASSERT_NE(w, nullptr);
    frame.SetButtons(w);
    QAction* entry = frame.Item("mnuCreateIndex");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    frmCreateIndex* d = nullptr;
    WaitFor([&] { return (d = frame.findChild<frmCreateIndex*>()) != nullptr; }, 15000);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !d->cmbUserTable->IsLoading(); }));
    d->cmbUserTable->setCurrentIndex(d->cmbUserTable->findText("EMPLOYEES"));
    emit d->cmbUserTable->activated(d->cmbUserTable->currentIndex());
    Pump(200);
    Type(d->txtTBName, "emp_email_hire_ux");
    PickIndexColumn(*d, 0, "EMAIL");
    d->chkUnique->click();
    d->TabStrip1->setCurrentIndex(3);
    d->chkNoLogging->click();
    d->TabStrip1->setCurrentIndex(0);
    Pump(200);
    Shot(*d, "create_index_1_email_unique.png");
    // EMAIL alone is the column list of EMP_EMAIL_UK already
    d->Create();
    PrintMessages(dialogs, "EMAIL alone");
    d->HideScript();
    emit d->msFlexCols->cellClicked(0, 0);
    PickIndexColumn(*d, 1, "HIRE_DATE");
    d->ShowSQL();
    Pump(200);
    Shot(*d, "create_index_2_show_sql.png");
    d->Create();
    PrintMessages(dialogs, "EMAIL, HIRE_DATE");
    EXPECT_EQ(Rows(d->oraDatabase, "SELECT uniqueness, logging FROM ALL_INDEXES WHERE index_name = 'EMP_EMAIL_HIRE_UX'"),
              QStringList{"UNIQUE|NO"});

    // Bitmap on EMPLOYEES warns on the partition page
    d->HideScript();
    d->chkBitmap->click();
    d->TabStrip1->setCurrentIndex(1);
    Pump(200);
    Shot(*d, "create_index_3_bitmap_warning.png");
    // SALES with Bitmap goes Local with SALES's partitions
    d->TabStrip1->setCurrentIndex(0);
    d->cmbUserTable->setCurrentIndex(d->cmbUserTable->findText("SALES"));
    emit d->cmbUserTable->activated(d->cmbUserTable->currentIndex());
    Pump(200);
    Type(d->txtTBName, "sales_region_bx");
    PickIndexColumn(*d, 0, "REGION");
    d->chkBitmap->click();
    d->TabStrip1->setCurrentIndex(1);
    Pump(200);
    EXPECT_TRUE(d->frmPartitions->optLocal->isChecked());
    Shot(*d, "create_index_4_sales_local.png");
    d->Create();
    PrintMessages(dialogs, "local bitmap on SALES");
    EXPECT_EQ(Rows(d->oraDatabase, "SELECT locality FROM ALL_PART_INDEXES WHERE index_name = 'SALES_REGION_BX'"), QStringList{"LOCAL"});
    d->close();
    Pump(200);
}
