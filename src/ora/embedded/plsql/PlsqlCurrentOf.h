#pragma once

#include <QString>

// WHERE CURRENT OF in the SQL of a unit. The server updates or deletes the row a FOR UPDATE
// cursor last fetched by its ROWID; here a FOR UPDATE cursor's query also gives the ROWID of
// its table's row as a last column the unit never shows, and the DML compares ROWID with it.
class PlsqlCurrentOf {
public:
    // The name a rewritten DML compares ROWID with: the bind of the cursor's current ROWID.
    static QString BindName() { return QStringLiteral("TVK_CURRENT_OF"); }
    // A FOR UPDATE query of one table with that table's ROWID added as its last column;
    // empty when it is no such query (a join, a set operation, no FOR UPDATE).
    static QString WithRowid(const QString& query);
    // UPDATE or DELETE ... WHERE CURRENT OF c made "... WHERE ROWID = TVK_CURRENT_OF";
    // cursor takes c as written and at where it stands. Empty when the DML has no CURRENT OF.
    static QString Rewritten(const QString& dml, QString* cursor, int* at);
};
