#pragma once

#include "ora/embedded/EmbeddedExplain.h"
#include "ora/embedded/EmbeddedStatistics.h"

#include <QString>
#include <QVector>

class EmbeddedConnection;

// The plans of the shared SQL area. A plan costs what some thirty short statements cost, so
// it is made when a session first reads the plan views, not as the statement runs: by
// EXPLAIN PLAN's own routine, in the reading session, with the names resolved in the schema
// that parsed the statement. It then travels with the statement's figures to the state file,
// so every program shows the same plan and none makes it twice.
class EmbeddedSqlPlans {
public:
    // Gives each statement without a plan its plan and hands it to the area; one that cannot
    // be planned (no query or DML, its tables gone, out of the session's reach) keeps none.
    // The plan's own reads make no plans.
    static void MakeMissing(EmbeddedConnection& conn, QVector<EmbeddedStatistics::Statement>& statements);

    static QString Encode(const QVector<EmbeddedExplain::Line>& lines);
    static QVector<EmbeddedExplain::Line> Decode(const QString& plan);
    // PLAN_HASH_VALUE of an encoded plan; 0 for none.
    static quint32 HashOf(const QString& plan);
};
