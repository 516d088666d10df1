// The Statistic tab's tree rebuilt from tables of 2,000 statistics and 1,000 events, 30 wait
// classes and 50 KPI functions: every branch, the statistics filtered and all sorted by value,
// beside filling a bare tree widget with the same texts in the same order. Target: within 2
// times the bare fill, and well under a second.
//
//   bench_detail_tree [rounds]     (default 20: the best of each side, in turns, so that a busy
//                                  machine shows in neither figure)
#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "monitor/counters/CounterRows.h"
#include "monitor/counters/clsTable.h"
#include "monitor/detail/ucDetailStat.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kStats = 2000, kEvents = 1000, kClasses = 30, kFunctions = 50;

QString StatName(int i) { return QStringLiteral("statistic number %1").arg(i); }
QString EventName(int i) { return QStringLiteral("wait event number %1").arg(i); }

void Build(clsTable& t, int rows, QString (*name)(int))
{
    QStringList names{QString()};
    for (int i = 1; i <= rows; ++i)
        names << name(i);
    t.InitTable2(rows, names, 60);
    for (int v = 0; v < 2; ++v) {
        CounterRows r;
        r.SetValueCount(1);
        // Many equal values, as a real instance has.
        for (int i = 1; i <= rows; ++i)
            r.Add(name(i), {double((i * 7919) % 97 * (v + 1))});
        t.LoadRec(r, QDateTime(QDate(2026, 3, 2), QTime(14, v, 0)));
    }
}

WaitClasses Classes()
{
    WaitClasses w;
    w.maxClass = kClasses - 1;
    for (int c = 0; c < kClasses; ++c) {
        w.names << QStringLiteral("Class %1").arg(c);
        w.colours.push_back(0);
        w.enabled.push_back(c % 7 != 3);
    }
    for (int i = 1; i <= kEvents; ++i)
        w.events << EventName(i);
    std::sort(w.events.begin(), w.events.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    for (const QString& e : w.events)
        w.eventClass << QString::number(e.section(' ', -1).toInt() % kClasses);
    w.eventCount = kEvents;
    return w;
}

// The tree's texts in order, root by root.
void Texts(const QTreeWidgetItem* node, QStringList& out)
{
    for (int i = 0; i < node->childCount(); ++i) {
        out << node->child(i)->text(0);
        Texts(node->child(i), out);
    }
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    clsTable stat, event;
    Build(stat, kStats, StatName);
    Build(event, kEvents, EventName);
    DetailTree::Sources src;
    src.stat = &stat;
    src.event = &event;
    src.classes = Classes();
    for (int f = 0; f < kFunctions; ++f)
        src.kpiNames << QStringLiteral("KPI function %1").arg(f);
    src.kpiValue = [](const QString& name) { return double(name.size()) * 1.25; };

    ucDetailStat view;
    view.SetSources([&src](bool last) {
        DetailTree::Sources s = src;
        s.lastValue = last;
        return s;
    });
    view.InitControl();
    QTreeWidget bare;
    qint64 bestTree = -1, bestBare = -1;
    int nodes = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        view.BuildFunctionBranch();
        view.BuildCounterBranch(QLatin1Char('s'), true, false, QStringLiteral("number 1"));
        view.BuildCounterBranch(QLatin1Char('e'), true, false, QString());
        view.BuildClassBranch(true, false);
        const qint64 treeNs = t.nsecsElapsed();

        // The same texts, the same shape, without sorting or reading the tables.
        std::vector<QStringList> perRoot;
        std::vector<std::vector<QStringList>> perClass;
        for (const char* key : {"s", "e", "c", "f"}) {
            const QTreeWidgetItem* root = view.Root(QString::fromLatin1(key));
            QStringList kids;
            std::vector<QStringList> grand;
            for (int i = 0; i < root->childCount(); ++i) {
                kids << root->child(i)->text(0);
                QStringList g;
                for (int j = 0; j < root->child(i)->childCount(); ++j)
                    g << root->child(i)->child(j)->text(0);
                grand.push_back(g);
            }
            perRoot.push_back(kids);
            perClass.push_back(grand);
        }
        t.restart();
        bare.clear();
        for (std::size_t k = 0; k < perRoot.size(); ++k) {
            auto* root = new QTreeWidgetItem(QStringList{QStringLiteral("root")});
            QList<QTreeWidgetItem*> kids;
            for (int i = 0; i < perRoot[k].size(); ++i) {
                auto* item = new QTreeWidgetItem(QStringList{perRoot[k].at(i)});
                for (const QString& g : perClass[k][std::size_t(i)])
                    item->addChild(new QTreeWidgetItem(QStringList{g}));
                kids << item;
            }
            root->addChildren(kids);
            bare.addTopLevelItem(root);
        }
        const qint64 bareNs = t.nsecsElapsed();
        bestTree = bestTree < 0 ? treeNs : std::min(bestTree, treeNs);
        bestBare = bestBare < 0 ? bareNs : std::min(bestBare, bareNs);
        QStringList all;
        for (int i = 0; i < view.TreeObject->topLevelItemCount(); ++i)
            Texts(view.TreeObject->topLevelItem(i), all);
        nodes = int(all.size());
    }
    std::printf("Statistic tree: %d statistics (filtered), %d events, %d classes, %d functions, by value; %d nodes"
                " (best of %d rounds)\n",
                kStats, kEvents, kClasses, kFunctions, nodes, rounds);
    std::printf("  rebuild: four branches, sorted and filtered  %8.2f ms\n", bestTree / 1e6);
    std::printf("  bare:    the same texts into a tree widget   %8.2f ms\n", bestBare / 1e6);
    const double ratio = double(bestTree) / double(bestBare);
    std::printf("  ratio %.2f (target 2.00 or less: %s)\n", ratio, BenchVerdict::Of(ratio <= 2));
    return BenchSmoke::Exit(true, ratio <= 2);
}
