// The Run command over a test worksheet: what runs, in which order, under the lock.
#include "TestHost.h"

#include "sql/engine/WorksheetEngine.h"
#include "support/RecordingDialogs.h"
#include "support/ora/ScriptedDriver.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

class Run : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver = ScriptedDriver::Create();
        guard = driver->Install();
        host.Connect("ORCL", "SCOTT", "tiger");
        driver->ClearCalls();
    }
    RecordingDialogs dialogs;
    TestHost host;
    VariableList list;
    WorksheetEngine engine{host, &list};
    std::shared_ptr<ScriptedDriver> driver;
    std::unique_ptr<ScriptedDriver::Guard> guard;
};

TEST_F(Run, CaretOnBlankLineRunsNothing)
{
    host.editor = "select 1 from dual\r\n\r\n\r\nselect 2 from dual";
    host.selStart = 22; // on the line feed that ends the middle blank line
    engine.RunSQL();
    EXPECT_TRUE(driver->Statements().isEmpty());
    EXPECT_FALSE(host.events.contains("lock"));
}

TEST_F(Run, BlockAtCaretAndSelectionCutAtBlankLines)
{
    host.editor = "select 1 from dual\r\n\r\nselect 2 from dual\r\n   \r\nselect 3\r\nfrom dual";
    host.selStart = 25;
    engine.RunSQL();
    EXPECT_EQ(driver->Statements(), QStringList{"select 2 from dual"});

    driver->ClearCalls();
    host.selStart = 0;
    host.selLength = int(host.editor.size());
    engine.RunSQL();
    EXPECT_EQ(driver->Statements(), (QStringList{"select 1 from dual", "select 2 from dual", "select 3\r\nfrom dual"}));
    EXPECT_EQ(host.events.count("lock"), 2);
    EXPECT_EQ(host.events.count("unlock"), 2);
    EXPECT_FALSE(engine.isLocking());
}

TEST_F(Run, ErrorMovesTheCaretToTheFailingToken)
{
    driver->OnError("select bad from dual", 904, "\"BAD\": invalid identifier", 7);
    host.editor = "select 1 from dual\r\n    \r\nselect bad from dual\r\n";
    host.selStart = 0;
    host.selLength = int(host.editor.size());
    engine.RunSQL();
    const int at = int(host.editor.indexOf("bad"));
    EXPECT_EQ(host.selStart, at);
    EXPECT_EQ(host.selLength, 3);

    // handed-in text never moves the caret
    host.selStart = 1;
    host.selLength = 0;
    engine.RunSQL("select bad from dual");
    EXPECT_EQ(host.selStart, 1);
}

TEST_F(Run, ErrorInABlockLandsOnTheTokenAfterABlankLineOfSpaces)
{
    // The block goes to the server with LF line ends; its position comes back in those.
    driver->OnError("begin\n  nosuch;\nend;\n", 6550, "line 2, column 3:\nPLS-00201: identifier 'NOSUCH' must be declared", 8);
    host.editor = "select 1 from dual\r\n  \t \r\nbegin\r\n  nosuch;\r\nend;\r\n";
    host.selStart = 0;
    host.selLength = int(host.editor.size());
    engine.RunSQL();
    EXPECT_EQ(driver->Statements().value(1), QStringLiteral("begin\n  nosuch;\nend;\n"));
    EXPECT_EQ(host.selStart, int(host.editor.indexOf("nosuch")));
    EXPECT_TRUE(host.editor.mid(host.selStart, host.selLength).startsWith("nosuch;"));
}

TEST_F(Run, DbmsOutputQuestionAndOneFetchAfterTheRun)
{
    driver->OnExecute("BEGIN DBMS_OUTPUT.GET_LINES(:buffer, :status);  END; ").outputs["STATUS"] = OraValue(0);
    dialogs.Answer(Mb::Yes);
    engine.RunSQL("begin dbms_output.put_line('a'); end;\r\n\r\nselect 1 from dual");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("SQL contains DBMS_OUTPUT statement(s), do you want to enable DBMS_OUTPUT?"));
    EXPECT_EQ(dialogs.Last().buttons, int(Mb::YesNo));
    EXPECT_TRUE(host.outputOn);
    const QStringList s = driver->Statements();
    ASSERT_EQ(s.size(), 3);
    EXPECT_TRUE(s[2].contains("DBMS_OUTPUT.GET_LINES")); // once, after the last statement

    dialogs.shown.clear();
    engine.RunSQL("select 1 from dual -- dbms_output");
    EXPECT_TRUE(dialogs.shown.isEmpty()); // already on
}

TEST_F(Run, ARunThatArrivesWhileLockedReturnsAtOnce)
{
    // A repeated Ctrl+Enter during an INSERT: the second Run is dropped, not kept for later.
    bool locked = false;
    int again = 0;
    host.onExecuteStart = [&] {
        locked = engine.isLocking();
        if (again++ == 0) {
            engine.RunSQL();
            engine.RunSQL("insert into t values (2)");
        }
    };
    host.editor = "insert into t values (1)";
    engine.RunSQL();
    EXPECT_TRUE(locked);
    EXPECT_EQ(driver->Statements(), QStringList{"insert into t values (1)"});
    EXPECT_EQ(host.events.count("lock"), 1);
    EXPECT_EQ(host.events.count("unlock"), 1);
    EXPECT_FALSE(engine.isLocking());
    EXPECT_FALSE(engine.IsRunning());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(driver->Statements().size(), 1);
}

TEST_F(Run, ARunWhileASiblingRunsDoesNothingThenOrLater)
{
    engine.LockObjects(true); // the SQL window locked us for another worksheet's run
    engine.RunSQL("select 1 from dual");
    EXPECT_TRUE(driver->Statements().isEmpty());
    engine.LockObjects(false);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(driver->Statements().isEmpty());
    engine.RunSQL("select 1 from dual");
    EXPECT_EQ(driver->Statements(), QStringList{"select 1 from dual"});
}

TEST_F(Run, StopDropsTheRestOfTheRun)
{
    host.onExecuteStart = [&] { engine.Stop(); };
    engine.RunSQL("select 1 from dual\r\n\r\nselect 2 from dual");
    EXPECT_EQ(driver->Statements(), QStringList{"select 1 from dual"});
    EXPECT_FALSE(engine.isLocking());
}

class RunDemo : public ::testing::Test {
protected:
    void SetUp() override { host.Connect(); }
    RecordingDialogs dialogs;
    TestHost host;
    VariableList list;
    WorksheetEngine engine{host, &list};
};

TEST_F(RunDemo, EveryEndingGivesThePointerBack)
{
    // DESC alone ends the call early; a cancelled dialog and a comment fail before the
    // statement is sent.
    for (const char* text : {"desc", "select :x from dual", "-- only a note", "select * from departments",
                             "select nosuch from departments", "desc departments"}) {
        engine.RunSQL(QString::fromUtf8(text));
        EXPECT_EQ(host.busyDepth, 0) << text;
        EXPECT_FALSE(engine.isLocking()) << text;
    }
    host.editor = "select 1 from dual";
    engine.RunSQL();
    EXPECT_EQ(host.busyDepth, 0);
}

TEST_F(RunDemo, LongQueryKeepsTheWindowLiveAndStopCancelsIt)
{
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    QTimer::singleShot(300, &tick, [&] { engine.Stop(); }); // dies with the test
    QElapsedTimer t;
    t.start();
    engine.RunSQL("select count(*) from employees a, employees b, employees c, employees d, employees e, employees f, employees g, employees h");
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_GT(ticks, 3); // the event loop ran while the statement did
    EXPECT_TRUE(host.panels["RUN"].startsWith("ORA-01013")) << qPrintable(host.panels["RUN"]);
    EXPECT_FALSE(engine.isLocking());
}

} // namespace
