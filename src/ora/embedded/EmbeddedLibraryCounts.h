#pragma once

#include <QString>
#include <QVector>

// The library cache's figures for compiled PL/SQL: each session's lookup of a stored unit is
// a get (and a pin), one found compiled a hit, one compiled again after a change a reload,
// and every compiled unit a change makes stale an invalidation. Counting is one relaxed
// atomic step; the figures reach the instance's totals through EmbeddedInstanceCounters.
class EmbeddedLibraryCounts {
public:
    // The server's namespaces: procedures, functions and package specifications, and bodies.
    enum Namespace { TableProcedure, Body, Namespaces };
    enum Figure { Gets, GetHits, Reloads, Invalidations, Figures };

    static Namespace Of(const QString& unitType);
    static void Count(Namespace ns, Figure figure, qint64 n = 1);

    struct Counts {
        QString name;
        qint64 figures[Figures] = {};
    };
    // What was counted since the last call, by namespace.
    static QVector<Counts> Take();
};
