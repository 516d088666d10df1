#pragma once

#include <QString>

class EmbeddedConnection;

// ANALYZE TABLE and ANALYZE INDEX ... COMPUTE STATISTICS or ESTIMATE STATISTICS [SAMPLE n ROWS
// or PERCENT] on the demo instance: the figures DBMS_STATS writes. The instance reads every
// row for an estimate too, so an estimate is the computed figures.
class EmbeddedAnalyze {
public:
    // True when the statement was one of these and ran; throws the server's error.
    static bool Run(EmbeddedConnection& conn, bool dba, const QString& sql);
};
