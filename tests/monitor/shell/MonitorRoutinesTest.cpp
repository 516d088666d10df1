#include "MonitorFixture.h"

#include "../../common/RecordingShell.h"
#include "monitor/shell/MonitorRoutines.h"

#include <QThread>

#include <cstdlib>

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

// The quick order is the exchange loop's order, equal values included, over lists with many
// ties, in both directions, for numbers, texts and mixed keys.
TEST(MonitorRoutines, SortedOrderIsTheExchangeLoopsOrder)
{
    std::srand(7);
    for (int round = 0; round < 60; ++round) {
        const int n = round % 3 == 0 ? round / 3 : 1 + std::rand() % 90;
        const int kind = round % 4; // numbers, texts, number texts, mixed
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
        for (const bool ascending : {true, false}) {
            QVector<QVariant> names, copy = values;
            for (int i = 0; i < n; ++i)
                names << i;
            MonitorRoutines::SortNamesByValue(names, copy, n, ascending);
            std::vector<int> expected;
            for (const QVariant& v : names)
                expected.push_back(v.toInt());
            EXPECT_EQ(MonitorRoutines::SortedOrder(values, ascending), expected)
                << "round " << round << (ascending ? " ascending" : " descending");
        }
    }
}
