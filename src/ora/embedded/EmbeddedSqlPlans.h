#pragma once

#include "ora/embedded/EmbeddedExplain.h"

#include <QString>
#include <QVector>

class EmbeddedConnection;

// The plans of the shared SQL area: a query's or DML's plan is made by EXPLAIN PLAN's own
// routine when this program parses the statement a second time (a plan costs what some
// thirty short statements cost, too much for every literal of a script), and travels with
// the statement's figures to the state file, so every program shows the plan its parser chose.
class EmbeddedSqlPlans {
public:
    // Makes the plan of a statement this program runs again and has not planned yet; one it
    // cannot plan (not a query or DML, or it fails) keeps none. Costs nothing otherwise.
    static void Capture(EmbeddedConnection& conn, const QString& text);
    // Whether plans are made (on by default; the benchmark compares both).
    static void SetEnabled(bool on);

    static QString Encode(const QVector<EmbeddedExplain::Line>& lines);
    static QVector<EmbeddedExplain::Line> Decode(const QString& plan);
    // PLAN_HASH_VALUE of an encoded plan; 0 for none.
    static quint32 HashOf(const QString& plan);
};
