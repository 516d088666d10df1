#include "ora/embedded/EmbeddedLobPlan.h"

#include "ora/core/OraSingleTableQuery.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedCursor.h"
#include "ora/embedded/EmbeddedDialect.h"

#include <QSet>

#include <QRegularExpression>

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
    using T = EmbeddedDialect::Token;
    const int count = sqlite3_column_count(st);
    EmbeddedLobPlan plan;
    const auto lobs = LobColumns(st, count);
    if (!lobs)
        return std::nullopt;
    plan.lobs = *lobs;
    if (plan.lobs.isEmpty())
        return std::nullopt;

    // The top level of the query: its list, its FROM clause and what follows.
    const QVector<T> t = EmbeddedDialect::Tokens(sql);
    const auto word = [&](int i) { return i < t.size() && t[i].kind == T::Word ? t[i].text.toUpper() : QString(); };
    if (word(0) != QLatin1String("SELECT") || word(1) == QLatin1String("DISTINCT") || word(1) == QLatin1String("UNIQUE")
        || word(1) == QLatin1String("ALL"))
        return std::nullopt;
    static const QSet<QString> ends{QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("HAVING"),
                                    QStringLiteral("ORDER"), QStringLiteral("LIMIT"), QStringLiteral("WINDOW"),
                                    QStringLiteral("CONNECT"), QStringLiteral("START")};
    static const QSet<QString> compound{QStringLiteral("UNION"), QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
                                        QStringLiteral("GROUP")};
    int from = -1, fromEnd = int(t.size()), depth = 0;
    QVector<int> commas; // of the list
    for (int i = 1; i < t.size(); ++i) {
        if (t[i].text == QLatin1String("("))
            ++depth;
        else if (t[i].text == QLatin1String(")"))
            --depth;
        if (depth != 0)
            continue;
        const QString w = word(i);
        if (compound.contains(w))
            return std::nullopt; // its rows are not rows of a table
        if (from < 0 && w == QLatin1String("FROM"))
            from = i;
        else if (from < 0 && t[i].text == QLatin1String(","))
            commas << i;
        else if (from >= 0 && fromEnd == t.size() && ends.contains(w))
            fromEnd = i;
    }
    if (from < 0)
        return std::nullopt;

    // The tables of the FROM clause with the names the query gives them.
    struct Ref {
        QString database, table, alias;
    };
    QVector<Ref> refs;
    static const QSet<QString> joinWords{QStringLiteral("JOIN"), QStringLiteral("INNER"), QStringLiteral("LEFT"),
                                         QStringLiteral("RIGHT"), QStringLiteral("FULL"), QStringLiteral("CROSS"),
                                         QStringLiteral("NATURAL"), QStringLiteral("OUTER"), QStringLiteral("ON"),
                                         QStringLiteral("USING")};
    const auto name = [&](int i) {
        return t[i].kind == T::Quoted ? t[i].text.mid(1, t[i].text.size() - 2) : t[i].text.toUpper();
    };
    bool expectTable = true;
    depth = 0;
    for (int i = from + 1; i < fromEnd; ++i) {
        if (t[i].text == QLatin1String("(")) {
            ++depth;
            expectTable = false; // a subquery or a condition's parentheses
            continue;
        }
        if (t[i].text == QLatin1String(")")) {
            --depth;
            continue;
        }
        if (depth != 0)
            continue;
        const QString w = word(i);
        if (t[i].text == QLatin1String(",") || w == QLatin1String("JOIN")) {
            expectTable = true;
            continue;
        }
        if (!expectTable || (t[i].kind != T::Word && t[i].kind != T::Quoted) || joinWords.contains(w))
            continue;
        Ref r{QStringLiteral("main"), name(i), QString()};
        if (i + 2 < fromEnd && t[i + 1].text == QLatin1String(".")) {
            r.database = t[i].kind == T::Quoted ? name(i) : t[i].text;
            r.table = name(i + 2);
            i += 2;
        }
        r.alias = r.table;
        if (word(i + 1) == QLatin1String("AS"))
            ++i;
        if (i + 1 < fromEnd && (t[i + 1].kind == T::Quoted || (t[i + 1].kind == T::Word && !joinWords.contains(word(i + 1)))))
            r.alias = name(++i);
        refs << r;
        expectTable = false;
    }

    // Each LOB item must be a column of one of those tables, and say which.
    QStringList items;
    int start = 1;
    for (int c : commas + QVector<int>{from}) {
        items << sql.mid(t[start].pos, t[c].pos - t[start].pos).trimmed();
        start = c + 1;
    }
    if (items.size() != count)
        return std::nullopt; // "*" and friends
    static const QRegularExpression columnRef(
        QStringLiteral("^(?:(\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?(\"[^\"]+\"|[\\w$#]+)(\\s+(?:AS\\s+)?(?:\"[^\"]+\"|[\\w$#]+))?$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList rowIds;
    for (Column& c : plan.lobs) {
        const QRegularExpressionMatch m = columnRef.match(items[c.index]);
        if (!m.hasMatch())
            return std::nullopt;
        const QString qualifier = OraSingleTableQuery::Unquoted(m.captured(1));
        const Ref* owner = nullptr;
        for (const Ref& r : refs) {
            const bool same = r.table.compare(QString::fromUtf8(c.table), Qt::CaseInsensitive) == 0
                              && r.database.compare(QString::fromUtf8(c.database), Qt::CaseInsensitive) == 0;
            if (!same || (!qualifier.isEmpty() && r.alias.compare(qualifier, Qt::CaseInsensitive) != 0))
                continue;
            if (owner)
                return std::nullopt; // the table twice, and the item does not say which
            owner = &r;
        }
        if (!owner)
            return std::nullopt;
        const QString alias = QuotedName(owner->alias);
        if (!rowIds.contains(alias + QStringLiteral(".rowid")))
            rowIds << alias + QStringLiteral(".rowid");
        c.rowIdColumn = count + int(rowIds.indexOf(alias + QStringLiteral(".rowid")));
        const QString column = alias + QLatin1Char('.') + QuotedName(QString::fromUtf8(c.column));
        items[c.index] = (c.info.typeCode == OraType::Blob ? QStringLiteral("length(%1)") : QStringLiteral("tvk_utf16_length(%1)"))
                             .arg(column);
    }
    plan.rowIdColumn = count;
    plan.sql = QStringLiteral("SELECT ") + (items + rowIds).join(QStringLiteral(", ")) + QLatin1Char(' ') + sql.mid(t[from].pos);
    return plan;
}
