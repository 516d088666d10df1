#include "ora/embedded/EmbeddedTableText.h"

#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedLexer.h"

#include <algorithm>

namespace {
using Token = EmbeddedLexer::Token;
using TokKind = EmbeddedLexer::Kind;

constexpr auto IsWord = &EmbeddedLexer::IsWordAt;
constexpr auto IsPunct = &EmbeddedLexer::IsPunctAt;

// Where a token's characters end in the text.
int TokenEnd(const QString& text, const Token& t)
{
    if (t.kind != TokKind::Quoted && t.kind != TokKind::String)
        return t.pos + int(t.text.size());
    const QChar quote = text.at(t.pos);
    for (int i = t.pos + 1; i < text.size(); ++i) {
        if (text.at(i) != quote)
            continue;
        if (i + 1 < text.size() && text.at(i + 1) == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return int(text.size());
}

QString NameOf(const Token& t)
{
    return t.text; // the lexer gives a word in capitals, a quoted name as written
}

// The words that start a clause of a column's definition.
bool ClauseStart(const QVector<Token>& t, int i)
{
    if (t[i].kind != TokKind::Word)
        return false;
    const QString& w = t[i].text;
    if (w == QLatin1String("NOT"))
        return IsWord(t, i + 1, "NULL") || IsWord(t, i + 1, "DEFERRABLE");
    static const char* const words[] = {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "REFERENCES", "NULL", "DEFAULT",
                                        "COLLATE", "GENERATED", "AS", "DEFERRABLE", "INITIALLY"};
    for (const char* word : words)
        if (w == QLatin1String(word))
            return true;
    return false;
}

// The names of a parenthesised list at t[at]; at moves past it.
QStringList NameList(const QVector<Token>& t, int& at, int end)
{
    QStringList out;
    if (!IsPunct(t, at, "("))
        return out;
    const int close = qMin(EmbeddedLexer::Closing(t, at), end);
    for (int i = at + 1; i < close; ++i)
        if (EmbeddedLexer::IsName(t[i]) && (IsPunct(t, i - 1, "(") || IsPunct(t, i - 1, ",")))
            out << NameOf(t[i]);
    at = close + 1;
    return out;
}

// ON CONFLICT action, SQLite's own clause after a key or NOT NULL.
void SkipConflict(const QVector<Token>& t, int& at)
{
    if (IsWord(t, at, "ON") && IsWord(t, at + 1, "CONFLICT"))
        at += 3;
}

// A foreign key's deferral words from t[at].
void ReadDeferral(const QVector<Token>& t, int& at, int end, EmbeddedTableText::Constraint& c)
{
    while (at < end) {
        if (IsWord(t, at, "NOT") && IsWord(t, at + 1, "DEFERRABLE")) {
            c.deferrable = false;
            at += 2;
        } else if (IsWord(t, at, "DEFERRABLE")) {
            c.deferrable = true;
            ++at;
        } else if (IsWord(t, at, "INITIALLY") && (IsWord(t, at + 1, "DEFERRED") || IsWord(t, at + 1, "IMMEDIATE"))) {
            c.deferred = IsWord(t, at + 1, "DEFERRED");
            at += 2;
        } else {
            break;
        }
    }
}

// REFERENCES table [(columns)] and its actions from t[at].
void ReadReferences(const QVector<Token>& t, int& at, int end, EmbeddedTableText::Constraint& c)
{
    ++at; // REFERENCES
    if (at < end && EmbeddedLexer::IsName(t[at])) {
        c.refTable = NameOf(t[at]);
        ++at;
        if (IsPunct(t, at, ".") && at + 1 < end && EmbeddedLexer::IsName(t[at + 1])) {
            c.refTable = NameOf(t[at + 1]);
            at += 2;
        }
    }
    c.refColumns = NameList(t, at, end);
    while (at < end) {
        if (IsWord(t, at, "ON") && (IsWord(t, at + 1, "DELETE") || IsWord(t, at + 1, "UPDATE"))) {
            const bool onDelete = IsWord(t, at + 1, "DELETE");
            at += 2;
            QString action;
            if ((IsWord(t, at, "SET") || IsWord(t, at, "NO")) && at + 1 < end) {
                action = t[at].text + u' ' + t[at + 1].text;
                at += 2;
            } else if (at < end) {
                action = t[at].text;
                ++at;
            }
            if (onDelete)
                c.onDelete = action;
        } else if (IsWord(t, at, "MATCH") && at + 1 < end) {
            at += 2;
        } else if (IsWord(t, at, "DEFERRABLE") || IsWord(t, at, "INITIALLY")
                   || (IsWord(t, at, "NOT") && IsWord(t, at + 1, "DEFERRABLE"))) {
            ReadDeferral(t, at, end, c);
        } else {
            break;
        }
    }
}

QString Digits(qint64 n)
{
    return QStringLiteral("SYS_C%1").arg(n, 7, 10, QLatin1Char('0'));
}
} // namespace

std::optional<EmbeddedTableText> EmbeddedTableText::Read(const QString& sql)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    if (!IsWord(t, 0, "CREATE"))
        return std::nullopt;
    int open = 1;
    while (open < t.size() && !IsPunct(t, open, "(")) {
        if (IsWord(t, open, "AS"))
            return std::nullopt;
        ++open;
    }
    if (open >= t.size())
        return std::nullopt;
    const int close = EmbeddedLexer::Closing(t, open);
    if (close >= t.size())
        return std::nullopt;
    EmbeddedTableText out;
    out.m_text = sql;
    out.m_close = t[close].pos;
    int start = open + 1, item = 0;
    for (int i = start; i <= close; ++i) {
        if (i < close && !IsPunct(t, i, ",")) {
            if (IsPunct(t, i, "("))
                i = EmbeddedLexer::Closing(t, i);
            continue;
        }
        const int end = i; // the comma or the closing parenthesis
        const int cut = IsPunct(t, start - 1, ",") ? t[start - 1].pos : -1;
        if (start < end) {
            const Token& head = t[start];
            const bool tableConstraint = head.kind == TokKind::Word
                                         && (head.text == QLatin1String("CONSTRAINT") || head.text == QLatin1String("PRIMARY")
                                             || head.text == QLatin1String("UNIQUE") || head.text == QLatin1String("CHECK")
                                             || head.text == QLatin1String("FOREIGN"));
            int at = start;
            int column = -1;
            if (!tableConstraint) {
                Column c;
                c.name = head.text;
                c.quoted = head.kind == TokKind::Quoted;
                c.from = head.pos;
                c.to = TokenEnd(sql, t[end - 1]);
                at = start + 1;
                const int typeFrom = at;
                while (at < end && !ClauseStart(t, at))
                    at = IsPunct(t, at, "(") ? EmbeddedLexer::Closing(t, at) + 1 : at + 1;
                if (at > typeFrom)
                    c.declared = sql.mid(t[typeFrom].pos, TokenEnd(sql, t[at - 1]) - t[typeFrom].pos).trimmed();
                column = int(out.m_columns.size());
                out.m_columns << c;
            }
            while (at < end) {
                const int clause = at;
                Constraint c;
                c.item = item;
                c.column = column;
                if (column >= 0)
                    c.columns << out.m_columns[column].name;
                bool isConstraint = true;
                if (IsWord(t, at, "CONSTRAINT") && at + 1 < end) {
                    c.name = NameOf(t[at + 1]);
                    c.nameFrom = t[at + 1].pos;
                    c.nameTo = TokenEnd(sql, t[at + 1]);
                    at += 2;
                }
                if (IsWord(t, at, "PRIMARY") && IsWord(t, at + 1, "KEY")) {
                    c.kind = Kind::PrimaryKey;
                    at += 2;
                    if (column < 0)
                        c.columns = NameList(t, at, end);
                    if (IsWord(t, at, "ASC") || IsWord(t, at, "DESC"))
                        ++at;
                    SkipConflict(t, at);
                    if (IsWord(t, at, "AUTOINCREMENT"))
                        ++at;
                } else if (IsWord(t, at, "UNIQUE")) {
                    c.kind = Kind::Unique;
                    ++at;
                    if (column < 0)
                        c.columns = NameList(t, at, end);
                    SkipConflict(t, at);
                } else if (IsWord(t, at, "CHECK") && IsPunct(t, at + 1, "(")) {
                    c.kind = Kind::Check;
                    const int to = qMin(EmbeddedLexer::Closing(t, at + 1), end);
                    c.conditionFrom = t[at + 1].pos + 1;
                    c.conditionTo = to < t.size() ? t[to].pos : int(sql.size());
                    at = to + 1;
                } else if (IsWord(t, at, "FOREIGN") && IsWord(t, at + 1, "KEY")) {
                    c.kind = Kind::ForeignKey;
                    at += 2;
                    c.columns = NameList(t, at, end);
                    if (IsWord(t, at, "REFERENCES"))
                        ReadReferences(t, at, end, c);
                } else if (IsWord(t, at, "REFERENCES")) {
                    c.kind = Kind::ForeignKey;
                    ReadReferences(t, at, end, c);
                } else if (IsWord(t, at, "NOT") && IsWord(t, at + 1, "NULL")) {
                    c.kind = Kind::NotNull;
                    at += 2;
                    SkipConflict(t, at);
                } else {
                    isConstraint = false;
                    if (IsWord(t, at, "DEFAULT")) {
                        ++at;
                        if (IsPunct(t, at, "("))
                            at = EmbeddedLexer::Closing(t, at) + 1;
                        else if ((IsPunct(t, at, "-") || IsPunct(t, at, "+")) && at + 1 < end)
                            at += 2;
                        else
                            ++at;
                    } else if (IsWord(t, at, "COLLATE")) {
                        at += 2;
                    } else if (IsWord(t, at, "GENERATED") || IsWord(t, at, "AS")) {
                        while (at < end && !IsPunct(t, at, "("))
                            ++at;
                        if (at < end)
                            at = EmbeddedLexer::Closing(t, at) + 1;
                        if (IsWord(t, at, "VIRTUAL") || IsWord(t, at, "STORED"))
                            ++at;
                    } else if (at == clause) {
                        ++at; // NULL, or a word the engine took that names nothing here
                    }
                }
                if (isConstraint && c.kind != Kind::ForeignKey) {
                    // The engine takes a deferral after any constraint; only a foreign key's counts.
                    Constraint ignored;
                    ReadDeferral(t, at, end, ignored);
                }
                at = qMin(at, end);
                if (!isConstraint)
                    continue;
                c.from = column < 0 ? head.pos : t[clause].pos;
                c.to = at < end ? t[at].pos : TokenEnd(sql, t[end - 1]);
                if (column < 0) {
                    // A table constraint goes with the comma before it.
                    c.from = cut >= 0 ? cut : head.pos;
                    c.to = TokenEnd(sql, t[end - 1]);
                }
                out.m_constraints << c;
                if (column < 0)
                    break; // one constraint per entry after the columns
            }
        }
        start = i + 1;
        ++item;
    }
    return out;
}

int EmbeddedTableText::ColumnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVector<int> EmbeddedTableText::IndexedKeys() const
{
    QVector<int> out;
    QVector<QStringList> seen;
    for (int i = 0; i < m_constraints.size(); ++i) {
        const Constraint& c = m_constraints[i];
        if (c.kind != Kind::PrimaryKey && c.kind != Kind::Unique)
            continue;
        QStringList upper;
        for (const QString& col : c.columns)
            upper << col.toUpper();
        if (seen.contains(upper))
            continue;
        seen << upper;
        out << i;
    }
    return out;
}

QVector<int> EmbeddedTableText::OfKind(Kind kind) const
{
    QVector<int> out;
    for (int i = 0; i < m_constraints.size(); ++i)
        if (m_constraints[i].kind == kind)
            out << i;
    return out;
}

int EmbeddedTableText::PrimaryKey() const
{
    return OfKind(Kind::PrimaryKey).value(0, -1);
}

QStringList EmbeddedTableText::Names(qint64 tableRowId, const QHash<QString, int>& cids) const
{
    QStringList out;
    for (const Constraint& c : m_constraints)
        out << c.name;
    const QVector<int> keys = IndexedKeys();
    for (int n = 0; n < keys.size(); ++n)
        if (out[keys[n]].isEmpty())
            out[keys[n]] = GeneratedKeyName(tableRowId, n + 1);
    const QVector<int> fks = ForeignKeys();
    for (int i = 0; i < fks.size(); ++i)
        if (out[fks[i]].isEmpty())
            out[fks[i]] = GeneratedForeignKeyName(tableRowId, int(fks.size()) - 1 - i);
    const QVector<int> checks = Checks();
    for (int i = 0; i < checks.size(); ++i)
        if (out[checks[i]].isEmpty())
            out[checks[i]] = GeneratedCheckName(tableRowId, i + 1);
    for (int i = 0; i < m_constraints.size(); ++i)
        if (m_constraints[i].kind == Kind::NotNull && out[i].isEmpty())
            out[i] = GeneratedNotNullName(tableRowId, cids.value(m_constraints[i].columns.value(0).toUpper(), -1));
    return out;
}

EmbeddedTableText::Edit EmbeddedTableText::Named(int constraint, const QString& name) const
{
    const Constraint& c = m_constraints[constraint];
    if (c.nameFrom >= 0)
        return {c.nameFrom, c.nameTo, SqlQuote::Name(name)};
    // Before the clause's first word (after the comma of a table constraint).
    int at = c.from;
    if (c.column < 0 && at < m_text.size() && m_text.at(at) == u',')
        ++at;
    while (at < m_text.size() && m_text.at(at).isSpace())
        ++at;
    return {at, at, QStringLiteral("CONSTRAINT %1 ").arg(SqlQuote::Name(name))};
}

EmbeddedTableText::Edit EmbeddedTableText::Removed(int constraint) const
{
    const Constraint& c = m_constraints[constraint];
    return {c.from, c.to, QString()};
}

EmbeddedTableText::Edit EmbeddedTableText::Appended(const QString& tableConstraint) const
{
    int at = m_close;
    while (at > 0 && m_text.at(at - 1).isSpace())
        --at;
    return {at, at, QStringLiteral(", ") + tableConstraint};
}

EmbeddedTableText::Edit EmbeddedTableText::AddedToColumn(int column, const QString& clause) const
{
    const int at = m_columns[column].to;
    return {at, at, u' ' + clause};
}

QString EmbeddedTableText::Apply(const QString& text, QVector<Edit> edits)
{
    // From the end, so that each edit's place is still where it was read.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.from > b.from; });
    QString out = text;
    for (const Edit& e : edits)
        out.replace(e.from, e.to - e.from, e.text);
    return out;
}

QString EmbeddedTableText::GeneratedKeyName(qint64 tableRowId, int indexNumber)
{
    return Digits(tableRowId * 1000 + 900 + indexNumber);
}

QString EmbeddedTableText::GeneratedForeignKeyName(qint64 tableRowId, int id)
{
    return Digits(tableRowId * 1000 + 800 + id + 1);
}

QString EmbeddedTableText::GeneratedCheckName(qint64 tableRowId, int ordinal)
{
    return Digits(tableRowId * 1000 + 500 + ordinal);
}

QString EmbeddedTableText::GeneratedNotNullName(qint64 tableRowId, int cid)
{
    return Digits(tableRowId * 1000 + cid + 1);
}
