// The session list against the scripted server: a refresh that runs on the worker while the
// window goes on, the commands' questions and statements, the privilege gate, the filter's
// bound values, the grid's icons, counts and grouping, and the copies of the context menu.
#include "common/Clipboard.h"
#include "common/ImageLists.h"
#include "common/SessionRoutines.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/sessions/SessionListQuery.h"
#include "dba/sessions/frmSessionFilter.h"
#include "dba/sessions/ucSessionList.h"
#include "platform/PopupMenu.h"
#include "support/EventWait.h"
#include "support/ModalAnswer.h"
#include "support/RecordingDialogs.h"
#include "support/ora/ScriptedFixture.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers message boxes as RecordingDialogs does, running a look around first.
class WatchingDialogs : public RecordingDialogs {
public:
    std::function<void()> onBox;
    int MsgBox(const QString& text, int buttons, const QString& title, QWidget* parent) override
    {
        if (onBox)
            onBox();
        return RecordingDialogs::MsgBox(text, buttons, title, parent);
    }
};

QVector<OraColumnInfo> GeneralColumns()
{
    QVector<OraColumnInfo> cols;
    for (const char* name : {"SID", "SERIAL#", "USERNAME", "OSUSER", "PROCESS", "MACHINE", "TERMINAL", "PROGRAM", "MODULE",
                             "ACTION", "SERVER", "LOGON_TIME", "LOCKWAIT", "STATUS"})
        cols << ScriptedDriver::Column(name);
    cols[0].typeCode = cols[1].typeCode = 2; // NUMBER
    cols[11].typeCode = 12;                  // DATE
    return cols;
}

QVector<OraValue> General(const char* sid, const char* serial, const char* user, const char* lockwait, const char* status)
{
    return {sid, serial, user, "me", "4711", "host", "pts/1", "trelvic", "", "", "DEDICATED", "2024-05-17 10:00:00",
            *lockwait ? OraValue(QString::fromLatin1(lockwait)) : OraValue(), status};
}

class SessionList : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        ImageLists::Register();
        driver->OnQuery(CanSelectAnyTableSql(), QStringList{"COUNT(*)"}, {{"1"}});
        list.oraDatabase = db;
        list.InitControl("SCOTT");
        list.WaitUntilIdle();
        QObject::connect(&list, &ucSessionList::GetRefreshType, [this](QString& key) { key = kind; });
        QObject::connect(&list, &ucSessionList::UpdateSessionStatus,
                         [this](const QString& a, const QString& i, const QString& l) { status = {a, i, l}; });
        list.resize(900, 400);
        generalSql = Query("General");
        driver->OnQuery(generalSql, GeneralColumns(),
                        {General("17", "42", "SCOTT", "", "ACTIVE"), General("18", "7", "DEMO", "00007FFD00000010", "ACTIVE"),
                         General("19", "1", "DEMO", "", "INACTIVE")});
        driver->ClearCalls();
    }
    QString Query(const QString& k, const QString& filter = QString()) const
    {
        return SessionListQuery::Compose(k, filter, "19.0.0.0.0", SessionListQuery::EventTables::FromLoaded()).sql;
    }
    void RefreshAndWait()
    {
        list.Refresh();
        list.WaitUntilIdle();
    }
    int Sent(const QString& sql) const { return int(driver->Statements().count(sql)); }

    WatchingDialogs dialogs;
    ucSessionList list;
    QString kind = "General";
    QString generalSql;
    QStringList status;
};

} // namespace

TEST_F(SessionList, ARefreshRunsOnTheWorkerAndOneAskedMeanwhileForTheSameListIsAnsweredByIt)
{
    driver->OnQuery(generalSql, GeneralColumns(), {General("17", "42", "SCOTT", "", "ACTIVE")}).action =
        [](QVector<OraBind>&) { QThread::msleep(2000); };
    list.AutoRefresh("300", "Header");
    ASSERT_TRUE(list.Timer()->isActive());
    int ticks = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++ticks; });
    beat.start(20);
    int refreshed = 0;
    QObject::connect(&list, &ucSessionList::Refreshed, [&] { ++refreshed; });
    QElapsedTimer t;
    t.start();
    list.Refresh();
    EXPECT_LT(t.elapsed(), 500); // the call returns at once
    EXPECT_TRUE(list.IsRefreshing());
    EXPECT_FALSE(list.Timer()->isActive()); // no tick piles up behind the running one
    list.Refresh();
    ASSERT_TRUE(WaitFor([&] { return refreshed == 1; }, 10000));
    EXPECT_GE(t.elapsed(), 1900);
    // The window went on meanwhile, and only the first request reached the server.
    EXPECT_GT(ticks, 40);
    EXPECT_EQ(Sent(generalSql), 1);
    EXPECT_EQ(list.Grid()->rows(), 1);
    EXPECT_TRUE(list.Timer()->isActive());
    list.AutoRefresh("0", "Header");
    EXPECT_FALSE(list.Timer()->isActive());
}

TEST_F(SessionList, AQuestionStopsTheTimerAndKillTakesTheSessionChosenBeforeIt)
{
    RefreshAndWait();
    list.AutoRefresh("300", "Header");
    list.Grid()->SetRow(1);
    bool timerDuringBox = true;
    dialogs.onBox = [&] {
        timerDuringBox = list.Timer()->isActive();
        // Whatever the row is after the question, the statement names the session asked about.
        list.Grid()->SetRow(2);
    };
    const QString kill = "ALTER SYSTEM KILL SESSION  '17,42'";
    driver->OnExecute(kill);
    dialogs.Answer(Mb::No);
    list.Toolbar1_ButtonClick("Kill");
    EXPECT_EQ(dialogs.Last().text, "Kill Session 17,42 ?");
    EXPECT_EQ(dialogs.Last().title, "Kill Session");
    EXPECT_EQ(Sent(kill), 0);
    EXPECT_FALSE(timerDuringBox);
    EXPECT_TRUE(list.Timer()->isActive());
    list.Grid()->SetRow(1);
    dialogs.Answer(Mb::Yes);
    list.Toolbar1_ButtonClick("Kill");
    list.WaitUntilIdle();
    EXPECT_EQ(Sent(kill), 1);
    // The toolbar's kill leaves the list as it is.
    EXPECT_EQ(list.Grid()->rows(), 3);
    // The server's answer is shown.
    dialogs.onBox = nullptr;
    list.Grid()->SetRow(1);
    driver->OnError(kill, 30, "User session ID does not exist.");
    dialogs.Answer(Mb::Yes);
    list.Toolbar1_ButtonClick("Kill");
    list.WaitUntilIdle();
    EXPECT_EQ(dialogs.Last().text, "ORA-00030: User session ID does not exist.");
    const QString trace = "BEGIN DBMS_SYSTEM.SET_SQL_TRACE_IN_SESSION(17,42, TRUE); END;";
    driver->OnError(trace, 6550, "line 1, column 7:\nPLS-00201: identifier 'DBMS_SYSTEM' must be declared");
    list.Grid()->SetRow(1);
    dialogs.Answer(Mb::Yes);
    list.Toolbar1_ButtonClick("EnableTrace");
    list.WaitUntilIdle();
    EXPECT_EQ(dialogs.shown[dialogs.shown.size() - 2].text, "Enable SQL Trace on Session 17,42 ?");
    EXPECT_EQ(dialogs.shown[dialogs.shown.size() - 2].title, "SQL Trace");
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-06550"));
    EXPECT_EQ(Sent(trace), 1);
}

TEST_F(SessionList, WithoutTheRightEveryCommandSaysSoAndRunsNothing)
{
    driver->OnQuery(CanSelectAnyTableSql(), QStringList{"COUNT(*)"}, {{"0"}});
    list.InitControl("DEMO");
    list.WaitUntilIdle();
    driver->ClearCalls();
    for (const char* key : {"Refresh", "Filter", "Kill", "Total"}) {
        list.Toolbar1_ButtonClick(key);
        EXPECT_EQ(dialogs.Last().text, "You do not have sufficient privileges to view session information!");
    }
    list.Refresh();
    EXPECT_EQ(dialogs.shown.size(), 5);
    EXPECT_TRUE(driver->Statements().isEmpty());
    EXPECT_TRUE(list.ShowTotals());
}

TEST_F(SessionList, AFillShowsIconsCountsAndKeepsTheUsersGroupingUntilTheQueryChanges)
{
    RefreshAndWait();
    EXPECT_EQ(status, QStringList({"1", "1", "1"}));
    EXPECT_TRUE(list.Grid()->CheckCellIcon("1", "1", "RUNNING"));
    EXPECT_TRUE(list.Grid()->CheckCellIcon("2", "1", "LOCKING"));
    EXPECT_TRUE(list.Grid()->CheckCellIcon("3", "1", "IDLE"));
    EXPECT_EQ(list.Grid()->TextMatrix(0, 2), "SERIAL#");
    EXPECT_EQ(list.Grid()->ColumnSortType(1), 100);
    EXPECT_EQ(list.Grid()->ColumnSortType(3), 102);
    list.Grid()->SetColumnIsGrouped("3", true);
    RefreshAndWait();
    EXPECT_EQ(list.Grid()->GetGroupedColumns(), "USERNAME");
    // Another filter is another query: it starts ungrouped.
    const QString filtered = Query("General", "s.USERNAME\t = \tDEMO\r\n");
    driver->OnQuery(filtered, GeneralColumns(), {General("18", "7", "DEMO", "", "ACTIVE")});
    ModalAnswer answer([](QWidget* w) {
        if (auto* f = qobject_cast<frmSessionFilter*>(w)) {
            f->Value(1)->setText("DEMO");
            f->OkButton()->click();
        }
    });
    list.Toolbar1_ButtonClick("Filter");
    list.WaitUntilIdle();
    EXPECT_EQ(list.FilterText(), "s.USERNAME\t = \tDEMO\r\n");
    ASSERT_EQ(Sent(filtered), 1);
    EXPECT_EQ(driver->LastStatement().Bound("flt1").ToString(), "DEMO");
    EXPECT_EQ(list.Grid()->GetGroupedColumns(), QString());
    EXPECT_EQ(list.Grid()->rows(), 1);
    // The bind goes when the query is done.
    EXPECT_EQ(db->Parameters().Find("flt1"), nullptr);
}

TEST_F(SessionList, AnActivityListDrawsItsFigureAsABarScaledToTheBusiest)
{
    kind = "Using CPU";
    QVector<OraColumnInfo> cols;
    for (const char* name : {"SID", "SERIAL#", "USERNAME", "MACHINE", "PROGRAM", "MODULE", "ACTION", "STATUS", "LOCKWAIT", "V"})
        cols << ScriptedDriver::Column(name, QByteArray("SID SERIAL# V").contains(name) ? 2 : 1);
    driver->OnQuery(Query(kind), cols,
                    {{"17", "42", "SCOTT", "h", "p", "", "", "ACTIVE", OraValue(), "300"},
                     {"18", "7", "DEMO", "h", "p", "", "", "INACTIVE", OraValue(), "100"}});
    RefreshAndWait();
    EXPECT_EQ(list.BarColumn(), 10);
    EXPECT_EQ(list.ValueMax(), 300);
    EXPECT_EQ(list.Grid()->TextMatrix(0, 10), "USING CPU");
    EXPECT_EQ(list.Grid()->TextMatrix(1, 9), "000:00:03.00");
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    bool noText = false;
    int rightIndent = 0;
    list.DrawCell(2, 10, &p, 0, 0, 200, 20, noText, rightIndent);
    p.end();
    EXPECT_TRUE(noText);
    // A third of the cell for a third of the busiest figure.
    EXPECT_NE(image.pixelColor(60, 10), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(140, 10), QColor(Qt::black));
    noText = false;
    list.DrawCell(2, 9, nullptr, 0, 0, 200, 20, noText, rightIndent);
    EXPECT_FALSE(noText);
}

TEST_F(SessionList, TheMenuCopiesTheSessionWithItsHiddenColumnsAndTheWholeList)
{
    list.SetShowSummary(true);
    list.WaitUntilIdle();
    ASSERT_EQ(list.Grid()->rows(), 3);
    EXPECT_FALSE(list.Grid()->ColumnVisible(3));
    list.Grid()->SetRow(1);
    const auto choose = [&](const QString& key) {
        PopupMenu::SetChooser([key](PopupMenu& m) { return m.IndexForKey(key); });
        list.ShowMenu(100, 100);
        PopupMenu::SetChooser(nullptr);
    };
    choose("Copy");
    const QString one = GetClipboardText();
    EXPECT_TRUE(one.startsWith("SID: 17\r\nSERIAL#: 42\r\nUSERNAME: SCOTT\r\n"));
    EXPECT_TRUE(one.endsWith("STATUS: ACTIVE\r\n"));
    choose("CopyAll");
    const QStringList lines = GetClipboardText().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("SID\tSERIAL#\tUSERNAME\tOSUSER\t"));
    EXPECT_TRUE(lines[0].endsWith("STATUS\t"));
    // The menu's refresh lists the sessions again at once.
    choose("Refresh");
    list.WaitUntilIdle();
    EXPECT_EQ(Sent(generalSql), 2);
}

TEST_F(SessionList, AnotherListChosenDuringARefreshRunsWhenItEndsInsteadOfItsRows)
{
    driver->OnQuery(generalSql, GeneralColumns(), {General("17", "42", "SCOTT", "", "ACTIVE")}).action =
        [](QVector<OraBind>&) { QThread::msleep(800); };
    QVector<OraColumnInfo> cols;
    for (const char* name : {"SID", "SERIAL#", "USERNAME", "MACHINE", "PROGRAM", "MODULE", "ACTION", "STATUS", "LOCKWAIT", "V"})
        cols << ScriptedDriver::Column(name);
    const QString cpu = Query("Using CPU");
    driver->OnQuery(cpu, cols, {{"17", "42", "SCOTT", "h", "p", "", "", "ACTIVE", OraValue(), "300"}});
    int refreshed = 0;
    QObject::connect(&list, &ucSessionList::Refreshed, [&] { ++refreshed; });
    list.Refresh();
    list.Refresh(); // the same list again: dropped
    kind = "Using CPU"; // a tab chosen meanwhile
    list.Refresh();
    kind = "General";
    list.Refresh(); // and back: the running one is what is wanted after all
    kind = "Using CPU";
    list.Refresh();
    list.WaitUntilIdle();
    EXPECT_EQ(Sent(generalSql), 1);
    EXPECT_EQ(Sent(cpu), 1);
    // The general rows were never shown: the grid holds the list chosen last.
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(list.Grid()->TextMatrix(0, 10), "USING CPU");
}

TEST_F(SessionList, KillAndReconnectNeverWaitForTheRunningQuery)
{
    driver->OnQuery(generalSql, GeneralColumns(), {General("17", "42", "SCOTT", "", "ACTIVE")}).action =
        [](QVector<OraBind>&) { QThread::msleep(1500); };
    const QString kill = "ALTER SYSTEM KILL SESSION  '17,42'";
    driver->OnError(kill, 30, "User session ID does not exist.").action = [](QVector<OraBind>&) { QThread::msleep(1500); };
    RefreshAndWait();
    list.Grid()->SetRow(1);
    driver->ClearCalls();
    int ticks = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++ticks; });
    beat.start(20);
    QElapsedTimer t;
    t.start();
    list.Refresh();
    dialogs.Answer(Mb::Yes);
    list.Toolbar1_ButtonClick("Kill");
    EXPECT_LT(t.elapsed(), 500);
    EXPECT_EQ(dialogs.Last().text, "Kill Session 17,42 ?");
    // The statement goes after the running query, on the worker, and its answer is shown then.
    ASSERT_TRUE(WaitFor([&] { return dialogs.Last().text.startsWith("ORA-00030"); }, 10000));
    EXPECT_GE(t.elapsed(), 2900);
    EXPECT_GT(ticks, 60);
    ASSERT_EQ(driver->Statements().size(), 2);
    EXPECT_EQ(driver->Statements()[0], generalSql);
    EXPECT_EQ(driver->Statements()[1], kill);

    // A reconnect while a query runs on the old connection goes on at once, and the old
    // connection's rows are not shown on the new one.
    const OraDatabasePtr other = Open();
    list.Refresh();
    t.restart();
    list.ResetConnection(other, "SCOTT");
    EXPECT_LT(t.elapsed(), 500);
    EXPECT_EQ(list.Grid()->rows(), 0);
    list.WaitUntilIdle();
    EXPECT_EQ(list.Grid()->rows(), 0);
    EXPECT_EQ(status, QStringList({"Active", "Inactive", "Locked"}));
}

TEST_F(SessionList, AFailureWhileDrawingIsToldOnceAfterThePainting)
{
    kind = "Using CPU";
    QVector<OraColumnInfo> cols;
    for (const char* name : {"SID", "SERIAL#", "USERNAME", "MACHINE", "PROGRAM", "MODULE", "ACTION", "STATUS", "LOCKWAIT", "V"})
        cols << ScriptedDriver::Column(name);
    driver->OnQuery(Query(kind), cols, {{"17", "42", "SCOTT", "h", "p", "", "", "ACTIVE", OraValue(), "300"}});
    RefreshAndWait();
    const int before = int(dialogs.shown.size());
    QImage image(200, 20, QImage::Format_RGB32);
    QPainter p(&image);
    bool noText = false;
    int rightIndent = 0;
    // A row the grid no longer has, as a paint queued before the grid was emptied asks for.
    EXPECT_NO_THROW(list.DrawCell(5, 10, &p, 0, 0, 200, 20, noText, rightIndent));
    EXPECT_NO_THROW(list.DrawCell(6, 10, &p, 0, 20, 200, 20, noText, rightIndent));
    p.end();
    EXPECT_EQ(int(dialogs.shown.size()), before); // nothing from inside the painting
    ASSERT_TRUE(WaitFor([&] { return int(dialogs.shown.size()) > before; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(int(dialogs.shown.size()), before + 1);
    EXPECT_FALSE(dialogs.Last().text.isEmpty());
}

// Cancel after an edit leaves the filter in force: the list neither takes the edit nor reloads,
// and the dialog shows the filter in force at its next opening.
TEST_F(SessionList, CancelAfterAnEditKeepsTheFilterInForce)
{
    QString edit = "17", seen;
    bool ok = true;
    ModalAnswer answer([&](QWidget* w) {
        if (auto* f = qobject_cast<frmSessionFilter*>(w)) {
            seen = f->Value(0)->text();
            f->Value(0)->setText(edit);
            (ok ? f->OkButton() : f->CancelButton())->click();
        }
    });
    list.Toolbar1_ButtonClick("Filter");
    list.WaitUntilIdle();
    const QString kept = list.FilterText();
    ASSERT_TRUE(kept.contains("\t17")) << qPrintable(kept);
    edit = "99";
    ok = false;
    driver->ClearCalls();
    list.Toolbar1_ButtonClick("Filter");
    list.WaitUntilIdle();
    EXPECT_EQ(seen, "17");
    EXPECT_EQ(list.FilterText(), kept);
    EXPECT_TRUE(driver->Statements().isEmpty()) << qPrintable(driver->Statements().join("\n"));
    list.Toolbar1_ButtonClick("Filter");
    EXPECT_EQ(seen, "17");
}

TEST_F(SessionList, TheFilterDialogBelongsToTheListsWindow)
{
    QWidget window;
    list.setParent(&window);
    QWidget* owner = nullptr;
    ModalAnswer answer([&](QWidget* w) {
        if (auto* f = qobject_cast<frmSessionFilter*>(w)) {
            owner = f->parentWidget();
            f->CancelButton()->click();
        }
    });
    list.Toolbar1_ButtonClick("Filter");
    EXPECT_EQ(owner, &window);
    list.setParent(nullptr);
}
