// The table editor as a new user meets it: SCRATCH made in a SQL window on DEMO, then in the
// object window a column added, one widened, one renamed, one dropped, Next 2048 KBytes,
// NOLOGGING and Parallel 4; Show SQL, Apply, Refresh, and NOT NULL on a column holding NULLs.
// The pictures are kept for a look by eye when TVK_SCREENSHOTS names a folder. Prints the
// messages that came up.
#include "../screenshots/Tries.h"
#include "common/ImageLists.h"
#include "common/MainOptions.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "objects/KindTabStrip.h"
#include "objects/ObjectListModel.h"
#include "objects/ObjectWindowKinds.h"
#include "objects/frmViewObj.h"
#include "objects/ucObjFm.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "common/DialogOpeners.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/frmEditTable.h"
#include "schema/ucEditTable.h"
#include "sql/SQLform.h"
#include "sql/SqlWindowKinds.h"
#include "sql/worksheet/ucWS.h"
#include "Typing.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "ObjectWindowTries.h"
#include "TriesSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTreeView>

#include <gtest/gtest.h>

TEST(TableEditorTries, ScratchEditedInTheObjectWindowOnDemo)
{
    RecordingDialogs dialogs;
    RegisterSqlWindowKinds();
    RegisterObjectWindowKinds();
    RegisterSchemaWindowKinds();
    ImageLists::Register();
    gObjectMultiRow = true;
    MDIForm1 frame;
    frame.resize(1280, 820);
    frame.move(10, 10);
    frame.show();

    SQLform* sql = OpenOnDemo<SQLform>(frame, "mnOSQLWindow");
    ASSERT_NE(sql, nullptr);
    ucWS* ws = sql->ActiveWorksheet();
    for (const char* text : {"create table scratch (id number(6) primary key, title varchar2(20), old_note varchar2(10), qty number)",
                             "insert into scratch values (1, 'first', 'a', null)", "commit"}) {
        ws->rtCM1()->SetText(QString::fromLatin1(text));
        ws->RunSQL();
        Pump(600);
    }
    PrintMessages(dialogs, "SCRATCH made");
    sql->DiscardAllWorksheets();

    auto* p = qobject_cast<ucEditTable*>(ShowInObjectWindow(frame, "TABLE", 0, "SCRATCH"));
    ASSERT_NE(p, nullptr);
    Shot(frame, "table_1_column.png");
    PrintMessages(dialogs, "SCRATCH shown");

    const auto rowOf = [p](const QString& name) {
        for (int r = 1; r <= p->FlxGd->rows(); ++r)
            if (p->FlxGd->TextMatrix(r, 2) == name)
                return r;
        return -1;
    };
    p->tbColumn->ButtonClick("addcolumn");
    const int added = p->FlxGd->rows();
    p->FlxGd->SetTextMatrix(added, 2, "REMARK");
    p->FlxGd->SetRow(added);
    p->FlxGd->SetCol(3);
    p->FlxGd->SetTextMatrix(added, 3, "VARCHAR2");
    emit p->FlxGd->CellChange(added, 3);
    p->FlxGd->SetTextMatrix(added, 4, "200");
    p->FlxGd->SetTextMatrix(rowOf("TITLE"), 4, "60");
    p->FlxGd->SetTextMatrix(rowOf("QTY"), 2, "AMOUNT");
    p->FlxGd->SetRow(rowOf("OLD_NOTE"));
    p->tbColumn->ButtonClick("delcolumn");
    Pump(200);
    Shot(frame, "table_2_column_edited.png");
    p->SelectTab("Storage");
    Pump(300);
    p->cmbBuffer->setCurrentText("KEEP");
    Shot(frame, "table_3_storage_edited.png");
    p->SelectTab("Options");
    Pump(300);
    p->chkNoLogging->click();
    p->chkParallel->click();
    p->optPallValue->click();
    Type(p->txtPallValue, "4");
    Pump(200);
    Shot(frame, "table_4_options_edited.png");
    p->cmdShowSQL->click();
    Pump(300);
    std::printf("Show SQL:\n%s\n", qPrintable(p->rTxtScript->Text()));
    Shot(frame, "table_5_show_sql.png");
    dialogs.Answer(int(Mb::Yes));
    p->cmdCreate->click();
    Pump(800);
    Shot(frame, "table_6_applied.png");
    PrintMessages(dialogs, "Apply");
    p->cmdRefresh->click();
    Pump(500);
    p->SelectTab("General");
    Pump(300);
    Shot(frame, "table_7_column_after_refresh.png");
    p->SelectTab("Storage");
    Pump(300);
    Shot(frame, "table_8_storage_after_refresh.png");
    p->SelectTab("Options");
    Pump(300);
    Shot(frame, "table_9_options_after_refresh.png");
    std::printf("after refresh: Buffer pool %s, NOLOGGING %d, Parallel %d degree %s\n", qPrintable(p->cmbBuffer->currentText()),
                p->chkNoLogging->isChecked(),
                p->chkParallel->isChecked(), qPrintable(p->txtPallValue->text()));

    p->SelectTab("General");
    Pump(300);
    p->FlxGd->SetTextMatrix(rowOf("AMOUNT"), 6, "1");
    dialogs.Answer(int(Mb::Yes));
    p->cmdCreate->click();
    Pump(800);
    Shot(frame, "table_10_not_null_refused.png");
    PrintMessages(dialogs, "NOT NULL on AMOUNT");
    std::printf("pane:\n%s\n", qPrintable(p->rTxtScript->Text()));
    p->SelectTab("Partitions");
    Pump(300);
    Shot(frame, "table_11_partitions.png");

    auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    // the Edit Table window on the same table, as an opener would show it
    DialogRequest r;
    r.database = db;
    r.schema = "DEMO";
    r.names = "SCRATCH\t";
    r.username = "DEMO";
    r.servername = "DEMO";
    frmEditTable* edit = frmEditTable::Open(r);
    Pump(500);
    PictureFolder::Shot(*edit, "table_12_edit_table_window.png");
    edit->ucEditTable1->SelectTab("Storage");
    Pump(300);
    PictureFolder::Shot(*edit, "table_13_edit_table_storage.png");
    std::printf("Edit Table window: %s\n", qPrintable(edit->windowTitle()));
    edit->ucEditTable1->cmdClose->click();
    Pump(300);
    EXPECT_EQ(Rows(db, "SELECT COLUMN_NAME || ' ' || DATA_TYPE || ' ' || DATA_LENGTH FROM ALL_TAB_COLUMNS WHERE TABLE_NAME = 'SCRATCH'"
                       " ORDER BY COLUMN_ID"),
              (QStringList{"ID NUMBER 22", "TITLE VARCHAR2 60", "AMOUNT NUMBER 22", "REMARK VARCHAR2 200"}));
    EXPECT_EQ(Rows(db, "SELECT BUFFER_POOL, LOGGING, TRIM(DEGREE) FROM ALL_TABLES WHERE TABLE_NAME = 'SCRATCH'"), QStringList{"KEEP|NO|4"});
    db->ExecuteSQL("DROP TABLE SCRATCH PURGE");
}
