#include "ora/embedded/EmbeddedLobPlan.h"
#include "ora/core/SqlQuote.h"

#include "ora/core/OraJoinQuery.h"
#include "ora/core/OraSingleTableQuery.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedCursor.h"

#include <sqlite3.h>

namespace {
QString Text(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}
QString QuotedName(const QString& name)
{
    return SqlQuote::Name(name);
}

// The CLOB and BLOB columns among the first `visible` of a statement, each with the table
// column it comes from; nothing when one comes from no table (an expression).
std::optional<QVector<EmbeddedLobPlan::Column>> LobColumns(sqlite3_stmt* st, int visible)
{
    QVector<EmbeddedLobPlan::Column> lobs;
    for (int i = 0; i < visible; ++i) {
        const QString decl = Text(sqlite3_column_decltype(st, i));
        if (decl.isEmpty())
            continue;
        const OraColumnInfo info = EmbeddedCursor::Describe(QString::fromUtf8(sqlite3_column_name(st, i)), decl, SQLITE_TEXT);
        if (info.typeCode != OraType::Clob && info.typeCode != OraType::Blob)
            continue;
        const char* table = sqlite3_column_table_name(st, i);
        if (!table)
            return std::nullopt;
        lobs.push_back({i, info, QByteArray(sqlite3_column_database_name(st, i)), QByteArray(table),
                        QByteArray(sqlite3_column_origin_name(st, i))});
    }
    return lobs;
}
} // namespace

std::optional<EmbeddedLobPlan> EmbeddedLobPlan::For(sqlite3_stmt* st, const OraSingleTableQuery& query, int forUpdateRowId)
{
    const int visible = forUpdateRowId >= 0 ? forUpdateRowId : sqlite3_column_count(st);
    EmbeddedLobPlan plan;
    const auto lobs = LobColumns(st, visible);
    if (!lobs)
        return std::nullopt;
    for (const Column& c : *lobs)
        if (QString::fromUtf8(c.table).compare(query.TableName(), Qt::CaseInsensitive) != 0)
            return std::nullopt; // a value of a view or of another table: its row cannot be found here
    plan.lobs = *lobs;
    if (plan.lobs.isEmpty())
        return std::nullopt;

    QStringList items;
    if (query.SelectsAll()) {
        for (int i = 0; i < visible; ++i) {
            const char* origin = sqlite3_column_origin_name(st, i);
            if (!origin)
                return std::nullopt;
            items << query.Alias() + QLatin1Char('.') + QuotedName(Text(origin));
        }
    } else {
        items = query.Items();
        if (items.size() != visible)
            return std::nullopt;
    }
    for (Column& c : plan.lobs) {
        c.rowIdColumn = visible;
        const QString column = query.Alias() + QLatin1Char('.') + QuotedName(QString::fromUtf8(c.column));
        // length() of a BLOB reads no content; a CLOB's characters are counted as the layer counts them.
        items[c.index] = (c.info.typeCode == OraType::Blob ? QStringLiteral("length(%1)") : QStringLiteral("tvk_utf16_length(%1)"))
                             .arg(column);
    }
    items << query.Alias() + QStringLiteral(".rowid");
    plan.rowIdColumn = visible;
    plan.sql = query.WithList(items.join(QStringLiteral(", ")));
    return plan;
}

std::optional<EmbeddedLobPlan> EmbeddedLobPlan::ForJoin(sqlite3_stmt* st, const QString& sql)
{
    const int count = sqlite3_column_count(st);
    EmbeddedLobPlan plan;
    const auto lobs = LobColumns(st, count);
    if (!lobs || lobs->isEmpty())
        return std::nullopt;
    plan.lobs = *lobs;
    const std::optional<OraJoinQuery> query = OraJoinQuery::Parse(sql);
    if (!query || query->Items().size() != count)
        return std::nullopt; // "*" and friends
    // Each LOB item must be a column of one of the tables the query names, and say which.
    QStringList items = query->Items(), rowIds;
    for (Column& c : plan.lobs) {
        QString qualifier, column;
        if (!OraJoinQuery::PlainColumn(items[c.index], qualifier, column))
            return std::nullopt;
        const OraJoinQuery::Table* owner = nullptr;
        for (const OraJoinQuery::Table& t : query->Tables()) {
            // SQLite's text names the user's own schema "main", or none.
            const QString database = t.owner.isEmpty() ? QStringLiteral("main") : t.owner;
            if (t.name.compare(QString::fromUtf8(c.table), Qt::CaseInsensitive) != 0
                || database.compare(QString::fromUtf8(c.database), Qt::CaseInsensitive) != 0
                || (!qualifier.isEmpty() && t.alias.compare(qualifier, Qt::CaseInsensitive) != 0))
                continue;
            if (owner)
                return std::nullopt; // the table twice, and the item does not say which
            owner = &t;
        }
        if (!owner)
            return std::nullopt; // a column of a view or a subquery
        const QString rowId = OraJoinQuery::Quoted(owner->alias) + QStringLiteral(".rowid");
        if (!rowIds.contains(rowId))
            rowIds << rowId;
        c.rowIdColumn = count + int(rowIds.indexOf(rowId));
        const QString ref = OraJoinQuery::Quoted(owner->alias) + QLatin1Char('.') + QuotedName(QString::fromUtf8(c.column));
        items[c.index] = (c.info.typeCode == OraType::Blob ? QStringLiteral("length(%1)") : QStringLiteral("tvk_utf16_length(%1)"))
                             .arg(ref);
    }
    plan.rowIdColumn = count;
    plan.sql = query->WithList(items + rowIds);
    return plan;
}
