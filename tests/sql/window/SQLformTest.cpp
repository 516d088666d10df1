#include "sql/SQLform.h"
#include "objects/ucObjOther.h"
#include "objects/ucView.h"
#include "controls/shared/ucEditGrid.h"
#include "common/ColorThemes.h"
#include "common/PendingRows.h"
#include "support/ModalAnswer.h"
#include "sql/engine/VariableList.h"
#include "sql/frmVariables.h"
#include "sql/engine/ucMyVariable.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/editor/frmValue.h"

#include "common/MainOptions.h"
#include "common/MainWindowHost.h"
#include "common/modProperties.h"
#include "controls/editor/CodeMax.h"
#include "controls/editor/frmCountAll.h"
#include "logon/LoginForm.h"
#include "controls/editor/rtCM.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/OraSession.h"
#include "sql/LastOpenList.h"
#include "platform/WorkerThread.h"
#include "sql/engine/TransactionState.h"
#include "sql/engine/WorksheetEngine.h"
#include "sql/worksheet/ucWS.h"
#include "sql/results/ucResults.h"
#include "data/grid/ucEditFlex.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/shared/ucText.h"
#include "support/PictureFolder.h"
#include "support/RecordingDialogs.h"
#include "support/TempProgramFolder.h"
#include "../worksheet/KilledSessionDriver.h"
#include "platform/ProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {
// The main window as the SQL window sees it: records what it is told, answers the close
// dialog with a scripted choice.
class FakeMain : public MainWindowHost {
public:
    FakeMain() { MainWindowHost::Set(this); }
    ~FakeMain() override { MainWindowHost::Set(nullptr); }
    int closeChoice = 2;
    QStringList menus, deleted, files;
    void AddMenu(ChildWindow* w, const QString&) override { w->fidx = 1; }
    void DelTab(const QString& n) override { deleted << n; }
    void UpdateChildCaption(const QString&, const QString&) override {}
    void UpdateMenu(int, const QString& caption) override { menus << caption; }
    void SetButtons(QWidget*) override {}
    void ResetButtons() override {}
    void AddFileMenu(const QString& path) override { files << path; }
    void MouseMove(QToolBar*, int, int) override {}
    void ShowChild(QWidget* form) override { form->show(); }
    ChildWindow* active = nullptr;
    ChildWindow* ActiveForm() const override { return active; }
    QWidget* Frame() override { return nullptr; }
    int ShowCloseDialog(const QString&) override { return closeChoice; }
};

// Files in the test's own program folder, so that runs side by side never share one.
QString WriteFile(const QString& name, const QString& text)
{
    const QString path = ProgramFolder::File(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    return path;
}

QStringList Captions(const SQLform& w)
{
    QStringList out;
    for (int pos = 1; pos <= w.Tabs().Count(); ++pos)
        out << w.Tabs().TabAt(pos)->caption;
    return out;
}

QString DeptName(int id)
{
    OraSessionPtr s = OraSession::Create();
    OraDatabasePtr db = s->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo"));
    OraDynasetPtr d = db->CreateDynaset(QStringLiteral("SELECT NAME FROM DEPARTMENTS WHERE DEPT_ID = ") + QString::number(id));
    return d->IsEOF() ? QString() : d->Fields()[0].Value().ToString();
}

class SqlWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = new SQLform;
        ASSERT_EQ(w->Loaddb(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo")), QString());
        w->ResetSQLConnection();
        main.AddMenu(w, QString());
        w->resize(1000, 700);
        w->show();
    }
    void TearDown() override
    {
        if (w) {
            w->DiscardAllWorksheets();
            w->close();
        }
        delete w.data();
    }
    FakeMain main;
    RecordingDialogs dialogs;
    QPointer<SQLform> w;
};
} // namespace

TEST_F(SqlWindowTest, StartsWithOneUntouchedWorksheetThatTheFirstFileTakes)
{
    EXPECT_EQ(Captions(*w), QStringList{QStringLiteral("Untitled-1")});
    EXPECT_NE(w->mySid, -1);
    const QString a = WriteFile(QStringLiteral("sqlwin_a.sql"), QStringLiteral("select 1 from dual"));
    const QString b = WriteFile(QStringLiteral("sqlwin_b.sql"), QStringLiteral("select 2 from dual"));
    w->OpenFileFrom(a);
    EXPECT_EQ(Captions(*w), QStringList{QStringLiteral("sqlwin_a.sql")});
    w->OpenFileFrom(b);
    EXPECT_EQ(Captions(*w), (QStringList{QStringLiteral("sqlwin_a.sql"), QStringLiteral("sqlwin_b.sql")}));
    EXPECT_EQ(w->ActiveWorksheet()->Text(), QStringLiteral("select 2 from dual"));
    EXPECT_EQ(main.files, (QStringList{a, b}));
    w->OpenFileFrom(QStringLiteral("/nonexistent/x.sql"));
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("File /nonexistent/x.sql not exist !"));
    EXPECT_EQ(w->Tabs().Count(), 2);
}

TEST_F(SqlWindowTest, WindowsOpenedOverItQueueOnTheActiveWorksheetsWorker)
{
    const auto worker = [this] { return qobject_cast<WorkerThread*>(w->Property("SessionWorker").value<QObject*>()); };
    WorkerThread* first = worker();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, w->ActiveWorksheet()->Engine()->Worker());
    w->ToolbarClick(QStringLiteral("new"));
    w->SelectTab(2);
    ASSERT_NE(worker(), nullptr);
    EXPECT_NE(worker(), first);
    EXPECT_EQ(worker(), w->ActiveWorksheet()->Engine()->Worker());
    w->SelectTab(1);
    EXPECT_EQ(worker(), first);
}

TEST_F(SqlWindowTest, NewWorksheetsTakeTheTopIndexPlusOne)
{
    w->ToolbarClick(QStringLiteral("new"));
    w->ToolbarClick(QStringLiteral("new"));
    EXPECT_EQ(Captions(*w), (QStringList{"Untitled-1", "Untitled-2", "Untitled-3"}));
    EXPECT_TRUE(w->CloseWorksheet(3, 0));
    w->ToolbarClick(QStringLiteral("new"));
    EXPECT_EQ(Captions(*w).last(), QStringLiteral("Untitled-3"));
    EXPECT_TRUE(w->CloseWorksheet(2, 0));
    w->ToolbarClick(QStringLiteral("new"));
    EXPECT_EQ(Captions(*w), (QStringList{"Untitled-1", "Untitled-3", "Untitled-4"}));
    // The caption follows the selected tab.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("1-SqlWin:DEMO@DEMO ( Untitled-4 ) "));
}

TEST_F(SqlWindowTest, ACancelledSaveAsKeepsTheWindowAndItsText)
{
    ucWS* ws = w->ActiveWorksheet();
    ws->rtCM1()->SetText(QStringLiteral("select * from departments"));
    ws->SetIsChange(true);
    main.closeChoice = 2; // "Save all tabs and close the Window"
    dialogs.Answer(Mb::Yes);   // Close all workspaces ?
    dialogs.Answer(Mb::Yes);   // ... has been modified, do you want to save it ?
    dialogs.Answer(QString()); // the Save As is cancelled
    EXPECT_FALSE(w->close());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Tabs().Count(), 1);
    EXPECT_EQ(w->ActiveWorksheet()->Text(), QStringLiteral("select * from departments"));
    EXPECT_EQ(dialogs.shown.at(1).text, QStringLiteral("Untitled-1 has been modified, do you want to save it ?"));
    EXPECT_EQ(dialogs.shown.at(2).text, QStringLiteral("Untitled-1.sql"));

    // No to "Close all workspaces ?" keeps it as well.
    dialogs.shown.clear();
    dialogs.Answer(Mb::No);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(w->Tabs().Count(), 1);

    // Saving under a name lets it go.
    const QString path = ProgramFolder::File(QStringLiteral("sqlwin_saved.sql"));
    QFile::remove(path);
    dialogs.Answer(Mb::Yes);
    dialogs.Answer(Mb::Yes);
    dialogs.Answer(path);
    EXPECT_TRUE(w->close());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("select * from departments"));
    EXPECT_EQ(main.deleted, QStringList{QStringLiteral("1")});
}

TEST_F(SqlWindowTest, CloseAskOffClosesEveryTabWithItsOwnQuestion)
{
    GetOrSaveProp(QStringLiteral("close_ask"), QStringLiteral("0"), true);
    w->ToolbarClick(QStringLiteral("new"));
    w->Worksheet(1)->SetIsChange(true);
    w->Worksheet(2)->SetIsChange(true);
    dialogs.Answer(Mb::No);
    dialogs.Answer(Mb::No);
    EXPECT_TRUE(w->close());
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown.at(0).text, QStringLiteral("Untitled-1 has been modified, do you want to save it ?"));
    EXPECT_EQ(dialogs.shown.at(1).text, QStringLiteral("Untitled-2 has been modified, do you want to save it ?"));
}

TEST_F(SqlWindowTest, UncommittedWorkOfAnyWorksheetIsAskedAboutAndRolledBackOnNo)
{
    ASSERT_FALSE(w->isAutoCommit);
    w->ToolbarClick(QStringLiteral("new"));
    // Worksheet 1 changes data; worksheet 2 has the focus at the close.
    w->SelectTab(1);
    w->RunSQL(QStringLiteral("UPDATE DEPARTMENTS SET NAME = 'CHANGED' WHERE DEPT_ID = 10"));
    QElapsedTimer t;
    t.start();
    while ((w->IsAnyWorksheetRunning() || !w->HasUncommittedWork()) && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(w->HasUncommittedWork());
    w->SelectTab(2);
    EXPECT_TRUE(w->Button(QStringLiteral("commit"))->isEnabled());
    EXPECT_TRUE(w->Button(QStringLiteral("rollback"))->isEnabled());
    EXPECT_EQ(DeptName(10), QStringLiteral("ACCOUNTING"));

    main.closeChoice = 3; // close without saving any tab
    dialogs.Answer(Mb::No);
    EXPECT_TRUE(w->close());
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Do you want to commit the changes before closing the window ?"));
    EXPECT_EQ(DeptName(10), QStringLiteral("ACCOUNTING"));
}

TEST_F(SqlWindowTest, CommitAtCloseCommitsWhatAnyWorksheetChanged)
{
    w->RunSQL(QStringLiteral("UPDATE DEPARTMENTS SET LOCATION = 'BOSTON' WHERE DEPT_ID = 40"));
    QElapsedTimer t;
    t.start();
    while ((w->IsAnyWorksheetRunning() || !w->HasUncommittedWork()) && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(w->HasUncommittedWork());
    main.closeChoice = 3;
    dialogs.Answer(Mb::Yes);
    EXPECT_TRUE(w->close());
    OraSessionPtr s = OraSession::Create();
    OraDatabasePtr db = s->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo"));
    OraDynasetPtr d = db->CreateDynaset(QStringLiteral("SELECT LOCATION FROM DEPARTMENTS WHERE DEPT_ID = 40"));
    ASSERT_FALSE(d->IsEOF());
    EXPECT_EQ(d->Fields()[0].Value().ToString(), QStringLiteral("BOSTON"));
}

// Another window's DDL on the connection would commit the worksheet's changes: the window is
// asked first, and Cancel keeps them pending.
TEST_F(SqlWindowTest, DdlOfAnotherWindowOnItsConnectionAsksAboutItsChangesFirst)
{
    w->RunSQL(QStringLiteral("UPDATE DEPARTMENTS SET LOCATION = 'DALLAS2' WHERE DEPT_ID = 40"));
    QElapsedTimer t;
    t.start();
    while ((w->IsAnyWorksheetRunning() || !w->HasUncommittedWork()) && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(w->HasUncommittedWork());
    const OraDatabase* db = w->oraDatabase.get();
    EXPECT_TRUE(PendingRows::Held(db));
    dialogs.Answer(Mb::Cancel);
    EXPECT_FALSE(PendingRows::Settle(db));
    EXPECT_TRUE(w->HasUncommittedWork());
    dialogs.Answer(Mb::Yes);
    EXPECT_TRUE(PendingRows::Settle(db));
    EXPECT_FALSE(w->HasUncommittedWork());
    EXPECT_FALSE(w->Button(QStringLiteral("commit"))->isEnabled());
    EXPECT_FALSE(PendingRows::Held(db));
    OraSessionPtr s = OraSession::Create();
    OraDatabasePtr other = s->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo"));
    OraDynasetPtr d = other->CreateDynaset(QStringLiteral("SELECT LOCATION FROM DEPARTMENTS WHERE DEPT_ID = 40"));
    ASSERT_FALSE(d->IsEOF());
    EXPECT_EQ(d->Fields()[0].Value().ToString(), QStringLiteral("DALLAS2"));
}

TEST_F(SqlWindowTest, ACompileFromADetailPanelOnItsConnectionAsksAboutItsChangesFirst)
{
    // a stored-object panel and a view panel on the window's own connection, as a Describe
    // window borrowing it has them
    auto other = std::make_unique<ucObjOther>();
    auto view = std::make_unique<ucView>();
    int kind = 3;
    other->InitTab(kind);
    kind = 2;
    view->InitTab(kind);
    for (DetailPanel* p : {static_cast<DetailPanel*>(other.get()), static_cast<DetailPanel*>(view.get())}) {
        p->oraDatabase = w->oraDatabase;
        p->oraSession = w->oraSession;
        p->sUser = QStringLiteral("DEMO");
    }
    other->sObject = QStringLiteral("P_SETTLE");
    other->noAskCompile = true;
    other->SelectTab(QStringLiteral("Code"));
    ASSERT_NE(other->rtbFrame, nullptr);
    view->sObject = QStringLiteral("EMP_DETAILS");
    view->noAskCompile = true;
    view->SelectTab(QStringLiteral("Definition"));
    ASSERT_NE(view->rtbFrame, nullptr);
    const QString viewText = view->rtbFrame->Text();
    auto objectCount = [](const QString& name) {
        OraDatabasePtr db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo"));
        OraDynasetPtr d = db->CreateDynaset(QStringLiteral("SELECT COUNT(*) FROM ALL_OBJECTS WHERE OBJECT_NAME = '") + name + u'\'');
        return d->Fields()[0].Value().ToString();
    };
    const struct {
        const char* what;
        std::function<void()> compile;
        std::function<bool()> compiled;
    } panels[] = {
        {"stored object",
         [&] {
             other->rtbFrame->SetText(QStringLiteral("CREATE OR REPLACE PROCEDURE p_settle IS\r\nBEGIN\r\n  NULL;\r\nEND;\r\n"));
             other->CompileSource();
         },
         [&] { return objectCount(QStringLiteral("P_SETTLE")) == QLatin1String("1"); }},
        {"view",
         [&] {
             view->rtbFrame->SetText(QString(viewText).replace(QStringLiteral("EMPLOYEES e"), QStringLiteral("EMPLOYEES e /* settled */")));
             view->CompileView();
         },
         [&] {
             OraDatabasePtr db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo"));
             return db->CreateDynaset(QStringLiteral("SELECT TEXT FROM ALL_VIEWS WHERE VIEW_NAME = 'EMP_DETAILS'"))
                 ->Fields()[0].Value().ToString().contains(QStringLiteral("settled"));
         }},
    };
    for (const auto& p : panels) {
        w->RunSQL(QStringLiteral("UPDATE DEPARTMENTS SET LOCATION = 'HELD' WHERE DEPT_ID = 30"));
        QElapsedTimer t;
        t.start();
        while ((w->IsAnyWorksheetRunning() || !w->HasUncommittedWork()) && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(w->HasUncommittedWork()) << p.what;

        // cancelled: the compile does not run and the rows stay pending
        dialogs.shown.clear();
        dialogs.Answer(Mb::Cancel);
        p.compile();
        ASSERT_FALSE(dialogs.shown.isEmpty()) << p.what;
        EXPECT_TRUE(dialogs.shown.at(0).text.startsWith(QStringLiteral("The changes of this window are not committed yet"))) << p.what;
        EXPECT_FALSE(p.compiled()) << p.what;
        EXPECT_TRUE(w->HasUncommittedWork()) << p.what;

        // rolled back first, then compiled
        dialogs.shown.clear();
        dialogs.Answer(Mb::No);
        p.compile();
        EXPECT_EQ(dialogs.Last().text, QStringLiteral("Compile success!")) << p.what;
        EXPECT_TRUE(p.compiled()) << p.what;
        EXPECT_FALSE(w->HasUncommittedWork()) << p.what;
        EXPECT_FALSE(w->Button(QStringLiteral("commit"))->isEnabled()) << p.what;
        OraDatabasePtr db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo"));
        EXPECT_NE(db->CreateDynaset(QStringLiteral("SELECT LOCATION FROM DEPARTMENTS WHERE DEPT_ID = 30"))->Fields()[0].Value().ToString(),
                  QStringLiteral("HELD")) << p.what;
    }
    w->oraDatabase->ExecuteSQL(QStringLiteral("DROP PROCEDURE DEMO.P_SETTLE"));
    view->rtbFrame->SetText(viewText);
    view->CompileView();
}

TEST_F(SqlWindowTest, ServerOutputButtonAndBufferPrompt)
{
    QAction* out = w->Button(QStringLiteral("dbmsoutput"));
    EXPECT_FALSE(out->isChecked());
    out->trigger();
    EXPECT_TRUE(w->isDBMSOutputOn());
    EXPECT_TRUE(out->isChecked());
    out->trigger();
    EXPECT_FALSE(w->isDBMSOutputOn());
    EXPECT_FALSE(out->isChecked());

    dialogs.shown.clear();
    dialogs.Answer(QStringLiteral("1,5"));
    w->ButtonMenuClick(QStringLiteral("dbmsoutput"), QStringLiteral("output_buffer"));
    ASSERT_EQ(dialogs.shown.at(0).kind, QStringLiteral("input"));
    EXPECT_EQ(dialogs.shown.at(0).filter, QStringLiteral("1000000")); // the prompt's default
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Invalid buffer size !"));
    EXPECT_FALSE(w->isDBMSOutputOn());
    dialogs.Answer(QStringLiteral("20000"));
    w->ButtonMenuClick(QStringLiteral("dbmsoutput"), QStringLiteral("output_buffer"));
    EXPECT_TRUE(w->isDBMSOutputOn());
    EXPECT_EQ(w->OutputBuffer(), QStringLiteral("20000"));
}

TEST_F(SqlWindowTest, LastOpenFilesComeBackEachInItsOwnWorksheet)
{
    const QString a = WriteFile(QStringLiteral("sqlwin_la.sql"), QStringLiteral("select 1 from dual"));
    const QString b = WriteFile(QStringLiteral("sqlwin_lb.sql"), QStringLiteral("select 2 from dual"));
    w->OpenFileFrom(a);
    w->ToolbarClick(QStringLiteral("new")); // never saved: left out
    w->OpenFileFrom(b);
    w->SaveLastOpen();
    QFile f(LastOpenList::Path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), a + QStringLiteral("\r\n") + b + QStringLiteral("\r\n"));
    f.close();
    QFile::remove(b);

    auto* other = new SQLform;
    ASSERT_EQ(other->Loaddb(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo")), QString());
    other->LoadLastOpen();
    EXPECT_EQ(Captions(*other), QStringList{QStringLiteral("sqlwin_la.sql")});
    other->DiscardAllWorksheets();
    delete other;
}

TEST(SqlWindowSession, UserAndPasswordReachTheServerAsTheyWereTyped)
{
    auto driver = std::make_shared<KilledSessionDriver>();
    KilledSessionDriver::Guard front(driver);
    RecordingDialogs dialogs;
    auto* w = new SQLform;
    ASSERT_EQ(w->Loaddb(QStringLiteral("X"), QStringLiteral("app"), QStringLiteral("pa/ss@word x")), QString());
    ASSERT_EQ(w->ReLoaddb(QStringLiteral("X"), QStringLiteral("other"), QStringLiteral("/lead@")), QString());
    EXPECT_EQ(driver->users, (QStringList{QStringLiteral("app"), QStringLiteral("other")}));
    EXPECT_EQ(driver->passwords, (QStringList{QStringLiteral("pa/ss@word x"), QStringLiteral("/lead@")}));
    EXPECT_EQ(w->password, QStringLiteral("/lead@"));
    delete w;
}

TEST(SqlWindowSession, ACommitOrRollbackAtCloseThatFailsIsSaidBeforeTheWindowGoes)
{
    struct Case {
        Mb::Answer answer;
        const char* said;
    } cases[] = {
        {Mb::Yes, "The changes were not committed: "},
        {Mb::No, "The changes were not rolled back: "},
    };
    for (const Case& c : cases) {
        auto driver = std::make_shared<KilledSessionDriver>();
        KilledSessionDriver::Guard front(driver);
        FakeMain main;
        RecordingDialogs dialogs;
        QPointer<SQLform> w = new SQLform;
        ASSERT_EQ(w->Loaddb(QStringLiteral("X"), QStringLiteral("APP"), QStringLiteral("pw")), QString());
        w->ResetSQLConnection();
        main.AddMenu(w, QString());
        TransactionState::For(w->oraSession)->SetUpdated(true); // a worksheet changed data
        ASSERT_TRUE(w->Button(QStringLiteral("commit"))->isEnabled());
        driver->killed = true; // killed meanwhile, from another session
        main.closeChoice = 3;
        dialogs.Answer(c.answer);
        EXPECT_TRUE(w->close());
        ASSERT_GE(dialogs.shown.size(), 2);
        EXPECT_EQ(dialogs.shown.at(dialogs.shown.size() - 2).text,
                  QStringLiteral("Do you want to commit the changes before closing the window ?"));
        EXPECT_TRUE(dialogs.Last().text.startsWith(QString::fromLatin1(c.said))) << dialogs.Last().text;
        EXPECT_TRUE(dialogs.Last().text.contains(QStringLiteral("ORA-00028"))) << dialogs.Last().text;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w);
    }
}

TEST_F(SqlWindowTest, AFileLoadedByAWorksheetNamesItsOwnTab)
{
    w->ToolbarClick(QStringLiteral("new"));
    ASSERT_EQ(w->Tabs().Selected(), 2);
    const QString path = WriteFile(QStringLiteral("sqlwin_loaded.sql"), QStringLiteral("select 1 from dual"));
    // Worksheet 1's script loads a file while the user looks at tab 2.
    emit w->Worksheet(1)->FileChange(path);
    EXPECT_EQ(Captions(*w), (QStringList{QStringLiteral("sqlwin_loaded.sql"), QStringLiteral("Untitled-2")}));
    EXPECT_EQ(w->Tabs().TabAt(1)->image, QStringLiteral("EDIT"));
    EXPECT_EQ(w->Tabs().TabAt(2)->image, QStringLiteral("NEW"));
    EXPECT_EQ(w->Tabs().Selected(), 2);
}

TEST_F(SqlWindowTest, WhileAQueryRunsButtonsAndMenuItemsWaitTheirTurn)
{
    ucWS* ws = w->ActiveWorksheet();
    ws->rtCM1()->SetText(QStringLiteral("select count(*) from employees a, employees b, employees c, employees d, "
                                        "employees e, employees f, employees g"));
    bool ran = false;
    QTimer::singleShot(300, w.data(), [&] {
        ran = true;
        EXPECT_TRUE(w->IsAnyWorksheetRunning());
        struct Click {
            const char* button;
            const char* item; // "" for the button itself
        } clicks[] = {{"dbmsoutput", "output_on"}, {"PLAN", "runplan"}, {"export", "csv"}, {"new", ""}, {"dbmsoutput", ""}};
        for (const Click& c : clicks) {
            dialogs.shown.clear();
            if (*c.item)
                w->ButtonMenuClick(QString::fromLatin1(c.button), QString::fromLatin1(c.item));
            else
                w->Button(QString::fromLatin1(c.button))->trigger();
            ASSERT_EQ(dialogs.shown.size(), 1) << c.button << " " << c.item;
            EXPECT_EQ(dialogs.Last().text, QStringLiteral("Query is running, please wait.")) << c.button;
        }
        EXPECT_FALSE(w->isDBMSOutputOn());
        EXPECT_FALSE(w->Button(QStringLiteral("dbmsoutput"))->isChecked());
        EXPECT_EQ(w->Tabs().Count(), 1);
        // The mode buttons go on showing the worksheet's mode.
        w->Button(QStringLiteral("qbuilder"))->trigger();
        EXPECT_TRUE(w->Button(QStringLiteral("ShowWorkspace"))->isChecked());
        EXPECT_EQ(ws->EditorMode(), 0);
        ws->Stop();
    });
    ws->TBClick(QStringLiteral("run2"));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(w->IsAnyWorksheetRunning());
    // Nothing runs: Stop does nothing, the items act.
    dialogs.shown.clear();
    w->ToolbarClick(QStringLiteral("stop"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    w->ButtonMenuClick(QStringLiteral("dbmsoutput"), QStringLiteral("output_on"));
    EXPECT_TRUE(w->isDBMSOutputOn());
}

TEST_F(SqlWindowTest, ABuilderWorksheetLocksTheEditorButtonsAndTheWindowButtonsStay)
{
    const QStringList editorOnly = {"Save", "saveas", "saveall", "run_script", "dbmsoutput", "PLAN", "sqladv"};
    TransactionState::For(w->oraSession)->SetUpdated(true);
    w->ToolbarClick(QStringLiteral("new"));
    w->ActiveWorksheet()->ShowSQLBuilder(); // no builder installed: said, and the mode changes
    ASSERT_EQ(w->EditorMode(), 2);
    EXPECT_EQ(w->Tabs().TabAt(2)->image, QStringLiteral("SQL"));
    for (const QString& key : editorOnly)
        EXPECT_FALSE(w->Button(key)->isEnabled()) << key;
    EXPECT_TRUE(w->Button(QStringLiteral("commit"))->isEnabled());

    w->SelectTab(1);
    for (const QString& key : editorOnly)
        EXPECT_TRUE(w->Button(key)->isEnabled()) << key;
    EXPECT_TRUE(w->Button(QStringLiteral("ShowWorkspace"))->isChecked());
    EXPECT_TRUE(w->Button(QStringLiteral("commit"))->isEnabled());

    w->SelectTab(2);
    EXPECT_FALSE(w->Button(QStringLiteral("Save"))->isEnabled());
    EXPECT_TRUE(w->Button(QStringLiteral("qbuilder"))->isChecked());
    TransactionState::For(w->oraSession)->SetUpdated(false);
    EXPECT_FALSE(w->Button(QStringLiteral("commit"))->isEnabled());
}

TEST_F(SqlWindowTest, CloseAllFilesExceptThisAsksAboutEachChangedOne)
{
    w->ToolbarClick(QStringLiteral("new"));
    w->ToolbarClick(QStringLiteral("new"));
    w->SelectTab(2);
    w->Worksheet(1)->SetIsChange(true);
    w->Worksheet(3)->SetIsChange(true);

    // A Save As given up keeps that worksheet, and the others stay too.
    dialogs.Answer(Mb::Yes);
    dialogs.Answer(QString());
    w->TabMenuCommand(QStringLiteral("CloseAllExcept"));
    EXPECT_EQ(Captions(*w), (QStringList{"Untitled-1", "Untitled-2", "Untitled-3"}));

    dialogs.shown.clear();
    dialogs.Answer(Mb::No);
    dialogs.Answer(Mb::No);
    w->TabMenuCommand(QStringLiteral("CloseAllExcept"));
    EXPECT_EQ(Captions(*w), QStringList{QStringLiteral("Untitled-2")});
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown.at(0).text, QStringLiteral("Untitled-1 has been modified, do you want to save it ?"));
    EXPECT_EQ(dialogs.shown.at(1).text, QStringLiteral("Untitled-3 has been modified, do you want to save it ?"));
}

TEST_F(SqlWindowTest, TheLastOpenListIsWrittenEvenWhenTheCloseIsRefused)
{
    gLoadLastFiles = true;
    const QString a = WriteFile(QStringLiteral("sqlwin_refused.sql"), QStringLiteral("select 1 from dual"));
    w->OpenFileFrom(a);
    main.closeChoice = 0; // Cancel
    EXPECT_FALSE(w->close());
    gLoadLastFiles = false;
    QFile f(LastOpenList::Path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), a + QStringLiteral("\r\n"));
}

TEST_F(SqlWindowTest, WhileAQueryRunsTheEditorsMenuAndKeysWaitTheirTurn)
{
    ucWS* ws = w->ActiveWorksheet();
    ws->rtCM1()->SetText(QStringLiteral("select count(*) from employees a, employees b, employees c, employees d, "
                                        "employees e, employees f, employees g"));
    bool ran = false;
    QTimer::singleShot(300, w.data(), [&] {
        ran = true;
        ASSERT_TRUE(ws->IsRunning());
        // The formatter first: it takes the run's lock and, let through, would release it.
        for (const char* key : {"FormatSQL", "list", "Execute", "desc", "ExecutionPlan"}) {
            dialogs.shown.clear();
            ws->MenuCommand(QString::fromLatin1(key));
            ASSERT_EQ(dialogs.shown.size(), 1) << key;
            EXPECT_EQ(dialogs.Last().text, QStringLiteral("Query is running, please wait.")) << key;
        }
        EXPECT_FALSE(ws->TabStrip1()->isEnabled()); // still locked
        dialogs.shown.clear();
        EXPECT_TRUE(ws->HandleEditorKey(13, 2)); // Ctrl+Enter
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.Last().text, QStringLiteral("Query is running, please wait."));
        // An object dropped on the Messages pane, which the lock leaves open to drops.
        dialogs.shown.clear();
        const auto handOver = QObject::connect(ws, &ucWS::GetDragDropSQL, ws,
                                               [](QString& sql) { sql = QStringLiteral("select 1 from dual"); });
        long effect = 0;
        int button = 1, shift = 0;
        float x = 0, y = 0;
        emit ws->txtScriptOut()->OLEDragDrop(nullptr, effect, button, shift, x, y);
        QObject::disconnect(handOver);
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.Last().text, QStringLiteral("Query is running, please wait."));
        ws->Stop();
    });
    ws->TBClick(QStringLiteral("run2"));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ws->IsRunning());
    EXPECT_TRUE(ws->TabStrip1()->isEnabled());
}

TEST_F(SqlWindowTest, WhileAQueryRunsTheTabMenuWaitsItsTurn)
{
    ucWS* ws = w->ActiveWorksheet();
    ws->rtCM1()->SetText(QStringLiteral("select count(*) from employees a, employees b, employees c, employees d, "
                                        "employees e, employees f, employees g"));
    bool ran = false;
    QTimer::singleShot(300, w.data(), [&] {
        ran = true;
        ASSERT_TRUE(ws->IsRunning());
        // The tab menu switches the running worksheet's view no more than the toolbar does.
        for (const char* key : {"query", "master", "workspace"}) {
            dialogs.shown.clear();
            w->TabMenuCommand(QString::fromLatin1(key));
            ASSERT_EQ(dialogs.shown.size(), 1) << key;
            EXPECT_EQ(dialogs.Last().text, QStringLiteral("Query is running, please wait.")) << key;
            EXPECT_EQ(ws->EditorMode(), 0) << key;
        }
        ws->Stop();
    });
    ws->TBClick(QStringLiteral("run2"));
    EXPECT_TRUE(ran);
    // Afterwards the menu switches as before.
    dialogs.shown.clear();
    w->TabMenuCommand(QStringLiteral("query"));
    EXPECT_EQ(ws->EditorMode(), 2);
    w->TabMenuCommand(QStringLiteral("workspace"));
    EXPECT_EQ(ws->EditorMode(), 0);
}

TEST_F(SqlWindowTest, TheVariablesDialogWearsTheWindowsTheme)
{
    ColorThemes::InitColorThemes();
    // The program has one dialog: each window's question shows in that window's theme.
    qint64 plain = -1;
    for (const int theme : {-1, 3, 1, -1}) {
        w->ColorIndex = theme;
        VariableList list;
        list.AddAVar(QStringLiteral("V"), QStringLiteral("1"));
        qint64 shown = -1;
        ModalAnswer answer([&](QWidget* m) {
            if (auto* v = qobject_cast<frmVariables*>(m)) {
                shown = v->Grid()->BackColor();
                v->CancelButton()->click();
            }
        });
        EXPECT_FALSE(w->ShowVariablesDialog(list));
        if (theme < 0 && plain < 0)
            plain = shown; // no theme: the grid's own colour
        EXPECT_EQ(shown, theme < 0 ? plain : gThemeBackColor[theme]) << theme;
    }
}

TEST_F(SqlWindowTest, AVariablesValueOpensInTheWindowsTheme)
{
    ColorThemes::InitColorThemes();
    main.active = w;
    w->ActiveWorksheet()->SelectTab(QStringLiteral("variables"));
    ucMyVariable* panel = w->ActiveWorksheet()->ucVariable1();
    panel->AddVariable(QStringLiteral("N"), QStringLiteral("42"), QStringLiteral("String"));
    // The program has one value viewer: each window's value shows in that window's theme.
    QList<long> backs;
    for (const int theme : {3, 1}) {
        w->ColorIndex = theme;
        long back = -1;
        QString text;
        ModalAnswer answer([&](QWidget* m) {
            if (auto* v = qobject_cast<frmValue*>(m)) {
                back = v->Text1->BackColor();
                text = v->Text1->Text();
                PictureFolder::Shot(*v, QStringLiteral("variable_value_theme%1.png").arg(theme));
                v->reject();
            }
        });
        panel->Grid()->SetRow(1);
        panel->Grid()->SetCol(2);
        emit panel->Grid()->SelectionChange(1, 2);
        ASSERT_TRUE(panel->MoreButton()->isVisible());
        panel->MoreButton()->click();
        EXPECT_EQ(text, QStringLiteral("42"));
        backs << back;
    }
    main.active = nullptr;
    EXPECT_NE(backs[0], backs[1]);
}

// The one variables dialog of the program is shown over the window that asks; closing that
// window must not take the dialog with it.
TEST(SqlWindowSession, TheVariablesDialogOutlivesTheWindowItWasShownOver)
{
    FakeMain main;
    RecordingDialogs dialogs;
    for (int round = 0; round < 2; ++round) {
        QPointer<SQLform> w = new SQLform;
        ASSERT_EQ(w->Loaddb(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo")), QString());
        w->ResetSQLConnection();
        w->show();
        VariableList list;
        list.AddAVar(QStringLiteral("V"), QStringLiteral("1"));
        QPointer<frmVariables> shown;
        ModalAnswer answer([&](QWidget* m) {
            if (auto* v = qobject_cast<frmVariables*>(m)) {
                shown = v;
                v->CancelButton()->click();
            }
        });
        EXPECT_FALSE(w->ShowVariablesDialog(list)) << round;
        ASSERT_TRUE(shown) << round;
        w->DiscardAllWorksheets();
        delete w.data();
        EXPECT_TRUE(shown) << round;
    }
}

TEST_F(SqlWindowTest, NothingClosesOrOpensBetweenTheStatementsOfARun)
{
    w->ToolbarClick(QStringLiteral("new"));
    w->SelectTab(1);
    QPointer<ucWS> ws = w->ActiveWorksheet();
    ws->rtCM1()->SetText(QStringLiteral("update departments set name = name where dept_id = 10\r\n\r\n"
                                        "select count(*) from departments"));
    ws->SetIsChange(false);
    ws->rtCM1()->SelectAll();

    // The moment the second statement has been echoed and is not sent yet.
    int tries = 0;
    int messagesThen = 0;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (tries || !ws || !ws->IsRunning() || ws->IsThreadRunning()
            || ws->txtScriptOut()->Text().count(QStringLiteral("SQL>")) != 2)
            return;
        ++tries;
        messagesThen = int(ws->txtScriptOut()->Text().size());
        dialogs.shown.clear();
        if (w->mySid != -1)
            dialogs.Answer(Mb::No); // do not kill the session
        EXPECT_FALSE(w->close());
        w->TabMenuCommand(QStringLiteral("Close"));
        EXPECT_FALSE(w->CloseWorksheet(0, 0));
        EXPECT_FALSE(w->CloseAllWorksheets(true));
        w->SaveAllWorksheets();
        w->Invoke(QStringLiteral("OpenFile"));
    });
    poll.start();
    ws->TBClick(QStringLiteral("run2"));
    poll.stop();

    ASSERT_EQ(tries, 1);
    ASSERT_TRUE(ws);
    EXPECT_EQ(w->Tabs().Count(), 2);
    ASSERT_EQ(dialogs.shown.size(), 6);
    for (int i = w->mySid != -1 ? 1 : 0; i < 6; ++i) {
        EXPECT_EQ(dialogs.shown[i].kind, "msgbox");
        EXPECT_EQ(dialogs.shown[i].text, QStringLiteral("Query is running, please wait.")) << i;
    }
    // The run went on to its second statement.
    EXPECT_GT(ws->txtScriptOut()->Text().size(), messagesThen);
    EXPECT_FALSE(ws->IsRunning());

    // Once it has ended the same commands act again.
    dialogs.shown.clear();
    EXPECT_TRUE(w->CloseWorksheet(0, 0));
    EXPECT_EQ(w->Tabs().Count(), 1);
}

TEST_F(SqlWindowTest, NothingClosesOrOpensBetweenThePiecesOfAScript)
{
    w->ToolbarClick(QStringLiteral("new"));
    w->SelectTab(1);
    QPointer<ucWS> ws = w->ActiveWorksheet();
    // No error dialog: the script runs through whatever happens.
    ws->rtCM1()->SetText(QStringLiteral("WHENEVER SQLERROR NONE\r\n"
                                        "select count(*) from departments;\r\n"
                                        "update departments set name = name where dept_id = 10;\r\n"
                                        "select count(*) from employees;\r\n"));
    ws->SetIsChange(false);
    ws->rtCM1()->SelectAll();

    // Between two pieces: the script's statements run on this thread, and the run lets
    // the window's messages through after each piece.
    int tries = 0;
    bool running = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (tries || !ws || !ws->txtScriptOut()->Text().contains(QStringLiteral("departments")))
            return;
        ++tries;
        running = w->IsAnyWorksheetRunning();
        if (!running)
            return; // what follows would pull the worksheet out from under its script
        dialogs.shown.clear();
        if (w->mySid != -1)
            dialogs.Answer(Mb::No); // do not kill the session
        EXPECT_FALSE(w->close());
        w->TabMenuCommand(QStringLiteral("Close"));
        EXPECT_FALSE(w->CloseWorksheet(0, 0));
        EXPECT_FALSE(w->CloseAllWorksheets(true));
        EXPECT_FALSE(w->QueryReconnect());
        w->Invoke(QStringLiteral("OpenFile"));
        // An object dropped on the editor, whose text the script puts back at its end.
        const auto handOver = QObject::connect(ws, &ucWS::GetDragDropSQL, ws,
                                               [](QString& sql) { sql = QStringLiteral("select 1 from dual"); });
        long effect = 0;
        int button = 1, shift = 0;
        float x = 0, y = 0;
        emit ws->rtCM1()->OLEDragDrop(nullptr, effect, button, shift, x, y);
        QObject::disconnect(handOver);
    });
    poll.start();
    dialogs.Answer(Mb::Yes); // "Run the selected statements as script ?"
    ws->TBClick(QStringLiteral("run_script"));
    poll.stop();

    ASSERT_EQ(tries, 1);
    ASSERT_TRUE(running) << "a script run is not taken for a run";
    ASSERT_TRUE(ws);
    EXPECT_EQ(w->Tabs().Count(), 2);
    // The seven answers, then the script's summary.
    ASSERT_EQ(dialogs.shown.size(), 8);
    for (int i = w->mySid != -1 ? 1 : 0; i < 7; ++i)
        EXPECT_EQ(dialogs.shown[i].text, QStringLiteral("Query is running, please wait.")) << i;
    EXPECT_TRUE(dialogs.shown[7].text.startsWith(QStringLiteral("Execution Completed.")));
    EXPECT_TRUE(dialogs.shown[7].text.contains(QStringLiteral("Success: 4")));
    EXPECT_FALSE(ws->rtCM1()->Text().contains(QStringLiteral("select 1 from dual")));
    EXPECT_TRUE(ws->txtScriptOut()->Text().contains(QStringLiteral("employees")));
    EXPECT_FALSE(w->IsAnyWorksheetRunning());

    dialogs.shown.clear();
    EXPECT_TRUE(w->CloseWorksheet(0, 0));
    EXPECT_EQ(w->Tabs().Count(), 1);
}

TEST_F(SqlWindowTest, NothingClosesBetweenTheQueriesOfAMasterDetailRun)
{
    w->ToolbarClick(QStringLiteral("new"));
    w->SelectTab(1);
    QPointer<ucWS> ws = w->ActiveWorksheet();
    // After each query the window lets its messages through while the worksheet still holds
    // its lock and the next query is to come.
    int tries = 0;
    bool running = false, closed = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (tries || !ws || !ws->isLocking() || ws->IsThreadRunning())
            return;
        ++tries;
        running = w->IsAnyWorksheetRunning();
        if (running) // otherwise the close would pull the worksheet out from under its run
            closed = w->CloseWorksheet(0, 0);
    });
    poll.start();
    ws->RunMasterDetail(QStringLiteral("select dept_id from departments d order by dept_id\r\n\r\n"
                                       "select emp_id from employees e where e.dept_id = :D__DEPT_ID"));
    poll.stop();
    ASSERT_EQ(tries, 1);
    ASSERT_TRUE(running) << "a locked worksheet is not taken for a running one";
    EXPECT_FALSE(closed);
    ASSERT_TRUE(ws);
    EXPECT_EQ(ws->ucEditFlex1()->PaneCount(), 2);
    EXPECT_FALSE(w->IsAnyWorksheetRunning());
    EXPECT_EQ(w->Tabs().Count(), 2);
}

TEST_F(SqlWindowTest, EditCopyCopiesFromThePaneThatHasTheFocus)
{
    ucWS* ws = w->ActiveWorksheet();
    ws->rtCM1()->SetText(QStringLiteral("select 'from editor' from dual"));
    ws->rtCM1()->SelectAll();
    ws->txtScriptOut()->SetText(QStringLiteral("from messages"));
    ws->txtScriptOut()->SelectAll();
    QApplication::setActiveWindow(w);

    ws->txtScriptOut()->setFocus();
    QApplication::processEvents();
    QApplication::clipboard()->clear();
    ASSERT_TRUE(w->Invoke(QStringLiteral("Copy")));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("from messages"));

    ws->rtCM1()->setFocus();
    QApplication::processEvents();
    w->Invoke(QStringLiteral("Copy"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("select 'from editor' from dual"));
}

TEST_F(SqlWindowTest, SearchCountAllCountsTheWorksheetEditor)
{
    ucWS* ws = w->ActiveWorksheet();
    ws->rtCM1()->SetText(QStringLiteral("select  1\r\nfrom dual"));
    ws->rtCM1()->CodeMax1->SetSelection(0, 6);
    QString words, selected;
    QTimer::singleShot(0, [&] {
        frmCountAll& dlg = frmCountAll::Instance();
        words = dlg.lbW->text();
        selected = dlg.lbSelW->text() + '/' + dlg.lbSelC->text() + '/' + dlg.lbC->text();
        dlg.cmdClose->click();
    });
    ASSERT_TRUE(w->Invoke(QStringLiteral("CountAll")));
    EXPECT_EQ(words, QStringLiteral("4"));
    EXPECT_EQ(selected, QStringLiteral("1/6/20"));
    EXPECT_FALSE(frmCountAll::Instance().isVisible());
}

TEST_F(SqlWindowTest, ConnectMovesTheWindowAndItsWorksheetsToTheNewSession)
{
    LoginForm logon;
    w->gType = QStringLiteral("SqlWin");
    ucWS* ws = w->ActiveWorksheet();
    ASSERT_NE(ws, nullptr);
    const OraSessionPtr before = w->oraSession;
    // The password keeps its case: the server compares it exactly.
    ws->rtCM1()->SetText(QStringLiteral("CONNECT system/MANAGER@DEMO"));
    ws->RunSQL();
    EXPECT_EQ(w->username, QStringLiteral("DEMO"));
    EXPECT_TRUE(w->GetPanelText(QStringLiteral("RUN")).startsWith(QStringLiteral("ORA-01017")))
        << qPrintable(w->GetPanelText(QStringLiteral("RUN")));

    ws->rtCM1()->SetText(QStringLiteral("conn system/manager@demo"));
    ws->RunSQL();
    EXPECT_EQ(w->GetPanelText(QStringLiteral("RUN")), QStringLiteral("Command Success"));
    EXPECT_EQ(w->username, QStringLiteral("SYSTEM"));
    EXPECT_EQ(ws->username, QStringLiteral("SYSTEM"));
    EXPECT_NE(w->oraSession, before);
    EXPECT_EQ(ws->oraDatabase, w->oraDatabase);
    ws->rtCM1()->SetText(QStringLiteral("select count(*) from help_notes"));
    ws->RunSQL();
    EXPECT_EQ(w->GetPanelText(QStringLiteral("RUN")), QStringLiteral("Command Success"));

    ws->rtCM1()->SetText(QStringLiteral("CONNECT system"));
    ws->RunSQL();
    EXPECT_EQ(w->GetPanelText(QStringLiteral("RUN")), QStringLiteral("Connection Failed!"));
}

namespace {
void WaitIdle(SQLform& w)
{
    QElapsedTimer t;
    t.start();
    while (w.IsAnyWorksheetRunning() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

// Last on a long result reads ahead on the grid's worker: the window counts as running, so
// it stays open, and its worksheet neither runs nor exports meanwhile.
TEST_F(SqlWindowTest, WhileAResultGridReadsAheadTheWindowStaysAndTheWorksheetWaits)
{
    ucWS* ws = w->ActiveWorksheet();
    ws->RunSQL(QStringLiteral("with r (n) as (select 1 from dual union all select n + 1 from r where n < 100000) select n from r"));
    WaitIdle(*w);
    ucEditFlex* grid = ws->ucEditFlex1()->Grid(0);
    ASSERT_EQ(grid->TextMatrix(1, 1), QStringLiteral("1"));
    bool busy = false, closed = true;
    int shown = 0;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, w, [&] {
        if (busy || !grid->IsReadingAhead())
            return;
        poll.stop();
        busy = w->IsAnyWorksheetRunning();
        dialogs.Answer(Mb::No);
        closed = w->close();
        shown = dialogs.shown.size();
        ws->RunSQL(QStringLiteral("select 1 from dual"));
        ws->MyExport();
    });
    poll.start();
    grid->LastRec();
    ASSERT_TRUE(busy) << "the read-ahead ended before it was tried";
    EXPECT_FALSE(closed);
    ASSERT_EQ(dialogs.shown.size(), shown + 2);
    EXPECT_EQ(dialogs.shown[shown].text, QStringLiteral("Query is running, please wait."));
    EXPECT_EQ(dialogs.shown[shown + 1].text, QStringLiteral("Query is running, please wait."));
    EXPECT_EQ(grid->TextMatrix(grid->GetFlex()->Rows() - 1, 1), QStringLiteral("100000"));
    EXPECT_FALSE(w->IsAnyWorksheetRunning());
}

// Reconnect As replaces the session: a value still in a grid's editor is written first, and
// what the session holds uncommitted is committed, rolled back, or the reconnect cancelled.
TEST_F(SqlWindowTest, ReconnectSettlesAnOpenGridEditAndTheUncommittedWork)
{
    ucWS* ws = w->ActiveWorksheet();
    ws->RunSQL(QStringLiteral("SELECT DEPT_ID, NAME FROM DEPARTMENTS WHERE DEPT_ID = 10"));
    WaitIdle(*w);
    ucEditFlex* grid = ws->ucEditFlex1()->Grid(0);
    grid->SetEditable(true);
    grid->GetFlex()->setRow(1);
    grid->GetFlex()->setCol(2);
    grid->GetFlex()->setFocus();
    QTest::keyClicks(grid->GetFlex(), QStringLiteral("T"));
    ASSERT_TRUE(grid->CellEditorOpen());
    QTest::keyClicks(grid->CellEditor()->hwnd(), QStringLiteral("YPED"));

    dialogs.Answer(Mb::Cancel);
    EXPECT_FALSE(w->QueryReconnect());
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Do you want to commit the changes before reconnecting the window ?"));
    EXPECT_TRUE(w->HasUncommittedWork()) << "the typed value was written into the session";

    dialogs.Answer(Mb::No);
    EXPECT_TRUE(w->QueryReconnect());
    EXPECT_FALSE(w->HasUncommittedWork());
    EXPECT_FALSE(w->Button(QStringLiteral("commit"))->isEnabled());
    EXPECT_EQ(DeptName(10), QStringLiteral("ACCOUNTING"));

    w->RunSQL(QStringLiteral("UPDATE DEPARTMENTS SET NAME = 'KEPT' WHERE DEPT_ID = 10"));
    WaitIdle(*w);
    dialogs.Answer(Mb::Yes);
    EXPECT_TRUE(w->QueryReconnect());
    EXPECT_EQ(DeptName(10), QStringLiteral("KEPT"));
    OraSessionPtr s = OraSession::Create();
    s->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo"))
        ->ExecuteSQL(QStringLiteral("UPDATE DEPARTMENTS SET NAME = 'ACCOUNTING' WHERE DEPT_ID = 10"));
}
