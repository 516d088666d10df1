#pragma once

#include "ora/OraPtr.h"

#include <QPair>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

// What the panel benchmarks measure against: the same query fetched through the database
// layer alone, timed on a worker thread as the panels run theirs, over rounds whose median
// counts.
class BenchTiming {
public:
    static void Bind(const OraDatabasePtr& db, const QVector<QPair<QString, QString>>& binds);
    // Every row of sql with its first columns read as display text; how many rows.
    static qint64 ReadAll(const OraDatabasePtr& db, const QString& sql, int columns);
    // Milliseconds fn takes on a fresh worker thread, which pays for its fresh memory as a
    // panel's does.
    static qint64 OnWorker(const std::function<void()>& fn);
    // Milliseconds of n short statements, as a worksheet sends them: a query of one row of
    // BENCH_ROW by its key, read through.
    static double ShortStatements(const OraDatabasePtr& db, int n);
    // The middle of the rounds' times, so that one round slowed by other work on the machine
    // does not decide.
    static qint64 Median(std::vector<qint64> ms);
    // Seconds of fn's fastest of a few runs, so that a busy machine disturbs the figure less.
    static double Best(const std::function<void()>& fn, int runs = 3);
    // Milliseconds fn takes on this thread, and in stall the longest the event loop went
    // without running meanwhile (a 5 ms timer's gaps).
    static qint64 WithStall(const std::function<void()>& fn, qint64& stall);

    struct Medians {
        qint64 layer = 0, shown = 0, stall = 0;
    };
    // Five rounds, each timing layer on a worker and then shown, which sets up a fresh panel
    // and returns what WithStall measured of its listing; each round printed under the
    // panel's name.
    static Medians Rounds(const char* panel, const std::function<void()>& layer,
                          const std::function<qint64(qint64& stall)>& shown);
};
