// What the session list makes of a query's rows: the figures in Total and Last mode, each
// session's icon and the state counts, the sort types by the fields' types, and whether the
// user's sort and grouping survive a refresh.
#include "dba/sessions/SessionListFill.h"

#include <gtest/gtest.h>

namespace {

// An activity query's rows: SID, SERIAL#, USERNAME, MACHINE, PROGRAM, MODULE, ACTION, STATUS,
// LOCKWAIT and the figure.
SessionListFill::Rows Activity(const QVector<QStringList>& rows)
{
    SessionListFill::Rows r;
    r.fields = QStringList{"SID", "SERIAL#", "USERNAME", "MACHINE", "PROGRAM", "MODULE", "ACTION", "STATUS", "LOCKWAIT",
                           "NVL(SUM(EE.VALUE),0)"};
    r.types = {2, 2, 1, 1, 1, 1, 1, 1, 23, 2};
    r.rows = rows;
    return r;
}

QStringList Session(const char* sid, const char* serial, const char* status, const char* lockwait, const char* figure)
{
    return {sid, serial, "DEMO", "host", "trelvic", "", "", status, lockwait, figure};
}

QStringList Column(const SessionListFill::Grid& g, int col)
{
    QStringList out;
    for (const QStringList& row : g.cells)
        out << row.value(col - 1);
    return out;
}

} // namespace

TEST(SessionListFill, LastShowsEachSessionsIncreaseAndForgetsWhenTheQueryChanges)
{
    SessionListFill fill;
    const QString cpu = "cpu query", waits = "wait query";
    // Seen for the first time: the whole figure.
    auto g = fill.Fill(cpu, "Using CPU", Activity({Session("17", "42", "ACTIVE", "", "120"), Session("18", "3", "INACTIVE", "", "50")}),
                       false, false, QString());
    EXPECT_EQ(Column(g, 10), QStringList({"120", "50"}));
    EXPECT_EQ(Column(g, 9), QStringList({"000:00:01.20", "000:00:00.50"}));
    // Then what it grew by; a figure that went down shows 0; a new serial is a new session.
    g = fill.Fill(cpu, "Using CPU",
                  Activity({Session("17", "42", "ACTIVE", "", "200"), Session("18", "3", "INACTIVE", "", "40"),
                            Session("19", "1", "INACTIVE", "", "7")}),
                  false, false, QString());
    EXPECT_EQ(Column(g, 10), QStringList({"80", "0", "7"}));
    EXPECT_EQ(g.valueMax, 80);
    EXPECT_EQ(g.valueSum, 87);
    // Another query: the figures of the other kind mean nothing to it.
    g = fill.Fill(waits, "User I/O", Activity({Session("17", "42", "ACTIVE", "", "30")}), false, false, QString());
    EXPECT_EQ(Column(g, 10), QStringList({"30"}));
    EXPECT_FALSE(fill.HasLastValue("18_3"));
    // A refresh of the same query that failed keeps the figures; one of another query does not.
    fill.Failed(waits);
    g = fill.Fill(waits, "User I/O", Activity({Session("17", "42", "ACTIVE", "", "35")}), false, false, QString());
    EXPECT_EQ(Column(g, 10), QStringList({"5"}));
    fill.Failed(cpu);
    EXPECT_FALSE(fill.HasLastValue("17_42"));
    // Total mode shows the figures as they are.
    g = fill.Fill(waits, "User I/O", Activity({Session("17", "42", "ACTIVE", "", "45")}), true, false, QString());
    EXPECT_EQ(Column(g, 10), QStringList({"45"}));
}

TEST(SessionListFill, IconsAndCountsFollowLockwaitThenStatus)
{
    SessionListFill fill;
    const auto g = fill.Fill("q", "In-Oracle",
                             Activity({Session("10", "1", "ACTIVE", "00007FFD00000010", "5"), Session("11", "1", "ACTIVE", "", "0"),
                                       Session("12", "1", "INACTIVE", "", "0"), Session("13", "1", "KILLED", "", "0")}),
                             true, false, QString());
    EXPECT_EQ(g.icons, QStringList({"LOCKING", "RUNNING", "IDLE", "IDLE"}));
    EXPECT_EQ(g.locked, 1);
    EXPECT_EQ(g.active, 1);
    EXPECT_EQ(g.idle, 2);
    EXPECT_EQ(g.barColumn, 10);
    EXPECT_EQ(g.captions.last(), "IN-ORACLE");
    // Every figure 0: nothing to scale bars by.
    const auto none = fill.Fill("q2", "Using CPU", Activity({Session("11", "1", "ACTIVE", "", "0")}), true, false, QString());
    EXPECT_EQ(none.valueMax, 0);
    EXPECT_EQ(none.valueSum, 0);
}

TEST(SessionListFill, NumbersSortAsNumbersAndTheFigureAlways)
{
    SessionListFill fill;
    const auto activity = fill.Fill("q", "Using CPU", Activity({}), true, false, QString());
    EXPECT_EQ(activity.sortTypes, QVector<int>({100, 100, 102, 102, 102, 102, 102, 102, 102, 100}));
    SessionListFill::Rows general;
    general.fields = QStringList{"SID", "SERIAL#", "USERNAME", "LOGON_TIME", "TEXT"};
    general.types = {2, 2, 1, 12, 8};
    const auto g = fill.Fill("g", "General", general, true, false, QString());
    EXPECT_EQ(g.captions, general.fields);
    EXPECT_EQ(g.sortTypes, QVector<int>({100, 100, 102, 102, 100}));
    EXPECT_EQ(g.barColumn, 0);
}

TEST(SessionListFill, SortAndGroupingStayForTheSameQueryOutsideSummaryMode)
{
    SessionListFill fill;
    const auto rows = Activity({Session("17", "42", "ACTIVE", "", "1")});
    EXPECT_FALSE(fill.Fill("q", "Using CPU", rows, true, false, QString()).keepArrangement);
    EXPECT_TRUE(fill.Fill("q", "Using CPU", rows, true, false, QString()).keepArrangement);
    EXPECT_FALSE(fill.Fill("q\nSCOTT", "Using CPU", rows, true, false, QString()).keepArrangement);
    // Summary mode groups by its own choice, every time.
    const auto s = fill.Fill("q\nSCOTT", "Using CPU", rows, true, true, "USERNAME");
    EXPECT_FALSE(s.keepArrangement);
    EXPECT_EQ(s.groupColumn, 3);
    EXPECT_EQ(s.visible, QVector<bool>({true, true, true, false, false, false, false, false, false, false}));
    const auto ungrouped = fill.Fill("q\nSCOTT", "Using CPU", rows, true, true, QString());
    EXPECT_EQ(ungrouped.groupColumn, 0);
    EXPECT_EQ(ungrouped.visible.count(true), 2);
    // A query that failed counts as another query, and the figures of the one before it
    // are not taken as its own when it runs again.
    fill.Fill("q", "Using CPU", rows, false, false, QString());
    ASSERT_TRUE(fill.HasLastValue("17_42"));
    fill.Failed("broken");
    EXPECT_FALSE(fill.HasLastValue("17_42"));
    EXPECT_FALSE(fill.Fill("q\nSCOTT", "Using CPU", rows, true, false, QString()).keepArrangement);
}

// The figure as the server wrote it, plain digits or not, gives the same duration, figure and
// bar length.
TEST(SessionListFill, FiguresReadAsNumbersWhateverTheirForm)
{
    struct Case {
        const char* text;
        const char* duration;
        const char* figure;
    } cases[] = {
        {"0", "000:00:00.00", "0"},
        {"007", "000:00:00.07", "7"},
        {"360000", "001:00:00.00", "360000"},
        {"123456789012345", "342935525:02:03.45", "123456789012345"},  // fifteen digits
        {"1234567890123456", "3429355250:20:34.56", "1.23456789012346e+15"}, // one more
        {"12.5", "000:00:00.12", "12.5"},
        {"1e3", "000:00:10.00", "1000"},
        {"", "000:00:00.00", "0"},
    };
    for (const Case& c : cases) {
        SessionListFill fill;
        const auto g = fill.Fill("q", "Using CPU", Activity({Session("1", "2", "ACTIVE", "", c.text)}), true, false,
                                 QString());
        ASSERT_EQ(g.cells.size(), 1) << c.text;
        EXPECT_EQ(g.cells[0].value(8), QString::fromLatin1(c.duration)) << c.text;
        EXPECT_EQ(g.cells[0].value(9), QString::fromLatin1(c.figure)) << c.text;
        EXPECT_EQ(g.valueMax, QString::fromLatin1(c.text).toDouble()) << c.text;
    }
}
