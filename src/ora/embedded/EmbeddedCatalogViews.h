#pragma once

#include <QString>
#include <QStringList>

// The SQL that creates the dictionary and V$ views of one connection as TEMP views over
// each schema's own catalogue (a view in an attached database could not read the others).
class EmbeddedCatalogViews {
public:
    // schemas: (name, SQLite database name) pairs, own schema first.
    static QStringList Statements(const QStringList& schemaNames, const QStringList& dbNames, const QString& user,
                                  bool dba, const QString& banner, const QString& version);
};
