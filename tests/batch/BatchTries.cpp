// The batch and Assign dialogs tried as a new user would, from the DBA menu over an object
// window on DEMO: two scratch tables and DEPARTMENTS dropped without CASCADE CONSTRAINTS, then
// DEPARTMENTS first; the procedures compiled; as SYSTEM a new user given RESOURCE. The
// pictures are kept where TVK_SCREENSHOTS names a folder.
#include "../screenshots/Tries.h"
#include "common/DialogOpeners.h"
#include "common/ImageLists.h"
#include "common/ObjectDialog.h"
#include "common/WindowKinds.h"
#include "controls/editor/rtCM.h"
#include "data/grid/EditFlexPane.h"
#include "objects/ObjectWindowKinds.h"
#include "objects/SchemaCombo.h"
#include "objects/frmViewObj.h"
#include "ora/OraDatabase.h"
#include "schema/batch/BatchDialogs.h"
#include "schema/batch/frmAssignProfile.h"
#include "schema/batch/frmDropObjects.h"
#include "schema/batch/frmExecute.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
void Select(QTreeWidget* list, const QStringList& names)
{
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setSelected(names.contains(list->topLevelItem(i)->text(0)));
}

// The dialog the menu item opened, initialised by its timer, schema DEMO picked.
frmDropObjects* OpenBatch(MDIForm1& frame, const char* item)
{
    for (frmDropObjects* old : frame.findChildren<frmDropObjects*>())
        old->close();
    Pump(100);
    frame.Item(item)->trigger();
    frmDropObjects* d = nullptr;
    WaitFor([&] { return (d = frame.findChild<frmDropObjects*>()) && d->IsInitObject; }, 10000);
    if (!d)
        return nullptr;
    d->move(frame.geometry().topLeft() + QPoint(120, 120));
    d->cmbSchema->setEditText("DEMO");
    emit d->cmbSchema->lineEdit()->returnPressed();
    Pump(200);
    return d;
}

// The object window and the dialogs registered as the program has them, for this test only.
struct Registered {
    Registered()
    {
        RegisterObjectWindowKinds();
        RegisterBatchDialogs();
    }
    ~Registered()
    {
        WindowKinds::Unregister("ObjWin");
        DialogOpeners::Register("ShowDropObjects", nullptr);
        DialogOpeners::Register("frmDropObjects", nullptr);
        DialogOpeners::RegisterExecuteDialog(nullptr);
        ObjectDialogs::Unregister("frmAssignProfile");
    }
};

void Choose(frmDropObjects& d, const QStringList& names)
{
    // one at a time, so that the chosen list has the order given
    for (const QString& n : names) {
        Select(d.lvObjects, {n});
        d.AddItems(QString());
    }
}
} // namespace

TEST(BatchTries, DropCompileAndAssignFromTheDbaMenu)
{
    RecordingDialogs dialogs;
    EditFlexPane::Register();
    ImageLists::Register();
    Registered batchDialogs;
    OraDatabasePtr demo = Logon();
    for (int i = 1; i <= 4; ++i)
        demo->ExecuteSQL(QStringLiteral("CREATE TABLE SCRATCH_%1 (ID NUMBER PRIMARY KEY)").arg(i));

    MDIForm1 frame;
    frame.resize(1280, 860);
    frame.move(10, 10);
    frame.show();
    ASSERT_NE(OpenOnDemo<frmViewObj>(frame, "mnuOObjWindow"), nullptr);
    ASSERT_TRUE(frame.Item("mnuDropTable")->isEnabled());

    frmDropObjects* d = OpenBatch(frame, "mnuDropTable");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "DEMO@DEMO - DROP TABLE");
    EXPECT_TRUE(d->Available().contains("SCRATCH_1"));
    Choose(*d, {"SCRATCH_1", "SCRATCH_2", "DEPARTMENTS"});
    d->chkOpt[2]->setChecked(false);
    Shot(*d, "batch-1-chosen.png");
    d->ShowSQL();
    Pump(100);
    Shot(*d, "batch-2-script.png");
    EXPECT_EQ(d->rTxtScript->Text(), "DROP TABLE \"DEMO\".\"SCRATCH_1\" ;\r\nDROP TABLE \"DEMO\".\"SCRATCH_2\" ;\r\n"
                                     "DROP TABLE \"DEMO\".\"DEPARTMENTS\" ;\r\n");
    dialogs.Answer(Mb::Yes);
    d->Run();
    Pump(100);
    Shot(*d, "batch-3-log.png");
    EXPECT_EQ(d->rTxtScript->Text().count("Command executed successfully"), 2);
    EXPECT_TRUE(d->rTxtScript->Text().contains("ORA-02449")) << d->rTxtScript->Text().toStdString();
    for (const auto& m : dialogs.shown)
        std::printf("  message: %s\n", qPrintable(m.text));
    dialogs.shown.clear();

    d = OpenBatch(frame, "mnuDropTable");
    ASSERT_NE(d, nullptr);
    Choose(*d, {"DEPARTMENTS", "SCRATCH_3", "SCRATCH_4"});
    d->chkOpt[2]->setChecked(false);
    dialogs.Answer(Mb::Yes);
    d->Run();
    Pump(100);
    Shot(*d, "batch-4-not-run.png");
    EXPECT_TRUE(d->rTxtScript->Text().endsWith("\r\nNot run: DROP TABLE \"DEMO\".\"SCRATCH_3\"\r\n"
                                               "Not run: DROP TABLE \"DEMO\".\"SCRATCH_4\"\r\n"))
        << d->rTxtScript->Text().toStdString();
    EXPECT_EQ(Rows(demo, "SELECT table_name FROM user_tables WHERE table_name LIKE 'SCRATCH%' ORDER BY 1"),
              (QStringList{"SCRATCH_3", "SCRATCH_4"}));
    for (const auto& m : dialogs.shown)
        std::printf("  message: %s\n", qPrintable(m.text));
    dialogs.shown.clear();

    d = OpenBatch(frame, "mnuCompileProc");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->cmbType->isEnabled());
    Choose(*d, {"RAISE_SALARY", "ARCHIVE_AUDIT", "EMP_REPORT"});
    dialogs.Answer(Mb::Yes);
    d->Run();
    Pump(100);
    Shot(*d, "batch-5-compile.png");
    EXPECT_TRUE(d->rTxtScript->Text().contains("ORA-24344")) << d->rTxtScript->Text().toStdString();
    for (const auto& m : dialogs.shown)
        std::printf("  message: %s\n", qPrintable(m.text));
    dialogs.shown.clear();
    d->close();

    // the Execute dialog, as a panel hands it a statement
    frmExecute& e = frmExecute::Instance();
    DialogOpeners::ExecuteRequest r;
    r.database = demo;
    r.statement = "ALTER PROCEDURE ARCHIVE_AUDIT COMPILE;\r\n";
    r.question = "Compile procedure ARCHIVE_AUDIT ?";
    e.Open(r);
    e.show();
    Pump(100);
    Shot(e, "batch-execute-1-question.png");
    e.Execute();
    Pump(100);
    Shot(e, "batch-execute-2-errors.png");
    EXPECT_TRUE(e.LogText().contains("Line (PROCEDURE ")) << e.LogText().toStdString();
    e.close();

    // as SYSTEM: a new user, granted CONNECT, gets RESOURCE
    OraDatabasePtr system = Logon("system/manager");
    system->ExecuteSQL("CREATE USER TRY_USER IDENTIFIED BY pw");
    system->ExecuteSQL("GRANT CONNECT TO TRY_USER");
    // a window opened from the menu logs on as the last connection did
    frame.gUsername = QStringLiteral("SYSTEM");
    frame.gPassword = QStringLiteral("manager");
    frame.Item("mnuOObjWindow")->trigger();
    ASSERT_TRUE(WaitFor([&] { return frame.findChildren<frmViewObj*>().size() == 2; }, 15000));
    Pump(500);
    // the SYSTEM window is the active one
    for (QMdiSubWindow* sub : frame.findChildren<QMdiSubWindow*>()) {
        auto* w = qobject_cast<frmViewObj*>(sub->widget());
        if (w && ChildWindow::Of(w)->username == QLatin1String("SYSTEM"))
            sub->mdiArea()->setActiveSubWindow(sub);
    }
    Pump(300);
    frame.Item("mnuAssignUserRole")->trigger();
    frmAssignProfile* a = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (a = frame.findChild<frmAssignProfile*>()) != nullptr; }, 10000));
    a->move(frame.geometry().topLeft() + QPoint(160, 140));
    EXPECT_EQ(a->windowTitle(), "SYSTEM@DEMO - Assign Role");
    a->cmbProfile->setCurrentText("RESOURCE");
    Select(a->lvUsers, {"TRY_USER"});
    Pump(100);
    Shot(*a, "batch-6-assign.png");
    a->Execute();
    Pump(100);
    ASSERT_NE(a->rTxtScript, nullptr);
    Shot(*a, "batch-7-assigned.png");
    EXPECT_EQ(a->rTxtScript->Text(), "\r\nSQL>GRANT \"RESOURCE\" TO \"TRY_USER\"\r\nCommand executed successfully\r\n");
    EXPECT_EQ(Rows(system, "SELECT granted_role FROM dba_role_privs WHERE grantee = 'TRY_USER' ORDER BY 1"),
              (QStringList{"CONNECT", "RESOURCE"}));
    a->close();
}
