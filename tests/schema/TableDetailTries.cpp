// The table detail tabs as a new user meets them: EMPLOYEES in the object window on DEMO,
// every detail tab clicked, an index's Next size changed beside a new column, a salary edited
// before Apply, a filter from a cell, the script without schema names; SALES's partitions.
// The pictures are kept for a look by eye when TVK_SCREENSHOTS names a folder.
#include "../screenshots/Tries.h"
#include "common/ImageLists.h"
#include "common/MainOptions.h"
#include "controls/editor/rtCM.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/grid/ucMyGrid.h"
#include "data/grid/EditFlexPane.h"
#include "data/grid/ucEditFlex.h"
#include "objects/ObjectWindowKinds.h"
#include "objects/ucTableFilter.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "platform/RegistryStore.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/ucEditTable.h"
#include "schema/ucIndex.h"
#include "schema/ucTableDetail.h"
#include "support/RecordingDialogs.h"
#include "ObjectWindowTries.h"
#include "TriesSupport.h"
#include "Typing.h"

#include <gtest/gtest.h>

TEST(TableDetailTries, EmployeesTabsOnDemo)
{
    RecordingDialogs dialogs;
    RegisterTableWindows();
    MDIForm1 frame;
    frame.resize(1280, 860);
    frame.show();
    auto* p = qobject_cast<ucEditTable*>(ShowInObjectWindow(frame, "TABLE", 0, "EMPLOYEES"));
    ASSERT_NE(p, nullptr);
    for (const char* key : {"Info/Stats", "Indexes", "Constraints", "Foreign Keys", "Data", "Triggers", "Grants", "Dependencies",
                            "Comments", "Synonyms", "Script"}) {
        p->SelectTab(key);
        Pump(400);
        QString file = QString("detail_%1.png").arg(QString(key).replace('/', '_').replace(' ', '_'));
        Shot(frame, file);
    }
    PrintMessages(dialogs, "every tab");
    ucTableDetail* d = p->ucTableDetail1;
    ASSERT_NE(d, nullptr);
    // an index's Next size and a new column: Show SQL lists both
    p->SelectTab("Indexes");
    Pump(300);
    d->msFlexFrame->SetRow(3);
    d->ShowSelected();
    Pump(300);
    d->ucIndex1->SelectTab("Storage");
    Type(d->ucIndex1->txtNEXT, "512");
    Shot(frame, "detail_index_next.png");
    p->SelectTab("General");
    p->AddColumn();
    p->FlxGd->SetTextMatrix(p->FlxGd->rows(), 2, "BADGE");
    p->FlxGd->SetTextMatrix(p->FlxGd->rows(), 3, "VARCHAR2");
    p->FlxGd->SetTextMatrix(p->FlxGd->rows(), 4, "12");
    p->cmdShowSQL->click();
    Pump(300);
    std::printf("Show SQL:\n%s\n", qPrintable(p->rTxtScript->Text()));
    Shot(frame, "detail_show_sql.png");
    // a salary edited, then Apply: the commit question first
    p->oraSession->BeginTrans();
    p->SelectTab("Data");
    Pump(400);
    p->oraDatabase->ExecuteSQL("update employees set salary = salary + 1 where emp_id = 101");
    emit d->ucEditFlexTable->Change();
    Shot(frame, "detail_data_changed.png");
    dialogs.Answer(int(Mb::No));
    dialogs.Answer(int(Mb::No));
    p->cmdCreate->click();
    Pump(300);
    PrintMessages(dialogs, "Apply with a changed salary");
    // a filter DEPT_ID = 30 from a cell
    p->SelectTab("Data");
    Pump(300);
    auto* grid = static_cast<EditFlexPane*>(d->ucEditFlexTable)->Grid()->GetFlex();
    const int dept = d->ucEditFlexTable->ColumnNames().indexOf("DEPT_ID") + 1;
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, dept) == "30") {
            grid->setRow(r);
            break;
        }
    grid->setCol(dept);
    emit d->ucEditFlexTable->MenuClick("=");
    Pump(300);
    d->ucTableFilter1->ButtonClick("Run");
    Pump(400);
    Shot(frame, "detail_filter.png");
    PrintMessages(dialogs, "filter");
    RegistryStore::Instance().SetValue("Software\\tvk", "script_schema", "0");
    p->SelectTab("Script");
    Pump(400);
    Shot(frame, "detail_script_no_schema.png");
    std::printf("Script:\n%s\n", qPrintable(d->rtbFrame->Text()));
    RegistryStore::Instance().SetValue("Software\\tvk", "script_schema", "1");
    p->oraSession->ResetTrans();
}
