// The counter table: its ring of sample columns, passes, rates, row addressing and loads
// through the scripted driver and the demo instance.
#include "monitor/counters/CounterRows.h"
#include "monitor/counters/clsTable.h"
#include "ora/OraDynaset.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/ScriptedFixture.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

std::vector<int> Pass(clsTable& t)
{
    std::vector<int> cols;
    t.ResetCounter();
    do {
        t.NextCounter();
        cols.push_back(t.GetCounter());
    } while (!t.LastOfCounter() && cols.size() < 100);
    return cols;
}

// One sample of value 0 of row 1.
void Sample(clsTable& t, double v)
{
    CounterRows rows;
    rows.SetValueCount(1);
    rows.Add(QStringLiteral("1"), {v});
    ASSERT_EQ(t.LoadRec(rows, QDateTime(QDate(2026, 3, 2), QTime(14, 0, 0))), QString());
}

} // namespace

TEST(CounterTable, RingOfFourColumnsFillsWrapsAndPassesInTimeOrder)
{
    struct Step {
        int pE, pS;
        std::vector<int> pass;
    };
    const Step steps[] = {
        {0, -1, {1, 2, 3, 0}}, {1, -1, {1}}, {2, -1, {1, 2}}, {3, -1, {1, 2, 3}}, {0, 1, {2, 3, 0}},
        {1, 2, {3, 0, 1}},     {2, 3, {0, 1, 2}}, {3, 0, {1, 2, 3}}, {0, 1, {2, 3, 0}},
    };
    clsTable t;
    t.SetMax(2, 3);
    int taken = 0;
    for (const Step& s : steps) {
        if (taken > 0)
            t.NextColumn();
        EXPECT_EQ(t.pE(), s.pE) << taken << " samples";
        EXPECT_EQ(t.pS(), s.pS) << taken << " samples";
        EXPECT_EQ(Pass(t), s.pass) << taken << " samples";
        ++taken;
    }
}

TEST(CounterTable, RatesOfFirstSecondWrappingAndResetSamples)
{
    clsTable t;
    t.SetMax(1, 3);
    Sample(t, 100); // column 1
    EXPECT_EQ(t.GetValueD(1, 1, 0, true), 0) << "the first sample has no predecessor";
    EXPECT_EQ(t.GetValueD(1, 1, 0, false), 100);
    Sample(t, 130); // column 2
    EXPECT_EQ(t.GetValueD(1, 2, 0, true), 30);
    Sample(t, 175); // column 3
    EXPECT_EQ(t.GetValueD(1, 0, 0, true), 0) << "column 0 has no sample before the wrap";
    Sample(t, 200); // wraps into column 0
    EXPECT_EQ(t.pE(), 0);
    EXPECT_EQ(t.GetValueD(1, 0, 0, true), 25) << "column 0 follows column pMaxCol";
    Sample(t, 40); // the instance restarted: the counter dropped
    EXPECT_EQ(t.GetValueD(1, 1, 0, true), 0);
    EXPECT_EQ(t.GetValue(1, 1), 40);

    // A negative value reads as itself, but never as a rate or value of GetValueD.
    t.SetValue(1, -5);
    EXPECT_EQ(t.GetValue(1, 1), -5);
    EXPECT_EQ(t.GetValueD(1, 1), 0);
}

TEST(CounterTable, OneColumnTableHasOneStepPassesAndNoRates)
{
    clsTable t;
    t.SetMax(1, 0);
    EXPECT_EQ(Pass(t), std::vector<int>{0});
    Sample(t, 10);
    EXPECT_EQ(t.pE(), 0);
    EXPECT_EQ(t.pS(), 0);
    Sample(t, 50);
    EXPECT_EQ(Pass(t), std::vector<int>{0});
    EXPECT_EQ(t.GetValueD(1, 0, 0, true), 0);
    EXPECT_EQ(t.GetValueD(1, 0), 50);
}

TEST(CounterTable, RowsAddressedByNumberOrName)
{
    clsTable t;
    t.SetMax(4, 2, 2);
    t.SetName(1, QStringLiteral("user commits"));
    t.SetName(2, QStringLiteral("physical reads"));
    t.SetName(3, QStringLiteral("user commits")); // a second row of a name is never found
    t.NextColumn();
    t.SetValue(QStringLiteral("2"), QStringLiteral("7"));
    t.SetValue(QStringLiteral("2.6"), QStringLiteral("8"), 1); // a number is rounded to an index
    t.SetValue(QStringLiteral("user commits"), QStringLiteral("12"));
    t.SetValue(QStringLiteral("User Commits"), QStringLiteral("99")); // names are case-sensitive
    t.SetValue(QStringLiteral("physical reads"), QStringLiteral("many"), 1); // not a number: 0
    t.SetValue(QString(), QStringLiteral("5")); // the empty name finds unnamed row 0: rejected
    EXPECT_EQ(t.GetValue(2, 1), 7);
    EXPECT_EQ(t.GetValue(3, 1, 1), 8);
    EXPECT_EQ(t.GetValue(QStringLiteral("user commits"), 1), 12);
    EXPECT_EQ(t.GetValue(3, 1), 0);
    EXPECT_EQ(t.GetValue(2, 1, 1), 0);
    EXPECT_EQ(t.GetValue(0, 1), 0);
    EXPECT_EQ(t.GetValue(QStringLiteral("no such statistic"), 1), 0);
    EXPECT_EQ(t.GetIdxByName(QStringLiteral("user commits")), 1);
    EXPECT_EQ(t.GetIdxByName(QStringLiteral("User Commits")), -1);
    // Renaming the first bearer lets the later one be found.
    t.SetName(1, QStringLiteral("logons"));
    EXPECT_EQ(t.GetIdxByName(QStringLiteral("user commits")), 3);

    EXPECT_THROW(t.SetValue(QStringLiteral("5"), QStringLiteral("1")), std::out_of_range);
    EXPECT_THROW(t.SetValue(QStringLiteral("1"), QStringLiteral("1"), 2), std::out_of_range);
    EXPECT_THROW(t.GetValue(1, 3), std::out_of_range);
    clsTable unsized;
    EXPECT_THROW(unsized.GetValueD(0, 0), std::out_of_range);
    EXPECT_THROW(unsized.SetValue(0, 1.0), std::out_of_range);
}

TEST(CounterTable, SeveralValuesPerRowAndValuesTheResultLacks)
{
    clsTable t;
    t.SetMax(2, 0, 3);
    CounterRows full;
    full.SetValueCount(3);
    full.Add(QStringLiteral("2"), {7, 8, 9});
    full.Add(QStringLiteral("1"), {4, 5, 6});
    ASSERT_EQ(t.LoadRec(full), QString());
    EXPECT_EQ(t.GetValue(1, 0, 2), 6);
    EXPECT_EQ(t.GetValue(2, 0, 0), 7);
    // The same column again (one column only), from a result with one value a row.
    CounterRows part;
    part.SetValueCount(1);
    part.Add(QStringLiteral("2"), {70});
    ASSERT_EQ(t.LoadRec(part), QString());
    EXPECT_EQ(t.GetValue(2, 0, 0), 70);
    EXPECT_EQ(t.GetValue(2, 0, 1), 0) << "values the result lacks read 0";
    EXPECT_EQ(t.GetValue(1, 0, 2), 0);
}

TEST(CounterTable, GetColumnAndGetRecordReadByColumnAndOverTime)
{
    clsTable t;
    t.SetMax(1, 3);
    t.SetName(1, QStringLiteral("x"));
    for (double v : {10.0, 15.0, 22.0, 30.0})
        Sample(t, v);
    std::vector<double> values;
    QVariant stamp;
    QStringList names;
    t.GetColumn(-4, values, stamp, names, 0, true); // a negative column reads column 0
    EXPECT_EQ(values, (std::vector<double>{0, 8}));
    EXPECT_EQ(names, (QStringList{QString(), QStringLiteral("x")}));
    EXPECT_EQ(stamp, t.GetColumnValue(0));

    QVariantList times;
    int count = 0;
    t.GetRecord(1, values, times, count, 0, true);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<double>(values.begin(), values.begin() + 3), (std::vector<double>{5, 7, 8}));
    EXPECT_EQ(times.size(), 3);
}

class CounterTableLoad : public ScriptedFixture {
protected:
    const QString load = QStringLiteral("select statistic#, value from v$sysstat");
    clsTable table;
    RecordingDialogs dialogs;

    void SetUp() override
    {
        ScriptedFixture::SetUp();
        table.SetMax(3, 3);
        table.SetName(1, QStringLiteral("one"));
        table.SetName(2, QStringLiteral("two"));
        table.SetName(3, QStringLiteral("three"));
        table.sqlLoad = load;
    }
    ScriptedDriver::Reply& Answer(const QVector<QVector<OraValue>>& rows)
    {
        return driver->OnQuery(load, {ScriptedDriver::Column(QStringLiteral("KEY")), ScriptedDriver::Column(QStringLiteral("VALUE"), 2)},
                        rows);
    }
};

TEST_F(CounterTableLoad, SampleClearsItsColumnSkipsUnknownNamesAndStampsIt)
{
    const QDateTime at(QDate(2026, 3, 2), QTime(14, 0, 10));
    Answer({{OraValue("1"), OraValue(10)}, {OraValue("two"), OraValue(20)}, {OraValue("3"), OraValue(30)}});
    ASSERT_EQ(table.LoadRec(*db, at), QString());
    EXPECT_EQ(driver->Statements().last(), load);
    // Four samples later the ring is back on column 1, which held 10, 20 and 30.
    Answer({{OraValue("nobody"), OraValue(5)}, {OraValue("two"), OraValue()}, {OraValue("three"), OraValue("n/a")}});
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(table.LoadRec(*db), QString());
    EXPECT_EQ(table.pE(), 0);
    Answer({{OraValue("2"), OraValue(21)}});
    ASSERT_EQ(table.LoadRec(*db, at), QString());
    EXPECT_EQ(table.pE(), 1);
    EXPECT_EQ(table.GetValue(1, 1), 0) << "a row the result lacks reads 0 in the new sample";
    EXPECT_EQ(table.GetValue(2, 1), 21);
    EXPECT_EQ(table.GetValue(3, 1), 0);
    EXPECT_EQ(table.GetValue(2, 2), 0) << "Null and non-numeric values store 0";
    EXPECT_EQ(table.GetValue(0, 2), 0) << "an unknown name is skipped";
    EXPECT_EQ(table.GetColumnValue(1), QVariant(at));
    EXPECT_TRUE(table.GetColumnValue(2).toDateTime().isValid());
    EXPECT_TRUE(table.isLoaded());
}

TEST_F(CounterTableLoad, KeyBeyondTheRowsLeavesAnInvalidColumnThatReadersSkip)
{
    Answer({{OraValue("1"), OraValue(100)}});
    ASSERT_EQ(table.LoadRec(*db), QString());
    Answer({{OraValue("1"), OraValue(150)}, {OraValue("9"), OraValue(1)}, {OraValue("2"), OraValue(7)}});
    EXPECT_EQ(table.LoadRec(*db), QStringLiteral("Subscript out of range"));
    EXPECT_EQ(table.pE(), 2);
    EXPECT_FALSE(table.IsValid(2));
    EXPECT_EQ(table.GetValueD(1, 2, 0, false), 0) << "a half-stored sample is no reading";
    EXPECT_EQ(table.GetValueD(2, 2, 0, false), 0);
    EXPECT_EQ(Pass(table), std::vector<int>{1});

    Answer({{OraValue("1"), OraValue(190)}});
    ASSERT_EQ(table.LoadRec(*db), QString());
    EXPECT_TRUE(table.IsValid(3));
    EXPECT_EQ(table.GetValueD(1, 3, 0, true), 90) << "the rate spans the invalid column, as if it was never taken";
    EXPECT_EQ(Pass(table), (std::vector<int>{1, 3}));
    std::vector<double> values;
    QVariantList times;
    int count = 0;
    table.GetRecord(1, values, times, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(values[0], 100);
    EXPECT_EQ(values[1], 190);

    // The ring comes round: the column takes a new, whole sample and counts again.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(table.LoadRec(*db), QString());
    EXPECT_EQ(table.pE(), 2);
    EXPECT_TRUE(table.IsValid(2));
}

TEST_F(CounterTableLoad, FailingQueryChangesNothing)
{
    Answer({{OraValue("1"), OraValue(100)}});
    const QDateTime at(QDate(2026, 3, 2), QTime(14, 0, 0));
    ASSERT_EQ(table.LoadRec(*db, at), QString());
    driver->OnError(load, 942, QStringLiteral("table or view does not exist"));
    EXPECT_EQ(table.LoadRec(*db), QStringLiteral("ORA-00942: table or view does not exist"));
    // So does one that fails part way through its rows.
    Answer({{OraValue("1"), OraValue(200)}}).fetchError = OraError::Server(3113, QStringLiteral("end-of-file on communication channel"));
    EXPECT_EQ(table.LoadRec(*db), QStringLiteral("ORA-03113: end-of-file on communication channel"));
    EXPECT_EQ(table.pE(), 1);
    EXPECT_EQ(table.pS(), -1);
    EXPECT_EQ(table.GetValue(1, 1), 100);
    EXPECT_EQ(table.GetColumnValue(1), QVariant(at));
    EXPECT_TRUE(table.GetColumnValue(2).isNull());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "a load reports through its result only";
}

TEST_F(CounterTableLoad, InitTableNamesRowsFromOneOrTwoFieldQueries)
{
    const QString max = QStringLiteral("select max(statistic#) from v$statname");
    const QString named = QStringLiteral("select statistic#, name from v$statname");
    driver->OnQuery(max, QStringList{QStringLiteral("M")}, {{OraValue(4)}});
    driver->OnQuery(named, QStringList{QStringLiteral("N"), QStringLiteral("NAME")},
                    {{OraValue(4), OraValue("user commits")}, {OraValue(0), OraValue("logons cumulative")}});
    clsTable byNumber;
    byNumber.InitTable(*db, max, named, load, 60);
    EXPECT_EQ(byNumber.pMaxName(), 4);
    EXPECT_EQ(byNumber.pMaxCol(), 60);
    EXPECT_EQ(byNumber.GetName(4), QStringLiteral("user commits"));
    EXPECT_EQ(byNumber.GetName(0), QStringLiteral("logons cumulative"));
    EXPECT_EQ(byNumber.sqlLoad, load);

    const QString count = QStringLiteral("select count(*) from v$event_name");
    const QString events = QStringLiteral("select name from v$event_name");
    driver->OnQuery(count, QStringList{QStringLiteral("C")}, {{OraValue(2)}});
    driver->OnQuery(events, QStringList{QStringLiteral("NAME")}, {{OraValue("db file sequential read")}, {OraValue("latch free")}});
    clsTable byName;
    byName.InitTable(*db, count, events, load, 60, 2);
    EXPECT_EQ(byName.GetName(0), QString()) << "one-field names are numbered from 1";
    EXPECT_EQ(byName.GetName(1), QStringLiteral("db file sequential read"));
    EXPECT_EQ(byName.GetIdxByName(QStringLiteral("latch free")), 2);
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // A failing name query is shown with the server's text; the sizing before it stays.
    driver->OnError(events, 942, QStringLiteral("table or view does not exist"));
    clsTable failed;
    failed.InitTable(*db, count, events, load, 10);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("ORA-00942: table or view does not exist"));
    EXPECT_EQ(failed.pMaxName(), 2);
    EXPECT_EQ(failed.sqlLoad, load);
}

TEST(CounterTable, LoadRec2WithTooFewValuesShowsTheFailureAndLeavesTheColumnInvalid)
{
    RecordingDialogs dialogs;
    clsTable t;
    t.SetMax(2, 5);
    t.LoadRec2({1.5, QStringLiteral("2"), 3});
    EXPECT_EQ(t.GetValue(1, 1), 2);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    t.LoadRec2({4, 5});
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Subscript out of range"));
    EXPECT_FALSE(t.IsValid(2));
    EXPECT_EQ(Pass(t), std::vector<int>{1});
}

TEST(CounterTable, SamplesTheDemoInstancesStatistics)
{
    OraDatabasePtr db = Logon();
    clsTable t;
    RecordingDialogs dialogs;
    t.InitTable(*db, QStringLiteral("select max(statistic#) from v$statname"),
                QStringLiteral("select statistic#, name from v$statname"), QStringLiteral("select statistic#, value from v$sysstat"),
                60);
    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    const QStringList names = Rows(db, QStringLiteral("select statistic#, name from v$statname"));
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(t.pMaxName() + 1, names.size());
    ASSERT_EQ(t.LoadRec(*db), QString());
    const int commits = t.GetIdxByName(QStringLiteral("user commits"));
    ASSERT_GT(commits, 0);
    const QStringList value = Rows(db, QStringLiteral("select value from v$sysstat where name = 'user commits'"));
    ASSERT_EQ(value.size(), 1);
    EXPECT_EQ(t.GetValueD(commits, t.pE()), value[0].toDouble());

    t.sqlLoad = QStringLiteral("select statistic#, value from v$no_such_view");
    EXPECT_TRUE(t.LoadRec(*db).startsWith(QStringLiteral("ORA-00942")));
}

TEST_F(CounterTableLoad, RateAfterAnInvalidOldestColumnHasNoPredecessor)
{
    table.SetMax(1, 3);
    table.SetName(1, QStringLiteral("one"));
    for (double v : {100.0, -1.0, 130.0, 150.0, 5.0}) {
        if (v < 0)
            Answer({{OraValue("7"), OraValue(1)}}); // no such row: the sample stays invalid
        else
            Answer({{OraValue("1"), OraValue(v)}});
        table.LoadRec(*db);
    }
    // Columns 1 (5, newest, the counter reset), 2 (invalid, oldest), 3 (130), 0 (150).
    ASSERT_EQ(table.pE(), 1);
    ASSERT_EQ(table.pS(), 2);
    ASSERT_FALSE(table.IsValid(2));
    EXPECT_EQ(table.GetValueD(1, 3, 0, true), 0) << "nothing valid lies before column 3 in the ring";
    EXPECT_EQ(table.GetValueD(1, 0, 0, true), 20);
    EXPECT_EQ(Pass(table), (std::vector<int>{3, 0, 1}));
}
