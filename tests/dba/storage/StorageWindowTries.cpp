// The storage window as a new user meets it, on DEMO as SYSTEM through Database Storage:
// the control files' error, the tree and the lists with their sizes, use and icons, USERS's
// record and its scripts, the filter "US", a log switch and its new sequence, Add Datafile
// on USERS and Drop Tablespace through the batch dialog. The pictures are kept for a look by
// eye when TVK_SCREENSHOTS names a folder.
#include "common/ImageLists.h"
#include "controls/editor/frmValue.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "dba/storage/StorageWindowKinds.h"
#include "dba/storage/frmCommand.h"
#include "dba/storage/frmStorage.h"
#include "logon/LoginForm.h"
#include "mainwindow/MDIForm1.h"
#include "platform/ProgramFolder.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/batch/BatchDialogs.h"
#include "schema/batch/frmDropObjects.h"
#include "schema/frmCreateDatafile.h"
#include "support/EventWait.h"
#include "support/MainWindowTry.h"
#include "support/ModalAnswer.h"
#include "support/PictureFolder.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/HeldSession.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

void Shot(QWidget& w, const QString& name) { PictureFolder::Shot(w, name); }

class StorageWindowTries : public MainWindowTry {
protected:
    void SetUp() override
    {
        StartMainWindow(
            [] {
                ImageLists::Register();
                RegisterStorageWindowKinds();
                RegisterSchemaWindowKinds();
                RegisterBatchDialogs();
            },
            1500, 950);
    }
    frmStorage* Open()
    {
        QAction* item = frame->Item("mnuStorage");
        EXPECT_TRUE(item && item->isEnabled());
        item->trigger();
        Pump(300);
        logon->username->setText("SYSTEM");
        logon->password->setText("manager");
        logon->servername->setEditText("DEMO");
        logon->connect->click();
        frmStorage* w = nullptr;
        WaitFor([&] {
            for (QMdiSubWindow* s : frame->findChildren<QMdiSubWindow*>())
                if (auto* t = qobject_cast<frmStorage*>(s->widget()))
                    w = t;
            return w != nullptr && !w->Busy();
        }, 20000);
        Pump(300);
        return w;
    }
    void Select(frmStorage* w, const QString& key)
    {
        QTreeWidgetItem* n = w->Node(key);
        ASSERT_NE(n, nullptr) << key.toStdString();
        w->TreeObject->scrollToItem(n);
        QTest::mouseClick(w->TreeObject->viewport(), Qt::LeftButton, {}, w->TreeObject->visualItemRect(n).center());
        WaitFor([&] { return !w->Busy(); }, 20000);
        Pump(100);
    }
    void Expand(frmStorage* w, const QString& key)
    {
        w->TreeObject->expandItem(w->Root(key));
        WaitFor([&] { return !w->Busy(); }, 20000);
        Pump(100);
    }
    int ListRow(frmStorage* w, const QString& name, int column = 1)
    {
        for (int r = 1; r <= w->MSFlexGrid2->rows(); ++r)
            if (w->MSFlexGrid2->TextMatrix(r, column) == name)
                return r;
        return 0;
    }
};

TEST_F(StorageWindowTries, AsANewUser)
{
    frmStorage* w = Open();
    ASSERT_NE(w, nullptr);
    // it opens on the control file's record sections, no box before them
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).text;
    EXPECT_EQ(w->lbTop->text(), "Controlfiles");
    EXPECT_EQ(w->MSFlexGrid1->rows(), 8);
    Shot(*frame, "storage_1_opened.png");
    {
        // the tablespaces on their way while another statement keeps the session
        HeldSession slow(w->oraDatabase->Session());
        w->TreeObject->expandItem(w->Root("tb"));
        w->LoadList(StorageLists::List::Tablespaces);
        Pump(200);
        Shot(*frame, "storage_1a_loading.png");
    }

    Expand(w, "tb");
    Select(w, "tb");
    ASSERT_NE(w->Node("tb-SYSTEM"), nullptr);
    ASSERT_NE(w->Node("tb-USERS"), nullptr);
    EXPECT_GT(w->Node("tb-USERS")->childCount(), 0);
    EXPECT_GT(ListRow(w, "TEMP"), 0);
    Shot(*frame, "storage_2_tablespaces.png");

    const int users = ListRow(w, "USERS");
    ASSERT_GT(users, 0);
    w->MSFlexGrid2->SetRow(users);
    emit w->MSFlexGrid2->RowChange();
    WaitFor([&] { return !w->Busy(); });
    Pump(150);
    EXPECT_EQ(w->lbBottom->text(), "Tablespaces - [USERS]");
    EXPECT_EQ(w->GetDetailValue("STATUS"), "ONLINE");
    Shot(*frame, "storage_3_users_record.png");

    emit w->lbScript->linkActivated("#");
    WaitFor([&] { return !w->Busy(); }, 20000);
    Pump(200);
    frmValue* v = frmValue::Get();
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->Text1->Text().startsWith("-- Tablespace: USERS")) << v->Text1->Text().left(80);
    Shot(*v, "storage_4_script.png");
    emit w->lbScriptAll->linkActivated("#");
    WaitFor([&] { return !w->Busy(); }, 20000);
    Pump(200);
    EXPECT_TRUE(v->Text1->Text().contains("-- Tablespace: SYSTEM"));
    Shot(*v, "storage_5_script_all.png");
    v->close();

    Select(w, "tb");
    dialogs.Answer(QString("US"));
    w->RunNodeAction(StorageActions::Action::Filter);
    WaitFor([&] { return !w->Busy(); }, 20000);
    Pump(100);
    EXPECT_NE(w->Node("tb-USERS"), nullptr);
    EXPECT_EQ(w->Node("tb-SYSTEM"), nullptr);
    EXPECT_EQ(w->MSFlexGrid2->rows(), 1);
    Shot(*frame, "storage_6_filter_us.png");

    Expand(w, "lg");
    Select(w, "lg");
    // The switch starts the next log with the instance's next sequence: one past the highest.
    const int current = [&] {
        int highest = -1;
        for (int r = 1; r <= w->MSFlexGrid2->rows(); ++r)
            highest = std::max(highest, w->MSFlexGrid2->TextMatrix(r, 6).toInt());
        return highest;
    }();
    Shot(*frame, "storage_7_redo.png");
    bool asked = false;
    {
        ModalAnswer answer([&](QWidget* modal) {
            if (auto* c = qobject_cast<frmCommand*>(modal)) {
                if (asked) {
                    c->cmdCancel->click(); // refused: the dialog stayed open
                    return;
                }
                asked = true;
                Shot(*c, "storage_8_switch_question.png");
                c->Yes();
            }
        });
        w->RunNodeAction(StorageActions::Action::SwitchLogFile);
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(dialogs.Last().text, "Command run successfully");
    w->RunNodeAction(StorageActions::Action::Refresh);
    WaitFor([&] { return !w->Busy(); }, 20000);
    Pump(100);
    int next = -1;
    for (int r = 1; r <= w->MSFlexGrid2->rows(); ++r)
        if (w->MSFlexGrid2->TextMatrix(r, 1) == "Current")
            next = w->MSFlexGrid2->TextMatrix(r, 6).toInt();
    EXPECT_EQ(next, current + 1);
    Shot(*frame, "storage_9_after_switch.png");

    Expand(w, "tb");
    Select(w, "tb");
    w->RunNodeAction(StorageActions::Action::Refresh);
    WaitFor([&] { return !w->Busy(); }, 20000);
    Select(w, "tb-USERS");
    EXPECT_TRUE(w->ButtonVisible("addDatafile"));
    Shot(*frame, "storage_10_users_node.png");
    bool locked = false;
    {
        int step = 0;
        ModalAnswer answer([&](QWidget* modal) {
            auto* d = qobject_cast<frmCreateDatafile*>(modal);
            if (!d || step > 0)
                return;
            step = 1;
            locked = !d->cmbTablespace->isEnabled() && d->cmbTablespace->currentText() == "USERS";
            d->txtDatafile->setText("/tmp/users_more.dbf");
            d->txtSize->setText("10");
            Shot(*d, "storage_11_add_datafile.png");
            d->Create();
            d->close();
        });
        w->ClickButton("addDatafile");
    }
    EXPECT_TRUE(locked);
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-03001")) << dialogs.Last().text;

    bool ticked = false;
    {
        int step = 0;
        ModalAnswer answer([&](QWidget* modal) {
            auto* d = qobject_cast<frmDropObjects*>(modal);
            if (!d || step > 0)
                return;
            step = 1;
            ticked = d->chkOpt[3]->isVisible() && d->chkOpt[3]->isChecked();
            Shot(*d, "storage_12_drop_tablespace.png");
            d->Run();
            WaitFor([&] { return !d->IsRunning(); }, 20000);
            Shot(*d, "storage_13_drop_answer.png");
            d->close();
        });
        w->ClickButton("drop");
    }
    EXPECT_TRUE(ticked);
    bool refused = false;
    for (const auto& d : dialogs.shown)
        refused = refused || d.text.contains("ORA-12919");
    EXPECT_TRUE(refused);
    w->close();
}

// A datafile's Resize and Autoextend On dialogs, then the window in a small main window.
TEST_F(StorageWindowTries, TheEntryDialogsAndASmallWindow)
{
    frmStorage* w = Open();
    ASSERT_NE(w, nullptr);
    Expand(w, "df");
    Select(w, "df");
    QTreeWidgetItem* root = w->Root("df");
    ASSERT_GT(root->childCount(), 0);
    Select(w, root->child(0)->data(0, Qt::UserRole).toString());
    ASSERT_TRUE(w->ButtonVisible("resize"));
    QStringList statements;
    for (const char* button : {"resize", "autoextendon", "rename"}) {
        ModalAnswer answer([&](QWidget* modal) {
            auto* c = qobject_cast<frmCommand*>(modal);
            if (!c || !c->isVisible())
                return;
            if (QString(button) == "autoextendon")
                c->txtIncrement->setText("10");
            Pump(50);
            Shot(*c, QStringLiteral("storage_20_%1.png").arg(button));
            statements << c->txtStatement->toPlainText();
            c->cmdCancel->click();
        });
        // the file autoextends already: the popup's entry, which the runner takes alike
        if (QString(button) == "autoextendon" && !w->ButtonVisible(button))
            w->RunNodeAction(StorageActions::Action::AutoextendOn);
        else
            w->ClickButton(button);
        Pump(100);
    }
    for (const QString& s : statements)
        std::printf("statement: %s\n", qPrintable(s));
    ASSERT_EQ(statements.size(), 3);
    EXPECT_TRUE(statements[0].contains("' RESIZE ")) << statements[0].toStdString();
    EXPECT_TRUE(statements[1].contains("' AUTOEXTEND ON  NEXT 10M ")) << statements[1].toStdString();
    EXPECT_TRUE(statements[2].startsWith("ALTER DATABASE RENAME FILE '")) << statements[2].toStdString();

    frame->resize(800, 560);
    Pump(300);
    Shot(*frame, "storage_21_small.png");
    w->close();
}

} // namespace
