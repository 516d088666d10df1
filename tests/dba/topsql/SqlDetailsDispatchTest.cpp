// Which page the SQL details panel loads, for which statement, and when the advisor runs.
#include "dba/topsql/SqlDetailsDispatch.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct Recorder : SqlDetailsDispatch::Target {
    QStringList calls;
    bool advisorStarts = true;
    void LoadGeneral(const QString& a) override { calls << "General " + a; }
    void LoadPlan(const QString& a) override { calls << "Plan " + a; }
    void LoadObjectStatistics(const QString& a) override { calls << "Statistics " + a; }
    void LoadPlanStatistics(const QString& a, bool last) override { calls << (last ? "PlanStatLast " : "PlanStat ") + a; }
    bool RunAdvisor(const QString& a) override
    {
        calls << "Advisor " + a;
        return advisorStarts;
    }
    void AdvisorShowsOther(const QString& a) override { calls << "AdvisorOther " + a; }
    void AdvisorShowsOwn(const QString& a) override { calls << "AdvisorOwn " + a; }
};

TEST(SqlDetailsDispatch, EachTabLoadsItsPageForTheCurrentStatement)
{
    Recorder r;
    SqlDetailsDispatch d(r);
    d.Refresh("A1");
    d.Refresh(""); // keeps A1
    for (const char* key : {"Plan", "Statistics", "PlanStat", "PlanStatLast", "General", "Unknown"})
        d.Choose(key);
    EXPECT_EQ(r.calls, QStringList({"General A1", "General A1", "Plan A1", "Statistics A1", "PlanStat A1", "PlanStatLast A1",
                                    "General A1"}));
    d.Choose("PlanStat");
    r.calls.clear();
    d.Refresh("B2"); // the list moved on: the chosen page follows
    EXPECT_EQ(r.calls, QStringList({"PlanStat B2"}));
    EXPECT_EQ(d.CurrentAddress(), "B2");
}

TEST(SqlDetailsDispatch, TheAdvisorRunsOncePerAddressAndOnlyWhenTheUserAsks)
{
    Recorder r;
    SqlDetailsDispatch d(r);
    d.Refresh("A1");
    r.calls.clear();
    d.Choose("Advisor");
    d.Choose("Advisor"); // the same address again: the report stays, and comes to the front
    EXPECT_EQ(r.calls, QStringList({"Advisor A1", "AdvisorOwn A1"}));
    r.calls.clear();
    d.Refresh("B2"); // a row change or a timer never starts a server job
    d.Refresh("C3");
    EXPECT_EQ(r.calls, QStringList({"AdvisorOther B2", "AdvisorOther C3"}));
    r.calls.clear();
    d.Choose("Advisor");
    d.Refresh("A1");
    d.Choose("Advisor"); // only the last address is remembered
    EXPECT_EQ(r.calls, QStringList({"Advisor C3", "AdvisorOther A1", "Advisor A1"}));
    EXPECT_EQ(d.LastAdvisedAddress(), "A1");
    r.calls.clear();
    d.Refresh("A1"); // back on the advised statement: its report's own caption again, no run
    EXPECT_EQ(r.calls, QStringList({"AdvisorOwn A1"}));
}

TEST(SqlDetailsDispatch, ARunThatCouldNotStartIsNotRemembered)
{
    Recorder r;
    SqlDetailsDispatch d(r);
    d.Refresh("A1");
    r.advisorStarts = false;
    d.Choose("Advisor");
    r.advisorStarts = true;
    d.Choose("Advisor");
    EXPECT_EQ(r.calls, QStringList({"General A1", "Advisor A1", "Advisor A1"}));
}

} // namespace
