#include "ora/embedded/EmbeddedTableChange.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedLexer.h"

#include <QVector>

namespace {
using Token = EmbeddedLexer::Token;
using Kind = EmbeddedLexer::Kind;

constexpr auto IsPunct = &EmbeddedLexer::IsPunctAt;
constexpr auto IsWord = &EmbeddedLexer::IsWordAt;

bool IsNameAt(const QVector<Token>& t, int i)
{
    return i >= 0 && i < t.size() && EmbeddedLexer::IsName(t[i]);
}

// A name with its owner from t[at], as written; at moves past it.
QString TableName(const QString& sql, const QVector<Token>& t, int& at)
{
    if (!IsNameAt(t, at))
        throw OraError::Server(903, QStringLiteral("invalid table name"), at < t.size() ? t[at].pos : int(sql.size()));
    const int from = t[at].pos;
    ++at;
    if (IsPunct(t, at, ".") && IsNameAt(t, at + 1))
        at += 2;
    const int to = t[at - 1].pos + int(t[at - 1].text.size()) + (t[at - 1].kind == Kind::Quoted ? 2 : 0);
    return sql.mid(from, to - from);
}

bool AtEnd(const QVector<Token>& t, int at)
{
    while (IsPunct(t, at, ";"))
        ++at;
    return at >= t.size();
}
} // namespace

std::optional<EmbeddedTableChange::Steps> EmbeddedTableChange::Parse(const QString& sql)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    Steps s;
    int at = 1;
    if (IsWord(t, 0, "RENAME")) {
        s.table = TableName(sql, t, at);
        if (!IsWord(t, at, "TO"))
            throw OraError::Server(946, QStringLiteral("missing TO keyword"), at < t.size() ? t[at].pos : int(sql.size()));
        ++at;
        s.renamedTo = TableName(sql, t, at);
        if (s.renamedTo.contains(u'.') && !s.renamedTo.startsWith(u'"'))
            throw OraError::Server(1765, QStringLiteral("specifying owner's name of the table is not allowed"));
        if (!AtEnd(t, at))
            throw OraError::Server(933, QStringLiteral("SQL command not properly ended"), t[at].pos);
        s.statements << QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(s.table, s.renamedTo);
        return s;
    }
    if (!IsWord(t, 0, "ALTER") || !IsWord(t, 1, "TABLE"))
        return std::nullopt;
    at = 2;
    s.table = TableName(sql, t, at);
    // The table's comments, grants and statistics go with it under its new name.
    if (IsWord(t, at, "RENAME") && IsWord(t, at + 1, "TO")) {
        at += 2;
        s.alterTable = true;
        s.renamedTo = TableName(sql, t, at);
        if (s.renamedTo.contains(u'.') && !s.renamedTo.startsWith(u'"'))
            throw OraError::Server(14047, QStringLiteral("ALTER TABLE|INDEX RENAME may not be combined with other operations"));
        if (!AtEnd(t, at))
            throw OraError::Server(933, QStringLiteral("SQL command not properly ended"), t[at].pos);
        s.statements << QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(s.table, s.renamedTo);
        return s;
    }
    QVector<int> columns; // token indexes of the names
    if (IsWord(t, at, "SET") && IsWord(t, at + 1, "UNUSED")) {
        at += 2;
    } else if (IsWord(t, at, "DROP") && IsWord(t, at + 1, "UNUSED") && IsWord(t, at + 2, "COLUMNS")) {
        at += 3;
        if (!AtEnd(t, at))
            throw OraError::Server(933, QStringLiteral("SQL command not properly ended"), t[at].pos);
        return s;
    } else if (IsWord(t, at, "DROP") && (IsWord(t, at + 1, "COLUMN") || IsPunct(t, at + 1, "("))) {
        ++at;
    } else {
        return std::nullopt;
    }
    if (IsWord(t, at, "COLUMN")) {
        ++at;
        if (!IsNameAt(t, at))
            throw OraError::Server(904, QStringLiteral(": invalid identifier"), at < t.size() ? t[at].pos : int(sql.size()));
        columns << at++;
    } else if (IsPunct(t, at, "(")) {
        ++at;
        for (;;) {
            if (!IsNameAt(t, at))
                throw OraError::Server(904, QStringLiteral(": invalid identifier"), at < t.size() ? t[at].pos : int(sql.size()));
            columns << at++;
            if (!IsPunct(t, at, ","))
                break;
            ++at;
        }
        if (!IsPunct(t, at, ")"))
            throw OraError::Server(907, QStringLiteral("missing right parenthesis"), at < t.size() ? t[at].pos : int(sql.size()));
        ++at;
    } else {
        throw OraError::Server(905, QStringLiteral("missing keyword"), at < t.size() ? t[at].pos : int(sql.size()));
    }
    // CASCADE CONSTRAINTS, INVALIDATE, CHECKPOINT n, ONLINE: nothing to keep here
    while (IsWord(t, at, "CASCADE") || IsWord(t, at, "CONSTRAINTS") || IsWord(t, at, "INVALIDATE") || IsWord(t, at, "ONLINE")
           || IsWord(t, at, "CHECKPOINT") || (at < t.size() && t[at].kind == Kind::Number && IsWord(t, at - 1, "CHECKPOINT")))
        ++at;
    if (!AtEnd(t, at))
        throw OraError::Server(933, QStringLiteral("SQL command not properly ended"), t[at].pos);
    for (const int c : columns) {
        s.statements << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(s.table, SqlQuote::Name(t[c].text));
        s.dropped << t[c].text;
    }
    return s;
}
