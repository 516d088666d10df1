#pragma once

#include <QList>
#include <QString>

class QueryModel;

// The master-detail form of a query: one SELECT per table box, masters first, each detail
// filtered by :ALIAS__COLUMN binds that the worksheet's runner fills from its master's
// current row.
class QueryMaster {
public:
    // The statements, each ended by two seps (CR LF with withEnter, else a blank).
    static QString GetSQLMaster(const QueryModel& model, bool withEnter = true);
    // The order of the statements: each link tree level by level (trees in the order of
    // their first root link), then the boxes no walk reached, in index order. Every visible
    // box once.
    static QList<int> TableOrder(const QueryModel& model);
    // The column text names alias followed by ".", the alias not being the tail of a longer
    // name (ED.SAL is not D's). Case is ignored.
    static bool isNameMatch(const QString& pColumnName, const QString& pAlias);
};
