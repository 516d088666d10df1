// The index editor as a new user meets it: Tools > Object Browser on DEMO, kind INDEX,
// EMP_NAME_IX edited, applied, renamed and back, its pages, the Edit Index window and the
// Script Options; the pictures are kept for a look by eye when TVK_SCREENSHOTS names a folder.
// Prints the messages that came up.
#include "../screenshots/Tries.h"
#include "common/DialogOpeners.h"
#include "common/ImageLists.h"
#include "common/MainOptions.h"
#include "controls/editor/rtCM.h"
#include "objects/KindTabStrip.h"
#include "objects/ObjectListModel.h"
#include "objects/ObjectWindowKinds.h"
#include "objects/frmViewObj.h"
#include "objects/ucObjFm.h"
#include "platform/RegistryStore.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/frmEditIndex.h"
#include "schema/frmScriptOption.h"
#include "schema/ucIndex.h"
#include "Typing.h"
#include "support/RecordingDialogs.h"
#include "ObjectWindowTries.h"
#include "TriesSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTabBar>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

} // namespace

TEST(IndexEditorTries, EmpNameIxInTheObjectBrowserOnDemo)
{
    RecordingDialogs dialogs;
    RegisterObjectWindowKinds();
    RegisterSchemaWindowKinds();
    ImageLists::Register();
    gObjectMultiRow = true; // the option's default, as start-up reads it
    MDIForm1 frame;
    frame.resize(1280, 820);
    frame.move(10, 10);
    frame.show();
    auto* p = qobject_cast<ucIndex*>(ShowInObjectWindow(frame, "INDEX", 1, "EMP_NAME_IX"));
    ASSERT_NE(p, nullptr);
    Shot(frame, "index_1_column.png");
    PrintMessages(dialogs, "EMP_NAME_IX shown");

    p->SelectTab("Storage");
    Pump(300);
    Type(p->txtNEXT, "2048");
    Type(p->txtPCTFREE, "20");
    Shot(frame, "index_2_storage_edited.png");
    p->SelectTab("Options");
    Pump(300);
    p->chkNoLogging->click();
    p->chkParallel->click();
    Type(p->txtPallValue, "4");
    Pump(200);
    Shot(frame, "index_3_options_edited.png");
    p->cmdShowSQL->click();
    Pump(300);
    std::printf("Show SQL:\n%s\n", qPrintable(p->rTxtScript->Text()));
    Shot(frame, "index_4_show_sql.png");
    dialogs.Answer(int(Mb::Yes));
    p->cmdCreate->click();
    Pump(800);
    Shot(frame, "index_5_applied.png");
    PrintMessages(dialogs, "Apply");
    QMouseEvent close(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(p->lbClose, &close);
    p->cmdRefresh->click();
    Pump(500);
    p->SelectTab("Storage");
    Pump(300);
    Shot(frame, "index_6_storage_after_refresh.png");
    p->SelectTab("Options");
    Pump(300);
    Shot(frame, "index_7_options_after_refresh.png");

    p->SelectTab("General");
    Type(p->txtTBName, "emp_name_ix2");
    dialogs.Answer(int(Mb::Yes));
    p->cmdCreate->click();
    Pump(800);
    PrintMessages(dialogs, "Rename to EMP_NAME_IX2");
    Type(p->txtTBName, "EMP_NAME_IX");
    dialogs.Answer(int(Mb::Yes));
    p->cmdCreate->click();
    Pump(800);
    PrintMessages(dialogs, "Rename back");
    std::printf("log:\n%s\n", qPrintable(p->rTxtScript->Text()));
    // CLOSE on the pane's title bar gives the tabs back
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(p->lbClose, &release);
    Pump(200);
    std::printf("pane shown after CLOSE: %d\n", p->ScriptPaneShown());

    p->SelectTab("Info/Stats");
    Pump(500);
    Shot(frame, "index_8_info_stats.png");
    RegistryStore::Instance().SetValue("Software\\tvk", "script_schema", "0");
    p->SelectTab("Script");
    Pump(500);
    std::printf("Script:\n%s\n", qPrintable(p->rtbFrame->Text()));
    Shot(frame, "index_9_script.png");
    p->SelectTab("Partitions");
    Pump(300);
    Shot(frame, "index_10_partitions.png");
    PrintMessages(dialogs, "pages");

    p->SelectTab("General");
    Pump(300);
    p->cmdMore->click();
    Pump(800);
    PrintMessages(dialogs, "... describes the table");
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible() && t != &frame && t->objectName() != "frmEditIndex")
            std::printf("  window: %s\n", qPrintable(t->windowTitle()));

    DialogRequest r;
    r.database = p->oraDatabase;
    r.schema = "DEMO";
    r.names = "EMP_UPPER_NAME_IX\t";
    r.username = "DEMO";
    r.servername = "DEMO";
    DialogOpeners::Open("frmEditIndex", r);
    Pump(800);
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<frmEditIndex*>(t)) {
            e->move(frame.x() + 200, frame.y() + 120);
            Pump(300);
            Shot(*e, "index_11_edit_index_window.png");
            e->ucIndex1->SelectTab("Storage");
            Pump(300);
            Shot(*e, "index_11b_edit_index_storage.png");
            e->ucIndex1->SelectTab("Options");
            Pump(300);
            Shot(*e, "index_11c_edit_index_options.png");
            e->ucIndex1->cmdCancel->click();
        }
    frmScriptOption* o = frmScriptOption::Open();
    o->move(frame.x() + 300, frame.y() + 150);
    Pump(400);
    Shot(*o, "index_12_script_options.png");
    o->hide();
    PrintMessages(dialogs, "windows");
}
