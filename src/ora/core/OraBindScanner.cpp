#include "ora/core/OraBindScanner.h"

#include <QRegularExpression>

namespace {
bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}
QChar CloserOf(QChar open)
{
    switch (open.unicode()) {
    case '[': return QLatin1Char(']');
    case '{': return QLatin1Char('}');
    case '(': return QLatin1Char(')');
    case '<': return QLatin1Char('>');
    default: return open;
    }
}
} // namespace

QVector<OraBindScanner::Placeholder> OraBindScanner::Scan(const QString& sql)
{
    QVector<Placeholder> out;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // A comment runs to CR or LF.
            while (i < n && sql[i] != QLatin1Char('\n') && sql[i] != QLatin1Char('\r'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && next == QLatin1Char('\'') && i + 2 < n
            && (i == 0 || !IsNameChar(sql[i - 1]) || sql[i - 1] == QLatin1Char('n') || sql[i - 1] == QLatin1Char('N'))) {
            const QChar closer = CloserOf(sql[i + 2]);
            int j = i + 3;
            while (j < n && !(sql[j] == closer && j + 1 < n && sql[j + 1] == QLatin1Char('\'')))
                ++j;
            i = j >= n ? n : j + 2;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('"')) {
            const int end = sql.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == QLatin1Char(':')) {
            if (next == QLatin1Char('=') || next == QLatin1Char(':')) {
                i += 2;
                continue;
            }
            if (i > 0 && sql[i - 1] == QLatin1Char(':')) {
                ++i;
                continue;
            }
            if (next == QLatin1Char('"')) {
                const int end = sql.indexOf(QLatin1Char('"'), i + 2);
                if (end > i + 2) {
                    out.push_back({sql.mid(i + 2, end - i - 2), i, end + 1 - i});
                    i = end + 1;
                    continue;
                }
            } else if (IsNameStart(next) || next.isDigit()) {
                int j = i + 1;
                while (j < n && IsNameChar(sql[j]))
                    ++j;
                out.push_back({sql.mid(i + 1, j - i - 1).toUpper(), i, j - i});
                i = j;
                continue;
            }
            ++i;
            continue;
        }
        if (IsNameChar(c)) {
            // Skip the rest of a word so that "a:b" inside a name-like run is kept whole.
            int j = i + 1;
            while (j < n && IsNameChar(sql[j]))
                ++j;
            // A q-quote may follow an N prefix ("nq'[...]'"): let the loop see the q.
            if (j - i == 1 || !((sql[j - 1] == QLatin1Char('q') || sql[j - 1] == QLatin1Char('Q')) && j < n && sql[j] == QLatin1Char('\'')))
                i = j;
            else
                i = j - 1;
            continue;
        }
        ++i;
    }
    return out;
}

QStringList OraBindScanner::Names(const QString& sql)
{
    QStringList names;
    for (const auto& p : Scan(sql)) {
        bool seen = false;
        for (const auto& n : names)
            if (n.compare(p.name, Qt::CaseInsensitive) == 0)
                seen = true;
        if (!seen)
            names << p.name;
    }
    return names;
}

bool OraBindScanner::IsDdl(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(CREATE|ALTER|DROP|GRANT|REVOKE|TRUNCATE|COMMENT|RENAME|AUDIT|NOAUDIT|ANALYZE|PURGE|FLASHBACK)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}
