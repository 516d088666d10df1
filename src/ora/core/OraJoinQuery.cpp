#include "ora/core/OraJoinQuery.h"
#include "ora/core/SqlQuote.h"

#include "ora/core/OraSingleTableQuery.h"

#include <QRegularExpression>
#include <QSet>

namespace {
struct Token {
    enum Kind { Word, Quoted, Other } kind;
    QString text;
    int pos;
};

// Words, quoted names and single characters, without spaces, comments and texts.
QVector<Token> Tokens(const QString& s)
{
    QVector<Token> out;
    const int n = s.size();
    for (int i = 0; i < n;) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const int e = s.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : e + 2;
        } else if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n && !(s[j] == QLatin1Char('\'') && (j + 1 >= n || s[j + 1] != QLatin1Char('\''))))
                j += s[j] == QLatin1Char('\'') ? 2 : 1;
            out.push_back({Token::Other, QStringLiteral("''"), i});
            i = j + 1;
        } else if (c == QLatin1Char('"')) {
            const int e = s.indexOf(QLatin1Char('"'), i + 1);
            const int end = e < 0 ? n : e + 1;
            out.push_back({Token::Quoted, s.mid(i, end - i), i});
            i = end;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#')) {
            int j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') || s[j] == QLatin1Char('$') || s[j] == QLatin1Char('#')))
                ++j;
            out.push_back({Token::Word, s.mid(i, j - i), i});
            i = j;
        } else {
            out.push_back({Token::Other, QString(c), i});
            ++i;
        }
    }
    return out;
}
} // namespace

std::optional<OraJoinQuery> OraJoinQuery::Parse(const QString& sql)
{
    const QVector<Token> t = Tokens(sql);
    const auto word = [&](int i) { return i < t.size() && t[i].kind == Token::Word ? t[i].text.toUpper() : QString(); };
    if (word(0) != QLatin1String("SELECT") || word(1) == QLatin1String("DISTINCT") || word(1) == QLatin1String("UNIQUE")
        || word(1) == QLatin1String("ALL"))
        return std::nullopt;
    static const QSet<QString> ends{QStringLiteral("WHERE"), QStringLiteral("HAVING"), QStringLiteral("ORDER"),
                                    QStringLiteral("LIMIT"), QStringLiteral("WINDOW"), QStringLiteral("CONNECT"),
                                    QStringLiteral("START"), QStringLiteral("FOR"), QStringLiteral("OFFSET"),
                                    QStringLiteral("FETCH")};
    static const QSet<QString> several{QStringLiteral("UNION"), QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
                                       QStringLiteral("MINUS"), QStringLiteral("GROUP")};
    int from = -1, fromEnd = int(t.size()), depth = 0;
    QVector<int> commas;
    for (int i = 1; i < t.size(); ++i) {
        if (t[i].text == QLatin1String("("))
            ++depth;
        else if (t[i].text == QLatin1String(")"))
            --depth;
        if (depth != 0)
            continue;
        const QString w = word(i);
        if (several.contains(w))
            return std::nullopt; // its rows are not rows of the tables
        if (from < 0 && w == QLatin1String("FROM"))
            from = i;
        else if (from < 0 && t[i].text == QLatin1String(","))
            commas << i;
        else if (from >= 0 && fromEnd == t.size() && ends.contains(w))
            fromEnd = i;
    }
    if (from < 0 || from == 1)
        return std::nullopt;

    OraJoinQuery q;
    int start = 1;
    for (int c : commas + QVector<int>{from}) {
        q.m_items << sql.mid(t[start].pos, t[c].pos - t[start].pos).trimmed();
        start = c + 1;
    }
    q.m_from = sql.mid(t[from].pos).trimmed();
    while (q.m_from.endsWith(QLatin1Char(';')))
        q.m_from.chop(1);

    static const QSet<QString> joinWords{QStringLiteral("JOIN"), QStringLiteral("INNER"), QStringLiteral("LEFT"),
                                         QStringLiteral("RIGHT"), QStringLiteral("FULL"), QStringLiteral("CROSS"),
                                         QStringLiteral("NATURAL"), QStringLiteral("OUTER"), QStringLiteral("ON"),
                                         QStringLiteral("USING")};
    const auto name = [&](int i) { return OraSingleTableQuery::Unquoted(t[i].text); };
    const auto isName = [&](int i) {
        return i < fromEnd && (t[i].kind == Token::Quoted || (t[i].kind == Token::Word && !joinWords.contains(word(i))));
    };
    bool expectTable = true;
    depth = 0;
    for (int i = from + 1; i < fromEnd; ++i) {
        if (t[i].text == QLatin1String("(")) {
            ++depth;
            expectTable = false; // a subquery, or a condition's parentheses
            continue;
        }
        if (t[i].text == QLatin1String(")")) {
            --depth;
            continue;
        }
        if (depth != 0)
            continue;
        if (t[i].text == QLatin1String(",") || word(i) == QLatin1String("JOIN")) {
            expectTable = true;
            continue;
        }
        if (!expectTable || !isName(i))
            continue;
        Table table{QString(), name(i), QString()};
        if (i + 2 < fromEnd && t[i + 1].text == QLatin1String(".") && isName(i + 2)) {
            table.owner = table.name;
            table.name = name(i + 2);
            i += 2;
        }
        if (t.value(i + 1).text == QLatin1String("@"))
            return std::nullopt; // a table over a database link
        table.alias = table.name;
        if (word(i + 1) == QLatin1String("AS"))
            ++i;
        if (isName(i + 1))
            table.alias = name(++i);
        q.m_tables << table;
        expectTable = false;
    }
    return q;
}

QString OraJoinQuery::WithList(const QStringList& items) const
{
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QLatin1Char(' ') + m_from;
}

bool OraJoinQuery::PlainColumn(const QString& item, QString& qualifier, QString& column)
{
    static const QRegularExpression columnRef(
        QStringLiteral("^(?:(\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?(\"[^\"]+\"|[\\w$#]+)(?:\\s+(?:AS\\s+)?(?:\"[^\"]+\"|[\\w$#]+))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = columnRef.match(item.trimmed());
    if (!m.hasMatch())
        return false;
    qualifier = m.captured(1).isEmpty() ? QString() : OraSingleTableQuery::Unquoted(m.captured(1));
    column = OraSingleTableQuery::Unquoted(m.captured(2));
    return true;
}

int OraJoinQuery::TableOf(const QString& qualifier) const
{
    if (qualifier.isEmpty())
        return m_tables.size() == 1 ? 0 : -1;
    int found = -1;
    for (int i = 0; i < m_tables.size(); ++i) {
        if (m_tables[i].alias.compare(qualifier, Qt::CaseInsensitive) != 0)
            continue;
        if (found >= 0)
            return -1;
        found = i;
    }
    return found;
}

QString OraJoinQuery::Quoted(const QString& name)
{
    return SqlQuote::Name(name);
}
