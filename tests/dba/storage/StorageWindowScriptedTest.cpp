// The storage window's exact statements on a scripted server: the filter's binds, the file
// statuses read without it, the temporary files' own statements, and a drop handed to the
// batch dialog in fixed mode.
#include "common/DialogOpeners.h"
#include "common/ImageLists.h"
#include "controls/grid/ucMyGrid.h"
#include "dba/storage/StorageTree.h"
#include "dba/storage/frmCommand.h"
#include "dba/storage/frmStorage.h"
#include "mainwindow/MDIForm1.h"
#include "platform/PopupMenu.h"
#include "platform/ProgramFolder.h"
#include "schema/SchemaWindowKinds.h"
#include "support/QuietMainWindowHost.h"
#include "common/ObjectDialog.h"
#include "support/ModalAnswer.h"
#include "support/RecordingDialogs.h"
#include "support/ora/ScriptedFixture.h"

#include "support/EventWait.h"

#include <QFile>

#include <atomic>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {
const QString kProbe = "select count(*) from dba_temp_files";

class StorageScripted : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        ImageLists::Register();
        w = std::make_unique<frmStorage>();
        w->oraDatabase = db;
        w->oraSession = session;
        w->username = "SYSTEM";
        w->servername = "SCRIPT";
        w->LoadTreeObject();
        w->show();
    }
    void TearDown() override
    {
        w.reset();
        ScriptedFixture::TearDown();
    }
    void Select(const QString& key)
    {
        QTreeWidgetItem* n = w->Node(key);
        ASSERT_NE(n, nullptr) << key.toStdString();
        w->TreeObject->setCurrentItem(n);
        // the window's controls stay locked until what the click asked for is back
        ASSERT_TRUE(WaitFor([&] { return !w->Busy(); }));
    }
    ScriptedDriver::Call LastCall(const QString& sql) const
    {
        ScriptedDriver::Call found;
        for (const auto& c : driver->Calls())
            if (c.sql == sql)
                found = c;
        return found;
    }
    RecordingDialogs dialogs;
    std::unique_ptr<frmStorage> w;
};
} // namespace

TEST_F(StorageScripted, AFilteredTablespaceTreeKeepsTheStatusOfEveryFile)
{
    using namespace StorageActions;
    driver->OnError(kProbe, 942, "table or view does not exist");
    const QString statuses = StorageTree::TablespaceStatusQuery(false);
    const QString files = StorageTree::TablespaceFilesQuery(false);
    driver->OnQuery(statuses, {"NAME", "STATUS", "FILE#"},
                    {{OraValue("/d/users01.dbf"), OraValue("ONLINE"), OraValue(4)},
                     {OraValue("/d/data_b.dbf"), OraValue("OFFLINE"), OraValue(5)}});
    std::atomic<bool> locked{false};
    driver->OnQuery(files, {"TABLESPACE_NAME", "FILE_NAME", "FILE_ID", "STATUS"},
                    {{OraValue("USERS"), OraValue("/d/users01.dbf"), OraValue(4), OraValue("ONLINE")},
                     {OraValue("USERS"), OraValue("/d/data_b.dbf"), OraValue(5), OraValue("ONLINE")}})
        .action = [&](QVector<OraBind>&) { locked = !w->TreeObject->isEnabled() && w->Busy(); };
    driver->OnQuery(StorageLists::Query(StorageLists::List::Tablespaces, false),
                    {"TABLESPACE_NAME", "STATUS", "CONTENTS", "EXTENT_MANAGEMENT", "A", "B", "C"},
                    {{OraValue("USERS"), OraValue("ONLINE"), OraValue("PERMANENT"), OraValue("LOCAL"), OraValue("10"),
                      OraValue("8.5"), OraValue("85")}});

    Select("tb");
    dialogs.Answer(QString("US"));
    w->RunNodeAction(Action::Filter);
    ASSERT_TRUE(WaitFor([&] { return !w->Busy(); }));

    EXPECT_TRUE(locked); // the load ran on the worker with the tree locked
    EXPECT_TRUE(w->TreeObject->isEnabled());
    EXPECT_EQ(dialogs.shown.first().kind, "input");
    EXPECT_EQ(dialogs.shown.first().text, "Filter tablespace name contains:");
    EXPECT_EQ(LastCall(files).Bound("object_name").ToString(), "%US%");
    EXPECT_FALSE(LastCall(statuses).HasBind("object_name"));
    // the file the filter leaves out of the status query still shows offline
    ASSERT_NE(w->Node("df-USERS-df5"), nullptr);
    EXPECT_EQ(w->Node("df-USERS-df5")->text(0), "/d/data_b.dbf");
    EXPECT_EQ(w->NodeImage("df-USERS-df5"), "DATAFILEB");
    EXPECT_EQ(w->NodeImage("df-USERS-df4"), "DATAFILE");
    EXPECT_EQ(w->Node("tb-USERS")->parent(), w->Root("tb"));
    EXPECT_EQ(w->Filter(), "");
    EXPECT_EQ(w->lbTop->text(), "Tablespaces");
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(1, 7), "85.00");
    EXPECT_EQ(w->lbTop2->text(), "Count: 1 Total:10(M) Used:8(M)"); // a half goes to the even whole
}

TEST_F(StorageScripted, ATemporaryFileIsAlteredAsATempfile)
{
    using namespace StorageActions;
    driver->OnQuery(kProbe, {"COUNT(*)"}, {{OraValue(1)}});
    driver->OnQuery(StorageTree::DatafilesQuery(true), {"NAME", "FILE#", "STATUS", "KIND"},
                    {{OraValue("/d/temp01.dbf"), OraValue(1), OraValue("OFFLINE"), OraValue("TEMPFILE")},
                     {OraValue("/d/users01.dbf"), OraValue(4), OraValue("ONLINE"), OraValue("DATAFILE")}});
    const QString record = StorageDetails::Query(StorageDetails::Detail::Datafile, true);
    driver->OnQuery(record, {"FILE_NAME", "BYTES", "AUTOEXTENSIBLE"},
                    {{OraValue("/d/temp01.dbf"), OraValue(), OraValue("NO")}});
    const QString online = "ALTER DATABASE TEMPFILE '/d/temp01.dbf' ONLINE";
    std::atomic<bool> busy{false};
    // the window is busy while the dialog's statement runs, so it cannot close under it
    driver->OnExecute(online).action = [&](QVector<OraBind>&) { busy = w->Busy(); };
    driver->OnQuery(StorageLists::Query(StorageLists::List::Datafiles, true), QStringList{"FILE_NAME"}, {});
    driver->OnQuery(StorageLists::DatafileStatusQuery(true), QStringList{"NAME", "STATUS"}, {});

    Select("df");
    w->RunNodeAction(Action::Refresh); // loads the subtree; the list is not answered
    ASSERT_TRUE(WaitFor([&] { return !w->Busy(); }));
    ASSERT_NE(w->Node("df-/d/temp01.dbf"), nullptr);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    Select("df-/d/temp01.dbf");
    EXPECT_EQ(LastCall(record).Bound("name").ToString(), "/d/temp01.dbf");
    EXPECT_EQ(w->lbBottom->text(), "Datafiles - [/d/temp01.dbf]");
    EXPECT_EQ(w->ButtonAction("enable"), Action::PlaceOnline); // BYTES empty: offline

    QString shown;
    ModalAnswer answer([&](QWidget* modal) {
        if (auto* c = qobject_cast<frmCommand*>(modal)) {
            shown = c->txtStatement->toPlainText();
            c->Yes();
        }
    });
    w->ClickButton("enable");
    EXPECT_EQ(shown, online);
    EXPECT_EQ(driver->Statements().last(), online);
    EXPECT_TRUE(busy);
    EXPECT_EQ(dialogs.Last().text, "Command run successfully");
}

TEST_F(StorageScripted, DropHandsTheNodeToTheBatchDialogInFixedMode)
{
    using namespace StorageActions;
    driver->OnError(kProbe, 942, "table or view does not exist");
    driver->OnQuery(StorageTree::RedoLogGroupsQuery(), {"GROUP#", "MEMBER", "STATUS", "STATUS"},
                    {{OraValue(1), OraValue("/r/redo01.log"), OraValue(), OraValue("CURRENT")}});
    driver->OnQuery(StorageLists::Query(StorageLists::List::RedoLogGroups, false), QStringList{"STATUS"}, {});
    driver->OnQuery(StorageDetails::Query(StorageDetails::Detail::RedoLogGroup, false, 19), QStringList{"GROUP#"}, {});
    DialogRequest seen;
    DialogOpeners::Register("ShowDropObjects", [&](const DialogRequest& r) { seen = r; });
    Select("lg");
    w->TreeObject->expandItem(w->Root("lg"));
    ASSERT_TRUE(WaitFor([&] { return !w->Busy(); }));
    ASSERT_NE(w->Node("lg-1"), nullptr);
    EXPECT_EQ(w->Node("lm-1-lm/r/redo01.log")->parent(), w->Node("lg-1"));
    w->TreeObject->setCurrentItem(w->Node("lg-1"));
    ASSERT_TRUE(WaitFor([&] { return !w->Busy(); }));
    w->ClickButton("drop");
    DialogOpeners::Register("ShowDropObjects", {});
    EXPECT_EQ(seen.database, db);
    EXPECT_EQ(seen.objectType, "REDO LOG GROUP");
    EXPECT_EQ(seen.names, "1\t");
    EXPECT_EQ(seen.operation, "DROP");
    EXPECT_TRUE(seen.closeAfterRun);
    EXPECT_TRUE(seen.noLoad);
    EXPECT_FALSE(seen.allObjects);
    EXPECT_TRUE(seen.schema.isEmpty());
    EXPECT_EQ(seen.sessionWorker, &w->Worker());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST(StorageWindowHelp, OpensItsOwnShippedPage)
{
    frmStorage w;
    const QString page = MDIForm1::HelpPageFor(&w);
    EXPECT_EQ(page, "storage.html");
    ProgramFolder::Seed();
    QFile file(ProgramFolder::File("help/" + page));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("Tools &gt; Database Storage"));
}

namespace {
struct CreatingHost : QuietMainWindowHost {
    QStringList opened;
    void CreateDBObject(ObjectDialog* dialog, const QString& server, const QString& user, const QString& password,
                        const QString& schema, const QString& extra) override
    {
        opened << dialog->Caption() + "|" + server + "|" + user + "|" + password + "|" + schema + "|" + extra;
        delete dialog;
    }
};
} // namespace

TEST_F(StorageScripted, CreateOpensTheKindsDialogThroughTheMainWindow)
{
    driver->SetStrict(false);
    RegisterSchemaWindowKinds();
    CreatingHost host;
    w->username = "system";
    w->password = "manager";
    for (const char* root : {"tb", "df", "rs", "lg"}) {
        Select(root);
        w->ClickButton("new");
    }
    EXPECT_EQ(host.opened, QStringList({"Create Tablespace|SCRIPT|SYSTEM|manager||", "Create Datafile|SCRIPT|SYSTEM|manager||",
                                        "Create Rollback Segment|SCRIPT|SYSTEM|manager||",
                                        "Create Redo Log Group|SCRIPT|SYSTEM|manager||"}));
}

TEST_F(StorageScripted, ThePopupMenuRunsTheChosenItemsAction)
{
    driver->SetStrict(false);
    driver->OnExecute("ALTER SYSTEM CHECKPOINT");
    Select("lg");
    QStringList captions;
    PopupMenu::SetChooser([&](PopupMenu& menu) {
        int chosen = 0;
        for (int i = 1; i <= menu.Count(); ++i) {
            captions << menu.ItemAt(i)->caption;
            if (menu.ItemAt(i)->caption == "Force Checkpoint")
                chosen = i;
        }
        return chosen;
    });
    QString title = "unseen";
    ModalAnswer answer([&](QWidget* modal) {
        if (auto* c = qobject_cast<frmCommand*>(modal)) {
            title = c->windowTitle();
            c->Yes();
        }
    });
    w->ShowNodeMenu(QPoint(10, 10));
    PopupMenu::SetChooser(nullptr);
    EXPECT_EQ(captions, QStringList({"-Redo Log Groups", "Refresh", "-", "Create", "-", "Switch LogFile", "Force Checkpoint"}));
    EXPECT_EQ(title, "Trelvic"); // no caption of its own
    EXPECT_EQ(driver->Statements().last(), "ALTER SYSTEM CHECKPOINT");

    // the Controlfiles root has no menu; clicking it while its list shows reads nothing again
    Select("cf");
    EXPECT_EQ(w->lbTop->text(), "Controlfiles");
    const int calls = driver->Calls().size();
    emit w->TreeObject->itemClicked(w->Root("cf"), 0);
    EXPECT_EQ(driver->Calls().size(), calls);
    bool shown = false;
    PopupMenu::SetChooser([&](PopupMenu&) {
        shown = true;
        return 0;
    });
    w->ShowNodeMenu(QPoint(10, 10));
    PopupMenu::SetChooser(nullptr);
    EXPECT_FALSE(shown);
}
