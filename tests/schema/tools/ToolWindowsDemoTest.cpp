// The recycle bin and system parameters windows on the demo instance: a table dropped twice,
// the older version restored by its name in the bin through the Execute dialog, the other
// purged; open_cursors set for memory and file and read back, processes refused for memory
// and kept in the parameter file.
#include "common/BindParameters.h"
#include "common/ImageLists.h"
#include "ora/core/OraValue.h"
#include "controls/editor/ucScript.h"
#include "controls/grid/ucMyGrid.h"
#include "schema/batch/BatchDialogs.h"
#include "schema/batch/frmExecute.h"
#include "schema/tools/frmParameter.h"
#include "controls/grid/ucMyGrid.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include "schema/tools/frmRecycle.h"
#include "support/EventWait.h"
#include "support/PictureFolder.h"
#include "support/ora/HeldSession.h"
#include "support/ModalAnswer.h"
#include "support/RecordingDialogs.h"
#include "support/schema/LongQueryClose.h"
#include "support/ora/DemoQueries.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QTimer>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Presses Execute in each Execute dialog that comes up and closes it once the run is over;
// the run's log is kept.
struct ExecutePresser {
    // ModalAnswer calls back more than once for the same dialog, and pressed tells the visits
    // apart: the first starts the run, later ones wait while it is running, and the last keeps the
    // log and closes. That makes one entry in logs per dialog, which the tests count.
    ExecutePresser()
        : answer([this](QWidget* w) {
              auto* e = qobject_cast<frmExecute*>(w);
              if (!e)
                  return;
              if (!pressed) {
                  pressed = true;
                  e->Execute();
              } else if (!e->IsRunning()) {
                  // The log is taken while the dialog is still open, and pressed is reset so that
                  // the next dialog starts with Execute again.
                  logs << e->LogText();
                  pressed = false;
                  e->close();
              }
          })
    {
        RegisterBatchDialogs();
    }
    // The callback in answer uses pressed and logs, so answer is declared last: it is built after
    // them and destroyed before them.
    bool pressed = false;
    QStringList logs;
    ModalAnswer answer;
};

// The rows of the visible list whose Name column holds name, as recycle name and type.
QStringList RowsNamed(frmRecycle& w, const QString& name, int nameColumn)
{
    // nameColumn is 0 on the user's own tab and 1 on the DBA tab, where the owner adds a column.
    // The type is read from the column after the name and the bin name from the last one, so the
    // same code serves both lists.
    QStringList out;
    QTreeWidget* list = w.VisibleList();
    const int last = list->columnCount() - 1;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(nameColumn) == name)
            out << list->topLevelItem(i)->text(last) + " " + list->topLevelItem(i)->text(nameColumn + 1);
    return out;
}

// Leaves just the row with this bin name selected. A name that is not in the visible list clears
// the selection.
void Select(frmRecycle& w, const QString& recycleName)
{
    QTreeWidget* list = w.VisibleList();
    const int last = list->columnCount() - 1;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setSelected(list->topLevelItem(i)->text(last) == recycleName);
}

// Both drops leave an entry with the same original name, and only the bin name tells them apart.
// Oracle's FLASHBACK TABLE given the original name would bring back the latest drop, so getting
// the older one shows that the window uses the bin name.
TEST(RecycleBinDemo, TheOlderVersionComesBackByItsNameInTheBinAndTheOtherIsPurged)
{
    ImageLists::Register();
    RecordingDialogs dialogs;
    ExecutePresser execute;
    const OraDatabasePtr demo = Logon();
    demo->ExecuteSQL("CREATE TABLE BINWIN_T (ID NUMBER)");
    demo->ExecuteSQL("DROP TABLE BINWIN_T");
    demo->ExecuteSQL("CREATE TABLE BINWIN_T (ID NUMBER, NAME VARCHAR2(30))");
    demo->ExecuteSQL("DROP TABLE BINWIN_T");
    // Ordered by the time of the drop, so versions[0] is the table with one column and versions[1]
    // the one with two. Every BINWIN_T entry is counted, so the size of 2 needs a bin without
    // leftovers of that name.
    const QStringList versions =
        Rows(demo, "SELECT OBJECT_NAME FROM USER_RECYCLEBIN WHERE ORIGINAL_NAME = 'BINWIN_T' ORDER BY DROPSCN");
    ASSERT_EQ(versions.size(), 2);

    frmRecycle w;
    ASSERT_EQ(w.Loaddb("DEMO", "demo", "demo"), "");
    w.LoadParameter();
    WaitFor([&] { return !w.Busy(); });
    w.SearchBox()->setText("BINWIN");
    w.ToolbarClick("search");
    WaitFor([&] { return !w.Busy(); });
    EXPECT_EQ(RowsNamed(w, "BINWIN_T", 0).size(), 2);
    EXPECT_EQ(w.VisibleList()->topLevelItemCount(), 2); // the filter holds

    Select(w, versions[0]);
    w.ToolbarClick("reinstate");
    ASSERT_EQ(execute.logs.size(), 1);
    // The name has to be quoted, since bin names mix upper and lower case and hold characters that
    // a plain identifier may not. A failed statement would show in the log by its ORA- code.
    EXPECT_TRUE(execute.logs[0].contains("FLASHBACK TABLE \"" + versions[0] + "\" TO BEFORE DROP")) << execute.logs[0].toStdString();
    EXPECT_FALSE(execute.logs[0].contains("ORA-"));
    // The older version is back under its own name: one column.
    EXPECT_EQ(Rows(demo, "SELECT count(*) FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'BINWIN_T'"), QStringList{"1"});
    // The list keeps its rows until Refresh.
    EXPECT_EQ(RowsNamed(w, "BINWIN_T", 0).size(), 2);
    w.ToolbarClick("refresh");
    WaitFor([&] { return !w.Busy(); });
    EXPECT_EQ(RowsNamed(w, "BINWIN_T", 0), QStringList{versions[1] + " TABLE"});

    Select(w, versions[1]);
    // On an entry in the bin, drop means PURGE TABLE. It is the second dialog, so its log is
    // logs[1].
    w.ToolbarClick("drop");
    ASSERT_EQ(execute.logs.size(), 2);
    EXPECT_TRUE(execute.logs[1].contains("PURGE TABLE \"" + versions[1] + "\"")) << execute.logs[1].toStdString();
    EXPECT_FALSE(execute.logs[1].contains("ORA-"));
    w.ToolbarClick("refresh");
    WaitFor([&] { return !w.Busy(); });
    EXPECT_TRUE(RowsNamed(w, "BINWIN_T", 0).isEmpty());
    EXPECT_EQ(Rows(demo, "SELECT count(*) FROM USER_RECYCLEBIN WHERE ORIGINAL_NAME = 'BINWIN_T'"), QStringList{"0"});
    // The restored version is a live table again, and PURGE keeps this last drop from adding a new
    // entry to the bin.
    demo->ExecuteSQL("DROP TABLE BINWIN_T PURGE");
}

// The table belongs to DEMO while the window is logged on as SYSTEM. The entry is therefore
// missing from the first tab, and on the second the statement must carry the owner as well as the
// bin name to reach it.
TEST(RecycleBinDemo, TheDbaTabNamesTheOwner)
{
    ImageLists::Register();
    RecordingDialogs dialogs;
    ExecutePresser execute;
    const OraDatabasePtr demo = Logon();
    demo->ExecuteSQL("CREATE TABLE BINWIN_D (ID NUMBER)");
    demo->ExecuteSQL("DROP TABLE BINWIN_D");
    const QString version = Rows(demo, "SELECT OBJECT_NAME FROM USER_RECYCLEBIN WHERE ORIGINAL_NAME = 'BINWIN_D'").value(0);

    frmRecycle w;
    ASSERT_EQ(w.Loaddb("DEMO", "system", "manager"), "");
    w.LoadParameter();
    WaitFor([&] { return !w.Busy(); });
    EXPECT_TRUE(RowsNamed(w, "BINWIN_D", 0).isEmpty()); // not in SYSTEM's own bin
    w.Tabs()->setCurrentIndex(1);
    w.TabClick(1);
    WaitFor([&] { return !w.Busy(); });
    ASSERT_EQ(RowsNamed(w, "BINWIN_D", 1), QStringList{version + " TABLE"});
    Select(w, version);
    w.ToolbarClick("reinstate");
    ASSERT_EQ(execute.logs.size(), 1);
    EXPECT_TRUE(execute.logs[0].contains("FLASHBACK TABLE \"DEMO\".\"" + version + "\" TO BEFORE DROP"));
    EXPECT_FALSE(execute.logs[0].contains("ORA-")) << execute.logs[0].toStdString();
    // Asked in DEMO's own session, so a count of 1 shows that the table came back to its owner's
    // schema.
    EXPECT_EQ(Rows(demo, "SELECT count(*) FROM USER_TABLES WHERE TABLE_NAME = 'BINWIN_D'"), QStringList{"1"});
    demo->ExecuteSQL("DROP TABLE BINWIN_D PURGE");
}

// LoadParameter has to return while the session is still held. The hold ends only with the block,
// so a load that waited for its rows could not get past the call.
TEST(RecycleBinDemo, TheListIsAskedForWithoutWaitingAndFillsOnceTheStatementsBeforeItHaveRun)
{
    ImageLists::Register();
    RecordingDialogs dialogs;
    const OraDatabasePtr demo = Logon();
    demo->ExecuteSQL("CREATE TABLE BINWIN_Q (ID NUMBER)");
    demo->ExecuteSQL("DROP TABLE BINWIN_Q");
    const QString version = Rows(demo, "SELECT OBJECT_NAME FROM USER_RECYCLEBIN WHERE ORIGINAL_NAME = 'BINWIN_Q'").value(0);

    frmRecycle w;
    ASSERT_EQ(w.Loaddb("DEMO", "demo", "demo"), "");
    {
        // another statement holds the session: the load waits for it, the window does not
        HeldSession slow(w.oraDatabase->Session());
        w.LoadParameter();
        // Busy with an empty list shows that the load is queued and nothing has been filled in
        // yet.
        EXPECT_TRUE(w.Busy());
        EXPECT_EQ(w.List(0)->topLevelItemCount(), 0);
    }
    // The wait itself is asserted, so a load that never ends is reported here and not as wrong
    // rows below.
    ASSERT_TRUE(WaitFor([&] { return !w.Busy(); }));
    EXPECT_EQ(RowsNamed(w, "BINWIN_Q", 0), QStringList{version + " TABLE"});
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // Empties DEMO's whole bin, not just the table made here.
    demo->ExecuteSQL("PURGE RECYCLEBIN");
}

TEST(RecycleBinDemo, TheSearchReadsItsOwnPatternWhateverTheSharedBindsHoldMeanwhile)
{
    ImageLists::Register();
    RecordingDialogs dialogs;
    const OraDatabasePtr demo = Logon();
    demo->ExecuteSQL("CREATE TABLE BINWIN_S (ID NUMBER)");
    demo->ExecuteSQL("DROP TABLE BINWIN_S");

    frmRecycle w;
    ASSERT_EQ(w.Loaddb("DEMO", "demo", "demo"), "");
    // the version read, then a job that holds the worker: the list's read waits behind it
    w.SearchBox()->setText("BINWIN_S");
    w.ToolbarClick("search");
    std::atomic<bool> started{false}, release{false};
    w.RunOnSession(
        [&](const OraDatabasePtr&) {
            started = true;
            while (!release)
                std::this_thread::yield();
        },
        nullptr);
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    QCoreApplication::processEvents(); // the version's answer: the list's read is asked for
    // another panel of the session puts its own value under the same name meanwhile
    ClearParameters(w.oraDatabase);
    RebindParameter(w.oraDatabase, "name_pattern", OraValue(QStringLiteral("%NO_SUCH_NAME%")), 1);
    release = true;
    ASSERT_TRUE(WaitFor([&] { return !w.Busy(); }));
    EXPECT_EQ(RowsNamed(w, "BINWIN_S", 0).size(), 1);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    w.resize(900, 420);
    w.show();
    PictureFolder::Shot(w, "recycle_search.png");
    demo->ExecuteSQL("PURGE RECYCLEBIN");
}

// Tabs, lists and commands must agree however the tab is changed: by index, by click or by key.
TEST(RecycleBinDemo, TheListShownFollowsTheTabHoweverItChanges)
{
    ImageLists::Register();
    RecordingDialogs dialogs;
    ExecutePresser execute;
    const OraDatabasePtr demo = Logon();
    demo->ExecuteSQL("CREATE TABLE BINWIN_K (ID NUMBER)");
    demo->ExecuteSQL("DROP TABLE BINWIN_K");
    const QString version = Rows(demo, "SELECT OBJECT_NAME FROM USER_RECYCLEBIN WHERE ORIGINAL_NAME = 'BINWIN_K'").value(0);

    frmRecycle w;
    ASSERT_EQ(w.Loaddb("DEMO", "system", "manager"), "");
    w.LoadParameter();
    WaitFor([&] { return !w.Busy(); });
    // TabClick is not called here, so the load of the second list has to follow from the change of
    // index alone.
    w.Tabs()->setCurrentIndex(1);
    WaitFor([&] { return !w.Busy(); });
    ASSERT_EQ(RowsNamed(w, "BINWIN_K", 1), QStringList{version + " TABLE"});
    // The row stays selected in the DBA list while that list is hidden. Drop on the first tab
    // below must not pick it up.
    Select(w, version);
    w.Tabs()->setCurrentIndex(0);
    // the arrow keys move between the tabs as a click does
    QTest::keyClick(w.Tabs(), Qt::Key_Right);
    ASSERT_EQ(w.Tabs()->currentIndex(), 1);
    EXPECT_FALSE(w.List(1)->isHidden());
    EXPECT_TRUE(w.List(0)->isHidden());
    QTest::keyClick(w.Tabs(), Qt::Key_Left);
    EXPECT_FALSE(w.List(0)->isHidden());
    EXPECT_TRUE(w.List(1)->isHidden());
    // what Drop takes is what the user sees: nothing chosen on this tab, nothing purged
    w.ToolbarClick("drop");
    // No log means that no Execute dialog was run, and the count below confirms that the entry is
    // still in the bin.
    EXPECT_TRUE(execute.logs.isEmpty());
    EXPECT_EQ(Rows(demo, "SELECT count(*) FROM USER_RECYCLEBIN WHERE ORIGINAL_NAME = 'BINWIN_K'"), QStringList{"1"});
    demo->ExecuteSQL("PURGE RECYCLEBIN");
}

// Each test gets a parameter window loaded as SYSTEM and a second session, sys, to ask the server
// directly, so results are not judged by the grid alone. The tests change real settings of the
// instance and put them back at their end.
class ParametersDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImageLists::Register();
        ASSERT_EQ(w.Loaddb("DEMO", "system", "manager"), "");
        w.LoadParameter();
        WaitFor([&] { return !w.Busy(); });
    }
    // For a name that is not in the grid, RowOf gives 0 and this returns the header text, so tests
    // check the row first where that matters.
    QString Value(const QString& name) const { return w.Parameters()->TextMatrix(w.RowOf(name), w.ValueColumn()); }
    // Writes the cell directly, which passes by the lock that editing in the grid would meet. The
    // Yes is queued before ApplyChanges asks for it, and the outcome can be read from dialogs and
    // the script pane as soon as this returns.
    void Apply(const QString& name, const QString& value, const QString& scope)
    {
        w.Parameters()->SetTextMatrix(w.RowOf(name), w.ValueColumn(), value);
        w.Scope()->setCurrentText(scope);
        dialogs.Answer(Mb::Yes);
        w.ApplyChanges();
    }
    // Declared before w, so the recorder is in place when the window is made and outlives it.
    RecordingDialogs dialogs;
    frmParameter w;
    OraDatabasePtr sys = Logon("system/manager");
};

TEST_F(ParametersDemo, OpenCursorsIsSetAndReadBack)
{
    ASSERT_GT(w.RowOf("open_cursors"), 0);
    const QString before = Value("open_cursors");
    Apply("open_cursors", "500", "BOTH");
    EXPECT_EQ(dialogs.Last().text, "Execution completed.");
    EXPECT_EQ(w.ScriptPane()->Text(), "\r\nSQL>ALTER SYSTEM SET open_cursors=500 SCOPE=BOTH\r\nCommand executed successfully\r\n");
    // The cell already reads 500 because Apply typed it there. Only after a reload does Value show
    // what the server holds.
    w.LoadInitParameters();
    ASSERT_TRUE(WaitFor([&] { return !w.Busy(); }));
    EXPECT_EQ(Value("open_cursors"), "500");
    // Scope BOTH writes memory and the parameter file. The grid vouches for the first, this query
    // for the second.
    EXPECT_EQ(Rows(sys, "SELECT VALUE FROM V$SPPARAMETER WHERE NAME = 'open_cursors'"), QStringList{"500"});
    Apply("open_cursors", before, "BOTH");
    EXPECT_EQ(dialogs.Last().text, "Execution completed.");
}

TEST_F(ParametersDemo, TheNumberColumnSortsByValue)
{
    ucMyGrid* grid = w.Parameters();
    ASSERT_GT(grid->rows(), 10); // numbers of two digits, which text would put before 2
    ASSERT_EQ(grid->TextMatrix(0, 1), "NUM");
    grid->OnHeaderClick(2); // by name first, so that the numbers start out of order
    grid->OnHeaderClick(1);
    QVector<double> nums;
    // rows() leaves out the header, which is row 0, so the data runs from 1 to rows() inclusive.
    for (int r = 1; r <= grid->rows(); ++r)
        nums << grid->TextMatrix(r, 1).toDouble();
    // Either direction will do, as only the kind of comparison is tested. By value the order is 1,
    // 2, 10 or its reverse, while text order such as 1, 10, 2 is sorted in neither direction.
    EXPECT_TRUE(std::is_sorted(nums.begin(), nums.end()) || std::is_sorted(nums.rbegin(), nums.rend()))
        << grid->TextMatrix(1, 1).toStdString() << " " << grid->TextMatrix(2, 1).toStdString() << " "
        << grid->TextMatrix(3, 1).toStdString();
}

// Oracle changes such a parameter only for sessions started later, and the statement must say
// DEFERRED. The value is text, so it is quoted, unlike the number set for open_cursors.
TEST_F(ParametersDemo, ADeferredParameterIsSetForNewSessions)
{
    ASSERT_EQ(w.Parameters()->TextMatrix(w.RowOf("recyclebin"), 5), "DEFERRED");
    Apply("recyclebin", "OFF", "BOTH");
    EXPECT_EQ(dialogs.Last().text, "Execution completed.") << w.ScriptPane()->Text().toStdString();
    EXPECT_TRUE(w.ScriptPane()->Text().contains("SQL>ALTER SYSTEM SET recyclebin='OFF' DEFERRED SCOPE=BOTH\r\nCommand executed"));
    // A new logon is needed here, since sessions that were already open keep the old value.
    EXPECT_EQ(Rows(Logon(), "SELECT upper(VALUE) FROM V$PARAMETER WHERE NAME = 'recyclebin'"), QStringList{"OFF"});
    // With the bin left off, DROP TABLE would remove tables outright and the recycle bin tests
    // would find no entries.
    Apply("recyclebin", "ON", "BOTH");
    EXPECT_EQ(dialogs.Last().text, "Execution completed.");
}

TEST_F(ParametersDemo, ProcessesIsRefusedForMemoryAndKeptInTheParameterFile)
{
    ASSERT_GT(w.RowOf("processes"), 0);
    const QString before = Value("processes");
    // A static parameter: the grid locks it.
    bool cancel = false;
    // Sends the signal the grid gives before an edit. The window refuses by setting cancel through
    // the pointer.
    emit w.Parameters()->RequestEdit(w.RowOf("processes"), w.ValueColumn(), &cancel);
    EXPECT_TRUE(cancel);
    // The locked cell is filled in from code, so the statement does reach the server and the
    // refusal comes from Oracle.
    Apply("processes", "400", "BOTH");
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-02095: specified initialization parameter cannot be modified"))
        << dialogs.Last().text.toStdString();
    EXPECT_TRUE(w.ScriptPane()->Text().contains("SQL>ALTER SYSTEM SET processes=400 SCOPE=BOTH\r\nORA-02095")) << w.ScriptPane()->Text().toStdString();
    EXPECT_EQ(Rows(sys, "SELECT VALUE FROM V$PARAMETER WHERE NAME = 'processes'"), QStringList{before});

    // Not applied: still changed, and the file takes it.
    w.Scope()->setCurrentText("SPFILE");
    dialogs.Answer(Mb::Yes);
    w.ApplyChanges();
    EXPECT_EQ(dialogs.Last().text, "Execution completed.");
    // The file now holds 400 while memory keeps the old value, as a static parameter takes effect
    // only when the instance restarts.
    EXPECT_EQ(Rows(sys, "SELECT VALUE FROM V$SPPARAMETER WHERE NAME = 'processes'"), QStringList{"400"});
    EXPECT_EQ(Rows(sys, "SELECT VALUE FROM V$PARAMETER WHERE NAME = 'processes'"), QStringList{before});
    // Restores the file, or the next start of the instance would come up with 400.
    Apply("processes", before, "SPFILE");
}

// The session is held twice, once for the first load and once for a change of tab. Both calls must
// return at once, with the window busy, and fill in after the hold ends.
TEST(ParametersWindowDemo, WhatIsAskedWhileTheSessionIsHeldFillsOnceItIsFreeWithoutWaiting)
{
    ImageLists::Register();
    RecordingDialogs dialogs;
    frmParameter w;
    ASSERT_EQ(w.Loaddb("DEMO", "system", "manager"), "");
    {
        HeldSession slow(w.oraDatabase->Session());
        w.LoadParameter();
        EXPECT_TRUE(w.Busy());
        // Until the load has run there is one tab and no parameter row; afterwards there are five
        // tabs and open_cursors is found.
        EXPECT_EQ(w.Tabs()->count(), 1);
        EXPECT_EQ(w.RowOf("open_cursors"), 0);
    }
    ASSERT_TRUE(WaitFor([&] { return !w.Busy(); }));
    EXPECT_EQ(w.Tabs()->count(), 5);
    EXPECT_GT(w.RowOf("open_cursors"), 0);
    EXPECT_TRUE(w.ApplyButton()->isEnabled());
    {
        HeldSession slow(w.oraDatabase->Session());
        // Changing to this tab starts a query of its own, and Apply goes off at once, before any
        // rows arrive.
        w.SelectTab("snls");
        EXPECT_TRUE(w.Busy());
        EXPECT_FALSE(w.ApplyButton()->isEnabled());
    }
    ASSERT_TRUE(WaitFor([&] { return !w.Busy(); }));
    EXPECT_FALSE(w.OtherGrid()->isHidden());
    EXPECT_TRUE(w.Parameters()->isHidden());
    EXPECT_FALSE(w.ApplyButton()->isEnabled()); // the script commands stay off on this tab
    // The expected number comes from counting the window's own query, so it follows the server and
    // needs no fixed figure. The query text must therefore be valid as a subquery.
    const QString nls = Rows(Logon("system/manager"), "SELECT count(*) FROM (" + frmParameter::QueryOf("snls") + ")").value(0);
    EXPECT_EQ(QString::number(w.OtherGrid()->rows()), nls);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).text.toStdString();
}

TEST(ParametersWindowDemo, ClosingDuringALongQueryClosesAtOnceAndBreaksIt)
{
    ImageLists::Register();
    RecordingDialogs dialogs;
    QMdiArea area;
    // Made on the heap because addSubWindow gives the form a parent that deletes it. The close
    // goes through the subwindow, as it would in the main window.
    auto* w = new frmParameter;
    QMdiSubWindow* frame = area.addSubWindow(w);
    area.show();
    frame->show();
    ASSERT_EQ(w->Loaddb("DEMO", "demo", "demo"), "");
    // The last argument starts the query that the close is to interrupt, and its check on Busy
    // makes sure that the load really is under way by then.
    ExpectACloseDuringALongQueryBreaksIt(w, frame, dialogs, "pw_long", [w] {
        w->LoadInitParameters();
        EXPECT_TRUE(w->Busy());
    });
}

} // namespace
