#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The dictionary's views of the demo instance's indexes: ALL_INDEXES with the server's
// columns in its order, ALL_IND_COLUMNS, ALL_IND_EXPRESSIONS, each with its DBA_ and USER_ twins. An index is SQLite's,
// its attributes are the segment record's (EmbeddedSegments), its expressions the catalog's.
class EmbeddedIndexViews {
public:
    // eachSchema turns a query part written with %S (the schema) and %D (its database)
    // into the union over the session's schemas.
    static QStringList Statements(const std::function<QString(const QString&)>& eachSchema, const QString& user, bool dba);
};
