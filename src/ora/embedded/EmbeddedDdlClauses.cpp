#include "ora/embedded/EmbeddedDdlClauses.h"

#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedWordSet.h"

#include <QVector>

namespace {
using Token = EmbeddedLexer::Token;
using Kind = EmbeddedLexer::Kind;

constexpr auto IsPunct = &EmbeddedLexer::IsPunctAt;
constexpr auto IsWord = &EmbeddedLexer::IsWordAt;
constexpr auto Closing = &EmbeddedLexer::Closing;

// Blanks the tokens from..to (inclusive) of the text.
void Blank(QString& out, const QVector<Token>& t, int from, int to)
{
    const int start = t[from].pos;
    const int end = to + 1 < t.size() ? t[to + 1].pos : int(out.size());
    for (int i = start; i < end; ++i)
        if (!out[i].isSpace())
            out[i] = u' ';
}

// The storage clauses from t[at]: blanked until a word that is none of them. Returns where
// reading stopped.
int BlankStorage(QString& out, const QVector<Token>& t, int at)
{
    static const EmbeddedWordSet alone{"LOGGING", "NOLOGGING", "NOCOMPRESS", "CACHE", "NOCACHE", "NOPARALLEL", "MONITORING",
                                       "NOMONITORING", "ROWDEPENDENCIES", "NOROWDEPENDENCIES"};
    static const EmbeddedWordSet withNumber{"PCTFREE", "PCTUSED", "INITRANS", "MAXTRANS"};
    while (at < t.size()) {
        const int from = at;
        if (t[at].kind != Kind::Word)
            break;
        const QString& w = t[at].text;
        if (alone.contains(w)) {
            ++at;
        } else if (withNumber.contains(w) && at + 1 < t.size() && t[at + 1].kind == Kind::Number) {
            at += 2;
        } else if (w == QLatin1String("TABLESPACE") && at + 1 < t.size()
                   && EmbeddedLexer::IsName(t[at + 1])) {
            at += 2;
        } else if (w == QLatin1String("STORAGE") && IsPunct(t, at + 1, "(")) {
            at = Closing(t, at + 1) + 1;
        } else if (w == QLatin1String("PARALLEL")) {
            if (IsPunct(t, at + 1, "(")) // PARALLEL (DEGREE n) and its kin
                at = Closing(t, at + 1) + 1;
            else
                at += at + 1 < t.size() && t[at + 1].kind == Kind::Number ? 2 : 1;
        } else if (w == QLatin1String("COMPRESS")) {
            ++at;
            if (IsWord(t, at, "BASIC"))
                ++at;
            else if (IsWord(t, at, "FOR") && (IsWord(t, at + 1, "OLTP") || IsWord(t, at + 1, "QUERY") || IsWord(t, at + 1, "ARCHIVE")))
                at += 2 + (IsWord(t, at + 2, "LOW") || IsWord(t, at + 2, "HIGH") ? 1 : 0);
        } else if (w == QLatin1String("SEGMENT") && IsWord(t, at + 1, "CREATION")
                   && (IsWord(t, at + 2, "IMMEDIATE") || IsWord(t, at + 2, "DEFERRED"))) {
            at += 3;
        } else if ((w == QLatin1String("ENABLE") || w == QLatin1String("DISABLE")) && IsWord(t, at + 1, "ROW")
                   && IsWord(t, at + 2, "MOVEMENT")) {
            at += 3;
        } else {
            break;
        }
        Blank(out, t, from, qMin(at, int(t.size())) - 1);
    }
    return at;
}

// A query in parentheses from t[open] to the end: the parentheses blanked.
void BlankQueryParentheses(QString& out, const QVector<Token>& t, int open)
{
    if (!IsPunct(t, open, "(") || !(IsWord(t, open + 1, "SELECT") || IsWord(t, open + 1, "WITH")))
        return;
    const int close = Closing(t, open);
    int last = int(t.size()) - 1;
    while (last > close && IsPunct(t, last, ";"))
        --last;
    if (close != last)
        return;
    Blank(out, t, open, open);
    Blank(out, t, close, close);
}
} // namespace

QString EmbeddedDdlClauses::Blanked(const QString& sql)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    if (!IsWord(t, 0, "CREATE"))
        return sql;
    int at = 1;
    if (IsWord(t, at, "OR") && IsWord(t, at + 1, "REPLACE"))
        at += 2;
    while (IsWord(t, at, "FORCE") || IsWord(t, at, "NOFORCE") || IsWord(t, at, "EDITIONABLE") || IsWord(t, at, "NONEDITIONABLE"))
        ++at;
    const bool table = IsWord(t, at, "TABLE");
    const bool view = IsWord(t, at, "VIEW");
    // An index's clauses are the instance's own to read (EmbeddedIndexDdl).
    if (!table && !view)
        return sql;
    QString out = sql;
    // the name, with its owner
    at += 2;
    QString owner;
    if (IsPunct(t, at, ".")) {
        owner = t[at - 1].text;
        at += 2;
    }
    if (IsPunct(t, at, "(")) {
        const int close = Closing(t, at);
        // A foreign key to a table of the new table's own schema, named with that schema:
        // the reference reads as the bare table name.
        for (int i = at; table && !owner.isEmpty() && i + 3 < close; ++i) {
            if (IsWord(t, i, "REFERENCES") && EmbeddedLexer::IsName(t[i + 1]) && t[i + 1].text == owner
                && IsPunct(t, i + 2, ".") && EmbeddedLexer::IsName(t[i + 3]))
                Blank(out, t, i + 1, i + 2);
        }
        at = close + 1;
    }
    if (table)
        at = BlankStorage(out, t, at);
    if (!IsWord(t, at, "AS"))
        return out;
    const int query = at + 1;
    if (view) {
        // WITH READ ONLY, WITH CHECK OPTION [CONSTRAINT name] at the end
        int depth = 0;
        for (int i = query; i < t.size(); ++i) {
            depth += EmbeddedLexer::Nesting(t[i].text);
            if (depth != 0 || !IsWord(t, i, "WITH"))
                continue;
            int end = -1;
            if (IsWord(t, i + 1, "READ") && IsWord(t, i + 2, "ONLY"))
                end = i + 2;
            else if (IsWord(t, i + 1, "CHECK") && IsWord(t, i + 2, "OPTION"))
                end = i + 2;
            if (end < 0)
                continue;
            if (IsWord(t, end + 1, "CONSTRAINT") && end + 2 < t.size())
                end += 2;
            int last = int(t.size()) - 1;
            while (last > end && IsPunct(t, last, ";"))
                --last;
            if (end == last) {
                Blank(out, t, i, end);
                const QVector<Token> kept = EmbeddedLexer::Tokens(out);
                BlankQueryParentheses(out, kept, query);
                return out;
            }
        }
    }
    BlankQueryParentheses(out, t, query);
    return out;
}
