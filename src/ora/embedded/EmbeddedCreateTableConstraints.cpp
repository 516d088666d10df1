#include "ora/embedded/EmbeddedCreateTableConstraints.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedLexer.h"

#include <QPair>
#include <QVector>

namespace {
using Token = EmbeddedLexer::Token;
using TokKind = EmbeddedLexer::Kind;

constexpr auto IsWord = &EmbeddedLexer::IsWordAt;
constexpr auto IsPunct = &EmbeddedLexer::IsPunctAt;

QString Name(const QString& s)
{
    return SqlQuote::Name(s);
}

OraError Unsupported(const QString& what)
{
    return OraError::Server(3001, QStringLiteral("unimplemented feature (%1 in the demo instance)").arg(what));
}
} // namespace

EmbeddedCreateTableConstraints::Created EmbeddedCreateTableConstraints::Split(const QString& sql, const QString& schema)
{
    Created out;
    out.sql = sql;
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    if (!IsWord(t, 0, "CREATE") || !IsWord(t, 1, "TABLE") || t.size() < 4)
        return out; // a temporary table's keys are its own matter
    int at = 3; // after the name
    if (IsPunct(t, at, "."))
        at += 2;
    if (!IsPunct(t, at, "("))
        return out;
    QString table = sql.mid(t[2].pos, t[at].pos - t[2].pos).trimmed();
    if (at == 5)
        out.owner = t[2].text;
    else // the ADDs name the schema the table is made in, whoever runs them
        table = Name(schema) + u'.' + table;
    const int close = EmbeddedLexer::Closing(t, at);
    const auto blank = [&](int from, int to) { // tokens [from, to)
        const int a = t[from].pos;
        const int b = to < t.size() ? t[to].pos : int(sql.size());
        out.sql.replace(a, b - a, QString(b - a, u' '));
    };
    const auto text = [&](int from, int to) {
        return sql.mid(t[from].pos, (to < t.size() ? t[to].pos : int(sql.size())) - t[from].pos).trimmed();
    };
    const auto isStart = [&](int i) {
        return IsWord(t, i, "CONSTRAINT") || IsWord(t, i, "PRIMARY") || IsWord(t, i, "UNIQUE") || IsWord(t, i, "CHECK")
               || IsWord(t, i, "REFERENCES") || IsWord(t, i, "FOREIGN") || (IsWord(t, i, "NOT") && IsWord(t, i + 1, "NULL"))
               || (IsWord(t, i, "NULL") && !IsWord(t, i - 1, "NOT") && !IsWord(t, i - 1, "DEFAULT") && !IsWord(t, i - 1, "SET"));
    };
    // The items of the list, each [from, to) at the list's own depth.
    QVector<QPair<int, int>> items;
    int from = at + 1;
    for (int i = at + 1; i <= close && i < t.size(); ++i) {
        if (i == close || IsPunct(t, i, ",")) {
            items.push_back({from, i});
            from = i + 1;
        } else if (IsPunct(t, i, "(")) {
            i = EmbeddedLexer::Closing(t, i);
        }
    }
    for (int n = 0; n < items.size(); ++n) {
        const auto [b, e] = items[n];
        if (b >= e)
            continue;
        const bool outOfLine = IsWord(t, b, "CONSTRAINT") || IsWord(t, b, "PRIMARY") || IsWord(t, b, "UNIQUE")
                               || IsWord(t, b, "FOREIGN") || IsWord(t, b, "CHECK");
        // The constraints of the item, each [from, to): "CONSTRAINT name" belongs to the one it names.
        QVector<QPair<int, int>> parts;
        if (outOfLine)
            parts.push_back({b, e});
        for (int i = b + 1; !outOfLine && i < e; ++i) {
            if (IsPunct(t, i, "(")) {
                i = EmbeddedLexer::Closing(t, i);
                continue;
            }
            if (!isStart(i) || (!parts.isEmpty() && IsWord(t, parts.back().first, "CONSTRAINT") && i <= parts.back().first + 2))
                continue;
            if (!parts.isEmpty())
                parts.back().second = i;
            parts.push_back({i, e});
        }
        for (const auto& [pb, pe] : parts) {
            int k = pb;
            if (IsWord(t, k, "CONSTRAINT"))
                k += 2;
            const bool foreign = IsWord(t, k, "REFERENCES") || IsWord(t, k, "FOREIGN");
            const bool notNull = IsWord(t, k, "NOT") || IsWord(t, k, "NULL");
            // Which states it is written with, at its own depth.
            bool stated = false, refused = false;
            for (int i = k; i < pe; ++i) {
                if (IsPunct(t, i, "(")) {
                    i = EmbeddedLexer::Closing(t, i);
                    continue;
                }
                const bool deferral = IsWord(t, i, "DEFERRABLE") || (IsWord(t, i, "INITIALLY") && IsWord(t, i + 1, "DEFERRED"));
                const bool plain = (IsWord(t, i, "NOT") && IsWord(t, i + 1, "DEFERRABLE"))
                                   || (IsWord(t, i, "INITIALLY") && IsWord(t, i + 1, "IMMEDIATE")) || IsWord(t, i, "ENABLE")
                                   || IsWord(t, i, "VALIDATE") || IsWord(t, i, "NORELY");
                const bool state = deferral || plain || IsWord(t, i, "DISABLE") || IsWord(t, i, "NOVALIDATE") || IsWord(t, i, "RELY");
                if (IsWord(t, i, "NOT") && IsWord(t, i + 1, "DEFERRABLE"))
                    ++i;
                else if (IsWord(t, i, "INITIALLY"))
                    ++i;
                stated = stated || state;
                refused = refused || (state && !plain);
            }
            if (notNull) {
                if (refused)
                    throw Unsupported(QStringLiteral("a NOT NULL constraint in this state"));
                if (stated) // the states it has anyway: only the words go
                    for (int i = k + (IsWord(t, k, "NOT") ? 2 : 1); i < pe; ++i)
                        blank(i, i + 1);
                continue;
            }
            if (!foreign && !stated) {
                if (k > pb)
                    out.names << t[pb + 1].text;
                continue;
            }
            // ALTER TABLE ... ADD takes it, with its states, once the table is there.
            QString clause;
            if (outOfLine) {
                clause = text(pb, pe);
            } else {
                const QString column = t[b].kind == TokKind::Quoted ? sql.mid(t[b].pos, t[b + 1].pos - t[b].pos).trimmed() : t[b].text;
                const QString named = k > pb ? text(pb, k) + u' ' : QString();
                if (IsWord(t, k, "PRIMARY") && IsWord(t, k + 1, "KEY"))
                    clause = named + QStringLiteral("PRIMARY KEY (%1) ").arg(column) + text(k + 2, pe);
                else if (IsWord(t, k, "UNIQUE"))
                    clause = named + QStringLiteral("UNIQUE (%1) ").arg(column) + text(k + 1, pe);
                else if (IsWord(t, k, "REFERENCES"))
                    clause = named + QStringLiteral("FOREIGN KEY (%1) ").arg(column) + text(k, pe);
                else
                    clause = text(pb, pe);
            }
            out.later << QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, clause);
            if (outOfLine) {
                // The item goes with the comma before it, or the one after it when it is the first.
                if (n > 0)
                    blank(b - 1, e);
                else
                    blank(b, e < close ? e + 1 : e);
            } else {
                blank(pb, pe);
            }
        }
    }
    return out;
}
