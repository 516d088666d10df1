#pragma once

#include <QString>

// The statements of the explain-plan control, exactly as the server receives them.
namespace PlanSql {
// Plan lines: from the plan table by statement id (:stid), from V$SQL_PLAN for the newest
// child cursor of an address (:stid), or for one child cursor (:stid and :cnum).
QString PlanTableQuery();
QString CachedPlanQuery();
QString CachedChildPlanQuery();
// Table and index statistics of the objects a plan reads (:pid).
QString TableStatsPlanTableQuery();
QString TableStatsCachedQuery();
QString IndexStatsPlanTableQuery();
QString IndexStatsCachedQuery();

// A new statement id: 1 to 10,000 followed by the seconds since midnight.
QString NewStatementId();
// The id as the number and the clock value give it (for tests).
QString StatementIdFrom(int number, float secondsSinceMidnight);
QString DeleteStatement(const QString& statementId);
QString ExplainStatement(const QString& statementId, const QString& preparedSql);
// Line breaks off the end, then blanks off both ends, then one trailing ";".
QString PrepareStatement(const QString& sql);
// The text of the "Error: PLAN_TABLE not found" window.
QString PlanTableMissingText();
// An all-zero address of any length stands for no statement.
bool IsNoStatementAddress(const QString& address);
} // namespace PlanSql
