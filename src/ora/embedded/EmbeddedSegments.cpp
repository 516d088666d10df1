#include "ora/embedded/EmbeddedSegments.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedTableKeys.h"
#include "ora/embedded/EmbeddedSql.h"

#include <QRegularExpression>
#include <QVector>

namespace {
using Attributes = EmbeddedPhysicalClause::Attributes;

// Each written attribute as its column and its value as text.
QVector<QPair<const char*, QString>> Written(const Attributes& a)
{
    QVector<QPair<const char*, QString>> out;
    const auto number = [&](const char* column, const std::optional<qint64>& v) {
        if (v)
            out.append({column, QString::number(*v)});
    };
    const auto text = [&](const char* column, const std::optional<QString>& v) {
        if (v)
            out.append({column, *v});
    };
    text("tablespace", a.tablespace);
    number("pct_free", a.pctFree);
    number("pct_used", a.pctUsed);
    number("ini_trans", a.iniTrans);
    number("max_trans", a.maxTrans);
    number("initial_extent", a.initial);
    number("next_extent", a.next);
    number("min_extents", a.minExtents);
    number("max_extents", a.maxExtents);
    number("pct_increase", a.pctIncrease);
    number("freelists", a.freelists);
    number("freelist_groups", a.freelistGroups);
    text("buffer_pool", a.bufferPool);
    text("logging", a.logging);
    text("degree", a.degree);
    text("cache", a.cache);
    return out;
}

void Write(sqlite3* db, const QString& owner, const QString& name, const QString& type, const Attributes& a)
{
    for (const auto& [column, value] : Written(a)) {
        // numbers stay numbers, so that the views give NUMBER columns
        const bool number = QByteArray(column) != "tablespace" && QByteArray(column) != "buffer_pool"
                            && QByteArray(column) != "logging" && QByteArray(column) != "degree"
                            && QByteArray(column) != "cache";
        EmbeddedSql::Run(db,
                         QStringLiteral("UPDATE tvkcat.segments SET %1 = %2 WHERE owner = ?1 AND name = ?2 AND type = ?3")
                             .arg(QLatin1String(column), number ? QStringLiteral("CAST(?4 AS INTEGER)") : QStringLiteral("?4")),
                         {owner, name, type, value});
    }
}

struct Tablespace {
    const char* name;
    const char* row; // the columns after the name, in the views' order
};

// The instance's three tablespaces as the server shows them: SYSTEM and USERS locally
// managed with system-chosen extents, USERS with automatic segment space, TEMP uniform.
// Their blocks are the files' pages, as db_block_size says.
const Tablespace kTablespaces[] = {
    {"SYSTEM", "4096, 65536, NULL, 1, 2147483645, 2147483645, NULL, 65536, 'ONLINE', 'PERMANENT', 'LOGGING', 'NO', 'LOCAL',"
               " 'SYSTEM', 'NO', 'MANUAL', 'DISABLED', 'NOT APPLY', 'NO', 'HOST', 'NO', NULL"},
    {"USERS", "4096, 65536, NULL, 1, 2147483645, 2147483645, NULL, 65536, 'ONLINE', 'PERMANENT', 'LOGGING', 'NO', 'LOCAL',"
              " 'SYSTEM', 'NO', 'AUTO', 'DISABLED', 'NOT APPLY', 'NO', 'HOST', 'NO', NULL"},
    {"TEMP", "4096, 1048576, 1048576, 1, NULL, 2147483645, 0, 1048576, 'ONLINE', 'TEMPORARY', 'NOLOGGING', 'NO', 'LOCAL',"
             " 'UNIFORM', 'NO', 'MANUAL', 'DISABLED', 'NOT APPLY', 'NO', 'HOST', 'NO', NULL"},
};

const char* kTablespaceColumns =
    "TABLESPACE_NAME, BLOCK_SIZE, INITIAL_EXTENT, NEXT_EXTENT, MIN_EXTENTS, MAX_EXTENTS, MAX_SIZE, PCT_INCREASE, MIN_EXTLEN,"
    " STATUS, CONTENTS, LOGGING, FORCE_LOGGING, EXTENT_MANAGEMENT, ALLOCATION_TYPE, PLUGGED_IN, SEGMENT_SPACE_MANAGEMENT,"
    " DEF_TAB_COMPRESSION, RETENTION, BIGFILE, PREDICATE_EVALUATION, ENCRYPTED, COMPRESS_FOR";
} // namespace

const char* EmbeddedSegments::CatalogTables()
{
    return "CREATE TABLE IF NOT EXISTS segments(owner TEXT, name TEXT, type TEXT, tablespace TEXT, pct_free INTEGER,"
           " pct_used INTEGER, ini_trans INTEGER, max_trans INTEGER, initial_extent INTEGER, next_extent INTEGER,"
           " min_extents INTEGER, max_extents INTEGER, pct_increase INTEGER, freelists INTEGER, freelist_groups INTEGER,"
           " buffer_pool TEXT, logging TEXT, degree TEXT, index_type TEXT, cache TEXT, PRIMARY KEY(owner, name, type));";
}

void EmbeddedSegments::Created(sqlite3* db, const QString& owner, const QString& name, const QString& type, const Attributes& a,
                               const QString& indexType)
{
    EmbeddedSql::Run(db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.segments(owner, name, type, index_type) VALUES (?1, ?2, ?3, ?4)"),
                     {owner, name, type, indexType.isEmpty() ? QString() : indexType});
    Write(db, owner, name, type, a);
}

void EmbeddedSegments::Altered(sqlite3* db, const QString& owner, const QString& name, const QString& type, const Attributes& a)
{
    EmbeddedSql::Run(db, QStringLiteral("INSERT OR IGNORE INTO tvkcat.segments(owner, name, type) VALUES (?1, ?2, ?3)"),
                     {owner, name, type});
    Write(db, owner, name, type, a);
    if (a.reverse)
        EmbeddedSql::Run(db,
                         QStringLiteral("UPDATE tvkcat.segments SET index_type = CASE WHEN index_type = 'BITMAP' THEN index_type"
                                        " WHEN ?4 = '1' THEN 'NORMAL/REV' ELSE 'NORMAL' END"
                                        " WHERE owner = ?1 AND name = ?2 AND type = ?3"),
                         {owner, name, type, *a.reverse ? QStringLiteral("1") : QStringLiteral("0")});
}

void EmbeddedSegments::Renamed(sqlite3* db, const QString& owner, const QString& type, const QString& from, const QString& to)
{
    EmbeddedSql::Run(db, QStringLiteral("DELETE FROM tvkcat.segments WHERE owner = ?1 AND name = ?3 AND type = ?2"), {owner, type, to});
    EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.segments SET name = ?4 WHERE owner = ?1 AND name = ?3 AND type = ?2"),
                     {owner, type, from, to});
}

void EmbeddedSegments::ForgetGone(sqlite3* db, const QString& owner, const QString& database)
{
    if (database.isEmpty())
        return;
    const QString d = database;
    const QString q = SqlQuote::Literal(database.startsWith(u'"') ? database.mid(1, database.size() - 2) : database);
    EmbeddedSql::Run(db, QStringLiteral("DELETE FROM tvkcat.segments WHERE owner = ?1 AND type = 'TABLE' AND name NOT IN"
                                        " (SELECT upper(m.name) FROM %1.sqlite_master m WHERE m.type = 'table')").arg(d),
                     {owner});
    EmbeddedSql::Run(db, QStringLiteral("DELETE FROM tvkcat.segments WHERE owner = ?1 AND type = 'INDEX' AND name NOT IN"
                                        " (SELECT %3 FROM %1.sqlite_master m JOIN pragma_index_list(m.name, %2) il"
                                        " WHERE m.type = 'table')")
                             .arg(d, q, EmbeddedTableKeys::IndexName(QStringLiteral("?1"))),
                     {owner});
}

void EmbeddedSegments::CheckTablespace(const QString& name, bool dba)
{
    if (name == QLatin1String("USERS"))
        return;
    if (name == QLatin1String("TEMP"))
        throw OraError::Server(2195, QStringLiteral("Attempt to create PERMANENT object in a TEMPORARY tablespace"));
    if (name == QLatin1String("SYSTEM")) {
        if (!dba)
            throw OraError::Server(1950, QStringLiteral("no privileges on tablespace 'SYSTEM'"));
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (schema segments in tablespace SYSTEM in the demo instance)"));
    }
    throw OraError::Server(959, QStringLiteral("tablespace '%1' does not exist").arg(name));
}

QString EmbeddedSegments::Contents(const QString& tablespace)
{
    for (const Tablespace& t : kTablespaces)
        if (tablespace == QLatin1String(t.name))
            return QString::fromLatin1(t.row).contains(QLatin1String("'TEMPORARY'")) ? QStringLiteral("TEMPORARY") : QStringLiteral("PERMANENT");
    return QString();
}

QStringList EmbeddedSegments::Tablespaces()
{
    QStringList out;
    for (const Tablespace& t : kTablespaces)
        out << QLatin1String(t.name);
    return out;
}

qint64 EmbeddedSegments::BlockSize(const QString& tablespace)
{
    for (const Tablespace& t : kTablespaces)
        if (tablespace == QLatin1String(t.name))
            return QString::fromLatin1(t.row).section(u',', 0, 0).toLongLong();
    return 0;
}

std::optional<EmbeddedSegments::CreatedTable> EmbeddedSegments::ReadCreateTable(const QString& sql, const QString& schema,
                                                                               bool dba)
{
    // only a table's statement is read through: stored code can be long
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+(?:GLOBAL\\s+TEMPORARY\\s+)?TABLE\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!head.match(sql).hasMatch())
        return std::nullopt;
    const QVector<EmbeddedLexer::Token> t = EmbeddedLexer::Tokens(sql);
    int at = 1;
    if (EmbeddedLexer::IsWordAt(t, at, "GLOBAL") && EmbeddedLexer::IsWordAt(t, at + 1, "TEMPORARY"))
        at += 2;
    if (!EmbeddedLexer::IsWordAt(t, at, "TABLE") || at + 1 >= t.size() || !EmbeddedLexer::IsName(t[at + 1]))
        return std::nullopt;
    CreatedTable c{schema, t[at + 1].text, {}};
    at += 2;
    if (EmbeddedLexer::IsPunctAt(t, at, ".") && at + 1 < t.size() && EmbeddedLexer::IsName(t[at + 1])) {
        c.owner = c.name;
        c.name = t[at + 1].text;
        at += 2;
    }
    if (EmbeddedLexer::IsPunctAt(t, at, "("))
        at = EmbeddedLexer::Closing(t, at) + 1;
    c.attributes = EmbeddedPhysicalClause::Read(t, at, EmbeddedPhysicalClause::Place::CreateTable,
                                                [dba](const QString& name) { CheckTablespace(name, dba); });
    return c;
}

QString EmbeddedSegments::Join(const QString& owner, const QString& name, const QString& type)
{
    return QStringLiteral(" LEFT JOIN tvkcat.segments s ON s.owner = %1 AND s.name = %2 AND s.type = %3").arg(owner, name, type);
}

QString EmbeddedSegments::Column(const char* column, const QString& unset)
{
    return QStringLiteral("coalesce(s.%1, %2)").arg(QLatin1String(column), unset);
}

QStringList EmbeddedSegments::Views(bool dba)
{
    QStringList rows;
    for (const Tablespace& t : kTablespaces)
        rows << QStringLiteral("SELECT '%1', %2").arg(QLatin1String(t.name), QLatin1String(t.row));
    const QString all = QStringLiteral("SELECT * FROM (SELECT NULL AS %1 WHERE 0 UNION ALL %2)")
                            .arg(QString::fromLatin1(kTablespaceColumns).replace(QLatin1String(", "), QLatin1String(", NULL AS ")),
                                 rows.join(QStringLiteral(" UNION ALL ")));
    // The user's view has no PLUGGED_IN.
    const QString userColumns = QString::fromLatin1(kTablespaceColumns).remove(QLatin1String(" PLUGGED_IN,"));
    QStringList out;
    if (dba)
        out << QStringLiteral("CREATE TEMP VIEW \"DBA_TABLESPACES\" AS ") + all;
    out << QStringLiteral("CREATE TEMP VIEW \"USER_TABLESPACES\" AS SELECT %1 FROM (%2)%3")
               .arg(userColumns, all, dba ? QString() : QStringLiteral(" WHERE TABLESPACE_NAME = 'USERS'"));
    return out;
}
