#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class EmbeddedConnection;
class OraCursor;

// A session's synonyms: CREATE and DROP SYNONYM, the views that let the engine read a
// synonym's table by the synonym's name, the chain from a synonym to what it names, and DML
// through a synonym.
class EmbeddedSynonyms {
public:
    explicit EmbeddedSynonyms(EmbeddedConnection& connection) : conn(connection) {}

    // CREATE [OR REPLACE] [PUBLIC] SYNONYM, DROP [PUBLIC] SYNONYM; false for any other.
    bool Run(const QString& sql, std::unique_ptr<OraCursor>& out);
    // Unqualified names of the synonyms this user sees, as views of their tables and views;
    // only given, just the views of that name. Only the views that changed are made again.
    void RefreshSynonymViews(const QString& only = QString());
    // Changes whenever a synonym or a name of the user's schema does.
    QString SynonymStamp();
    // What other connections have committed to the catalogue, and the schema's version: while
    // both stay as they were when the stamp was read outside a transaction, so does the stamp.
    QString SynonymSources();
    // The table or view that owner.name (owner empty: the user's own name, then a public
    // synonym) reaches through synonyms, as [OWNER, NAME]; empty when no synonym stands in
    // the way. A chain that ends nowhere or loops raises the server's error.
    QStringList SynonymTarget(const QString& owner, const QString& name);
    // A DML statement whose target is a synonym, written against the synonym's table.
    QString DmlThroughSynonym(const QString& sql);
    // [OWNER, NAME] as the engine names the table: OWNER."NAME".
    static QString OwnerDotName(const QStringList& name);

private:
    EmbeddedConnection& conn;
};
