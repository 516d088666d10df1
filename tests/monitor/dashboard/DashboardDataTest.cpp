// What the dashboard computes from small hand-built counter tables: the built-in ratios,
// the trend walks, time per wait class, the pie and the top events.
#include "monitor/counters/CounterRows.h"
#include "monitor/counters/clsTable.h"
#include "monitor/dashboard/DashboardData.h"
#include "monitor/dashboard/WaitClasses.h"

#include <QDateTime>

#include <map>

#include <gtest/gtest.h>

namespace {

QDateTime Minute(int m) { return QDateTime(QDate(2026, 3, 2), QTime(9, m, 0)); }

void Load(clsTable& t, const std::vector<std::pair<QString, std::vector<double>>>& rows, int minute)
{
    CounterRows r;
    r.SetValueCount(int(rows.front().second.size()));
    for (const auto& [key, values] : rows)
        r.Add(key, values);
    ASSERT_EQ(t.LoadRec(r, Minute(minute)), QString());
}

const QStringList kStats = {QString(),           "physical reads", "db block gets", "consistent gets",
                            "parse count (hard)", "parse count (total)", "sorts (disk)", "sorts (memory)",
                            "execute count",      "CPU used by this session"};

// Classes: 0 Other, 1 Application, 2 Commit, 3 User I/O, 4 Idle (disabled), 5 Using CPU.
WaitClasses Classes(const std::map<QString, int>& events)
{
    WaitClasses w;
    w.names = {"Other", "Application", "Commit", "User I/O", "Idle", "Using CPU"};
    w.colours = {1, 2, 3, 4, 5, 6};
    w.enabled = {true, true, true, true, false, true};
    w.maxClass = 5;
    for (const auto& [name, cls] : events) { // a map: sorted in code order
        w.events << name;
        w.eventClass << QString::number(cls);
    }
    w.eventCount = int(w.events.size());
    return w;
}

struct Instance {
    clsTable stat, event, session, rowCache, libReload, latch, fileTotal;
    QStringList events;
    Instance(QStringList eventNames = {QString(), "db file sequential read", "log file sync", "enq: TX - row lock contention",
                                       "no class at all", "SQL*Net message from client", "resmgr:cpu quantum"})
        : events(eventNames)
    {
        stat.InitTable2(int(kStats.size()) - 1, kStats, 3);
        event.InitTable2(int(events.size()) - 1, events, 3);
        session.SetMax(0, 3, 3);
        for (clsTable* t : {&rowCache, &libReload, &latch, &fileTotal})
            t->SetMax(0, 3, 2);
    }
    DashboardData::Tables Tables()
    {
        return {&stat, &event, &session, &rowCache, &libReload, &latch, &fileTotal};
    }
    // One refresh: statistics in the order of kStats, event times in the order of events.
    void Take(const std::vector<double>& s, const std::vector<double>& e, double pair, int minute)
    {
        std::vector<std::pair<QString, std::vector<double>>> rows;
        for (std::size_t i = 0; i < s.size(); ++i)
            rows.push_back({kStats.at(int(i) + 1), {s[i]}});
        Load(stat, rows, minute);
        rows.clear();
        for (std::size_t i = 0; i < e.size(); ++i)
            rows.push_back({events.at(int(i) + 1), {e[i]}});
        Load(event, rows, minute);
        Load(session, {{"0", {2, 5, 1}}}, minute);
        Load(rowCache, {{"0", {pair, 10 * pair}}}, minute);
        Load(libReload, {{"0", {0, 0}}}, minute);
        Load(latch, {{"0", {pair, 4 * pair}}}, minute);
        Load(fileTotal, {{"0", {7 * pair, 3 * pair}}}, minute);
    }
};

const std::map<QString, int> kEventClasses = {{"db file sequential read", 3}, {"log file sync", 2},
                                              {"enq: TX - row lock contention", 1}, {"SQL*Net message from client", 4},
                                              {"resmgr:cpu quantum", 5}};

std::vector<double> Series(const DashboardData::Walk& w, int s)
{
    std::vector<double> out;
    for (int n = 0; n < w.points; ++n)
        out.push_back(w.values.At(s, n));
    return out;
}

} // namespace

TEST(DashboardData, BuiltInRatiosAndTheirZeroDenominators)
{
    Instance i;
    // physical reads, block gets, consistent gets, hard parses, parses, disk sorts, memory sorts.
    i.Take({10, 20, 80, 5, 50, 1, 9, 100, 40}, {1, 1, 1, 1, 1, 1}, 2, 0);
    const DashboardData::Tables t = i.Tables();
    struct Case {
        int slot;
        double total, last;
    };
    // The first sample has no deltas: every last value divides by 0 and reads 100.
    const Case first[] = {{0, 90, 100}, {1, 100, 100}, {2, (1 - 2.0 / 22) * 100, 100},
                          {3, (1 - 2.0 / 10) * 100, 100}, {4, 90, 100}, {5, 90, 100}};
    for (const Case& c : first) {
        EXPECT_DOUBLE_EQ(*DashboardData::BuiltIn(c.slot, t, -1, false), c.total) << c.slot;
        EXPECT_DOUBLE_EQ(*DashboardData::BuiltIn(c.slot, t, -1, true), c.last) << c.slot;
    }
    i.Take({30, 30, 110, 5, 70, 3, 15, 150, 70}, {2, 2, 2, 2, 2, 2}, 3, 1);
    const Case second[] = {{0, (1 - 30.0 / 140) * 100, (1 - 20.0 / 40) * 100}, {4, (1 - 5.0 / 70) * 100, 100},
                           {5, 15.0 / 18 * 100, 6.0 / 8 * 100}, {3, (1 - 3.0 / 15) * 100, (1 - 1.0 / 5) * 100}};
    for (const Case& c : second) {
        EXPECT_DOUBLE_EQ(*DashboardData::BuiltIn(c.slot, t, -1, false), c.total) << c.slot;
        EXPECT_DOUBLE_EQ(*DashboardData::BuiltIn(c.slot, t, -1, true), c.last) << c.slot;
    }
    // A sample that could not be taken, a table that never loaded, a counter the server lacks.
    i.latch.SkipSample(Minute(2));
    EXPECT_FALSE(DashboardData::BuiltIn(3, t, -1, false));
    clsTable never;
    never.SetMax(0, 3, 2);
    DashboardData::Tables lacking = t;
    lacking.rowCache = &never;
    EXPECT_FALSE(DashboardData::BuiltIn(2, lacking, -1, false));
    Instance few;
    few.stat.InitTable2(3, {QString(), "physical reads", "db block gets", "consistent gets"}, 3);
    few.Take({1, 2, 3}, {0, 0, 0, 0, 0, 0}, 1, 0);
    EXPECT_TRUE(DashboardData::BuiltIn(0, few.Tables(), -1, false));
    EXPECT_FALSE(DashboardData::BuiltIn(4, few.Tables(), -1, false));
    EXPECT_FALSE(DashboardData::BuiltIn(5, few.Tables(), -1, true));
}

TEST(DashboardData, TrendWalksFollowTheStatisticsColumnsAndRepeatAPointOverAFailedSample)
{
    Instance i;
    i.Take({10, 20, 80, 5, 50, 1, 9, 100, 40}, {1, 1, 1, 1, 1, 1}, 1, 0);
    const DashboardData::Tables t = i.Tables();
    // Right after the first refresh the deltas are 0: ratios 100, blocks and executions 0,
    // while the sessions are counted already.
    DashboardData::Walk hit = DashboardData::HitRatios(t);
    ASSERT_EQ(hit.points, 1);
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(Series(hit, s), std::vector<double>{100}) << s;
    EXPECT_EQ(Series(DashboardData::FileIO(t), 0), std::vector<double>{0});
    EXPECT_EQ(Series(DashboardData::Executions(t), 0), std::vector<double>{0});
    const DashboardData::Walk sessions = DashboardData::Sessions(t);
    EXPECT_EQ(sessions.values.At(0, 0), 2);
    EXPECT_EQ(sessions.values.At(1, 0), 5);
    EXPECT_EQ(sessions.values.At(2, 0), 1);
    EXPECT_EQ(sessions.times, QVariantList{Minute(0)});

    i.Take({20, 20, 100, 5, 60, 1, 9, 130, 40}, {1, 1, 1, 1, 1, 1}, 2, 1);
    // The file totals could not be read at the third refresh; the others could.
    Load(i.stat, {{"execute count", {150}}}, 2);
    i.fileTotal.SkipSample(Minute(2));
    i.Take({20, 20, 100, 5, 60, 1, 9, 190, 40}, {1, 1, 1, 1, 1, 1}, 4, 3);
    const DashboardData::Walk io = DashboardData::FileIO(t);
    ASSERT_EQ(io.points, 3); // the ring of four columns has wrapped
    EXPECT_EQ(Series(io, 0), (std::vector<double>{7, 7, 14}));
    EXPECT_EQ(Series(io, 1), (std::vector<double>{3, 3, 6}));
    EXPECT_EQ(io.times, (QVariantList{Minute(1), Minute(2), Minute(3)}));
    EXPECT_EQ(Series(DashboardData::Executions(t), 0), (std::vector<double>{30, 20, 40}));
    EXPECT_EQ(io.missing, (std::vector<bool>{false, false}));

    // A table that never loaded leaves its series without data.
    clsTable never;
    never.SetMax(0, 3, 2);
    DashboardData::Tables lacking = t;
    lacking.libReload = &never;
    const DashboardData::Walk partial = DashboardData::HitRatios(lacking);
    EXPECT_EQ(partial.missing, (std::vector<bool>{false, true, false, false, false, false}));
}

TEST(DashboardData, TimeIsSummedByWaitClassWithTheCpuUsedUnderUsingCpu)
{
    Instance i;
    const WaitClasses w = Classes(kEventClasses);
    // Events: sequential read, log file sync, row lock, no class, idle, cpu quantum.
    i.Take({0, 0, 0, 0, 0, 0, 0, 0, 100}, {10, 20, 30, 40, 50, 5}, 1, 0);
    i.Take({0, 0, 0, 0, 0, 0, 0, 0, 160}, {11, 25, 30, 99, 80, 7}, 1, 1);
    const DashboardData::Tables t = i.Tables();
    const DashboardData::Walk last = DashboardData::InOracleTime(t, w, true);
    ASSERT_EQ(last.points, 2);
    // Other, Application, Commit, User I/O, Idle (disabled, yet summed), Using CPU.
    const std::vector<std::vector<double>> expected = {{0, 0}, {0, 0}, {0, 5}, {0, 1}, {0, 30}, {0, 62}};
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(Series(last, s), expected[std::size_t(s)]) << s;
    // Totals: the CPU class still starts from the CPU used over the interval.
    const DashboardData::Walk totals = DashboardData::InOracleTime(t, w, false);
    EXPECT_EQ(Series(totals, 3), (std::vector<double>{10, 11}));
    EXPECT_EQ(Series(totals, 5), (std::vector<double>{5, 67}));

    const ChartMatrix pie = DashboardData::WaitClassPie(t, w);
    const double pieTotal[] = {0, 30, 25, 11, 80, 167}, pieLast[] = {0, 0, 5, 1, 30, 62};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(pie.At(c, 0), pieTotal[c]) << c;
        EXPECT_EQ(pie.At(c, 1), pieLast[c]) << c;
    }
}

TEST(DashboardData, TopEventsOfTheNewestColumnByTabAndInterval)
{
    QStringList names{QString()};
    std::map<QString, int> classes = kEventClasses;
    for (int n = 1; n <= 24; ++n) {
        const QString name = QStringLiteral("read %1").arg(n, 2, 10, QLatin1Char('0'));
        names << name;
        classes[name] = 3;
    }
    names << "log file sync" << "enq: TX - row lock contention" << "no class at all" << "SQL*Net message from client";
    Instance i(names);
    const WaitClasses w = Classes(classes);
    std::vector<double> first(28, 0), second;
    for (int n = 0; n < 24; ++n)
        second.push_back(100 + n); // read 01 .. read 24: 100 .. 123
    second.insert(second.end(), {50, 0, 900, 800});
    i.Take({0, 0, 0, 0, 0, 0, 0, 0, 0}, first, 1, 0);
    i.Take({0, 0, 0, 0, 0, 0, 0, 0, 60.4}, second, 1, 1);
    const DashboardData::Tables t = i.Tables();
    auto names_of = [](const std::vector<DashboardData::Entry>& e) {
        QStringList out;
        for (const auto& x : e)
            out << x.name;
        return out;
    };
    // All: the 20 largest of the enabled classes; no class, the disabled Idle and zeros are out.
    const std::vector<DashboardData::Entry> all = DashboardData::TopEvents(t, w, true, -1);
    ASSERT_EQ(all.size(), 20u);
    EXPECT_EQ(all.front().name, "read 24");
    EXPECT_EQ(all.back().name, "read 05");
    EXPECT_FALSE(names_of(all).contains("no class at all"));
    // A class tab: that class only; Using CPU shows the CPU used, rounded to hundredths.
    EXPECT_EQ(names_of(DashboardData::TopEvents(t, w, true, 2)), QStringList{"log file sync"});
    const std::vector<DashboardData::Entry> cpu = DashboardData::TopEvents(t, w, true, 5);
    ASSERT_EQ(cpu.size(), 1u);
    EXPECT_EQ(cpu[0].name, "CPU used by this session");
    EXPECT_EQ(cpu[0].value, 60);
    EXPECT_TRUE(DashboardData::TopEvents(t, w, true, 1).empty()); // its only event waited 0
    EXPECT_TRUE(DashboardData::TopEvents(t, w, true, 4).empty()); // Idle is disabled
    // Totals and the last interval are the same here but for the row lock of the first
    // sample: nothing was waited before, so both read alike.
    EXPECT_EQ(names_of(DashboardData::TopEvents(t, w, false, 2)), QStringList{"log file sync"});

    // With few events the CPU used ranks among them under All.
    Instance small;
    small.Take({0, 0, 0, 0, 0, 0, 0, 0, 10}, {1, 1, 1, 1, 1, 1}, 1, 0);
    small.Take({0, 0, 0, 0, 0, 0, 0, 0, 30}, {4, 2, 1, 9, 9, 1}, 1, 1);
    EXPECT_EQ(names_of(DashboardData::TopEvents(small.Tables(), Classes(kEventClasses), true, -1)),
              (QStringList{"CPU used by this session", "db file sequential read", "log file sync"}));
}
