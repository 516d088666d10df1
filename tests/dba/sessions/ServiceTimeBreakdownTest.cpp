// Service time by wait class and the top events of one sample: the slices in class order
// with CPU first and Idle left out, a disabled class in the pie but not the list, and the
// CPU row that the list always shows for its class.
#include "common/modEventClass.h"
#include "dba/sessions/ServiceTimeBreakdown.h"

#include <gtest/gtest.h>

namespace {

class Breakdown : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int j = 0; j < kWaitClassSlots; ++j) {
            gWaitClassNames[j].clear();
            gWaitClassEnabled[j].clear();
        }
        // 0 Other, 1 Application, 2 (no name), 3 Idle, 4 Commit (no tab), 5 Using CPU
        const char* names[] = {"Other", "Application", "", "Idle", "Commit", "Using CPU"};
        const char* enabled[] = {"1", "1", "1", "1", "0", "1"};
        for (int j = 0; j < 6; ++j) {
            gWaitClassNames[j] = names[j];
            gWaitClassEnabled[j] = enabled[j];
        }
        gMaxWaitClass = 5;
        // Sorted in code order, as the loader leaves them.
        gEventNames = QStringList{"SQL*Net message from client", "enq: TX - row lock contention", "latch free",
                                  "log file sync", ""};
        gEventClassIdx = QStringList{"3", "1", "0", "4", ""};
        gEventCount = 4;

        stats.AddColumn("logons cumulative");
        stats.AddColumn("CPU used by this session");
        for (const char* e : {"enq: TX - row lock contention", "SQL*Net message from client", "log file sync",
                              "latch free", "not in the table"})
            events.AddColumn(e);
        // Two samples: CPU 100 -> 130; lock 50 -> 50; idle 900 -> 1000; log sync 0 -> 20;
        // latch 5 -> 9; unknown 70 -> 80.
        const double first[] = {50, 900, 0, 5, 70}, second[] = {50, 1000, 20, 9, 80};
        stats.setRows(2);
        events.setRows(2);
        stats.setCellText(1, 2, 100);
        stats.setCellText(2, 2, 130);
        for (int c = 0; c < 5; ++c) {
            events.setCellText(1, c + 1, first[c]);
            events.setCellText(2, c + 1, second[c]);
        }
    }
    void TearDown() override
    {
        gEventNames.clear();
        gEventClassIdx.clear();
        gEventCount = -1;
    }
    clsMyTable stats, events;
};

QStringList Names(const ServiceTimeBreakdown::TopEvents& t)
{
    QStringList out;
    for (const auto& e : t.rows)
        out << e.name + "=" + QString::number(e.time);
    return out;
}

} // namespace

TEST_F(Breakdown, PieSlicesFollowTheClassesWithCpuFirst)
{
    const ServiceTimeBreakdown::Pies p = ServiceTimeBreakdown::Pie(stats, events, 2);
    EXPECT_EQ(p.series, (QStringList{"Total(ms)", "Last(ms)"}));
    EXPECT_EQ(p.slices, (QStringList{"Using CPU", "Other", "Application", "", "Commit"}))
        << "Idle has no slice; a class without a name has one with an empty legend";
    EXPECT_EQ(p.values[0], (QVector<double>{130, 9, 50, 0, 20})) << "the unknown event counts nowhere";
    EXPECT_EQ(p.values[1], (QVector<double>{30, 4, 0, 0, 20})) << "Last: the growth since the sample before";

    const ServiceTimeBreakdown::Pies first = ServiceTimeBreakdown::Pie(stats, events, 1);
    EXPECT_EQ(first.values[1], (QVector<double>{0, 0, 0, 0, 0})) << "the first sample has no Last";
}

TEST_F(Breakdown, TopEventsOfATab)
{
    struct Case {
        int tag;
        bool last;
        QStringList rows;
        double total;
    };
    const Case cases[] = {
        {-1, false,
         {"SQL*Net message from client=1000", "CPU used by this session=130", "enq: TX - row lock contention=50",
          "latch free=9"},
         1189},
        {-1, true, {"SQL*Net message from client=100", "CPU used by this session=30", "latch free=4"}, 134},
        {1, false, {"enq: TX - row lock contention=50"}, 50},
        {5, true, {"CPU used by this session=30"}, 30},
        {4, false, {}, 0}, // Commit has no tab: its event is left out of the list
        {3, false, {"SQL*Net message from client=1000"}, 1000}, // an enabled idle class is listed, unlike in the pie
    };
    for (const Case& c : cases) {
        const auto t = ServiceTimeBreakdown::Top(stats, events, 2, c.last, c.tag);
        EXPECT_EQ(Names(t), c.rows) << c.tag << " " << c.last;
        EXPECT_EQ(t.total, c.total) << c.tag << " " << c.last;
    }
    // Before any sample the CPU row alone, at 0.
    clsMyTable none;
    const auto empty = ServiceTimeBreakdown::Top(none, none, 0, false, -1);
    EXPECT_EQ(Names(empty), QStringList{"CPU used by this session=0"});
    EXPECT_EQ(ServiceTimeBreakdown::BarWidth(0, empty.total, 100), 0);
}

TEST_F(Breakdown, TabsAndBars)
{
    QStringList tabs;
    for (const auto& t : ServiceTimeBreakdown::Tabs())
        tabs << t.first + ":" + QString::number(t.second);
    EXPECT_EQ(tabs, (QStringList{"All:-1", "Other:0", "Application:1", ":2", "Idle:3", "Using CPU:5"}));
    EXPECT_EQ(ServiceTimeBreakdown::BarWidth(50, 50, 120), 120) << "a single row fills the cell";
    EXPECT_EQ(ServiceTimeBreakdown::BarWidth(1, 8, 4), 0) << "0.5 rounds to even";
    EXPECT_EQ(ServiceTimeBreakdown::BarWidth(3, 8, 4), 2) << "1.5 rounds to even";
}
