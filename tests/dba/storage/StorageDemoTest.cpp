// The storage window on the demo instance: its tree and lists agree with the views and with
// one another, the file sizes are the files' own, a log switch advances the sequence and a
// resize the instance does not run keeps the dialog open with its value.
#include "common/ImageLists.h"
#include "controls/grid/ucMyGrid.h"
#include "dba/storage/StorageLists.h"
#include "dba/storage/StorageTree.h"
#include "controls/editor/frmValue.h"
#include "controls/editor/rtCM.h"
#include "dba/storage/frmCommand.h"
#include "dba/storage/frmStorage.h"
#include "platform/PopupMenu.h"
#include "support/EventWait.h"
#include "support/ModalAnswer.h"
#include "support/RecordingDialogs.h"
#include "support/schema/LongQueryClose.h"
#include "support/ora/HeldSession.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"
#include "support/ora/DemoQueries.h"

#include <QComboBox>
#include <QLabel>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

namespace {
class StorageDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImageLists::Register();
        sys = Logon("system/manager");
        w = std::make_unique<frmStorage>();
        w->oraDatabase = Logon("system/manager");
        w->oraSession = w->oraDatabase->Session();
        w->username = "SYSTEM";
        w->servername = "DEMO";
        w->LoadTreeObject();
        w->show();
    }
    void Open(const QString& root)
    {
        w->TreeObject->expandItem(w->Root(root));
        w->LoadList([&] {
            StorageLists::List list = StorageLists::List::Controlfiles;
            StorageLists::FromRootKey(root, list);
            return list;
        }());
        ASSERT_TRUE(WaitFor([&] { return !w->Busy(); }));
    }
    // A node chosen as a click chooses it.
    void Choose(const QString& key)
    {
        QTreeWidgetItem* n = w->Node(key);
        ASSERT_NE(n, nullptr) << key.toStdString();
        if (w->TreeObject->currentItem() == n)
            emit w->TreeObject->itemClicked(n, 0);
        else
            w->TreeObject->setCurrentItem(n);
        // the window's controls stay locked until what the click asked for is back
        ASSERT_TRUE(WaitFor([&] { return !w->Busy(); }));
    }
    QStringList Children(const QString& key) const
    {
        QStringList out;
        if (QTreeWidgetItem* n = w->Node(key))
            for (int i = 0; i < n->childCount(); ++i)
                out << n->child(i)->text(0);
        return out;
    }
    QStringList Column(int col) const
    {
        QStringList out;
        for (int r = 1; r <= w->MSFlexGrid2->rows(); ++r)
            out << w->MSFlexGrid2->TextMatrix(r, col);
        return out;
    }
    int CurrentSequence()
    {
        w->LoadList(StorageLists::List::RedoLogGroups);
        WaitFor([&] { return !w->Busy(); });
        for (int r = 1; r <= w->MSFlexGrid2->rows(); ++r)
            if (w->MSFlexGrid2->TextMatrix(r, 1) == "Current")
                return w->MSFlexGrid2->TextMatrix(r, 6).toInt();
        return -1;
    }
    // A switch starts the next log with the instance's next sequence number: one past the
    // highest of all groups, which is the current one's only when no other log started since.
    int HighestSequence()
    {
        w->LoadList(StorageLists::List::RedoLogGroups);
        WaitFor([&] { return !w->Busy(); });
        int highest = -1;
        for (int r = 1; r <= w->MSFlexGrid2->rows(); ++r)
            highest = std::max(highest, w->MSFlexGrid2->TextMatrix(r, 6).toInt());
        return highest;
    }
    void TearDown() override
    {
        for (const auto& d : dialogs.shown)
            std::printf("dialog: %s\n", qPrintable(d.text));
    }
    RecordingDialogs dialogs;
    OraDatabasePtr sys;
    std::unique_ptr<frmStorage> w;
};
} // namespace

TEST_F(StorageDemo, TheTreeAndTheListsAgreeWithTheViewsAndWithOneAnother)
{
    Open("tb");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text;
    EXPECT_TRUE(w->HasTempFiles());
    const QStringList withFiles = Rows(sys, "SELECT DISTINCT tablespace_name FROM dba_data_files ORDER BY 1");
    EXPECT_EQ(Children("tb"), withFiles);
    for (const QString& ts : withFiles)
        EXPECT_EQ(Children("tb-" + ts),
                  Rows(sys, "SELECT file_name FROM dba_data_files WHERE tablespace_name = '" + ts + "' ORDER BY 1"))
            << ts;
    // the list adds the temporary tablespace, which has no file
    EXPECT_EQ(Column(1), Rows(sys, "SELECT tablespace_name FROM dba_tablespaces ORDER BY 1"));
    EXPECT_TRUE(Column(1).contains("TEMP"));
    // every segment lies in a tablespace the tree shows with its files
    for (const QString& ts : Rows(sys, "SELECT DISTINCT tablespace_name FROM dba_segments"))
        EXPECT_FALSE(Children("tb-" + ts).isEmpty()) << ts;

    Open("df");
    EXPECT_EQ(Children("df"), Rows(sys, "SELECT name FROM v$datafile ORDER BY 1"));
    ASSERT_FALSE(w->MSFlexGrid2->rows() == 0);
    for (int r = 1; r <= w->MSFlexGrid2->rows(); ++r) {
        const QString file = w->MSFlexGrid2->TextMatrix(r, 1);
        const QString mb = QString::number(QFileInfo(file).size() / 1048576.0, 'f', 2);
        EXPECT_EQ(w->MSFlexGrid2->TextMatrix(r, 4), mb) << file.toStdString();
        EXPECT_FALSE(w->MSFlexGrid2->TextMatrix(r, 2).isEmpty()) << file.toStdString();
        EXPECT_TRUE(Children("tb-" + w->MSFlexGrid2->TextMatrix(r, 3)).contains(file)) << file.toStdString();
    }

    Open("lg");
    const QStringList groups = Rows(sys, "SELECT group# FROM v$log ORDER BY 1");
    EXPECT_EQ(Children("lg"), groups);
    for (const QString& g : groups)
        EXPECT_EQ(Children("lg-" + g), Rows(sys, "SELECT member FROM v$logfile WHERE group# = " + g + " ORDER BY 1"));
    EXPECT_EQ(w->lbTop2->text(), "Count:" + QString::number(groups.size()) + " ");
}

// A right press chooses no node: the list and the current node stay, the menu is the
// selected node's.
TEST_F(StorageDemo, ARightClickOnANodeLoadsNothingAndMovesNothing)
{
    Choose("lg");
    const QString shown = w->lbTop->text();
    QTreeWidgetItem* current = w->TreeObject->currentItem();
    ASSERT_NE(current, nullptr);
    QTreeWidgetItem* other = w->Root("tb");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, current);
    QString menuOf;
    PopupMenu::SetChooser([&](PopupMenu&) {
        menuOf = w->TreeObject->currentItem() ? w->TreeObject->currentItem()->text(0) : QString();
        return 0;
    });
    QTest::mouseClick(w->TreeObject->viewport(), Qt::RightButton, {}, w->TreeObject->visualItemRect(other).center());
    PopupMenu::SetChooser(nullptr);
    EXPECT_EQ(w->TreeObject->currentItem(), current);
    EXPECT_EQ(w->lbTop->text(), shown);
    if (!menuOf.isEmpty())
        EXPECT_EQ(menuOf, current->text(0));
}

TEST_F(StorageDemo, ALogSwitchAdvancesTheSequence)
{
    Open("lg");
    ASSERT_GT(CurrentSequence(), 0);
    const int before = HighestSequence();
    Choose("lg");
    bool asked = false;
    {
        ModalAnswer answer([&](QWidget* modal) {
            if (auto* c = qobject_cast<frmCommand*>(modal)) {
                if (asked) {
                    c->cmdCancel->click();
                    return;
                }
                asked = true;
                c->Yes();
            }
        });
        w->ClickButton("logswitch");
    }
    ASSERT_TRUE(asked);
    EXPECT_EQ(dialogs.Last().text, "Command run successfully");
    EXPECT_EQ(CurrentSequence(), before + 1);
}

TEST_F(StorageDemo, AResizeTheInstanceDoesNotRunKeepsTheDialogAndItsValue)
{
    Open("df");
    const QString file = Rows(sys, "SELECT file_name FROM dba_data_files WHERE tablespace_name = 'USERS'").value(0);
    ASSERT_FALSE(file.isEmpty());
    Choose("df-" + file);
    const qint64 bytes = Rows(sys, "SELECT bytes FROM dba_data_files WHERE file_name = '" + file + "'").value(0).toLongLong();
    QString start, unit, after, error;
    bool open = false;
    {
        int step = 0;
        ModalAnswer answer([&](QWidget* modal) {
            auto* c = qobject_cast<frmCommand*>(modal);
            if (!c || step > 0)
                return;
            step = 1;
            start = c->txtValue->text();
            unit = c->cmbSize->currentText();
            c->txtValue->setText("250");
            c->Yes();
            WaitFor([&] { return !c->Running(); });
            open = c->isVisible();
            after = c->txtValue->text();
            c->cmdCancel->click();
        });
        w->ClickButton("resize");
    }
    EXPECT_EQ(start, bytes % 1048576 == 0 ? QString::number(bytes / 1048576) : QString::number((bytes + 1023) / 1024));
    EXPECT_EQ(unit, bytes % 1048576 == 0 ? "M Bytes" : "K Bytes");
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-03001: unimplemented feature")) << dialogs.Last().text;
    EXPECT_TRUE(open);
    EXPECT_EQ(after, "250");
}

TEST_F(StorageDemo, TheControlfilesAskedWhileTheSessionIsHeldFillOnceItIsFree)
{
    const QString files = Rows(sys, "SELECT count(*) FROM v$controlfile").value(0);
    {
        HeldSession slow(w->oraDatabase->Session());
        w->LoadList(StorageLists::List::Controlfiles);
        EXPECT_TRUE(w->Busy());
        EXPECT_NE(w->lbTop->text(), "Controlfiles");
    }
    ASSERT_TRUE(WaitFor([&] { return !w->Busy(); }));
    EXPECT_EQ(w->lbTop->text(), "Controlfiles");
    EXPECT_EQ(QString::number(w->MSFlexGrid2->rows()), files);
    EXPECT_GT(w->MSFlexGrid1->rows(), 0); // the record sections below
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).text;
}

TEST(StorageWindowDemo, ClosingDuringALongQueryClosesAtOnceAndBreaksIt)
{
    ImageLists::Register();
    const struct {
        const char* what;
        std::function<void(frmStorage*)> ask;
    } cases[] = {
        {"the control files", [](frmStorage* w) { w->LoadList(StorageLists::List::Controlfiles); }},
        {"the tablespace list", [](frmStorage* w) { w->LoadList(StorageLists::List::Tablespaces); }},
        {"a subtree", [](frmStorage* w) { w->TreeObject->expandItem(w->Root("tb")); }},
        {"every tablespace's script", [](frmStorage* w) { w->ShowTablespaceScript(QString()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDialogs dialogs;
        QMdiArea area;
        auto* w = new frmStorage;
        QMdiSubWindow* frame = area.addSubWindow(w);
        area.show();
        frame->show();
        w->oraDatabase = Logon();
        w->oraSession = w->oraDatabase->Session();
        w->LoadTreeObject();
        ExpectACloseDuringALongQueryBreaksIt(w, frame, dialogs, "sw_long", [&] { c.ask(w); });
    }
}

// Each asked while another statement holds the session: the window answers at once and
// fills once the session is free; of two lists the one asked last shows.
TEST_F(StorageDemo, WhatIsAskedWhileTheSessionIsHeldFillsOnceItIsFree)
{
    const QStringList spaces = Rows(sys, "SELECT tablespace_name FROM dba_tablespaces ORDER BY 1");
    const QStringList withFiles = Rows(sys, "SELECT DISTINCT tablespace_name FROM dba_data_files ORDER BY 1");
    frmValue* v = frmValue::Get();
    v->hide();
    {
        HeldSession slow(w->oraDatabase->Session());
        w->LoadList(StorageLists::List::RedoLogGroups);
        w->TreeObject->expandItem(w->Root("tb"));
        w->LoadList(StorageLists::List::Tablespaces);
        w->ShowTablespaceScript("USERS");
        EXPECT_TRUE(w->Busy());
        EXPECT_FALSE(w->TreeObject->isEnabled());
        EXPECT_TRUE(w->lbTop->text().isEmpty());
        EXPECT_EQ(Children("tb"), QStringList{StorageTree::kLoading});
        EXPECT_FALSE(v->isVisible());
    }
    ASSERT_TRUE(WaitFor([&] { return !w->Busy(); }));
    EXPECT_TRUE(w->TreeObject->isEnabled());
    EXPECT_EQ(w->lbTop->text(), "Tablespaces");
    EXPECT_EQ(Column(1), spaces);
    EXPECT_EQ(Children("tb"), withFiles);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->Text1->Text().startsWith("-- Tablespace: USERS")) << v->Text1->Text().left(80);
    EXPECT_TRUE(v->Text1->Text().contains("CREATE")) << v->Text1->Text().left(200);
    v->hide();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).text;
}

TEST_F(StorageDemo, ADetailAskedWhileTheSessionIsHeldFillsOnceItIsFree)
{
    Open("df");
    ASSERT_TRUE(WaitFor([&] { return !w->Busy(); }));
    const QString file = Rows(sys, "SELECT file_name FROM dba_data_files WHERE tablespace_name = 'USERS'").value(0);
    QTreeWidgetItem* node = w->Node("df-" + file);
    ASSERT_NE(node, nullptr);
    {
        HeldSession slow(w->oraDatabase->Session());
        w->TreeObject->setCurrentItem(node);
        EXPECT_TRUE(w->Busy());
        EXPECT_TRUE(w->GetDetailValue("BYTES").isEmpty());
    }
    ASSERT_TRUE(WaitFor([&] { return !w->Busy(); }));
    EXPECT_EQ(w->lbBottom->text(), "Datafiles - [" + file + "]");
    EXPECT_FALSE(w->GetDetailValue("BYTES").isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).text;
}
