#include "ora/embedded/EmbeddedObjectTimes.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedTableKeys.h"

#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>

namespace {

const char* kNow = "datetime('now','localtime')";

// The kinds that live in the schema files; every other kind lives in the catalog.
const char* kSchemaKinds = "('TABLE', 'VIEW', 'INDEX', 'CONSTRAINT')";

// Every table, view, index and constraint of one schema with a text that changes when DDL
// changes it: a table's or view's own text, an index's table, columns and text, a
// constraint's kind, table, condition, reference and state.
QHash<QString, QString> SchemaObjects(sqlite3* db, const QString& schema, const QString& database)
{
    const QString d = database, q = SqlQuote::Literal(database);
    const QString sql = QStringLiteral(
        "SELECT upper(m.name), CASE m.type WHEN 'table' THEN 'TABLE' ELSE 'VIEW' END, coalesce(m.sql, '')"
        " FROM %1.sqlite_master m WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite_%'"
        " UNION ALL SELECT %4, 'INDEX', upper(m.name) || '('"
        " || coalesce((SELECT group_concat(c, ',') FROM (SELECT upper(ii.name) AS c FROM pragma_index_info(il.name, %2) ii"
        " ORDER BY ii.seqno)), '') || ')' || il.\"unique\""
        " || coalesce((SELECT x.sql FROM %1.sqlite_master x WHERE x.type = 'index' AND x.name = il.name), '')"
        " FROM %1.sqlite_master m JOIN pragma_index_list(m.name, %2) il WHERE m.type = 'table'"
        " UNION ALL SELECT CONSTRAINT_NAME, 'CONSTRAINT', CONSTRAINT_TYPE || '|' || TABLE_NAME || '|'"
        " || coalesce(SEARCH_CONDITION, '') || '|' || coalesce(R_OWNER, '') || '.' || coalesce(R_CONSTRAINT_NAME, '') || '|'"
        " || coalesce(DELETE_RULE, '') || '|' || STATUS FROM temp.\"ALL_CONSTRAINTS\" WHERE OWNER = %3")
                            .arg(d, q, SqlQuote::Literal(schema), EmbeddedTableKeys::IndexName(SqlQuote::Literal(schema)));
    bool ok = false;
    const QVector<QStringList> rows = EmbeddedSql::Rows(db, sql, {}, &ok);
    // Without the schema's objects every time kept would read as gone.
    if (!ok)
        throw OraError::Server(600, QStringLiteral("internal error code, arguments: [object times], [%1]").arg(schema));
    QHash<QString, QString> out;
    // The dictionary shows a constraint under Oracle's name; its time is kept under the engine's.
    for (const QStringList& r : rows)
        out.insert((r[1] == QLatin1String("CONSTRAINT") ? EmbeddedNames::Engine(r[0]) : r[0]) + QLatin1Char('\n') + r[1], r[2]);
    return out;
}

void CompareSchema(sqlite3* db, const QString& schema, const QString& database)
{
    const QVector<QStringList> v = EmbeddedSql::Rows(db, QStringLiteral("PRAGMA %1.schema_version").arg(database));
    if (v.isEmpty())
        return;
    const QString version = v[0][0];
    const QVector<QStringList> mark = EmbeddedSql::Rows(db, QStringLiteral("SELECT version FROM tvkcat.schema_marks WHERE owner = ?1"),
                                                        {schema});
    if (!mark.isEmpty() && mark[0][0] == version)
        return;
    const QHash<QString, QString> now = SchemaObjects(db, schema, database);
    QHash<QString, QString> kept;
    for (const QStringList& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT name, type, coalesce(shape, '') FROM tvkcat.object_times"
                                                                      " WHERE owner = ?1 AND type IN %1").arg(QLatin1String(kSchemaKinds)),
                                                  {schema}))
        kept.insert(r[0] + QLatin1Char('\n') + r[1], r[2]);
    const auto key = [](const QString& k) { return QStringList{k.section(QLatin1Char('\n'), 0, 0), k.section(QLatin1Char('\n'), 1)}; };
    for (auto it = now.begin(); it != now.end(); ++it) {
        const auto old = kept.constFind(it.key());
        if (old != kept.constEnd() && *old == *it)
            continue;
        EmbeddedSql::Run(db,
                         old == kept.constEnd()
                             ? QStringLiteral("INSERT OR REPLACE INTO tvkcat.object_times(owner, name, type, shape, created, last_ddl_time)"
                                              " VALUES (?1, ?2, ?3, ?4, %1, %1)").arg(QLatin1String(kNow))
                             : QStringLiteral("UPDATE tvkcat.object_times SET shape = ?4, last_ddl_time = %1"
                                              " WHERE owner = ?1 AND name = ?2 AND type = ?3").arg(QLatin1String(kNow)),
                         QStringList{schema} + key(it.key()) + QStringList{*it});
    }
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (!now.contains(it.key()))
            EmbeddedSql::Run(db, QStringLiteral("DELETE FROM tvkcat.object_times WHERE owner = ?1 AND name = ?2 AND type = ?3"),
                             QStringList{schema} + key(it.key()));
    EmbeddedSql::Run(db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.schema_marks VALUES (?1, ?2)"), {schema, version});
}

// Runs the steps as one change of the catalog, or not at all.
template <class Steps>
void AsOne(sqlite3* db, Steps steps)
{
    if (sqlite3_exec(db, "SAVEPOINT tvk_times", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    try {
        steps();
        sqlite3_exec(db, "RELEASE tvk_times", nullptr, nullptr, nullptr);
    } catch (const OraError&) {
        sqlite3_exec(db, "ROLLBACK TO tvk_times; RELEASE tvk_times", nullptr, nullptr, nullptr);
    }
}

QString Name(const QString& written)
{
    return written.startsWith(QLatin1Char('"')) ? written.mid(1, written.size() - 2) : written.toUpper();
}

} // namespace

const char* EmbeddedObjectTimes::CatalogTables()
{
    static const QByteArray tables = QByteArrayLiteral(
        "CREATE TABLE IF NOT EXISTS object_times(owner TEXT, name TEXT, type TEXT, shape TEXT, created DATE NOT NULL,"
        " last_ddl_time DATE NOT NULL, object_id INTEGER, PRIMARY KEY(owner, name, type));"
        "CREATE TABLE IF NOT EXISTS schema_marks(owner TEXT PRIMARY KEY, version INTEGER);"
        "CREATE TABLE IF NOT EXISTS object_numbers(id INTEGER PRIMARY KEY CHECK (id = 1), last INTEGER NOT NULL);"
        "INSERT OR IGNORE INTO object_numbers VALUES (1, 73000);") + Numbered("object_times").toUtf8();
    return tables.constData();
}

void EmbeddedObjectTimes::Touched(sqlite3* db, const QString& owner, const QString& name, const QString& type)
{
    EmbeddedSql::Run(db,
                     QStringLiteral("INSERT INTO tvkcat.object_times(owner, name, type, shape, created, last_ddl_time)"
                                    " VALUES (?1, ?2, ?3, NULL, %1, %1)"
                                    " ON CONFLICT(owner, name, type) DO UPDATE SET last_ddl_time = excluded.last_ddl_time")
                         .arg(QLatin1String(kNow)),
                     {owner, name, type});
}

void EmbeddedObjectTimes::Dropped(sqlite3* db, const QString& owner, const QString& name, const QStringList& types)
{
    for (const QString& type : types)
        EmbeddedSql::Run(db, QStringLiteral("DELETE FROM tvkcat.object_times WHERE owner = ?1 AND name = ?2 AND type = ?3"),
                         {owner, name, type});
}

void EmbeddedObjectTimes::Renamed(sqlite3* db, const QString& owner, const QString& type, const QString& from, const QString& to)
{
    Dropped(db, owner, to, {type});
    EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.object_times SET name = ?4 WHERE owner = ?1 AND name = ?2 AND type = ?3"),
                     {owner, from, type, to});
}

void EmbeddedObjectTimes::Reconcile(sqlite3* db, const QStringList& schemas, const QStringList& databases)
{
    AsOne(db, [&] {
        for (int i = 0; i < schemas.size() && i < databases.size(); ++i)
            CompareSchema(db, schemas[i], databases[i]);
    });
}

void EmbeddedObjectTimes::AfterDdl(sqlite3* db, const QString& user, const QString& sql, const QStringList& schemas,
                                   const QStringList& databases)
{
    static const QRegularExpression target(
        QStringLiteral("^\\s*(?:CREATE|ALTER)\\s+(?:OR\\s+REPLACE\\s+)?(?:(?:NO)?FORCE\\s+)?(?:UNIQUE\\s+|BITMAP\\s+)?"
                       "(TABLE|VIEW|INDEX)\\s+(?:(\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?(\"[^\"]+\"|[\\w$#]+)"),
        QRegularExpression::CaseInsensitiveOption);
    AsOne(db, [&] {
        for (int i = 0; i < schemas.size() && i < databases.size(); ++i)
            CompareSchema(db, schemas[i], databases[i]);
        const QRegularExpressionMatch m = target.match(sql);
        if (m.hasMatch()) {
            const QString owner = m.captured(2).isEmpty() ? user : Name(m.captured(2));
            const QString name = Name(m.captured(3));
            const QString type = m.captured(1).toUpper();
            if (!EmbeddedSql::Rows(db, QStringLiteral("SELECT 1 FROM tvkcat.object_times WHERE owner = ?1 AND name = ?2 AND type = ?3"),
                                   {owner, name, type})
                     .isEmpty())
                Touched(db, owner, name, type);
        }
        // A stored object dropped by any path takes its times along.
        EmbeddedSql::Run(db, QStringLiteral("DELETE FROM tvkcat.object_times WHERE type NOT IN %1 AND NOT EXISTS"
                                            " (SELECT 1 FROM tvkcat.objects o WHERE o.owner = object_times.owner"
                                            " AND o.name = object_times.name AND o.type = object_times.type)")
                             .arg(QLatin1String(kSchemaKinds)),
                         {});
    });
}

QString EmbeddedObjectTimes::Numbered(const char* table)
{
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_number AFTER INSERT ON %1 WHEN NEW.object_id IS NULL BEGIN"
                          " UPDATE object_numbers SET last = last + 1 WHERE id = 1;"
                          " UPDATE %1 SET object_id = (SELECT last FROM object_numbers WHERE id = 1) WHERE rowid = NEW.rowid;"
                          " END;")
        .arg(QLatin1String(table));
}

QString EmbeddedObjectTimes::Column(const QString& column, const QString& owner, const QString& name, const QString& type)
{
    return QStringLiteral("(SELECT t.%1 FROM tvkcat.object_times t WHERE t.owner = %2 AND t.name = %3 AND t.type = %4)")
        .arg(column, owner, name, type);
}

QString EmbeddedObjectTimes::Join(const QString& alias, const QString& owner, const QString& name, const QString& type)
{
    return QStringLiteral(" LEFT JOIN tvkcat.object_times %1 ON %1.owner = %2 AND %1.name = %3 AND %1.type = %4")
        .arg(alias, owner, name, type);
}
