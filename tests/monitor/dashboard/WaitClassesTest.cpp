// An event's class by name, as the Statistic tree and the dashboard look it up for every
// event of a refresh: the lookup keeps up with lists that change, copies that differ and
// sets asked in turn.
#include "monitor/dashboard/WaitClasses.h"

#include <gtest/gtest.h>

namespace {

WaitClasses Classes()
{
    WaitClasses w;
    w.maxClass = 2;
    w.events = {"db file sequential read", "enq: TX - row lock contention", "log file sync", "resmgr:cpu quantum"};
    w.eventClass = {"1", "x", "2", "0"};
    w.eventCount = 4;
    return w;
}

} // namespace

TEST(WaitClasses, ClassOfFollowsTheListsItIsGiven)
{
    const WaitClasses w = Classes();
    const struct {
        const char* event;
        int cls;
    } cases[] = {
        {"db file sequential read", 1}, {"log file sync", 2}, {"resmgr:cpu quantum", 0},
        {"enq: TX - row lock contention", -1}, // a class that is no number
        {"Log file sync", -1},                 // names match exactly
        {"no such event", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(w.ClassOf(QString::fromLatin1(c.event)), c.cls) << c.event;

    // A copy changed after the first answers, asked in turn with the original.
    WaitClasses changed = w;
    changed.eventClass[2] = "0";
    changed.events << "undo segment extension";
    changed.eventClass << "2";
    changed.eventCount = 5;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(changed.ClassOf("log file sync"), 0);
        EXPECT_EQ(changed.ClassOf("undo segment extension"), 2);
        EXPECT_EQ(w.ClassOf("log file sync"), 2);
        EXPECT_EQ(w.ClassOf("undo segment extension"), -1);
    }

    // Only the counted events, and only classes up to the last one.
    WaitClasses fewer = w;
    fewer.eventCount = 3;
    EXPECT_EQ(fewer.ClassOf("resmgr:cpu quantum"), -1);
    EXPECT_EQ(fewer.ClassOf("log file sync"), 2);
    fewer.maxClass = 1;
    EXPECT_EQ(fewer.ClassOf("log file sync"), -1);
    EXPECT_EQ(fewer.ClassOf("db file sequential read"), 1);
}
