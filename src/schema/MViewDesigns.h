#pragma once

#include "schema/ConstraintDesign.h"

#include <QString>
#include <QStringList>

// The materialized view editor's fields as its statements read them. Names follow the Add
// Constraint panel's rule: picked from a list exactly, typed by the CREATE dialogs' rule.
struct MViewDesign {
    static constexpr const char* kDefault = "<Default>";

    ConstraintName owner, name;
    ConstraintName tablespace{QString::fromLatin1(kDefault), false};
    bool buildFromTable = false; // ON PREBUILT TABLE
    QString query;               // as typed
    bool populate = true;        // BUILD IMMEDIATE, else DEFERRED

    enum RefreshType { NoType = -1, Force = 0, Fast = 1, Complete = 2 };
    int refreshType = Force;
    bool rowId = false; // refresh method Row ID; Primary Key otherwise
    enum Interval { NoInterval = -1, OnDemand = 0, OnCommit = 1, Automatic = 2, Never = 3 };
    int interval = OnDemand;
    QString startDate, hour = QStringLiteral("0"), minute = QStringLiteral("0"), second = QStringLiteral("0");
    QString every, unit = QStringLiteral("Days");
    // The NEXT expression of a loaded view and the every and unit texts it showed as: kept
    // whole while those two stay as loaded, so TRUNC(SYSDATE)+1 is never rewritten.
    QString loadedNext, loadedEvery, loadedUnit;

    ConstraintName rollbackLocal{QString::fromLatin1(kDefault), false};
    QString rollbackMaster;

    bool noDefaultIndex = false;
    ConstraintName indexTablespace{QString::fromLatin1(kDefault), false};

    // The sub-panels' clause texts: CREATE texts for the CREATE statement, ALTER texts for
    // the ALTER one.
    QString storage, indexStorage, options;

    bool forUpdate = false, rewrite = true, analyze = true;
};

// The clause texts of a materialized view as it was loaded, which ALTER compares against.
struct MViewLoadedState {
    QString refreshType, refreshMethod, refreshInterval;
    QString rollbackLocal, rollbackMaster;
    bool rewrite = false;
};

// The materialized view log panel's fields.
struct MViewLogDesign {
    ConstraintName schema, table;
    ConstraintName tablespace{QString::fromLatin1(MViewDesign::kDefault), false};
    QString storage, options; // the sub-panels' texts, CREATE or ALTER as the statement needs
    bool rowId = false, primaryKey = false, sequence = false, newValues = false;
    QStringList filterColumns; // in list order, as the dictionary names them
};

// A loaded log: what ALTER compares against.
struct MViewLogLoadedState {
    bool rowId = false, primaryKey = false, newValues = false;
    QStringList filterColumns;
};
