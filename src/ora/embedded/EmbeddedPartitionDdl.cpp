/*
 * Turns the tokens of partitioning DDL into plain structures: a Scheme for a whole PARTITION BY
 * clause and a Piece for each partition or subpartition in it. ReadScheme drives the work, cutting
 * the piece list at its top-level commas and handing each range to ReadPiece, then to ReadSubs for
 * a nested list. Ranges are inclusive token indexes, and a cursor passed by reference moves past
 * what was read. Nothing is kept between calls, and bad syntax leaves through Refuse as a server
 * error. Small helpers find where the clause starts, where the statement ends and which trailing
 * options it carries.
 */
#include "ora/embedded/EmbeddedPartitionDdl.h"
#include "ora/embedded/EmbeddedPartitionNames.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedIndexDdl.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedPartitionCatalog.h"
#include "ora/embedded/EmbeddedPhysicalClause.h"
#include "ora/embedded/EmbeddedSegments.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedTableKeys.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <sqlite3.h>

using namespace EmbeddedPartitionNames;

// Throws and does not return, so the readers below carry on after a check as if it held. An index
// outside t, such as one past the last token, gives position -1 instead of reading out of bounds.
void EmbeddedPartitionDdl::Refuse(int code, const QString& text, const QVector<Token>& t, int at)
{
    throw OraError::Server(code, text, at >= 0 && at < t.size() ? t[at].pos : -1);
}

void EmbeddedPartitionDdl::Unsupported(const QString& what)
{
    Refuse(3001, QStringLiteral("unimplemented feature (%1 in the demo instance)").arg(what));
}

// [owner.]name from t[at]; at moves past it.
QPair<QString, QString> EmbeddedPartitionDdl::ReadName(const QVector<Token>& t, int& at, const QString& schema, int code, const char* refusal)
{
    if (at >= t.size() || !EmbeddedLexer::IsName(t[at]))
        Refuse(code, QString::fromLatin1(refusal), t, at);
    // The dot counts only when a name follows it; otherwise just the first name is taken and the
    // dot is left for the caller. For HR.SALES at index 4, at becomes 7 and the pair comes from
    // t[4] and t[6].
    if (IsPunct(t, at + 1, ".") && at + 2 < t.size() && EmbeddedLexer::IsName(t[at + 2])) {
        at += 3;
        return {t[at - 3].text, t[at - 1].text};
    }
    ++at;
    return {schema, t[at - 1].text};
}

// Cuts the source text from the start of t[from] to the start of the token after t[to], then
// trims, so expressions keep their spelling. The tokens must come from this same sql, since their
// positions index into it. An empty range gives an empty string.
QString EmbeddedPartitionDdl::TextOf(const QString& sql, const QVector<Token>& t, int from, int to)
{
    if (from > to)
        return QString();
    const int end = to + 1 < t.size() ? t[to + 1].pos : int(sql.size());
    return sql.mid(t[from].pos, end - t[from].pos).trimmed();
}

// Splits t[from..to] at the commas of its own level.
QVector<QPair<int, int>> EmbeddedPartitionDdl::Items(const QVector<Token>& t, int from, int to)
{
    // For TO_DATE('x', 'y'), 5 the comma inside the parentheses sits at depth 1 and is passed
    // over, giving the ranges {0, 5} and {7, 7}. Two commas in a row give a range whose end lies
    // before its start, which TextOf turns into an empty string; a trailing comma adds no item.
    QVector<QPair<int, int>> out;
    int depth = 0, start = from;
    for (int i = from; i <= to; ++i) {
        depth += EmbeddedLexer::Nesting(t[i].text);
        if (depth == 0 && IsPunct(t, i, ",")) {
            out.append({start, i - 1});
            start = i + 1;
        }
    }
    if (start <= to)
        out.append({start, to});
    return out;
}

// Parses a copy of just this range, so the clause reader starts at index 0 and cannot run on into
// the next piece. The callback checks tablespace names it is given against the dba flag.
Attributes EmbeddedPartitionDdl::ReadAttributes(const QVector<Token>& t, int from, int to, bool dba)
{
    if (from > to)
        return {};
    QVector<Token> piece = t.mid(from, to - from + 1);
    return EmbeddedPhysicalClause::Read(piece, 0, EmbeddedPhysicalClause::Place::CreateTable,
                                        [dba](const QString& name) { EmbeddedSegments::CheckTablespace(name, dba); });
}

// Reads a bound's value list "(a, b)" at t[open].
QStringList EmbeddedPartitionDdl::ReadValues(const QString& sql, const QVector<Token>& t, int open, int& after)
{
    if (!IsPunct(t, open, "("))
        Refuse(906, QStringLiteral("missing left parenthesis"), t, open);
    // An unmatched parenthesis shows as an index at or beyond the end of t, which has to be caught
    // before the range is split.
    const int close = EmbeddedLexer::Closing(t, open);
    if (close >= t.size())
        Refuse(907, QStringLiteral("missing right parenthesis"), t, close);
    QStringList values;
    for (const auto& [a, b] : Items(t, open + 1, close - 1))
        values << TextOf(sql, t, a, b);
    after = close + 1;
    return values;
}

// Skips the attribute words after a partition's head up to its sub list or end.
int EmbeddedPartitionDdl::AttributesEnd(const QVector<Token>& t, int from, int to)
{
    // The parenthesis after STORAGE belongs to an attribute and is jumped over whole; another one
    // opens the subpartition list. When that list or a stop word comes first, the result is from -
    // 1, which ReadAttributes takes as no attributes.
    for (int i = from; i <= to; ++i)
        if (IsPunct(t, i, "(") && !(i > from && IsWord(t, i - 1, "STORAGE")))
            return i - 1;
        else if (IsPunct(t, i, "("))
            i = EmbeddedLexer::Closing(t, i);
        else if (IsWord(t, i, "SUBPARTITIONS") || IsWord(t, i, "UPDATE"))
            return i - 1;
    return to;
}

// PARTITION name [VALUES LESS THAN (..) | VALUES (..)] [attributes] [(SUBPARTITION ..., ...) | SUBPARTITIONS n]
Piece EmbeddedPartitionDdl::ReadPiece(const QString& sql, const QVector<Token>& t, int from, int to, const char* word, const QString& method, bool dba)
{
    Piece p;
    p.at = from;
    int at = from;
    if (!IsWord(t, at, word))
        Refuse(14, QStringLiteral("missing %1 keyword").arg(QLatin1String(word)), t, at);
    ++at;
    // VALUES and TABLESPACE here begin the next clause, so an unnamed piece keeps an empty name
    // instead of taking one of them.
    if (at <= to && EmbeddedLexer::IsName(t[at]) && !IsWord(t, at, "VALUES") && !IsWord(t, at, "TABLESPACE"))
        p.name = t[at++].text;
    if (method == QLatin1String("RANGE")) {
        if (!(IsWord(t, at, "VALUES") && IsWord(t, at + 1, "LESS") && IsWord(t, at + 2, "THAN")))
            Refuse(14311, QStringLiteral("Expecting VALUES LESS THAN or AT clause"), t, at);
        const int open = at + 3;
        p.values = ReadValues(sql, t, open, at);
        // Joined with commas so that Written can split it again: (10, MAXVALUE) is kept as "10,
        // MAXVALUE".
        p.highValue = p.values.join(QStringLiteral(", "));
    } else if (method == QLatin1String("LIST")) {
        if (!IsWord(t, at, "VALUES"))
            Refuse(14310, QStringLiteral("VALUES LESS THAN or AT clause cannot be used with List partitioned tables"), t, at);
        p.values = ReadValues(sql, t, at + 1, at);
        // Hash pieces have no bound, so a VALUES clause is refused for them in the branch below.
        p.highValue = p.values.join(QStringLiteral(", "));
    } else if (IsWord(t, at, "VALUES")) {
        Refuse(14152, QStringLiteral("invalid number of partitions specified in PARTITIONS clause"), t, at);
    }
    const int attrEnd = AttributesEnd(t, at, to);
    p.attributes = ReadAttributes(t, at, attrEnd, dba);
    at = attrEnd + 1;
    if (IsWord(t, at, "SUBPARTITIONS") && at + 1 <= to && t[at + 1].kind == Kind::Number) {
        p.subCount = t[at + 1].text.toInt();
        at += 2;
    } else if (IsPunct(t, at, "(")) {
        // A negative subCount marks a list still to be read and holds its position: an opening
        // parenthesis at index 12 is stored as -13. The extra 1 keeps index 0 apart from a count
        // of zero.
        const int close = EmbeddedLexer::Closing(t, at);
        // read by the caller, which knows the subpartitioning method
        p.subCount = -(at + 1);
        at = close + 1;
    }
    // Whatever is left in the piece's range was understood by none of the steps above, so it is
    // refused, not dropped.
    if (at <= to)
        Refuse(14020, QStringLiteral("this physical attribute may not be specified for a table partition"), t, at);
    return p;
}

// The subpartition list that ReadPiece found after a partition, read by the subpartitioning method.
void EmbeddedPartitionDdl::ReadSubs(const QString& sql, const QVector<Token>& t, Piece& p, const QString& subMethod, bool dba)
{
    // Zero or more is a real count or no list at all; only the negative marker set by ReadPiece
    // needs work here.
    if (p.subCount >= 0)
        return;
    if (subMethod.isEmpty())
        Refuse(14160, QStringLiteral("this physical attribute may not be specified for a table subpartition"), t, p.at);
    // Undoes the marker, -13 giving index 12 again. It is then reset to 0 so that it cannot be
    // taken for a count later.
    const int open = -p.subCount - 1;
    const int close = EmbeddedLexer::Closing(t, open);
    p.subCount = 0;
    for (const auto& [x, y] : Items(t, open + 1, close - 1))
        p.subs << ReadPiece(sql, t, x, y, "SUBPARTITION", subMethod, dba);
}

// Accepts bare column names only: an item of more than one token, such as an expression or a
// qualified name, is refused, and so is an empty item between two commas.
QStringList EmbeddedPartitionDdl::ReadColumns(const QVector<Token>& t, int open, int& after)
{
    if (!IsPunct(t, open, "("))
        Refuse(906, QStringLiteral("missing left parenthesis"), t, open);
    const int close = EmbeddedLexer::Closing(t, open);
    QStringList out;
    for (const auto& [a, b] : Items(t, open + 1, close - 1)) {
        if (a != b || !EmbeddedLexer::IsName(t[a]))
            Refuse(904, QStringLiteral("invalid identifier"), t, a);
        out << t[a].text;
    }
    after = close + 1;
    return out;
}

// The PARTITION BY clause from t[at] (the word PARTITION) to t[end].
Scheme EmbeddedPartitionDdl::ReadScheme(const QString& sql, const QVector<Token>& t, int at, int end, bool dba, bool index)
{
    Scheme s;
    if (!IsWord(t, at + 1, "BY"))
        Refuse(924, QStringLiteral("missing BY keyword"), t, at + 1);
    at += 2;
    if (!(IsWord(t, at, "RANGE") || IsWord(t, at, "LIST") || IsWord(t, at, "HASH")))
        Refuse(14151, QStringLiteral("invalid table partitioning method"), t, at);
    s.method = t[at].text;
    // An index takes RANGE or HASH but not LIST, which only a table may use.
    if (index && s.method != QLatin1String("RANGE") && s.method != QLatin1String("HASH"))
        Refuse(14151, QStringLiteral("invalid table partitioning method"), t, at);
    s.keys = ReadColumns(t, at + 1, at);
    if (s.method == QLatin1String("LIST") && s.keys.size() != 1)
        Refuse(14304, QStringLiteral("List partitioning method expects a single partitioning column"));
    if (s.keys.size() > 16)
        Refuse(14035, QStringLiteral("duplicate partitioning column"));
    if (IsWord(t, at, "SUBPARTITION") && IsWord(t, at + 1, "BY")) {
        if (s.method == QLatin1String("HASH"))
            Refuse(14151, QStringLiteral("invalid table partitioning method"), t, at);
        at += 2;
        if (!(IsWord(t, at, "LIST") || IsWord(t, at, "HASH")))
            Refuse(14151, QStringLiteral("invalid table partitioning method"), t, at);
        s.subMethod = t[at].text;
        s.subKeys = ReadColumns(t, at + 1, at);
        if (s.subMethod == QLatin1String("LIST") && s.subKeys.size() != 1)
            Refuse(14304, QStringLiteral("List partitioning method expects a single partitioning column"));
        if (IsWord(t, at, "SUBPARTITIONS") && at + 1 <= end && t[at + 1].kind == Kind::Number) {
            s.subCount = t[at + 1].text.toInt();
            at += 2;
        }
    }
    // The counted form, PARTITIONS n, describes no single pieces: parts stays empty, hashCount
    // carries the number, and nothing may follow it. A hash scheme without it needs the
    // parenthesised list below.
    if (s.method == QLatin1String("HASH") && IsWord(t, at, "PARTITIONS")) {
        if (at + 1 > end || t[at + 1].kind != Kind::Number || t[at + 1].text.toInt() < 1)
            Refuse(14152, QStringLiteral("invalid number of partitions specified in PARTITIONS clause"), t, at + 1);
        s.hashCount = t[at + 1].text.toInt();
        at += 2;
        if (at <= end)
            Refuse(14020, QStringLiteral("this physical attribute may not be specified for a table partition"), t, at);
        return s;
    }
    if (!IsPunct(t, at, "("))
        Refuse(906, QStringLiteral("missing left parenthesis"), t, at);
    const int close = EmbeddedLexer::Closing(t, at);
    if (close > end)
        Refuse(907, QStringLiteral("missing right parenthesis"), t, close);
    for (const auto& [a, b] : Items(t, at + 1, close - 1)) {
        // ReadPiece comes first because it leaves the position of the nested list in the piece;
        // ReadSubs then reads that list with the scheme's subpartitioning method.
        Piece p = ReadPiece(sql, t, a, b, "PARTITION", s.method, dba);
        ReadSubs(sql, t, p, s.subMethod, dba);
        s.parts << p;
    }
    if (close + 1 <= end)
        Refuse(14020, QStringLiteral("this physical attribute may not be specified for a table partition"), t, close + 1);
    // Reached with an empty pair of parentheses, which yields no items.
    if (s.parts.isEmpty())
        Refuse(14, QStringLiteral("missing PARTITION keyword"), t, at + 1);
    return s;
}

// Finds PARTITION BY outside parentheses only, so the one in OVER (PARTITION BY ...) of a query in
// the same statement is not mistaken for the table's clause. Gives -1 when there is none.
int EmbeddedPartitionDdl::FindClause(const QVector<Token>& t, int from)
{
    int depth = 0;
    for (int i = from; i < t.size(); ++i) {
        depth += EmbeddedLexer::Nesting(t[i].text);
        if (depth == 0 && IsWord(t, i, "PARTITION") && IsWord(t, i + 1, "BY"))
            return i;
    }
    return -1;
}

// Index of the last token before any closing semicolons, or -1 if nothing else is there.
// TakeUpdate needs such an end, as it matches words backwards from it.
int EmbeddedPartitionDdl::StatementEnd(const QVector<Token>& t)
{
    int end = int(t.size()) - 1;
    while (end >= 0 && IsPunct(t, end, ";"))
        --end;
    return end;
}

// Reads the trailing "UPDATE GLOBAL INDEXES" or "UPDATE INDEXES" off t[.. end]; end moves before it.
bool EmbeddedPartitionDdl::TakeUpdate(const QVector<Token>& t, int& end)
{
    if (end >= 2 && IsWord(t, end, "INDEXES") && IsWord(t, end - 1, "GLOBAL") && IsWord(t, end - 2, "UPDATE")) {
        end -= 3;
        return true;
    }
    if (end >= 1 && IsWord(t, end, "INDEXES") && IsWord(t, end - 1, "UPDATE")) {
        end -= 2;
        return true;
    }
    // INVALIDATE GLOBAL INDEXES is taken off the end too, but the answer stays false, the same as
    // when no such words are written.
    if (end >= 2 && IsWord(t, end, "INDEXES") && IsWord(t, end - 1, "GLOBAL") && IsWord(t, end - 2, "INVALIDATE"))
        end -= 3;
    return false;
}

// The reverse of the join in ReadPiece: splits a stored high value into its separate bounds,
// leaving commas inside function calls alone. An empty string has no tokens and gives an empty
// list.
QStringList EmbeddedPartitionDdl::Written(const QString& highValue)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(highValue);
    QStringList out;
    for (const auto& [a, b] : Items(t, 0, int(t.size()) - 1))
        out << TextOf(highValue, t, a, b);
    return out;
}

// Looks for ENABLE or DISABLE ROW MOVEMENT outside parentheses; the last one written wins, and no
// value means the statement does not mention it. A negative start, such as FindClause's -1, scans
// from the first token.
std::optional<bool> EmbeddedPartitionDdl::RowMovement(const QVector<Token>& t, int from)
{
    std::optional<bool> out;
    int depth = 0;
    for (int i = qMax(0, from); i < t.size(); ++i) {
        depth += EmbeddedLexer::Nesting(t[i].text);
        if (depth == 0 && (IsWord(t, i, "ENABLE") || IsWord(t, i, "DISABLE")) && IsWord(t, i + 1, "ROW") && IsWord(t, i + 2, "MOVEMENT"))
            out = IsWord(t, i, "ENABLE");
    }
    return out;
}
