// The history chart's series: the tree over the statistics and wait-event histories, the
// selection file's lines, and a series' value at a sample as Total or Last.
#include "common/modEventClass.h"
#include "dba/sessions/SessionHistorySeries.h"

#include <gtest/gtest.h>

namespace {

class HistorySeries : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int j = 0; j < kWaitClassSlots; ++j) {
            gWaitClassNames[j].clear();
            gWaitClassEnabled[j].clear();
        }
        const char* names[] = {"Other", "Application", "Commit", "Using CPU"};
        const char* enabled[] = {"1", "1", "0", "1"};
        for (int j = 0; j < 4; ++j) {
            gWaitClassNames[j] = names[j];
            gWaitClassEnabled[j] = enabled[j];
        }
        gMaxWaitClass = 3;
        gEventNames = QStringList{"enq: TX - row lock contention", "latch free", "latch: shared pool", ""};
        gEventClassIdx = QStringList{"1", "0", "0", ""};
        gEventCount = 3;
        stats.AddColumn("logons cumulative");
        stats.AddColumn("CPU used by this session");
        events.AddColumn("latch free");
        events.AddColumn("enq: TX - row lock contention");
        events.AddColumn("latch: shared pool");
        stats.setRows(2);
        events.setRows(2);
        stats.setCellText(1, 2, 100);
        stats.setCellText(2, 2, 160);
        const int first[] = {5, 40, 1}, second[] = {9, 40, 4};
        for (int c = 0; c < 3; ++c) {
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
    const SessionHistorySeries::Row& Leaf(const QVector<SessionHistorySeries::Row>& rows, const QString& label)
    {
        for (const auto& r : rows)
            if (r.label == label)
                return r;
        static const SessionHistorySeries::Row none;
        return none;
    }
    clsMyTable stats, events;
};

QStringList Lines(const QVector<SessionHistorySeries::Row>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << QString::number(r.kind) + ":" + r.label + ":" + QString(r.index).replace('\t', ',') + (r.ticked ? ":x" : "");
    return out;
}

} // namespace

TEST_F(HistorySeries, TheTreeAndItsDefaultTicks)
{
    QVector<SessionHistorySeries::Row> rows = SessionHistorySeries::Build(stats, events);
    SessionHistorySeries::ApplyTicks(rows, QString());
    EXPECT_EQ(Lines(rows), (QStringList{"0:In-Oracle Time:", "1:Application:2:x", "1:Other:1,3:x", "1:Using CPU:2:x",
                                        "0:Oracle System Statistics:", "3:CPU used by this session:2",
                                        "3:logons cumulative:1", "0:Oracle Wait Events:",
                                        "2:enq: TX - row lock contention:2", "2:latch free:1", "2:latch: shared pool:3"}))
        << "Commit has no tab and so no series; with no file every class is ticked";
}

TEST_F(HistorySeries, SelectionFileLines)
{
    struct Case {
        const char* text;
        QStringList ticked;
    };
    const Case cases[] = {
        {"STAT\tlogons cumulative\r\n", {"logons cumulative"}},
        {"EVENT\t  latch free  \r\nGROUP\tOther\r\n", {"Other", "latch free"}},
        {"stat\tlogons cumulative\r\n", {}},                          // keywords are exact
        {"STAT logons cumulative\r\n", {}},                           // no TAB
        {"STAT\t\r\n", {}},                                           // no label
        {"EVENT\tCPU used by this session\r\n", {}},                  // a statistic's label under EVENT
        {"STAT\tlogons cumulative\textra\r\n\r\n   \r\n", {"logons cumulative"}},
    };
    for (const Case& c : cases) {
        QVector<SessionHistorySeries::Row> rows = SessionHistorySeries::Build(stats, events);
        SessionHistorySeries::ApplyTicks(rows, c.text);
        QStringList ticked;
        for (const auto& r : rows)
            if (r.ticked)
                ticked << r.label;
        EXPECT_EQ(ticked, c.ticked) << c.text;
    }
    QVector<SessionHistorySeries::Row> rows = SessionHistorySeries::Build(stats, events);
    SessionHistorySeries::ApplyTicks(rows, "EVENT\tlatch free\r\nSTAT\tlogons cumulative\r\n");
    EXPECT_EQ(SessionHistorySeries::TickText(rows), "STAT\tlogons cumulative\r\nEVENT\tlatch free\r\n") << "in row order";
    for (auto& r : rows)
        r.ticked = false;
    EXPECT_EQ(SessionHistorySeries::TickText(rows), "");
}

TEST_F(HistorySeries, SeriesValueTotalAndLast)
{
    const QVector<SessionHistorySeries::Row> rows = SessionHistorySeries::Build(stats, events);
    struct Case {
        const char* label;
        qint32 row;
        bool last;
        double value;
    };
    const Case cases[] = {
        {"Using CPU", 2, false, 160}, {"Using CPU", 2, true, 60}, {"Using CPU", 1, true, 0},
        {"Other", 2, false, 13},      {"Other", 2, true, 7},      {"Application", 2, true, 0},
        {"latch free", 2, true, 4},   {"logons cumulative", 2, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionHistorySeries::SeriesValue(stats, events, c.row, Leaf(rows, c.label), c.last), c.value)
            << c.label << " " << c.row << " " << c.last;

    // Without the CPU statistic the class reads 0 at every sample.
    clsMyTable bare;
    bare.AddColumn("logons cumulative");
    bare.setRows(2);
    const auto noCpu = SessionHistorySeries::Build(bare, events);
    EXPECT_EQ(Leaf(noCpu, "Using CPU").index, "0");
    EXPECT_EQ(SessionHistorySeries::SeriesValue(bare, events, 2, Leaf(noCpu, "Using CPU"), false), 0);
}
