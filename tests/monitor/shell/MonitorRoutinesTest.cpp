#include "MonitorFixture.h"

#include "../../common/RecordingShell.h"
#include "monitor/shell/MonitorRoutines.h"

#include <QThread>

#include <cstdlib>
#include <functional>
#include <string>

// The exchange loop over every pair, names moving with their values.
TEST(MonitorRoutines, SortNamesByValueOrdersNumbersAndTexts)
{
    struct Case {
        const char* name;
        QVector<QVariant> values;
        bool ascending;
        QVector<QVariant> sorted;
        QVector<QVariant> names;
    } cases[] = {
        {"descending", {3, 1, 2}, false, {3, 2, 1}, {"a", "c", "b"}},
        {"ascending", {3, 1, 2}, true, {1, 2, 3}, {"b", "c", "a"}},
        {"numbers in texts compare as numbers", {"10", "9", "100"}, true, {"9", "10", "100"}, {"b", "a", "c"}},
        {"texts by character code, capitals first", {"beta", "Zulu", "alpha"}, true, {"Zulu", "alpha", "beta"}, {"b", "c", "a"}},
        // A number met by a text compares as text instead of failing; numbers stay numbers.
        {"mixed", {"x", 10, 9}, true, {9, 10, "x"}, {"c", "b", "a"}},
        // Not the order they came in (a before c): the order the loop's exchanges leave.
        {"equal values in the loop's order", {1, 2, 1, 2}, false, {2, 2, 1, 1}, {"b", "d", "c", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVector<QVariant> values = c.values;
        QVector<QVariant> names;
        for (int i = 0; i < values.size(); ++i)
            names << QString(QChar('a' + i));
        MonitorRoutines::SortNamesByValue(names, values, values.size(), c.ascending);
        EXPECT_EQ(values, c.sorted);
        EXPECT_EQ(names, c.names);
    }
    QVector<QVariant> one{5}, name{"n"};
    MonitorRoutines::SortNamesByValue(name, one, 1, true);
    MonitorRoutines::SortNamesByValue(name, one, 0, false);
    EXPECT_EQ(one, QVector<QVariant>{5});
}

// "DEBUG" runs the window's statements on its own thread; otherwise they run on the worker.
TEST_F(ScriptedMonitor, DebugRunsStatementsOnTheWindowsThread)
{
    QThread* ranOn = nullptr;
    driver->OnQuery("select 1 from dual", QStringList{"A"}, {{1}}).action = [&ranOn](QVector<OraBind>&) {
        ranOn = QThread::currentThread();
    };
    for (bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "DEBUG" : "command line");
        w = std::make_unique<frmPerfMain>();
        if (debug) {
            AnswerLogon(*w, "scott", "tiger", "SCRIPT");
            ASSERT_TRUE(w->Load(CommandLine({"DEBUG"})));
        } else {
            ASSERT_TRUE(w->Load(CommandLine({"scott", "SCRIPT"}, "tiger\n")));
        }
        EXPECT_EQ(w->DebugMode(), debug);
        EXPECT_EQ(w->GetRecordSet("select 1 from dual", 0), "");
        EXPECT_EQ(ranOn == QThread::currentThread(), debug);
        EXPECT_EQ(w->RunSQL().GetRecordSet("select 1 from dual", 0), "");
        EXPECT_EQ(ranOn == QThread::currentThread(), debug);
        w->Toolbar1Click("refresh");
        EXPECT_TRUE(gStatTable->isLoaded());
    }
}

// Help opens the dashboard's page over the dashboard, the statistics page otherwise, and the index.
TEST_F(ScriptedMonitor, HelpOpensThePageOfTheViewShown)
{
    RecordingShell shell;
    ASSERT_TRUE(Start());
    w->show();
    w->Toolbar2Click();
    w->TabClick(1);
    w->Toolbar2Click();
    w->Toolbar2MenuClick("index");
    ASSERT_EQ(shell.opened.size(), 3);
    EXPECT_TRUE(shell.opened[0].toString().endsWith("/help/qv_main.html"));
    EXPECT_TRUE(shell.opened[1].toString().endsWith("/help/qv_statistic.html"));
    EXPECT_TRUE(shell.opened[2].toString().endsWith("/help/index.html"));
}

namespace {
// A short list with many ties for round r (of a run seeded once): numbers, texts, number
// texts or mixed keys, by the round.
QVector<QVariant> RandomKeys(int round)
{
    const int n = round % 3 == 0 ? round / 3 : 1 + std::rand() % 90;
    const int kind = round % 4;
    QVector<QVariant> values;
    for (int i = 0; i < n; ++i) {
        const int v = std::rand() % 12;
        if (kind == 0)
            values << double(v) / 2;
        else if (kind == 1)
            values << QString(QChar(v % 2 ? 'a' + v : 'A' + v));
        else if (kind == 2)
            values << QString::number(v * 10);
        else
            values << (v % 3 == 0 ? QVariant(QStringLiteral("t%1").arg(v)) : QVariant(v));
    }
    return values;
}
} // namespace

// Keys read once give the order of the loop that reads both values at every comparison,
// equal values included, over lists with many ties, in both directions, for numbers, texts,
// number texts and mixed keys.
TEST(MonitorRoutines, SortNamesByValueReadsKeysOnceWithTheLoopsOrder)
{
    const auto compare = [](const QVariant& a, const QVariant& b) {
        bool na = false, nb = false;
        const double x = a.toString().trimmed().toDouble(&na), y = b.toString().trimmed().toDouble(&nb);
        if (na && nb)
            return x < y ? -1 : (x > y ? 1 : 0);
        const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    std::srand(7);
    for (int round = 0; round < 60; ++round) {
        const QVector<QVariant> values = RandomKeys(round);
        const int n = int(values.size());
        for (const bool ascending : {true, false}) {
            QVector<QVariant> names, sorted = values, expectedNames, expected = values;
            for (int i = 0; i < n; ++i)
                names << i;
            expectedNames = names;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    const int c = compare(expected[i], expected[j]);
                    if (ascending ? c < 0 : c > 0) {
                        std::swap(expected[i], expected[j]);
                        std::swap(expectedNames[i], expectedNames[j]);
                    }
                }
            MonitorRoutines::SortNamesByValue(names, sorted, n, ascending);
            EXPECT_EQ(names, expectedNames) << "round " << round << (ascending ? " ascending" : " descending");
            EXPECT_EQ(sorted, expected);
        }
    }
}

namespace {
// The order SortNamesByValue leaves positions 0 to n - 1 in.
std::vector<int> LoopOrder(const QVector<QVariant>& values, bool ascending)
{
    QVector<QVariant> names, copy = values;
    for (int i = 0; i < values.size(); ++i)
        names << i;
    MonitorRoutines::SortNamesByValue(names, copy, int(values.size()), ascending);
    std::vector<int> order;
    for (const QVariant& v : names)
        order.push_back(v.toInt());
    return order;
}
} // namespace

// The quick order is the exchange loop's order, equal values included: random short lists
// with many ties of numbers, texts, number texts and mixed keys, and lists of a real server's
// size, random with heavy ties, already sorted either way, all equal, and signed with both zeros.
TEST(MonitorRoutines, SortedOrderIsTheExchangeLoopsOrder)
{
    std::srand(7);
    for (int round = 0; round < 60; ++round) {
        const QVector<QVariant> values = RandomKeys(round);
        for (const bool ascending : {true, false})
            EXPECT_EQ(MonitorRoutines::SortedOrder(values, ascending), LoopOrder(values, ascending))
                << "round " << round << (ascending ? " ascending" : " descending");
    }

    constexpr int n = 2000;
    const struct {
        const char* name;
        std::function<double(int)> value;
    } shapes[] = {
        {"heavy ties", [](int i) { return double((i * 7919) % 13); }},
        {"ascending", [](int i) { return double(i / 3); }},
        {"descending", [](int i) { return double((n - i) / 3); }},
        {"all equal", [](int) { return 42.0; }},
        // Negative, fractional and far apart, with ties and both zeros.
        {"signs and zeros", [](int i) {
             const int v = (i * 7919) % 41 - 20;
             return v == 0 ? (i % 2 ? -0.0 : 0.0) : v * (i % 3 ? 0.37 : 1e9);
         }},
    };
    for (const auto& shape : shapes)
        for (const bool asText : {false, true}) {
            QVector<QVariant> values;
            std::vector<double> numbers;
            for (int i = 0; i < n; ++i) {
                numbers.push_back(shape.value(i));
                values << (asText ? QVariant(QString::number(numbers.back())) : QVariant(numbers.back()));
            }
            for (const bool ascending : {true, false}) {
                SCOPED_TRACE(std::string(shape.name) + (asText ? ", number texts" : ", numbers") +
                             (ascending ? ", ascending" : ", descending"));
                const std::vector<int> expected = LoopOrder(values, ascending);
                EXPECT_EQ(MonitorRoutines::SortedOrder(values, ascending), expected);
                if (!asText)
                    EXPECT_EQ(MonitorRoutines::SortedOrder(numbers, ascending), expected);
            }
        }
}
