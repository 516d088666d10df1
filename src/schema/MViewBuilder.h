#pragma once

#include "objects/PanelQuery.h"
#include "schema/MViewDesigns.h"

#include <QString>
#include <QVector>

// Composes the materialized view editor's statements: CREATE MATERIALIZED VIEW (and the
// statistics block after it) from the fields, ALTER MATERIALIZED VIEW from what changed
// since the view was loaded. Fixed fragments carry their own blanks; lines end with CR LF.
class MViewBuilder {
public:
    struct Script {
        QString text;                   // what Show SQL shows
        QVector<PanelQuery> statements; // what runs, one by one, with the values each binds
        QStringList shown;              // each statement as the run's log shows it
        QString refusal;                // why nothing can be composed; "" when it can
    };

    // "REFRESH FORCE ", "REFRESH FAST " or "REFRESH COMPLETE ".
    static QString RefreshTypeClause(const MViewDesign& d);
    // "WITH ROWID " for Row ID, else "".
    static QString RefreshMethodClause(const MViewDesign& d);
    // ON DEMAND, ON COMMIT, START WITH ... NEXT ..., NEVER REFRESH, ended by CR LF; "" while
    // no interval is chosen.
    static QString RefreshIntervalClause(const MViewDesign& d);

    // Empty (no statements) without a name.
    static Script Create(const MViewDesign& d);
    // Empty when nothing differs from loaded.
    static Script Alter(const MViewDesign& d, const MViewLoadedState& loaded);
    // The clause texts and values that Alter compares against, taken right after a load.
    static MViewLoadedState Remember(const MViewDesign& d);

    struct NextInterval {
        QString every, unit;
    };
    // sysdate + 1/24 gives 1 and "Hours", SYSDATE+7 gives 7 and "Days"; without "+" both
    // stay empty.
    static NextInterval ParseNextInterval(const QString& next);
    // The defining query as it goes into the statement: trimmed, one closing ";" dropped.
    static QString QueryAsSent(const QString& query);
};
