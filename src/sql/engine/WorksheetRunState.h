#pragma once

#include "ora/OraPtr.h"

#include <QString>

// Run state of one worksheet that the run, the executor and the worksheet's commands share.
struct WorksheetRunState {
    bool RecordHistory = true;   // every statement run gets a history row
    bool ScriptRunning = false;  // a script runs: queries are fetched on this thread
    bool RunAsReport = false;    // query rows go to the report view (one run)
    bool StatementHasVariables = false;
    int EditorMode = 0;          // 0 SQL editor, 2 query builder, 3 master-detail builder
    qint64 AffectedRows = 0;     // rows of the last plain statement
    bool isQueryCancelled = false;
    OraDynasetPtr sqldynaset;    // the result set the last query opened
    // Script runs: pieces that succeeded (commands count) and failed, and the extension
    // "@" names without a "." get; the suffix lasts beyond the run.
    int ScriptSucceeded = 0;
    int ScriptFailed = 0;
    QString ScriptSuffix = QStringLiteral("SQL");
};
