#include "reports/frmReport.h"

#include "companion/CompanionCommandLine.h"
#include "ora/OraDatabase.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "platform/Twips.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportParameterPanel.h"
#include "support/ComboPick.h"
#include "support/RecordingDialogs.h"
#include "support/companion/CompanionStartUp.h"
#include "support/ora/ScriptedDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

QStringList Column(const frmReport& w, int column)
{
    QStringList out;
    for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i)
        out << w.ListView1->topLevelItem(i)->text(column);
    return out;
}

QTreeWidgetItem* Item(const frmReport& w, const QString& name)
{
    for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i)
        if (w.ListView1->topLevelItem(i)->text(0) == name)
            return w.ListView1->topLevelItem(i);
    return nullptr;
}

QStringList SortedCaseless(QStringList names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

// A report window logged on through the scripted driver as SCOTT.
struct ScriptedReport : ::testing::Test {
    std::shared_ptr<ScriptedDriver> driver = ScriptedDriver::Create();
    std::unique_ptr<ScriptedDriver::Guard> guard = driver->Install();
    RecordingDialogs dialogs;
    frmReport w;

    void SetUp() override
    {
        driver->OnQuery(ReportCatalogue::kUsersQuery, {"USERNAME"}, {{"DEMO"}, {"SCOTT"}});
        driver->OnQuery("select username from all_users order by 1 ", {"USERNAME"}, {{"DEMO"}, {"SCOTT"}});
        driver->OnQuery("select username from all_users union select 'PUBLIC' from dual order by 1", {"U"},
                        {{"DEMO"}, {"PUBLIC"}, {"SCOTT"}});
        driver->OnQuery("select username from all_users  UNION select 'PUBLIC' from dual order by 1 ", {"U"},
                        {{"DEMO"}, {"PUBLIC"}, {"SCOTT"}});
        driver->OnQuery("select distinct object_type from all_objects order by 1", {"OBJECT_TYPE"},
                        {{"TABLE"}, {"VIEW"}});
        driver->OnError("select role from dba_roles order by 1", 942, "table or view does not exist");
        ASSERT_TRUE(w.Load(CommandLine({"scott", "SCRIPT"}, "tiger\n")));
        driver->ClearCalls();
    }
};

} // namespace

TEST(ReportCatalogueTable, FortyTwoCodesUnderSixTabs)
{
    const auto& all = ReportCatalogue::Reports();
    ASSERT_EQ(all.size(), 42);
    QSet<QString> codes;
    int perTab[7] = {};
    for (const auto& r : all) {
        codes.insert(r.code);
        ++perTab[r.tab];
        EXPECT_EQ(ReportCatalogue::Find(r.code), &r);
    }
    EXPECT_EQ(codes.size(), 42);
    EXPECT_EQ(perTab[2], 3);
    EXPECT_EQ(perTab[3], 16);
    EXPECT_EQ(perTab[4], 13);
    EXPECT_EQ(perTab[5], 6);
    EXPECT_EQ(perTab[6], 4);
    EXPECT_EQ(ReportCatalogue::Find("hit_ratio"), nullptr);
    EXPECT_EQ(ReportCatalogue::Find("HIT_RATIO")->name, "Database Cache Hit Ratio");
    EXPECT_EQ(ReportCatalogue::Find("TABLE_SIZE")->type, "Miscellaneous");
    EXPECT_EQ(ReportCatalogue::TabCaptions().last(), "Misellaneous Reports");
}

TEST_F(ScriptedReport, TabsListTheirReportsSortedAndKeepTheChosenReport)
{
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 42);
    EXPECT_EQ(Column(w, 0), SortedCaseless(Column(w, 0)));
    QTreeWidgetItem* table = Item(w, "Table and Column Information");
    ASSERT_TRUE(table);
    w.ListView1->setCurrentItem(table);
    w.ListClick(table);
    driver->ClearCalls();
    const int counts[] = {42, 3, 16, 13, 6, 4};
    const char* types[] = {nullptr, "System", "Object", "Performance", "Security", "Miscellaneous"};
    for (int tab = 5; tab >= 0; --tab) {
        SCOPED_TRACE(tab);
        w.TabStrip1->setCurrentIndex(tab);
        EXPECT_EQ(w.ListView1->topLevelItemCount(), counts[tab]);
        EXPECT_EQ(Column(w, 0), SortedCaseless(Column(w, 0)));
        if (types[tab])
            for (const QString& type : Column(w, 1))
                EXPECT_EQ(type, types[tab]);
        EXPECT_TRUE(w.ListView1->selectedItems().isEmpty());
        EXPECT_EQ(w.rpt, "USER_TABLE");
        EXPECT_EQ(w.RptTitle, "Table and Column Information");
        EXPECT_EQ(w.Frame1->Label1[0]->text(), "Table Owner:");
        const QImage chosen = w.TabStrip1->tabIcon(tab).pixmap(16).toImage();
        for (int i = 0; i < w.TabStrip1->count(); ++i)
            EXPECT_EQ(w.TabStrip1->tabIcon(i).pixmap(16).toImage() == chosen, i == tab);
    }
    EXPECT_TRUE(driver->Statements().isEmpty());
}

TEST_F(ScriptedReport, AReportThatFailsToLoadLeavesNoReportInTheCaption)
{
    QTreeWidgetItem* table = Item(w, "Table and Column Information");
    ASSERT_TRUE(table);
    w.ListView1->setCurrentItem(table);
    w.ListClick(table);
    EXPECT_EQ(w.windowTitle(), "Sondrel [scott@SCRIPT] - Table and Column Information");
    w.ChooseNoReport();
    EXPECT_EQ(w.windowTitle(), "Sondrel - scott@SCRIPT");
    EXPECT_TRUE(w.rpt.isEmpty());
    EXPECT_TRUE(w.RptTitle.isEmpty());
    EXPECT_TRUE(w.Frame1->isHidden());
    EXPECT_TRUE(w.ListView1->selectedItems().isEmpty());
}

TEST_F(ScriptedReport, HeaderClicksFlipTheOrder)
{
    const QStringList ascending = Column(w, 0);
    w.ColumnClick(0);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(Column(w, 0), descending);
    w.ColumnClick(0);
    EXPECT_EQ(Column(w, 0), ascending);
    // Another column flips the order it finds.
    w.ColumnClick(1);
    EXPECT_EQ(Column(w, 1).first(), "System");
    EXPECT_EQ(Column(w, 1).last(), "Miscellaneous");
    EXPECT_FALSE(w.ListView1->headerItem()->icon(1).isNull());
    EXPECT_TRUE(w.ListView1->headerItem()->icon(0).isNull());
}

TEST_F(ScriptedReport, ParameterSlotsPerReport)
{
    struct Slot { const char* label; const char* bind; const char* kind; const char* value; const char* query; };
    struct Case { const char* code; std::vector<Slot> fields; };
    const Case cases[] = {
        {"USER_INDEX", {{"Index Owner:", "owner", "1", "SCOTT", "select username from all_users order by username"},
                        {"Index Name:", "index_name", "0", "%", nullptr}}},
        {"USER_VIEW", {{"View Owner:", "owner", "1", "SCOTT", "select username from all_users order by username"},
                       {"View Name:", "table_name", "0", "%", nullptr}}},
        {"PACKAGE_BODY", {{"PACKAGE_BODY Owner:", "owner", "1", "SCOTT", "select username from all_users order by username"},
                          {"PACKAGE_BODY Name:", "name", "0", "%", nullptr}}},
        {"INVALID_OBJECT", {{"Object Owner:", "owner", "1", "SCOTT", "select username from all_users order by username"},
                            {"Object Type:", "type", "1", "%", "select distinct object_type from all_objects order by 1"},
                            {"Object Name:", "name", "0", "%", nullptr}}},
        {"PRIV_TO_USER", {{"GRANTEE (USER):", "usr", "1", "SCOTT",
                           "select username from all_users union select 'PUBLIC' from dual order by 1"}}},
        {"PRIV_TO_ROLE", {{"Grantee (Role):", "usr", "1", "%", "select role from dba_roles order by 1"}}},
        {"ALL_GRANT", {{"Grantor (Username):", "owner", "1", "SCOTT", "select username from all_users order by username"}}},
        {"FREE_EXTENTS", {{"Available Extents Less Than:", "free", "0", "10", nullptr}}},
        {"USER_SYNONYMS", {{"Synonym Owner (User):", "owner", "1", "PUBLIC",
                            "select username from all_users  UNION select 'PUBLIC' from dual order by 1 "},
                           {"Synonym Name:", "name", "0", "%", nullptr},
                           {"Object Owner (User):", "owner2", "1", "SCOTT", "select username from all_users order by 1 "}}},
        {"TABLE_HIGH_EXTENTS", {{"Fragmention Threshold (1 - 100)%:", "PCT", "0", "90", nullptr}}},
        {"SESSION_WAIT", {{"Username:", "owner", "1", "%", "select username from all_users order by username"},
                          {"Session ID (SID):", "sid", "0", "%", nullptr}}},
        {"HIT_RATIO", {}},
        {"NON_SYS_OBJECT", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        driver->ClearCalls();
        w.LoadReport(QStringLiteral("Title"), c.code);
        ReportParameterPanel* p = w.Frame1;
        ASSERT_EQ(p->VarCount(), int(c.fields.size()));
        QStringList queries;
        for (int i = 0; i < int(c.fields.size()); ++i) {
            const Slot& s = c.fields[size_t(i)];
            EXPECT_EQ(p->Label1[i]->text(), s.label);
            EXPECT_EQ(p->BindName(i), s.bind);
            EXPECT_EQ(p->Kind(i), s.kind);
            EXPECT_EQ(p->Value(i), s.value);
            EXPECT_EQ(p->Label1[i]->y(), Twips::ToPixelsY(400 + 400 * i));
            EXPECT_EQ(p->Label1[i]->x(), Twips::ToPixelsX(200));
            EXPECT_EQ(p->Field(i)->x(), p->Label1[i]->geometry().right() + 1 + Twips::ToPixelsX(100));
            EXPECT_FALSE(p->Field(i)->isHidden());
            if (s.query) {
                queries << s.query;
                EXPECT_EQ(p->Combo1[i]->itemText(0), "%");
            }
        }
        EXPECT_EQ(driver->Statements(), queries);
        if (c.fields.empty()) {
            EXPECT_EQ(p->Label1[0]->text(), "No Parameter Required");
            EXPECT_FALSE(p->Label1[0]->isHidden());
            EXPECT_TRUE(p->Label1[1]->isHidden());
        }
        EXPECT_EQ(p->title(), "Title - Parameters");
    }
    // A refused list keeps "%" alone; the others list "%" and the rows.
    w.LoadReport("Privilege Granted to Role", "PRIV_TO_ROLE");
    EXPECT_EQ(ComboItems(w.Frame1->Combo1[0]), QStringList{"%"});
    w.LoadReport("Synonyms", "USER_SYNONYMS");
    EXPECT_EQ(ComboItems(w.Frame1->Combo1[0]), (QStringList{"%", "DEMO", "PUBLIC", "SCOTT"}));
}

TEST_F(ScriptedReport, ValuesAreBoundAndEscapedOnThePage)
{
    w.LoadReport("Objects Information (All Objects)", "ALL_OBJECTS");
    ReportParameterPanel* p = w.Frame1;
    p->Combo1[0]->setEditText("O'Brien' or 1=1 --");
    p->Combo1[1]->setEditText("%");
    p->Text1[2]->setText("a<b & \"c\":d");
    p->SetPara(*w.oraDatabase);
    p->SetPara(*w.oraDatabase); // again: each name is removed before it is added
    const QString sql = "select owner from all_objects where owner like :owner and object_type like :type"
                        " and object_name like :name";
    driver->OnQuery(sql, {"OWNER"}, {});
    EXPECT_EQ(w.GetRecordSet(sql, 0), "");
    const ScriptedDriver::Call call = driver->LastStatement();
    EXPECT_EQ(call.sql, sql);
    EXPECT_EQ(call.Bound("owner").ToString(), "O'Brien' or 1=1 --");
    EXPECT_EQ(call.Bound("type").ToString(), "%");
    EXPECT_EQ(call.Bound("name").ToString(), "a<b & \"c\":d");
    EXPECT_EQ(p->GetPara(), "Object Owner = O'Brien' or 1=1 --<br>\r\n"
                            "Object Type = %<br>\r\n"
                            "Object Name = a&lt;b &amp; &quot;c&quot;d<br>\r\n");

    w.LoadReport("Highly Fragmented Objects", "TABLE_HIGH_EXTENTS");
    EXPECT_EQ(w.Frame1->GetPara(), "Fragmention Threshold (1 - 100)% = 90<br>\r\n");
}

TEST(ReportSave, ProposesTheReportsNameAndAsksBeforeReplacing)
{
    RecordingDialogs dialogs;
    frmReport w;
    const QString dir = QDir::tempPath() + "/tvk-report-save-" + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    const QString page = dir + "/~tmp17.htm";
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body>page</body></html>");
    f.close();

    w.ToolbarClick("save"); // no page shown: nothing
    EXPECT_TRUE(dialogs.shown.isEmpty());

    w.RptTitle = "Physical I/O by Tablespaces";
    w.ShowPage(page);
    EXPECT_TRUE(w.WebBrowser1->isVisible());
    EXPECT_TRUE(w.fmAll->isHidden());

    const QString target = dir + "/saved.htm";
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    dialogs.Answer(target);
    dialogs.Answer(int(Mb::No));
    w.ToolbarClick("save");
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].kind, "save");
    EXPECT_TRUE(dialogs.shown[0].text.endsWith("/Physical I_O by Tablespaces.htm")) << dialogs.shown[0].text.toStdString();
    EXPECT_EQ(dialogs.shown[1].text, "Overwrite " + target + " ?");
    QFile check(target);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "old");
    check.close();

    dialogs.Answer(target);
    dialogs.Answer(int(Mb::Yes));
    w.ToolbarClick("save");
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "<html><body>page</body></html>");
    check.close();

    // Back to the list: the page is hidden but still there, so save and preview still act on it.
    w.ToolbarClick("select");
    EXPECT_TRUE(w.WebBrowser1->isHidden());
    dialogs.shown.clear();
    w.ToolbarClick("save"); // the unscripted dialog is cancelled
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, "save");
    QString previewed;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            previewed = modal->metaObject()->className();
            modal->close();
        }
    });
    w.ToolbarClick("preview");
    EXPECT_EQ(previewed, "QPrintPreviewDialog");

    w.close();
    EXPECT_FALSE(QFile::exists(page));
    EXPECT_TRUE(QFile::exists(target));
    QDir(dir).removeRecursively();
}

// While a database call waits on the worker the window is running: commands are ignored and
// closing is refused, a click in the list waits its turn; afterwards it closes.
TEST(ReportRunning, ClosingIsRefusedWhileACallRuns)
{
    auto driver = ScriptedDriver::Create();
    auto guard = driver->Install();
    RecordingDialogs dialogs;
    frmReport w;
    ASSERT_TRUE(w.Load(CommandLine({"scott", "SCRIPT"}, "tiger\n")));
    std::atomic<bool> release{false};
    driver->OnQuery(ReportCatalogue::kUsersQuery, {"USERNAME"}, {{"SCOTT"}}).action = [&](QVector<OraBind>&) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    bool refusedWhileRunning = false;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks == 3) {
            EXPECT_TRUE(w.Running());
            EXPECT_FALSE(w.close());
            refusedWhileRunning = !dialogs.shown.isEmpty()
                                  && dialogs.Last().text == w.windowTitle() + " is running and cannot be closed.";
            // A click on another report meanwhile waits for this one's lists, then is chosen.
            w.ListClick(Item(w, "Database Summary"));
            EXPECT_EQ(w.rpt, "SEQUENCE");
            release = true;
        }
    });
    timer.start(5);
    w.LoadReport("Sequences", "SEQUENCE");
    EXPECT_TRUE(refusedWhileRunning);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(w.rpt, "DBINFO");
    EXPECT_EQ(w.windowTitle(), "Sondrel [scott@SCRIPT] - Database Summary");
    EXPECT_FALSE(w.Running());
    EXPECT_TRUE(w.close());
}

TEST(ReportStartUp, CommandLineChoosesTheReportAndTheCaption)
{
    EmbeddedInstance::Get().Reset();
    struct Case {
        QStringList args;
        QString caption;
        QString rpt;
    };
    const Case cases[] = {
        {{"DEMO", "DEMO"}, "Sondrel [DEMO@DEMO] - Database Cache Hit Ratio", "HIT_RATIO"},
        {{"DEMO", "DEMO", "DBINFO"}, "Sondrel [DEMO@DEMO] - Database Summary", "DBINFO"},
        {{"DEMO", "DEMO", "HIT_RATIO"}, "Sondrel [DEMO@DEMO] - Database Cache Hit Ratio", "HIT_RATIO"},
        {{"DEMO", "DEMO", "hit_ratio"}, "Sondrel - DEMO@DEMO", ""},
        {{"DEMO", "DEMO", "DEMO"}, "Sondrel - DEMO@DEMO", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        RecordingDialogs dialogs;
        frmReport w;
        ASSERT_TRUE(w.Load(CommandLine(c.args)));
        EXPECT_EQ(w.windowTitle(), c.caption);
        EXPECT_EQ(w.rpt, c.rpt);
        EXPECT_TRUE(w.oraDatabase);
        EXPECT_FALSE(w.isMaximized());
        EXPECT_TRUE(w.Frame1->isHidden() == c.rpt.isEmpty());
        if (c.rpt == "HIT_RATIO")
            EXPECT_EQ(w.Frame1->Label1[0]->text(), "No Parameter Required");
        EXPECT_TRUE(dialogs.shown.isEmpty());
        w.close();
    }
    // A wrong password is not reported at start: the window opens without a session.
    RecordingDialogs dialogs;
    frmReport w;
    ASSERT_TRUE(w.Load(CommandLine({"DEMO", "DEMO"}, "wrong\n")));
    EXPECT_FALSE(w.oraDatabase);
    EXPECT_EQ(w.windowTitle(), "Sondrel [DEMO@DEMO] - Database Cache Hit Ratio");
    EXPECT_TRUE(dialogs.shown.isEmpty());
    w.close();
    EmbeddedInstance::Get().Reset();
}

// From the keyboard: the arrows move through the list, Enter chooses the report there.
TEST(ReportStartUp, EnterChoosesTheHighlightedReport)
{
    EmbeddedInstance::Get().Reset();
    RecordingDialogs dialogs;
    frmReport w;
    ASSERT_TRUE(w.Load(CommandLine({"DEMO", "DEMO", "HIT_RATIO"})));
    QTreeWidgetItem* start = w.ListView1->currentItem();
    ASSERT_TRUE(start);
    w.ListView1->setFocus();
    QTest::keyClick(w.ListView1, Qt::Key_Down);
    QTreeWidgetItem* next = w.ListView1->currentItem();
    ASSERT_TRUE(next);
    ASSERT_NE(next, start);
    EXPECT_EQ(w.rpt, "HIT_RATIO");
    QTest::keyClick(w.ListView1, Qt::Key_Return);
    EXPECT_EQ(w.RptTitle, next->text(0));
    EXPECT_NE(w.rpt, "HIT_RATIO");
    EXPECT_EQ(w.windowTitle(), "Sondrel [DEMO@DEMO] - " + next->text(0));
    EXPECT_FALSE(w.Frame1->isHidden());
    w.close();
    EmbeddedInstance::Get().Reset();
}

TEST(ReportStartUp, WithoutArgumentsTheLogonWindowComesAndCancelEndsIt)
{
    RecordingDialogs dialogs;
    frmReport w;
    EXPECT_EQ(CancelStartUpLogon(w), (CancelledLogon{false, "Login - Pembrose 2.3.1", true}));
}

TEST(ReportStartUp, OnTheDemoTheOwnerListAndTheRefusedRoleList)
{
    EmbeddedInstance::Get().Reset();
    RecordingDialogs dialogs;
    frmReport w;
    ASSERT_TRUE(w.Load(CommandLine({"DEMO", "DEMO", "USER_INDEX"})));
    ReportParameterPanel* p = w.Frame1;
    ASSERT_EQ(p->VarCount(), 2);
    EXPECT_EQ(p->Value(0), "DEMO");
    const QStringList owners = ComboItems(p->Combo1[0]);
    EXPECT_EQ(owners.first(), "%");
    EXPECT_TRUE(owners.contains("DEMO"));
    EXPECT_TRUE(owners.contains("SYSTEM"));
    EXPECT_EQ(p->Value(1), "%");
    EXPECT_EQ(w.MajorVersion(), 19);
    w.LoadReport("Privilege Granted to Role", "PRIV_TO_ROLE");
    EXPECT_EQ(ComboItems(p->Combo1[0]), QStringList{"%"});
    w.LoadReport("Privilege Granted to User", "PRIV_TO_USER");
    EXPECT_TRUE(ComboItems(p->Combo1[0]).contains("PUBLIC"));
    w.close();
    EmbeddedInstance::Get().Reset();
}
