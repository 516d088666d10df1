#include "ora/core/OraSingleTableQuery.h"

#include <QRegularExpression>

std::optional<OraSingleTableQuery> OraSingleTableQuery::Parse(const QString& sql)
{
    static const QRegularExpression simple(
        QStringLiteral("^\\s*SELECT\\s++(?!DISTINCT\\b|UNIQUE\\b)(.+?)\\s+FROM\\s+((?:\"?[\\w$#]+\"?\\.)?\"?[\\w$#]+\"?)"
                       "(\\s+(?!WHERE\\b|ORDER\\b)[A-Za-z_]\\w*)?(\\s+(?:WHERE|ORDER)\\b.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression several(QStringLiteral("\\b(UNION|EXCEPT|INTERSECT|MINUS|GROUP\\s+BY|JOIN|CONNECT\\s+BY)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = simple.match(sql);
    if (!m.hasMatch() || several.match(sql).hasMatch() || m.captured(1).contains(QLatin1Char('(')))
        return std::nullopt;
    OraSingleTableQuery q;
    q.m_list = m.captured(1).trimmed();
    q.m_table = m.captured(2);
    q.m_aliasText = m.captured(3);
    q.m_tail = m.captured(4);
    while (q.m_tail.endsWith(QLatin1Char(';')) || (!q.m_tail.isEmpty() && q.m_tail.back().isSpace()))
        q.m_tail.chop(1);
    q.m_alias = q.m_aliasText.trimmed().isEmpty() ? q.m_table : q.m_aliasText.trimmed();
    return q;
}

QString OraSingleTableQuery::Unquoted(const QString& identifier)
{
    const QString t = identifier.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        return t.mid(1, t.size() - 2);
    return t.toUpper();
}

QString OraSingleTableQuery::OwnerName() const
{
    const int dot = m_table.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : Unquoted(m_table.left(dot));
}

QString OraSingleTableQuery::TableName() const
{
    return Unquoted(m_table.mid(m_table.lastIndexOf(QLatin1Char('.')) + 1));
}

QStringList OraSingleTableQuery::Items() const
{
    QStringList items;
    QString cur;
    QChar quote;
    for (const QChar c : m_list) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(',')) {
            items << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    items << cur.trimmed();
    return items;
}

bool OraSingleTableQuery::SelectsAll() const
{
    return m_list == QLatin1String("*") || m_list.compare(m_alias + QStringLiteral(".*"), Qt::CaseInsensitive) == 0;
}

QString OraSingleTableQuery::WithList(const QString& list) const
{
    return QStringLiteral("SELECT %1 FROM %2%3%4").arg(list, m_table, m_aliasText, m_tail);
}

QString OraSingleTableQuery::WithExtra(const QString& items) const
{
    const QString list = m_list == QLatin1String("*") ? m_alias + QStringLiteral(".*") : m_list;
    return WithList(list + QStringLiteral(", ") + items);
}

OraSingleTableQuery OraSingleTableQuery::WithTable(const QString& table) const
{
    OraSingleTableQuery q = *this;
    q.m_table = table;
    if (m_aliasText.trimmed().isEmpty()) {
        q.m_alias = m_table.mid(m_table.lastIndexOf(QLatin1Char('.')) + 1);
        q.m_aliasText = QLatin1Char(' ') + q.m_alias;
    }
    return q;
}
