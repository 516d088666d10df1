#pragma once

#include "schema/MViewDesigns.h"

#include <QString>
#include <QVector>

// Composes CREATE and ALTER MATERIALIZED VIEW LOG from the log panel's fields. Fixed
// fragments carry their own blanks; lines end with CR LF.
class MViewLogBuilder {
public:
    // What the log records: "WITH ROWID , PRIMARY KEY  ("A","B") , SEQUENCE "; "" when
    // nothing is chosen (the server's default then holds).
    static QString WithLine(const MViewLogDesign& d);
    // A name that would hold a double quote, or "".
    static QString Refusal(const MViewLogDesign& d);
    static QString CreateText(const MViewLogDesign& d);
    // Empty when nothing differs from loaded; columns taken out of the filter list give
    // nothing (a log cannot drop them).
    static QString AlterText(const MViewLogDesign& d, const MViewLogLoadedState& loaded);

    // Moves the entries at the selected rows of from to the end of to, visiting them from
    // the last to the first: several moved at once arrive in reverse order.
    static void MoveSelected(QStringList& from, QStringList& to, QVector<int> selected);
};
