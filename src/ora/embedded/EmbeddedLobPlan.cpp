#include "ora/embedded/EmbeddedLobPlan.h"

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
    return QLatin1Char('"') + QString(name).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}
} // namespace

std::optional<EmbeddedLobPlan> EmbeddedLobPlan::For(sqlite3_stmt* st, const OraSingleTableQuery& query, int forUpdateRowId)
{
    const int visible = forUpdateRowId >= 0 ? forUpdateRowId : sqlite3_column_count(st);
    EmbeddedLobPlan plan;
    for (int i = 0; i < visible; ++i) {
        const QString decl = Text(sqlite3_column_decltype(st, i));
        if (decl.isEmpty())
            continue;
        const OraColumnInfo info = EmbeddedCursor::Describe(QString::fromUtf8(sqlite3_column_name(st, i)), decl, SQLITE_TEXT);
        if (info.typeCode != OraType::Clob && info.typeCode != OraType::Blob)
            continue;
        const char* table = sqlite3_column_table_name(st, i);
        if (!table || Text(table).compare(query.TableName(), Qt::CaseInsensitive) != 0)
            return std::nullopt; // a value of a view or of another table: its row cannot be found here
        plan.lobs.push_back({i, info, QByteArray(sqlite3_column_database_name(st, i)), QByteArray(table),
                             QByteArray(sqlite3_column_origin_name(st, i))});
    }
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
    for (const Column& c : plan.lobs) {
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
