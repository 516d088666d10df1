#pragma once

#include <QString>
#include <QStringList>

class EmbeddedConnection;

// The shared SQL area of the demo instance as the server's views show it: V$SQLAREA and
// V$SQL (one child cursor per statement), the text in pieces (V$SQLTEXT and
// V$SQLTEXT_WITH_NEWLINES), their plans (V$SQL_PLAN, made for those without one as the
// plan views are read: EmbeddedSqlPlans) and their run-time figures (V$SQL_PLAN_STATISTICS
// and _ALL). The demo measures a statement, not its plan's steps: the root line holds the
// statement's figures, the lines below it none.
class EmbeddedSqlAreaViews {
public:
    static QStringList Statements();
    // Whether a statement (upper case) reads one of them.
    static bool Reads(const QString& upperSql);
    // Fills those the statement of conn's session reads.
    static void Refresh(EmbeddedConnection& conn, const QString& upperSql);
};
