// Object privileges as a new user meets them, on DEMO as SYSTEM: APPUSER's Object tab gets
// SELECT and UPDATE on DEMO.EMPLOYEES, UPDATE with the grant option, applied; then DBA >
// Grant Objects Privileges on a session of its own: SELECT on DEMO.DEPARTMENTS to PUBLIC and
// a role, shown, then run. The pictures are kept for a look by eye when TVK_SCREENSHOTS
// names a folder.
#include "common/ImageLists.h"
#include "controls/editor/rtCM.h"
#include "dba/security/ObjectGrantModel.h"
#include "dba/security/SecurityWindowKinds.h"
#include "dba/security/frmGrant.h"
#include "dba/security/frmSecurity.h"
#include "dba/security/ucUser.h"
#include "dba/security/ucUserObjects.h"
#include "logon/LoginForm.h"
#include "mainwindow/MDIForm1.h"
#include "platform/ProgramFolder.h"
#include "schema/LookupCombo.h"
#include "schema/batch/BatchDialogs.h"
#include "support/EventWait.h"
#include "support/ModalAnswer.h"
#include "support/PictureFolder.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
class ObjectGrantTries : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramFolder::Seed();
        ImageLists::Register();
        RegisterSecurityWindowKinds();
        RegisterBatchDialogs();
        frame = std::make_unique<MDIForm1>();
        frame->resize(1400, 900);
        frame->show();
        logon = new LoginForm(frame.get());
        Pump(300);
    }
    void TearDown() override
    {
        for (const auto& d : dialogs.shown)
            std::printf("dialog: %s | %s\n", qPrintable(d.title), qPrintable(QString(d.text).replace("\r\n", " / ")));
    }
    frmSecurity* Open()
    {
        frame->gServername = "DEMO";
        frame->gUsername = "SYSTEM";
        frame->gPassword = "manager";
        frame->Item("mnuUserSecurity")->trigger();
        frmSecurity* w = nullptr;
        WaitFor([&] {
            for (QMdiSubWindow* s : frame->findChildren<QMdiSubWindow*>())
                if (auto* t = qobject_cast<frmSecurity*>(s->widget()))
                    w = t;
            if (!w && logon->isVisible())
                logon->connect->click();
            return w != nullptr;
        }, 20000);
        Pump(300);
        return w;
    }
    static void Pick(QTreeWidget* list, const QStringList& texts)
    {
        list->clearSelection();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setSelected(texts.contains(list->topLevelItem(i)->text(0)));
    }
    static int RowOf(const ucUserObjects& p, const QString& privilege)
    {
        for (int r = 0; r < p.Granted().rowCount(); ++r)
            if (p.Granted().index(r, 0).data().toString() == privilege)
                return r;
        return -1;
    }
    QStringList Grants(const QString& grantee, const QString& object)
    {
        return Rows(system, "select privilege, grantable from dba_tab_privs where grantee = '" + grantee
                                + "' and table_name = '" + object + "' order by 1");
    }
    RecordingDialogs dialogs;
    std::unique_ptr<MDIForm1> frame;
    LoginForm* logon = nullptr;
    OraDatabasePtr system = Logon("system/manager");
};
} // namespace

TEST_F(ObjectGrantTries, AsANewUser)
{
    system->ExecuteSQL("CREATE USER APPUSER IDENTIFIED BY \"Apple5Tree\"");
    system->ExecuteSQL("CREATE ROLE APP_READER");
    frmSecurity* w = Open();
    ASSERT_NE(w, nullptr);
    ucUser* users = w->UserManager();
    users->ToolbarClick("refresh");
    ASSERT_TRUE(users->SelectName("APPUSER"));
    users->SelectTab("Object");
    auto* p = dynamic_cast<ucUserObjects*>(users->Panels()->Panel("Object"));
    ASSERT_NE(p, nullptr);
    Pump(200);
    PictureFolder::Shot(*frame, "grants_1_object_tab.png");

    // the schema typed and Enter pressed, as a user does
    p->cmbUser->lineEdit()->setText("DEMO");
    QTest::keyClick(p->cmbUser->lineEdit(), Qt::Key_Return);
    Pump(100);
    Pick(p->lvObjects, {"EMPLOYEES"});
    Pick(p->lvPrivileges, {"SELECT", "UPDATE"});
    p->chkAdmin->setChecked(false);
    p->cmdAdd->click();
    p->vbGrid->selectRow(RowOf(*p, "UPDATE"));
    p->chkAdmin->click();
    Pump(100);
    PictureFolder::Shot(*frame, "grants_2_added.png");
    users->ShowSQL();
    Pump(100);
    PictureFolder::Shot(*frame, "grants_3_show_sql.png");
    std::printf("Object tab script: %s\n", qPrintable(users->ScriptText()));
    users->Apply();
    Pump(200);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(Grants("APPUSER", "EMPLOYEES"), QStringList({"SELECT|NO", "UPDATE|YES"}));
    users->SelectTab("Object");
    Pump(100);
    PictureFolder::Shot(*frame, "grants_4_applied.png");

    // DBA > Grant Objects Privileges: modal, on a session of its own; one that cannot be
    // opened is told under the main window's caption
    ASSERT_TRUE(frame->Item("mnuGrant")->isEnabled());
    w->password = "wrong";
    frame->Item("mnuGrant")->trigger();
    EXPECT_EQ(dialogs.Last().title, frame->windowTitle());
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-01017")) << qPrintable(dialogs.Last().text);
    w->password = "manager";
    bool seen = false;
    QString ranOn;
    ModalAnswer answer([&](QWidget* modal) {
        auto* g = qobject_cast<frmGrant*>(modal);
        if (!g || seen)
            return;
        seen = true;
        EXPECT_EQ(g->cmbSchema->currentText(), "SYSTEM");
        EXPECT_EQ(g->cmbType->currentText(), "DIRECTORY");
        EXPECT_NE(g->oraDatabase, nullptr);
        ranOn = Rows(g->oraDatabase, "select module || '/' || action from v$session where sid = "
                                     "(select sid from v$mystat where rownum <= 1)").value(0);
        g->cmbType->setCurrentText("TABLE");
        emit g->cmbType->activated(g->cmbType->currentIndex());
        g->cmbSchema->setEditText("DEMO");
        emit g->cmbSchema->activated(0);
        g->cmbObject->setEditText("DEPARTMENTS");
        for (int i = 0; i < g->lvUsers->topLevelItemCount(); ++i) {
            const QString t = g->lvUsers->topLevelItem(i)->text(0);
            g->lvUsers->topLevelItem(i)->setSelected(t == "PUBLIC" || t == "APP_READER");
        }
        for (int i = 0; i < g->listPriv->count(); ++i)
            g->listPriv->item(i)->setSelected(g->listPriv->item(i)->text() == "SELECT");
        Pump(100);
        PictureFolder::Shot(*g, "grants_5_dialog.png");
        g->cmdShowSQL->click();
        Pump(100);
        PictureFolder::Shot(*g, "grants_6_dialog_sql.png");
        std::printf("Dialog script: %s\n", qPrintable(g->rTxtScript->Text()));
        g->cmdCreate->click();
        Pump(100);
        PictureFolder::Shot(*g, "grants_7_dialog_run.png");
        std::printf("Dialog log: %s\n", qPrintable(g->rTxtScript->Text()));
        g->cmdCancel->click();
    });
    frame->Item("mnuGrant")->trigger();
    Pump(200);
    EXPECT_TRUE(seen);
    EXPECT_EQ(ranOn, "Trelvic/GRANT OBJECT PRIVILEGES");
    EXPECT_EQ(Grants("PUBLIC", "DEPARTMENTS"), QStringList({"SELECT|NO"}));
    EXPECT_EQ(Grants("APP_READER", "DEPARTMENTS"), QStringList({"SELECT|NO"}));
    w->close();
}
