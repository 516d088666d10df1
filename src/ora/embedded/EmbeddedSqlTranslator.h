#pragma once

#include "ora/embedded/EmbeddedDialect.h"
#include "ora/embedded/EmbeddedSqlBinder.h"
#include "ora/embedded/EmbeddedTempTableList.h"

#include <QHash>
#include <QSet>

struct sqlite3;

// A session's Oracle queries and DML as SQLite runs them: parsed, bound against the
// catalogue the session sees and emitted, each translation kept by its statement text
// until the catalogue changes.
class EmbeddedSqlTranslator {
public:
    // synonyms: what a name the catalogue does not hold reaches through synonyms. outer: the
    // stored functions a statement may call, with their parentheses or (without arguments) not.
    explicit EmbeddedSqlTranslator(sqlite3* db, EmbeddedSqlBinder::Synonyms synonyms = {}, EmbeddedSqlBinder::Outer outer = {});
    // stamp: changes whenever the catalogue may have (a name, a column, a synonym). stored:
    // the query of a view the user's schema keeps.
    // forUpdate: a query of one table also selects each row's ROWID (Result::updateTable).
    // Raises OraError with Oracle's error for what the statement does wrong.
    const EmbeddedDialect::Result& Translate(const QString& sql, const QString& ownSchema, const QStringList& schemas,
                                             const QString& stamp, bool stored = false, bool forUpdate = false);
    // The same for a statement of a PL/SQL unit, whose names the block resolves through outer.
    // Not kept: the unit keeps what it prepared.
    EmbeddedDialect::Result Translate(const QString& sql, const QString& ownSchema, const QStringList& schemas,
                                      const QString& stamp, const EmbeddedSqlBinder::Outer& outer);
    // Whether the statement is a query or DML, which the front end takes.
    static bool Handles(const QString& sql);
    // A query's columns as a table made from it takes them, after Translate of the same text:
    // the binder's names and types, and whether each is a column the query selects as it stands.
    struct QueryColumn {
        EmbeddedSqlBinder::Column column;
        bool selectedAsIs = false;
    };
    QVector<QueryColumn> QueryColumns(const QString& query);
    // For QueryColumns without a Translate before: the session's own schema (the engine's
    // main), the other schemas, and the one names without an owner resolve in (a view's
    // owner).
    void Resolve(const QString& ownSchema, const QStringList& schemas, const QString& defaultSchema);
    // The translation of a statement translated before; null when there is none.
    const EmbeddedDialect::Result* Find(const QString& sql) const;

    // The unique keys of a table, and a stored view of the catalogue, as the binder takes them.
    std::optional<QVector<QStringList>> Keys(const QString& owner, const QString& table);
    std::optional<EmbeddedSqlBinder::StoredView> View(const QString& owner, const QString& name);
    // Of each column of schema's view (kept in the engine's database db): whether UPDATE,
    // INSERT and DELETE through the view may write it, "YES" or "NO" each, as
    // USER_UPDATABLE_COLUMNS shows it; empty where the view's query tells too little.
    QVector<QStringList> UpdatableColumns(const QString& schema, const QString& db, const QString& view, int depth = 0);

private:
    // A bound query whose rows can be changed: notes its table and columns in r and adds the
    // ROWID to its select list (a synonym's: its table's, under the synonym's name).
    void ForUpdate(EmbeddedSqlTree::Statement& s, EmbeddedDialect::Result& r) const;
    std::optional<QVector<EmbeddedSqlBinder::Column>> Columns(const QString& owner, const QString& table);
    // Marks the columns that a CHECK (column IS JSON) of the table keeps as JSON.
    void MarkJsonColumns(const QString& schema, const QString& table, QVector<EmbeddedSqlBinder::Column>& cols);
    // The engine's database of [owner.]name: "main", "temp" or the owner's; empty for none.
    QStringList Databases(const QString& owner) const;

    sqlite3* m_db;
    EmbeddedTempTableList m_tempTables{m_db};
    EmbeddedSqlBinder::Synonyms m_synonyms;
    EmbeddedSqlBinder::Outer m_outer;
    // Binds a parsed statement with the session's catalogue (type names, the
    // keys and views DML writes through) and what outer resolves.
    void Bind(EmbeddedSqlTree::Statement& s, const QString& sql, const EmbeddedSqlBinder::Outer* outer);
    // A column's type by its family alone, as a declaration names it.
    static QString FamilyName(EmbeddedSqlTree::Type t);
    // Takes the catalogue the stamp names; true when it is another than before.
    bool Catalogue(const QString& ownSchema, const QStringList& schemas, const QString& stamp);
    QString m_stamp;
    QString m_own, m_ownUpper;
    QString m_default; // where a name without owner resolves, when not the own schema
    QStringList m_schemas;
    QHash<QString, EmbeddedDialect::Result> m_cache;
    QSet<QString> m_dropped; // translations the cache let go, which a next use loads again
    // By owner, then by table: found without making a key.
    QHash<QString, QHash<QString, std::optional<QVector<EmbeddedSqlBinder::Column>>>> m_columns;
    QHash<QString, std::optional<QVector<QStringList>>> m_keys;
    QHash<QString, std::optional<EmbeddedSqlBinder::StoredView>> m_views;
};
