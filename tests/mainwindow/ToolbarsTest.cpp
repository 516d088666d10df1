#include "TestWindows.h"

#include "common/CGoXML.h"
#include "common/ColorThemes.h"
#include "common/DesktopShortcut.h"
#include "common/DialogOpeners.h"
#include "common/ObjectDialog.h"
#include "common/TreeFile.h"
#include "common/WindowKinds.h"
#include "common/modProperties.h"
#include "mainwindow/MDIForm1.h"
#include "mainwindow/MainToolbars.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "platform/PopupMenu.h"
#include "platform/ProgramFolder.h"
#include "plsql/ProcWindowKinds.h"
#include "plsql/frmProcBuilder.h"
#include "controls/editor/rtCM.h"
#include "support/RecordingDialogs.h"
#include "support/TempHome.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QMouseEvent>
#include <QToolButton>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Chooses the item with that key in the next menu shown, and records what it offered.
struct MenuAnswer {
    QStringList keys;
    QStringList checked;
    explicit MenuAnswer(const QString& choose)
    {
        PopupMenu::SetChooser([this, choose](PopupMenu& m) {
            keys.clear();
            checked.clear();
            for (int i = 1; i <= m.Count(); ++i) {
                keys << m.ItemKey(i);
                if (m.ItemAt(i)->checked)
                    checked << m.ItemKey(i);
            }
            return m.IndexForKey(choose);
        });
    }
    ~MenuAnswer() { PopupMenu::SetChooser(nullptr); }
};

class Toolbars : public ::testing::Test {
protected:
    void SetUp() override { ProgramFolder::Seed(); }

    std::unique_ptr<MDIForm1> Frame()
    {
        auto form = LoadedFrame(1200, 700);
        Pump();
        return form;
    }
    TestChild* Open(MDIForm1& form, const QString& kind, const QString& user = QStringLiteral("SCOTT"))
    {
        return OpenChild(form, kind, user);
    }
    static void WriteConnections(const QString& nodes)
    {
        const QString path = ColorThemes::ConnectionFilePath();
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((TreeFile::Declaration() + "<TREE><NODES SELECTED_NODE=\"1\" COLUMNS=\"4\">" + nodes + "</NODES></TREE>")
                    .toUtf8());
    }
    static QString SavedColour(int position)
    {
        CGoXML doc;
        doc.Initialize(99);
        doc.OpenFromFile(ColorThemes::ConnectionFilePath(), false);
        return doc.ReadNode(QString("/TREE/NODES/NODE[%1]/COL_2").arg(position)).toString();
    }

    RecordingDialogs dialogs;
    FakeLogon logon;
};

} // namespace

TEST_F(Toolbars, BandsHoldTheirButtonsAndTheSettingChoosesTheMainToolbarsSize)
{
    struct Case {
        const char* setting; // nullptr: missing
        int size;
    } cases[] = {{nullptr, 32}, {"", 32}, {"1", 32}, {"0", 20}, {"2", 20}, {"true", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "<missing>");
        if (c.setting)
            GetOrSaveProp("LargeToolbar", c.setting, true);
        auto form = Frame();
        EXPECT_EQ(form->MainToolbar()->iconSize(), QSize(c.size, c.size));
        EXPECT_EQ(form->EditToolbar()->iconSize(), QSize(20, 20));
        EXPECT_EQ(form->Item("mnuTBTrelvicLarge")->isChecked(), c.size == 32);
    }
    auto form = Frame();
    // The favourites band's chevron does nothing; the main band's lists what does not fit.
    auto chevron = [](QToolBar* bar) { return bar->findChild<QToolButton*>("qt_toolbar_ext_button"); };
    QToolButton* favourites = chevron(form->FavoritesToolbar());
    ASSERT_TRUE(favourites && favourites->isEnabled());
    bool clicked = false;
    QObject::connect(favourites, &QToolButton::clicked, [&clicked] { clicked = true; });
    const QPointF at = QRectF(favourites->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, favourites->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(favourites, &click);
    }
    EXPECT_FALSE(clicked);
    QStringList main;
    for (const MainToolbars::Button& b : MainToolbars::Main())
        main << (b.key.isEmpty() ? "-" : b.key);
    EXPECT_EQ(main.join(' '), "netasst - SqlWin ObjWin DatWin ProWin DebWin SesWin TopSQL Qvane Storage Security ParWin "
                              "BinWin Fensk SrhObj report Brellox");
    for (const MainToolbars::Button& b : MainToolbars::Main()) {
        if (!b.key.isEmpty()) {
            EXPECT_NE(form->Button(b.key), nullptr) << b.key.toStdString();
        }
    }
    EXPECT_EQ(form->Button("IndLeft")->toolTip(), "Selection Unindent");
    EXPECT_EQ(MainToolbars::EditCommand("IndLeft"), "mnuSelectionUnindent");
    EXPECT_EQ(MainToolbars::EditCommand("IndRight"), "mnuSelectionIndent");
    // The arrows of these open menus; their own click does nothing, Help's opens help.
    EXPECT_EQ(MainToolbars::EditCommand("color"), "");
    EXPECT_EQ(MainToolbars::EditCommand("shortcut"), "");
    EXPECT_EQ(MainToolbars::EditCommand("Help"), "mnuHelp");
    EXPECT_EQ(MainToolbars::MainCommand("report"), "mnuMoreReports");
    EXPECT_EQ(MainToolbars::MainCommand("sqlwin"), "") << "keys compare exactly";
}

TEST_F(Toolbars, EditingButtonsFollowTheActiveWindowKind)
{
    auto form = Frame();
    const QStringList editing = {"Copy", "Cut", "Paste", "Undo", "Redo", "IndLeft", "IndRight", "Search",
                                 "SearchPrev", "SearchNext", "Bookmark", "BookmarkPrev", "BookmarkNext"};
    auto enabled = [&](const QString& key) { return form->Button(key)->isEnabled(); };
    struct Case {
        const char* kind;
        bool editor, reconnect;
    } cases[] = {{"SqlWin", true, true}, {"ProWin", true, true}, {"DebWin", true, false},
                 {"ObjWin", false, false}, {"SesWin", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Open(*form, c.kind);
        for (const QString& key : editing)
            EXPECT_EQ(enabled(key), c.editor) << key.toStdString();
        EXPECT_EQ(enabled("netasst"), c.reconnect);
    }
    Open(*form, "DatWin", "HR");
    EXPECT_EQ(form->Button("shortcut")->toolTip(), "Create shortcut : HR@DEMO(Data)");
}

TEST_F(Toolbars, ViewMenuShowsAndHidesBandsAndTheSizeSwitchWaitsForARestart)
{
    auto form = Frame();
    form->Item("mnuHideAllToolbars")->trigger();
    form->Item("mnuTBEdit")->trigger();
    EXPECT_TRUE(form->MainToolbar()->isHidden());
    EXPECT_FALSE(form->EditToolbar()->isHidden());
    EXPECT_TRUE(form->FavoritesToolbar()->isHidden());
    EXPECT_TRUE(form->WindowToolbar()->isHidden());
    EXPECT_FALSE(form->Item("mnuTBTrelvic")->isChecked());
    EXPECT_TRUE(form->Item("mnuTBEdit")->isChecked());
    EXPECT_FALSE(form->Item("mnuTBWindow")->isChecked());
    form->Item("mnuShowAllToolbars")->trigger();
    EXPECT_FALSE(form->FavoritesToolbar()->isHidden());
    EXPECT_TRUE(form->Item("mnuTBTrelvic")->isChecked() && form->Item("mnuTBWindow")->isChecked());
    // No other menu can hide a band behind the View menu's back.
    QMainWindow& frame = *form;
    EXPECT_EQ(frame.createPopupMenu(), nullptr);

    // Twice before a restart: the same value both times, the mark unchanged.
    for (int i = 0; i < 2; ++i) {
        form->Item("mnuTBTrelvicLarge")->trigger();
        EXPECT_EQ(GetOrSaveProp("LargeToolbar", "<none>"), "0");
        EXPECT_TRUE(form->Item("mnuTBTrelvicLarge")->isChecked());
        EXPECT_EQ(dialogs.Last().text, "Please restart Trelvic for the change to take effect.");
    }
    EXPECT_EQ(dialogs.shown.size(), 2);
}

TEST_F(Toolbars, ASecondMainToolbarClickWhileTheFirstRunsDoesNothing)
{
    KindsRegistered kinds({"SqlWin", "ObjWin", "DatWin"});
    auto form = Frame();
    form->gUsername = "SCOTT";
    int nested = 0;
    logon.onLogin = [&] {
        if (nested++ == 0)
            form->MainToolbarClick("ObjWin");
    };
    form->MainToolbarClick("SqlWin");
    ASSERT_EQ(logon.calls.size(), 1);
    EXPECT_EQ(logon.calls[0].type, "SqlWin");
    EXPECT_FALSE(form->MainToolbarBusy());
    // Finished, the toolbar takes clicks again.
    form->MainToolbarClick("DatWin");
    EXPECT_EQ(logon.calls.size(), 2);
}

TEST_F(Toolbars, ColourMenuRecoloursTheActiveWindowAndSavesItForItsConnection)
{
    auto form = Frame();
    ColorThemes::InitColorThemes();
    WriteConnections("<NODE TYPE=\"FILE\" NODE_ID=\"1\" NODE_LEVEL=\"1\" NODE_VISIBLE=\"True\"><COL_1>scott@demo</COL_1>"
                     "<COL_2>4</COL_2><COL_3></COL_3><COL_4></COL_4></NODE>");
    {
        MenuAnswer none("");
        form->ShowToolbarMenu(QPoint(10, 10), "color");
        EXPECT_EQ(none.keys.join(' '), "C_1  C_2 C_3 C_4 C_5 C_6 C_7 C_8");
        EXPECT_TRUE(none.checked.isEmpty()) << "no child window: nothing checked";
    }
    TestChild* child = Open(*form, "SqlWin");
    child->ColorIndex = -1;
    {
        MenuAnswer green("C_4");
        form->ShowToolbarMenu(QPoint(10, 10), "color");
        EXPECT_EQ(green.checked, QStringList{"C_1"});
    }
    EXPECT_EQ(child->ColorIndex, 2);
    EXPECT_EQ(SavedColour(0), "2");
    {
        MenuAnswer none("C_1");
        form->ShowToolbarMenu(QPoint(10, 10), "color");
        EXPECT_EQ(none.checked, QStringList{"C_4"});
    }
    EXPECT_EQ(child->ColorIndex, -1);
    EXPECT_EQ(SavedColour(0), "-1");
    EXPECT_EQ(dialogs.Last().text, "You need to restart Trelvic before the color takes effect.");

    // A window without a user is recoloured and nothing is saved.
    TestChild* anonymous = Open(*form, "SqlWin", "");
    form->SetWindowColor(7);
    EXPECT_EQ(anonymous->ColorIndex, 5);
    EXPECT_EQ(SavedColour(0), "-1");
}

TEST_F(Toolbars, ShortcutMenuWritesADesktopEntryForTheActiveWindow)
{
    TempHome home;
    auto form = Frame();
    {
        MenuAnswer none("favorites");
        form->ShowToolbarMenu(QPoint(10, 10), "shortcut");
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "no child window: nothing";

    TestChild* data = Open(*form, "DatWin", "HR");
    data->password = "secret";
    {
        MenuAnswer favourites("favorites");
        form->ShowToolbarMenu(QPoint(10, 10), "shortcut");
    }
    const QString file = home.Path() + "/Favorites/HR@DEMO (Data).desktop";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("\nExec=" + DesktopShortcut::ExecArgument(DesktopShortcut::ProgramFile()) +
                              " HR/DEMO/DatWin\n"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("secret"));
    EXPECT_EQ(dialogs.Last().text, "Shortcut \"HR@DEMO (Data)\" created.");

    // A server text no file name can hold fails and says where; Browse cancelled does nothing.
    data->servername = "dbhost:1521/orcl";
    form->RunToolbarMenuCommand(1, "desktop");
    EXPECT_EQ(dialogs.Last().text, "Fail to create shortcut \"HR@dbhost:1521/orcl (Data)\" at \"" + home.Path() +
                                       "/Desktop\" !");
    const int shown = int(dialogs.shown.size());
    dialogs.Answer(QString());
    form->RunToolbarMenuCommand(6, "other");
    EXPECT_EQ(dialogs.shown.size(), shown + 1);
    EXPECT_EQ(dialogs.Last().kind, "folder");
}

TEST_F(Toolbars, OpenAsActsOnTheLastArrowPressed)
{
    KindsRegistered kinds({"SqlWin"});
    auto form = Frame();
    form->openAsKey = "ObjWin";
    form->openAsKey = "SqlWin";
    {
        MenuAnswer openAs("OpenAs");
        form->ShowToolbarMenu(QPoint(10, 10), "OpenAs");
    }
    ASSERT_EQ(logon.calls.size(), 1);
    EXPECT_EQ(logon.calls[0].type, "SqlWin");
    EXPECT_EQ(logon.calls[0].user, "");
    EXPECT_FALSE(logon.calls[0].reconnect || logon.calls[0].autoConnect);
}

namespace {
struct TestDialog : QWidget, ObjectDialog {
    QWidget* Form() override { return this; }
    QString Caption() const override { return QStringLiteral("Create Table"); }
    void InitObject(const QStringList& arguments) override
    {
        init = arguments;
        Last() = this;
    }
    QStringList init;
    static TestDialog*& Last()
    {
        static TestDialog* last = nullptr;
        return last;
    }
};
} // namespace

TEST_F(Toolbars, DbaEntriesWithoutTheirDialogStayOffAndARegisteredOneOpensOnItsOwnSession)
{
    auto form = Frame();
    TestChild* sql = Open(*form, "SqlWin", "demo");
    EXPECT_FALSE(form->Item("mnuCreateTable")->isEnabled());
    EXPECT_FALSE(form->Item("mnuGrant")->isEnabled());
    EXPECT_FALSE(form->Item("mnuDropTable")->isEnabled());
    EXPECT_FALSE(form->Item("mnuCreateProcedure")->isEnabled());
    EXPECT_TRUE(form->Item("mnuImportRecords")->isEnabled());

    ObjectDialogs::Register("frmCreateTable", [] { return new TestDialog; });
    form->SetButtons(form.get());
    form->SetButtons(sql);
    EXPECT_TRUE(form->Item("mnuCreateTable")->isEnabled());

    sql->password = "wrong";
    TestDialog::Last() = nullptr;
    form->Item("mnuCreateTable")->trigger();
    EXPECT_EQ(TestDialog::Last(), nullptr);
    EXPECT_EQ(dialogs.Last().title, "Create Table");
    EXPECT_TRUE(dialogs.Last().text.contains("ORA-01017")) << dialogs.Last().text.toStdString();

    sql->password = "demo";
    form->Item("mnuCreateTable")->trigger();
    TestDialog* d = TestDialog::Last();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->init, QStringList({"DEMO", "DEMO"}));
    EXPECT_EQ(d->sUser, "DEMO");
    ASSERT_TRUE(d->oraDatabase && d->oraSession);
    EXPECT_NE(d->oraDatabase, sql->oraDatabase);
    EXPECT_TRUE(d->oraSession->InTransaction()) << "auto-commit is off";
    auto dyn = d->oraDatabase->CreateDynaset(
        "select module || '/' || action from v$session where sid = (select sid from v$mystat where rownum <=1)");
    EXPECT_EQ(dyn->Fields()[0].Value().ToInvariantString(), "Trelvic/CREATE TABLE");
    EXPECT_TRUE(d->isVisible());
    d->close();
    ObjectDialogs::Unregister("frmCreateTable");
}

// The DBA menu's batch entries open the batch dialog once it is registered: on a session of
// its own, named after the operation, in list mode, with the entry's operation and type.
TEST_F(Toolbars, BatchEntriesOpenTheBatchDialogOnItsOwnSession)
{
    auto form = Frame();
    TestChild* sql = Open(*form, "SqlWin", "demo");
    sql->password = "demo";
    DialogOpeners::Register("frmDropObjects", nullptr);
    form->SetButtons(sql);
    EXPECT_FALSE(form->Item("mnuCompileProc")->isEnabled());
    QList<DialogRequest> opened;
    DialogOpeners::Register("frmDropObjects", [&](const DialogRequest& r) { opened << r; });
    form->SetButtons(sql);
    const struct Case {
        const char* item;
        const char* operation;
        const char* type;
    } cases[] = {{"mnuCompileProc", "COMPILE", "PROCEDURE"}, {"mnuDropConstraints2", "DROP", "CONSTRAINT"},
                 {"mnuDropObjects", "DROP", ""}, {"mnuRebuildIndexes", "REBUILD", "INDEX"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(form->Item(c.item)->isEnabled()) << c.item;
        form->Item(c.item)->trigger();
        ASSERT_FALSE(opened.isEmpty()) << c.item;
        const DialogRequest r = opened.takeLast();
        EXPECT_EQ(r.operation, c.operation) << c.item;
        EXPECT_EQ(r.objectType, c.type) << c.item;
        EXPECT_EQ(r.schema, "DEMO") << c.item;
        EXPECT_EQ(r.username, "DEMO") << c.item;
        EXPECT_FALSE(r.noLoad) << c.item;
        ASSERT_TRUE(r.database && r.session) << c.item;
        EXPECT_NE(r.database, sql->oraDatabase) << c.item;
    }
    DialogOpeners::Register("frmDropObjects", nullptr);
}

// The stored-code Create items open the procedure window with the skeleton of their kind, on
// the active window's own session.
TEST_F(Toolbars, StoredCodeCreateItemsOpenTheProcedureWindowOnTheActiveConnection)
{
    struct Case {
        const char* item;
        const char* head;
    } cases[] = {
        {"mnuCreatePackage", "CREATE OR REPLACE PACKAGE DEMO.<package_name> IS"},
        {"mnuCreatePackageBody", "CREATE OR REPLACE PACKAGE BODY DEMO.<Package_Body_Name> IS"},
        {"mnuCreateFunction", "CREATE OR REPLACE FUNCTION DEMO.<function_name>"},
        {"mnuCreateProcedure", "CREATE OR REPLACE PROCEDURE DEMO.<procedure_name>"},
        {"mnuCreateTrigger", "CREATE OR REPLACE TRIGGER DEMO.<trigger_name>"},
    };
    auto form = Frame();
    TestChild* sql = Open(*form, "SqlWin", "DEMO");
    sql->password = "demo";
    sql->oraSession = OraSession::Create();
    sql->oraDatabase = sql->oraSession->OpenDatabase("DEMO", "DEMO", "demo");
    form->SetButtons(sql);
    for (const Case& c : cases)
        EXPECT_FALSE(form->Item(c.item)->isEnabled()) << c.item << ": no procedure window yet";

    RegisterProcWindowKinds();
    form->SetButtons(sql);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(form->Item(c.item)->isEnabled());
        form->SetButtons(sql); // each command reads the window that is active, not the last one opened
        form->Item(c.item)->trigger();
        Pump();
        auto* w = dynamic_cast<frmProcBuilder*>(form->ActiveForm());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->oraDatabase, sql->oraDatabase) << "the caller's session, not a new one";
        EXPECT_EQ(w->oraSession, sql->oraSession);
        EXPECT_TRUE(w->gType.isEmpty());
        EXPECT_TRUE(w->Editor(1)->Text().startsWith(c.head)) << w->Editor(1)->Text().toStdString();
        EXPECT_TRUE(w->windowTitle().contains("ProcWin:DEMO@DEMO")) << w->windowTitle().toStdString();
        form->findChild<QMdiArea*>()->setActiveSubWindow(nullptr);
        for (QMdiSubWindow* sub : form->findChildren<QMdiSubWindow*>()) {
            if (sub->widget() == sql)
                form->findChild<QMdiArea*>()->setActiveSubWindow(sub);
        }
        Pump();
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // Closing the frame asks nothing about the unsaved skeletons.
    for (QMdiSubWindow* sub : form->findChildren<QMdiSubWindow*>()) {
        if (auto* w = dynamic_cast<frmProcBuilder*>(sub->widget()))
            w->Editor(1)->isChange = false;
    }
    WindowKinds::Unregister("ProWin");
    DialogOpeners::Register("CreateProcWin", nullptr);
    form->SetButtons(sql);
    EXPECT_FALSE(form->Item("mnuCreateProcedure")->isEnabled());
}

TEST_F(Toolbars, WindowEntriesStayOffUntilTheirKindIsRegistered)
{
    struct Case {
        const char* kind;
        const char* tools;
        const char* file; // nullptr: no File > New item
    } cases[] = {
        {"SqlWin", "mnOSQLWindow", "mnuSQLWindow"},  {"ObjWin", "mnuOObjWindow", "mnuObjWindow"},
        {"DatWin", "mnuODataBrowser", "mnuDataBrowse"}, {"ProWin", "mnuOProcWindow", "mnuProcWindow"},
        {"DebWin", "mnuODebugger", "mnuDebugWindow"}, {"SesWin", "mnuOSessWindow", "mnuSessWindow"},
        {"TopSQL", "mnuOTopSQL", "mnuTopSQL"},       {"Storage", "mnuStorage", nullptr},
        {"Security", "mnuUserSecurity", nullptr},    {"ParWin", "mnuDBParameter", nullptr},
        {"BinWin", "mnuDBRecycle", nullptr},         {"SrhObj", "mnuAllObjects", nullptr},
    };
    auto form = Frame();
    form->gUsername = "SCOTT";
    TestChild* child = Open(*form, "SqlWin");
    // The drop-down button that carries a main-toolbar key.
    auto dropDown = [&](const QString& key) -> QToolButton* {
        for (QToolButton* b : form->MainToolbar()->findChildren<QToolButton*>()) {
            if (b->defaultAction() == form->Button(key))
                return b;
        }
        return nullptr;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        form->SetButtons(child);
        ASSERT_NE(dropDown(c.kind), nullptr);
        EXPECT_FALSE(form->Button(c.kind)->isEnabled());
        EXPECT_FALSE(dropDown(c.kind)->isEnabled()) << "its Open As arrow too";
        EXPECT_FALSE(form->Item(c.tools)->isEnabled());
        if (c.file) {
            EXPECT_FALSE(form->Item(c.file)->isEnabled());
        }
        // Nor does a command that reaches it another way log on for nothing.
        form->MainToolbarClick(c.kind);
        form->OpenToolAs(c.kind);
        EXPECT_TRUE(logon.calls.isEmpty());
        {
            KindsRegistered registered({c.kind});
            form->SetButtons(child);
            EXPECT_TRUE(form->Button(c.kind)->isEnabled());
            EXPECT_TRUE(dropDown(c.kind)->isEnabled());
            EXPECT_TRUE(form->Item(c.tools)->isEnabled());
            if (c.file) {
                EXPECT_TRUE(form->Item(c.file)->isEnabled());
            }
            form->MainToolbarClick(c.kind);
            ASSERT_EQ(logon.calls.size(), 1);
            EXPECT_EQ(logon.calls[0].type, c.kind);
            logon.calls.clear();
        }
    }
    // The companions do not depend on window kinds.
    for (const char* key : {"Qvane", "Fensk", "report", "Brellox"})
        EXPECT_TRUE(form->Button(key)->isEnabled()) << key;
    // A Tools item held off for its window does not keep the rest of the menu on when the
    // window closes.
    ASSERT_TRUE(form->Item("mnuQvane")->isEnabled());
    form->ResetButtons();
    EXPECT_FALSE(form->Item("mnuQvane")->isEnabled());
}

TEST_F(Toolbars, ExportItemsOpenTheExportDialogOnTheActiveConnection)
{
    auto form = Frame();
    QList<DialogRequest> requests;
    const DialogOpeners::Opener record = [&](const DialogRequest& r) { requests << r; };
    DialogOpeners::Register("frmExportData", record);
    form->ExportActiveData("csv");
    EXPECT_TRUE(requests.isEmpty()) << "no window, no dialog";
    DialogOpeners::Register("frmExportData", nullptr);

    TestChild* child = Open(*form, "DatWin", "hr");
    const char* const items[] = {"mnuExportCSV", "mnuExportExcel", "mnuExportSQL", "mnuExportFixed"};
    for (const char* item : items)
        EXPECT_FALSE(form->Item(item)->isEnabled()) << item;
    DialogOpeners::Register("frmExportData", record);
    form->SetButtons(child);
    for (const char* item : items)
        form->Item(item)->trigger();
    ASSERT_EQ(requests.size(), 4);
    QStringList formats;
    for (const DialogRequest& r : requests)
        formats << r.extra;
    EXPECT_EQ(formats.join(' '), "csv excel sql fixed");
    EXPECT_EQ(requests[0].username, "hr") << "as the window holds it";
    EXPECT_EQ(requests[0].servername, "DEMO");
    EXPECT_EQ(requests[0].database, child->oraDatabase);
    EXPECT_TRUE(dialogs.shown.isEmpty());

    DialogOpeners::Register("frmExportData", [](const DialogRequest&) { throw std::runtime_error("no such user"); });
    form->Item("mnuExportFixed")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.contains("no such user")) << dialogs.Last().text.toStdString();
    DialogOpeners::Register("frmExportData", nullptr);
}
