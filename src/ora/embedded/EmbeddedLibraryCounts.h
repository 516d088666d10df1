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

    // One stored unit's loads (compiled into a session's cache) and executions (calls), by
    // owner, name and type as the catalogue keeps them: area "objcache" of the instance's
    // counters, so every program's work shows.
    enum UnitFigure { UnitLoads, UnitExecutions };
    static void CountUnit(const QString& owner, const QString& name, const QString& type, UnitFigure figure);
    static QString UnitKey(const QString& owner, const QString& name, const QString& type);

    struct Counts {
        QString name;
        qint64 figures[Figures] = {};
    };
    // What was counted since the last call, by namespace.
    static QVector<Counts> Take();
};
