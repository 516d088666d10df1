#include "ora/embedded/EmbeddedPartitions.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedPhysicalClause.h"
#include "ora/embedded/EmbeddedSegments.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedTableKeys.h"

#include "ora/embedded/EmbeddedIndexDdl.h"
#include "ora/embedded/EmbeddedWordSet.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <tuple>

#include <sqlite3.h>

namespace {
using Token = EmbeddedLexer::Token;
using Kind = EmbeddedLexer::Kind;
using Attributes = EmbeddedPhysicalClause::Attributes;

constexpr auto IsWord = &EmbeddedLexer::IsWordAt;
constexpr auto IsPunct = &EmbeddedLexer::IsPunctAt;

const QString kMax = QStringLiteral("MAXVALUE");
const QString kDefault = QStringLiteral("DEFAULT");
const QChar kSep = QChar(0x1f);

[[noreturn]] void Refuse(int code, const QString& text, const QVector<Token>& t = {}, int at = -1)
{
    throw OraError::Server(code, text, at >= 0 && at < t.size() ? t[at].pos : -1);
}

[[noreturn]] void Unsupported(const QString& what)
{
    Refuse(3001, QStringLiteral("unimplemented feature (%1 in the demo instance)").arg(what));
}

QString Bare(const QString& database)
{
    return database.startsWith(u'"') ? database.mid(1, database.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""))
                                     : database;
}

// Oracle's linear hashing: the bucket of a hash among n partitions.
qint64 Bucket(quint64 h, qint64 n)
{
    qint64 p = 1;
    while (p < n)
        p <<= 1;
    qint64 b = qint64(h % quint64(p));
    if (b >= n)
        b = qint64(h % quint64(p / 2));
    return b;
}

void HashFunction(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    quint64 h = 1469598103934665603ULL;
    for (int i = 1; i < argc; ++i) {
        QByteArray v;
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            v = QByteArray::number(qint64(sqlite3_value_int64(argv[i])));
            break;
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(argv[i]);
            v = d == double(qint64(d)) ? QByteArray::number(qint64(d)) : QByteArray::number(d, 'g', 17);
            break;
        }
        default:
            v = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])), sqlite3_value_bytes(argv[i]));
        }
        for (char ch : v + '\x1e') {
            h ^= quint8(ch);
            h *= 1099511628211ULL;
        }
    }
    sqlite3_result_int64(c, Bucket(h, sqlite3_value_int64(argv[0])));
}

// [owner.]name from t[at]; at moves past it.
QPair<QString, QString> ReadName(const QVector<Token>& t, int& at, const QString& schema, int code, const char* refusal)
{
    if (at >= t.size() || !EmbeddedLexer::IsName(t[at]))
        Refuse(code, QString::fromLatin1(refusal), t, at);
    if (IsPunct(t, at + 1, ".") && at + 2 < t.size() && EmbeddedLexer::IsName(t[at + 2])) {
        at += 3;
        return {t[at - 3].text, t[at - 1].text};
    }
    ++at;
    return {schema, t[at - 1].text};
}

QString TextOf(const QString& sql, const QVector<Token>& t, int from, int to)
{
    if (from > to)
        return QString();
    const int end = to + 1 < t.size() ? t[to + 1].pos : int(sql.size());
    return sql.mid(t[from].pos, end - t[from].pos).trimmed();
}

// Splits t[from..to] at the commas of its own level.
QVector<QPair<int, int>> Items(const QVector<Token>& t, int from, int to)
{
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

// One partition or subpartition as a statement writes it.
struct Piece {
    QString name;
    QString highValue;   // as written
    QStringList values;  // each value as written
    Attributes attributes;
    QVector<Piece> subs;
    int subCount = 0;    // SUBPARTITIONS n
    int at = 0;
};

struct Scheme {
    QString method, subMethod;
    QStringList keys, subKeys; // as written
    QVector<Piece> parts;
    int hashCount = 0, subCount = 0;
};

Attributes ReadAttributes(const QVector<Token>& t, int from, int to, bool dba)
{
    if (from > to)
        return {};
    QVector<Token> piece = t.mid(from, to - from + 1);
    return EmbeddedPhysicalClause::Read(piece, 0, EmbeddedPhysicalClause::Place::CreateTable,
                                        [dba](const QString& name) { EmbeddedSegments::CheckTablespace(name, dba); });
}

// Reads a bound's value list "(a, b)" at t[open].
QStringList ReadValues(const QString& sql, const QVector<Token>& t, int open, int& after)
{
    if (!IsPunct(t, open, "("))
        Refuse(906, QStringLiteral("missing left parenthesis"), t, open);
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
int AttributesEnd(const QVector<Token>& t, int from, int to)
{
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
Piece ReadPiece(const QString& sql, const QVector<Token>& t, int from, int to, const char* word, const QString& method, bool dba)
{
    Piece p;
    p.at = from;
    int at = from;
    if (!IsWord(t, at, word))
        Refuse(14, QStringLiteral("missing %1 keyword").arg(QLatin1String(word)), t, at);
    ++at;
    if (at <= to && EmbeddedLexer::IsName(t[at]) && !IsWord(t, at, "VALUES") && !IsWord(t, at, "TABLESPACE"))
        p.name = t[at++].text;
    if (method == QLatin1String("RANGE")) {
        if (!(IsWord(t, at, "VALUES") && IsWord(t, at + 1, "LESS") && IsWord(t, at + 2, "THAN")))
            Refuse(14311, QStringLiteral("Expecting VALUES LESS THAN or AT clause"), t, at);
        const int open = at + 3;
        p.values = ReadValues(sql, t, open, at);
        p.highValue = p.values.join(QStringLiteral(", "));
    } else if (method == QLatin1String("LIST")) {
        if (!IsWord(t, at, "VALUES"))
            Refuse(14310, QStringLiteral("VALUES LESS THAN or AT clause cannot be used with List partitioned tables"), t, at);
        p.values = ReadValues(sql, t, at + 1, at);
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
        const int close = EmbeddedLexer::Closing(t, at);
        // read by the caller, which knows the subpartitioning method
        p.subCount = -(at + 1);
        at = close + 1;
    }
    if (at <= to)
        Refuse(14020, QStringLiteral("this physical attribute may not be specified for a table partition"), t, at);
    return p;
}

// The subpartition list that ReadPiece found after a partition, read by the subpartitioning method.
void ReadSubs(const QString& sql, const QVector<Token>& t, Piece& p, const QString& subMethod, bool dba)
{
    if (p.subCount >= 0)
        return;
    if (subMethod.isEmpty())
        Refuse(14160, QStringLiteral("this physical attribute may not be specified for a table subpartition"), t, p.at);
    const int open = -p.subCount - 1;
    const int close = EmbeddedLexer::Closing(t, open);
    p.subCount = 0;
    for (const auto& [x, y] : Items(t, open + 1, close - 1))
        p.subs << ReadPiece(sql, t, x, y, "SUBPARTITION", subMethod, dba);
}

QStringList ReadColumns(const QVector<Token>& t, int open, int& after)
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
Scheme ReadScheme(const QString& sql, const QVector<Token>& t, int at, int end, bool dba, bool index)
{
    Scheme s;
    if (!IsWord(t, at + 1, "BY"))
        Refuse(924, QStringLiteral("missing BY keyword"), t, at + 1);
    at += 2;
    if (!(IsWord(t, at, "RANGE") || IsWord(t, at, "LIST") || IsWord(t, at, "HASH")))
        Refuse(14151, QStringLiteral("invalid table partitioning method"), t, at);
    s.method = t[at].text;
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
        Piece p = ReadPiece(sql, t, a, b, "PARTITION", s.method, dba);
        ReadSubs(sql, t, p, s.subMethod, dba);
        s.parts << p;
    }
    if (close + 1 <= end)
        Refuse(14020, QStringLiteral("this physical attribute may not be specified for a table partition"), t, close + 1);
    if (s.parts.isEmpty())
        Refuse(14, QStringLiteral("missing PARTITION keyword"), t, at + 1);
    return s;
}

// The engine's value of an Oracle literal or expression, as an SQL literal; "MAXVALUE",
// "DEFAULT" and "NULL" stay words.
QString EngineLiteral(const EmbeddedPartitions::Session& s, const QString& value)
{
    const QString upper = value.trimmed().toUpper();
    if (upper == kMax || upper == kDefault || upper == QLatin1String("NULL"))
        return upper;
    QString sql;
    try {
        sql = s.translate(QStringLiteral("SELECT %1 FROM DUAL").arg(value));
    } catch (const OraError&) {
        Refuse(14019, QStringLiteral("partition bound element must be one of: string, datetime or interval literal, number, or MAXVALUE"));
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray q = sql.toUtf8();
    QString out;
    if (sqlite3_prepare_v2(s.db, q.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        switch (sqlite3_column_type(st, 0)) {
        case SQLITE_INTEGER: out = QString::number(sqlite3_column_int64(st, 0)); break;
        case SQLITE_FLOAT: out = QString::number(sqlite3_column_double(st, 0), 'g', 17); break;
        case SQLITE_NULL: out = QStringLiteral("NULL"); break;
        default: out = SqlQuote::Literal(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        }
    }
    sqlite3_finalize(st);
    if (out.isEmpty())
        Refuse(14019, QStringLiteral("partition bound element must be one of: string, datetime or interval literal, number, or MAXVALUE"));
    return out;
}

QStringList EngineBound(const EmbeddedPartitions::Session& s, const QStringList& values)
{
    QStringList out;
    for (const QString& v : values)
        out << EngineLiteral(s, v);
    return out;
}

bool Truth(sqlite3* db, const QString& expression)
{
    const auto rows = EmbeddedSql::Rows(db, QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(expression));
    return !rows.isEmpty() && rows[0].value(0) == QLatin1String("1");
}

// a < b for two range bounds, MAXVALUE above everything.
bool Below(sqlite3* db, const QStringList& a, const QStringList& b)
{
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        const bool am = a[i] == kMax, bm = b[i] == kMax;
        if (am && bm)
            continue;
        if (am)
            return false;
        if (bm)
            return true;
        if (Truth(db, QStringLiteral("%1 < %2").arg(a[i], b[i])))
            return true;
        if (!Truth(db, QStringLiteral("%1 = %2").arg(a[i], b[i])))
            return false;
    }
    return false;
}

// Whether the key columns (SQL) lie below the bound.
QString BelowCondition(const QStringList& keys, const QStringList& bound)
{
    int j = 0;
    while (j < bound.size() && bound[j] != kMax)
        ++j;
    if (j == 0)
        return QStringLiteral("1");
    const QString k = QStringLiteral("(%1)").arg(keys.mid(0, j).join(QStringLiteral(", ")));
    const QString b = QStringLiteral("(%1)").arg(bound.mid(0, j).join(QStringLiteral(", ")));
    return j == bound.size() ? k + QStringLiteral(" < ") + b : k + QStringLiteral(" <= ") + b;
}

QString ListCondition(const QString& key, const QStringList& values)
{
    QStringList literals;
    bool null = false;
    for (const QString& v : values) {
        if (v == kDefault)
            return QStringLiteral("1");
        if (v == QLatin1String("NULL"))
            null = true;
        else
            literals << v;
    }
    QStringList parts;
    if (!literals.isEmpty())
        parts << QStringLiteral("%1 IN (%2)").arg(key, literals.join(QStringLiteral(", ")));
    if (null)
        parts << key + QStringLiteral(" IS NULL");
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral(" OR "));
}

// One level's pieces as the catalog keeps them.
struct Part {
    QString name;
    int position = 0;
    QStringList bound;
    QString highValue;
    QString status;
};

struct Object {
    QString owner, name, type, table, method, subMethod, locality;
    QStringList keys, subKeys; // SQLite's column names
    bool rowMovement = false;
};

std::optional<Object> FindObject(sqlite3* db, const QString& owner, const QString& name, const QString& type)
{
    const auto rows = EmbeddedSql::Rows(db, QStringLiteral("SELECT table_name, method, sub_method, locality, row_movement FROM tvkcat.part_objects"
                                                           " WHERE owner = ?1 AND name = ?2 AND type = ?3"),
                                        {owner, name, type});
    if (rows.isEmpty())
        return std::nullopt;
    Object o{owner, name, type, rows[0][0], rows[0][1], rows[0][2], rows[0][3], {}, {}, rows[0][4] == QLatin1String("1")};
    for (const auto& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT column_name, sub FROM tvkcat.part_key_columns WHERE owner = ?1"
                                                              " AND name = ?2 AND object_type = ?3 ORDER BY sub, column_position"),
                                           {owner, name, type}))
        (r[1] == QLatin1String("1") ? o.subKeys : o.keys) << r[0];
    return o;
}

QVector<Part> Parts(sqlite3* db, const Object& o, const QString& parent = QString(), bool subs = false)
{
    QVector<Part> out;
    const QString where = subs ? (parent.isEmpty() ? QStringLiteral(" AND subpartition_name <> ''")
                                                   : QStringLiteral(" AND subpartition_name <> '' AND partition_name = ?4"))
                               : QStringLiteral(" AND subpartition_name = ''");
    QStringList binds{o.owner, o.name, o.type};
    if (!parent.isEmpty())
        binds << parent;
    for (const auto& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT CASE WHEN subpartition_name = '' THEN partition_name ELSE subpartition_name END,"
                                                              " position, bound, high_value, status FROM tvkcat.partitions x"
                                                              " WHERE owner = ?1 AND object_name = ?2 AND type = ?3%1 ORDER BY (SELECT p.position"
                                                              " FROM tvkcat.partitions p WHERE p.owner = x.owner AND p.object_name = x.object_name"
                                                              " AND p.type = x.type AND p.partition_name = x.partition_name AND p.subpartition_name = ''), position")
                                               .arg(where),
                                           binds))
        out.append({r[0], r[1].toInt(), r[2].split(kSep), r[3], r[4]});
    if (!subs)
        std::sort(out.begin(), out.end(), [](const Part& a, const Part& b) { return a.position < b.position; });
    return out;
}

QStringList Qualified(const QString& prefix, const QStringList& columns)
{
    QStringList out;
    for (const QString& c : columns)
        out << prefix + SqlQuote::Name(c);
    return out;
}

// Which piece of one level a row's key falls in, as an SQL expression; NULL for none.
QString LevelRoute(const QString& method, const QStringList& keys, const QVector<Part>& parts)
{
    if (parts.isEmpty())
        return QStringLiteral("NULL");
    QString out;
    if (method == QLatin1String("HASH")) {
        out = QStringLiteral("CASE tvk_part_hash(%1, %2)").arg(parts.size()).arg(keys.join(QStringLiteral(", ")));
        for (int i = 0; i < parts.size(); ++i)
            out += QStringLiteral(" WHEN %1 THEN %2").arg(i).arg(SqlQuote::Literal(parts[i].name));
        return out + QStringLiteral(" END");
    }
    out = QStringLiteral("CASE");
    for (const Part& p : parts)
        out += QStringLiteral(" WHEN %1 THEN %2")
                   .arg(method == QLatin1String("RANGE") ? BelowCondition(keys, p.bound) : ListCondition(keys.value(0), p.bound),
                        SqlQuote::Literal(p.name));
    return out + QStringLiteral(" END");
}

QString Route(sqlite3* db, const Object& o, const QString& prefix)
{
    return LevelRoute(o.method, Qualified(prefix, o.keys), Parts(db, o));
}

QString SubRoute(sqlite3* db, const Object& o, const QString& prefix)
{
    if (o.subMethod.isEmpty())
        return QString();
    QString out = QStringLiteral("CASE ") + Route(db, o, prefix);
    for (const Part& p : Parts(db, o))
        out += QStringLiteral(" WHEN %1 THEN %2")
                   .arg(SqlQuote::Literal(p.name), LevelRoute(o.subMethod, Qualified(prefix, o.subKeys), Parts(db, o, p.name, true)));
    return out + QStringLiteral(" END");
}

struct TableRef {
    QString database, key; // SQLite's
    QStringList columns;
};

TableRef FindTable(const EmbeddedPartitions::Session& s, const QString& owner, const QString& name)
{
    const QString database = s.database(owner);
    if (database.isEmpty())
        Refuse(942, QStringLiteral("table or view does not exist"));
    const auto rows = EmbeddedSql::Rows(s.db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND upper(name) = upper(?1)")
                                                  .arg(database),
                                        {name});
    if (rows.isEmpty())
        Refuse(942, QStringLiteral("table or view does not exist"));
    TableRef t{database, rows[0][0], {}};
    for (const auto& c : EmbeddedSql::Rows(s.db, QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2) ORDER BY cid"),
                                           {t.key, Bare(database)}))
        t.columns << c[0];
    return t;
}

QString Trigger(const TableRef& t, const char* event)
{
    return t.database + u'.' + SqlQuote::Name(QStringLiteral("tvk$part$%1$%2").arg(t.key, QLatin1String(event)));
}

// The table's engine triggers, made again for the partitions it has now.
void Guard(const EmbeddedPartitions::Session& s, const Object& o, const TableRef& t)
{
    EmbeddedSql::Exec(s.db, QStringLiteral("DROP TRIGGER IF EXISTS %1; DROP TRIGGER IF EXISTS %2")
                                .arg(Trigger(t, "INSERT"), Trigger(t, "UPDATE")));
    const auto missing = [&](const QString& prefix) {
        QString c = QStringLiteral("(%1) IS NULL").arg(Route(s.db, o, prefix));
        if (!o.subMethod.isEmpty())
            c += QStringLiteral(" OR (%1) IS NULL").arg(SubRoute(s.db, o, prefix));
        return c;
    };
    const QString noPartition = SqlQuote::Literal(QStringLiteral("ORA-14400: inserted partition key does not map to any partition"));
    EmbeddedSql::Exec(s.db, QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 BEGIN SELECT RAISE(ABORT, %3) WHERE %4; END")
                                .arg(Trigger(t, "INSERT"), SqlQuote::Name(t.key), noPartition, missing(QStringLiteral("NEW."))));
    QStringList columns = Qualified(QString(), o.keys + o.subKeys);
    columns.removeDuplicates();
    const QString route = o.subMethod.isEmpty() ? Route(s.db, o, QStringLiteral("NEW.")) : SubRoute(s.db, o, QStringLiteral("NEW."));
    const QString oldRoute = o.subMethod.isEmpty() ? Route(s.db, o, QStringLiteral("OLD.")) : SubRoute(s.db, o, QStringLiteral("OLD."));
    EmbeddedSql::Exec(s.db, QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 BEGIN SELECT RAISE(ABORT, %4) WHERE %5;"
                                           " SELECT RAISE(ABORT, %6) WHERE %7 AND (%8) IS NOT (%9); END")
                                .arg(Trigger(t, "UPDATE"), columns.join(QStringLiteral(", ")), SqlQuote::Name(t.key), noPartition,
                                     missing(QStringLiteral("NEW.")),
                                     SqlQuote::Literal(QStringLiteral("ORA-14402: updating partition key column would cause a partition change")),
                                     o.rowMovement ? QStringLiteral("0") : QStringLiteral("1"), route, oldRoute));
}

QString SegmentName(const QString& object, const QString& part)
{
    return object + u'"' + part;
}

QString SegmentType(const Object& o, bool sub)
{
    return o.type + (sub ? QStringLiteral(" SUBPARTITION") : QStringLiteral(" PARTITION"));
}

void Record(sqlite3* db, const Object& o, const QString& partition, const QString& sub, int position, const QString& highValue,
            const QStringList& bound, const Attributes& a, const Attributes& inherited = {})
{
    EmbeddedSql::Run(db, QStringLiteral("INSERT INTO tvkcat.partitions(owner, object_name, type, partition_name, subpartition_name, position,"
                                        " high_value, bound, status) VALUES (?1, ?2, ?3, ?4, ?5, CAST(?6 AS INTEGER), ?7, ?8, 'USABLE')"),
                     {o.owner, o.name, o.type, partition, sub, QString::number(position), highValue, bound.join(kSep)});
    Attributes merged = inherited;
    const auto take = [](auto& to, const auto& from) {
        if (from)
            to = from;
    };
    take(merged.tablespace, a.tablespace);
    take(merged.pctFree, a.pctFree);
    take(merged.pctUsed, a.pctUsed);
    take(merged.iniTrans, a.iniTrans);
    take(merged.maxTrans, a.maxTrans);
    take(merged.initial, a.initial);
    take(merged.next, a.next);
    take(merged.minExtents, a.minExtents);
    take(merged.maxExtents, a.maxExtents);
    take(merged.pctIncrease, a.pctIncrease);
    take(merged.freelists, a.freelists);
    take(merged.freelistGroups, a.freelistGroups);
    take(merged.bufferPool, a.bufferPool);
    take(merged.logging, a.logging);
    EmbeddedSegments::Created(db, o.owner, SegmentName(o.name, sub.isEmpty() ? partition : sub), SegmentType(o, !sub.isEmpty()), merged);
}

void Forget(sqlite3* db, const Object& o, const QString& name, bool sub)
{
    EmbeddedSql::Run(db, QStringLiteral("DELETE FROM tvkcat.segments WHERE owner = ?1 AND name = ?2 AND type = ?3"),
                     {o.owner, SegmentName(o.name, name), SegmentType(o, sub)});
    if (sub) {
        EmbeddedSql::Run(db, QStringLiteral("DELETE FROM tvkcat.partitions WHERE owner = ?1 AND object_name = ?2 AND type = ?3"
                                            " AND subpartition_name = ?4"),
                         {o.owner, o.name, o.type, name});
        return;
    }
    for (const Part& p : Parts(db, o, name, true))
        Forget(db, o, p.name, true);
    EmbeddedSql::Run(db, QStringLiteral("DELETE FROM tvkcat.partitions WHERE owner = ?1 AND object_name = ?2 AND type = ?3"
                                        " AND partition_name = ?4"),
                     {o.owner, o.name, o.type, name});
}

template <class Steps>
void AsOne(sqlite3* db, Steps steps)
{
    EmbeddedSql::Exec(db, QStringLiteral("SAVEPOINT tvk_partition"));
    try {
        steps();
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO tvk_partition; RELEASE tvk_partition", nullptr, nullptr, nullptr);
        throw;
    }
    EmbeddedSql::Exec(db, QStringLiteral("RELEASE tvk_partition"));
}

// A name the server makes, taken by no partition of the instance.
QString SysName(sqlite3* db, const char* prefix)
{
    int n = EmbeddedSql::Rows(db, QStringLiteral("SELECT count(*) FROM tvkcat.partitions")).value(0).value(0).toInt();
    for (;; ++n) {
        const QString name = QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(n + 1);
        if (EmbeddedSql::Rows(db, QStringLiteral("SELECT 1 FROM tvkcat.partitions WHERE partition_name = ?1 OR subpartition_name = ?1"), {name})
                .isEmpty())
            return name;
    }
}

QStringList Keys(const QStringList& written, const TableRef& t, const QVector<Token>& tokens)
{
    QStringList out;
    for (const QString& k : written) {
        QString found;
        for (const QString& c : t.columns)
            if (c == k || c.toUpper() == k)
                found = c;
        if (found.isEmpty())
            Refuse(904, QStringLiteral("\"%1\": invalid identifier").arg(k), tokens, -1);
        if (out.contains(found))
            Refuse(14035, QStringLiteral("duplicate partitioning column"));
        out << found;
    }
    return out;
}

void SaveObject(sqlite3* db, const Object& o)
{
    EmbeddedSql::Run(db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.part_objects(owner, name, type, table_name, method, sub_method, locality,"
                                        " row_movement) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, CAST(?8 AS INTEGER))"),
                     {o.owner, o.name, o.type, o.table, o.method, o.subMethod, o.locality, o.rowMovement ? QStringLiteral("1") : QStringLiteral("0")});
    EmbeddedSql::Run(db, QStringLiteral("DELETE FROM tvkcat.part_key_columns WHERE owner = ?1 AND name = ?2 AND object_type = ?3"),
                     {o.owner, o.name, o.type});
    for (int sub = 0; sub < 2; ++sub) {
        const QStringList& keys = sub ? o.subKeys : o.keys;
        for (int i = 0; i < keys.size(); ++i)
            EmbeddedSql::Run(db, QStringLiteral("INSERT INTO tvkcat.part_key_columns VALUES (?1, ?2, ?3, ?4, CAST(?5 AS INTEGER), CAST(?6 AS INTEGER))"),
                             {o.owner, o.name, o.type, keys[i], QString::number(i + 1), QString::number(sub)});
    }
}

// Checks the bounds of one level and records its pieces.
void RecordLevel(const EmbeddedPartitions::Session& s, const Object& o, const QString& method, int keyCount, const QVector<Piece>& pieces,
                 const QString& parent, const Attributes& inherited, std::function<void(const Piece&, const QString&, const Attributes&)> below)
{
    QStringList names;
    QStringList previous;
    QHash<QString, QString> listed; // value, partition holding it
    for (int i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        const bool sub = !parent.isEmpty();
        const QString name = p.name.isEmpty() ? SysName(s.db, sub ? "SYS_SUBP" : "SYS_P") : p.name;
        const bool taken = !EmbeddedSql::Rows(s.db, QStringLiteral("SELECT 1 FROM tvkcat.partitions WHERE owner = ?1 AND object_name = ?2 AND type = ?3"
                                                                   " AND (partition_name = ?4 OR subpartition_name = ?4)"),
                                              {o.owner, o.name, o.type, name})
                                .isEmpty();
        if (names.contains(name) || taken)
            Refuse(sub ? 14159 : 14013, sub ? QStringLiteral("duplicate subpartition name") : QStringLiteral("duplicate partition name"));
        names << name;
        QStringList bound;
        if (method == QLatin1String("RANGE")) {
            if (p.values.size() > keyCount)
                Refuse(14017, QStringLiteral("partition bound list contains too many elements"));
            if (p.values.size() < keyCount)
                Refuse(14018, QStringLiteral("partition bound list contains too few elements"));
            bound = EngineBound(s, p.values);
            if (!previous.isEmpty() && !Below(s.db, previous, bound))
                Refuse(14037, QStringLiteral("partition bound of partition \"%1\" is too high").arg(names.value(names.size() - 2)));
            previous = bound;
        } else if (method == QLatin1String("LIST")) {
            bound = EngineBound(s, p.values);
            for (const QString& v : bound) {
                if (v == kDefault && i != pieces.size() - 1)
                    Refuse(14318, QStringLiteral("DEFAULT partition must be last partition specified"));
                if (listed.contains(v))
                    Refuse(14312, QStringLiteral("Value %1 already exists in partition %2").arg(v, listed.value(v)));
                listed.insert(v, name);
            }
        }
        Record(s.db, o, sub ? parent : name, sub ? name : QString(), i + 1, p.highValue, bound, p.attributes, inherited);
        if (below)
            below(p, name, p.attributes);
    }
}

Piece Named(const QString& name)
{
    Piece p;
    p.name = name;
    return p;
}

void RecordSubpartitions(const EmbeddedPartitions::Session& s, const Object& o, const Piece& p, const QString& name, int defaultCount,
                         const Attributes& a)
{
    if (o.subMethod.isEmpty())
        return;
    QVector<Piece> subs = p.subs;
    const int count = p.subCount > 0 ? p.subCount : defaultCount;
    if (subs.isEmpty()) {
        for (int i = 0; i < qMax(1, count); ++i) {
            Piece sp;
            if (o.subMethod == QLatin1String("LIST")) {
                sp.values = QStringList{kDefault};
                sp.highValue = kDefault;
            }
            subs << sp;
        }
    }
    RecordLevel(s, o, o.subMethod, o.subKeys.size(), subs, name, a, {});
}

int FindClause(const QVector<Token>& t, int from)
{
    int depth = 0;
    for (int i = from; i < t.size(); ++i) {
        depth += EmbeddedLexer::Nesting(t[i].text);
        if (depth == 0 && IsWord(t, i, "PARTITION") && IsWord(t, i + 1, "BY"))
            return i;
    }
    return -1;
}

int StatementEnd(const QVector<Token>& t)
{
    int end = int(t.size()) - 1;
    while (end >= 0 && IsPunct(t, end, ";"))
        --end;
    return end;
}

// The rows of a table that lie in one piece: its own rows' condition.
QString InPiece(sqlite3* db, const Object& table, const QString& name, bool sub)
{
    return QStringLiteral("(%1) = %2").arg(sub ? SubRoute(db, table, QString()) : Route(db, table, QString()), SqlQuote::Literal(name));
}

qint64 Delete(const EmbeddedPartitions::Session& s, const TableRef& t, const QString& condition)
{
    const auto before = EmbeddedSql::Rows(s.db, QStringLiteral("SELECT count(*) FROM %1.%2 WHERE %3").arg(t.database, SqlQuote::Name(t.key), condition));
    const qint64 n = before.value(0).value(0).toLongLong();
    if (n > 0)
        EmbeddedSql::Exec(s.db, QStringLiteral("DELETE FROM %1.%2 WHERE %3").arg(t.database, SqlQuote::Name(t.key), condition));
    return n;
}

qint64 Count(const EmbeddedPartitions::Session& s, const TableRef& t, const QString& condition)
{
    return EmbeddedSql::Rows(s.db, QStringLiteral("SELECT count(*) FROM %1.%2 WHERE %3").arg(t.database, SqlQuote::Name(t.key), condition))
        .value(0)
        .value(0)
        .toLongLong();
}

QVector<Object> IndexesOf(sqlite3* db, const QString& owner, const QString& table)
{
    QVector<Object> out;
    for (const auto& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT name FROM tvkcat.part_objects WHERE owner = ?1 AND type = 'INDEX' AND table_name = ?2"),
                                           {owner, table}))
        if (auto o = FindObject(db, owner, r[0], QStringLiteral("INDEX")))
            out << *o;
    return out;
}

void SetStatus(sqlite3* db, const Object& index, const QString& status, const QString& partition = QString())
{
    if (partition.isEmpty())
        EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.partitions SET status = ?4 WHERE owner = ?1 AND object_name = ?2 AND type = ?3"),
                         {index.owner, index.name, index.type, status});
    else
        EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.partitions SET status = ?4 WHERE owner = ?1 AND object_name = ?2 AND type = ?3"
                                            " AND (partition_name = ?5 OR subpartition_name = ?5)"),
                         {index.owner, index.name, index.type, status, partition});
}

// The table's plain (not partitioned) indexes, by the names the dictionary gives them.
QStringList PlainIndexes(const EmbeddedPartitions::Session& s, const QString& owner, const TableRef& t)
{
    QStringList out;
    for (const auto& r : EmbeddedSql::Rows(s.db, QStringLiteral("SELECT %1 FROM %2.sqlite_master m JOIN pragma_index_list(m.name, %3) il"
                                                                " WHERE m.type = 'table' AND m.name = ?1")
                                                     .arg(EmbeddedTableKeys::IndexName(SqlQuote::Literal(owner)), t.database,
                                                          SqlQuote::Literal(Bare(t.database))),
                                             {t.key}))
        if (!FindObject(s.db, owner, r[0], QStringLiteral("INDEX")))
            out << r[0];
    return out;
}

// Rows moved or went without UPDATE GLOBAL INDEXES: the global indexes go unusable.
void GlobalIndexesUnusable(const EmbeddedPartitions::Session& s, const QString& owner, const TableRef& t, const QString& table)
{
    for (const Object& i : IndexesOf(s.db, owner, table))
        if (i.locality == QLatin1String("GLOBAL"))
            SetStatus(s.db, i, QStringLiteral("UNUSABLE"));
    for (const QString& name : PlainIndexes(s, owner, t))
        EmbeddedSql::Run(s.db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.index_status VALUES (?1, ?2, 'UNUSABLE')"), {owner, name});
}

QVector<Object> LocalIndexes(sqlite3* db, const QString& owner, const QString& table)
{
    QVector<Object> out;
    for (const Object& i : IndexesOf(db, owner, table))
        if (i.locality == QLatin1String("LOCAL"))
            out << i;
    return out;
}

// Reads the trailing "UPDATE GLOBAL INDEXES" or "UPDATE INDEXES" off t[.. end]; end moves before it.
bool TakeUpdate(const QVector<Token>& t, int& end)
{
    if (end >= 2 && IsWord(t, end, "INDEXES") && IsWord(t, end - 1, "GLOBAL") && IsWord(t, end - 2, "UPDATE")) {
        end -= 3;
        return true;
    }
    if (end >= 1 && IsWord(t, end, "INDEXES") && IsWord(t, end - 1, "UPDATE")) {
        end -= 2;
        return true;
    }
    if (end >= 2 && IsWord(t, end, "INDEXES") && IsWord(t, end - 1, "GLOBAL") && IsWord(t, end - 2, "INVALIDATE"))
        end -= 3;
    return false;
}

struct Located {
    QString partition; // the partition, or the subpartition's parent
    bool sub = false;
    Part part;
};

Located Locate(sqlite3* db, const Object& o, const QString& name, bool sub)
{
    const auto rows = EmbeddedSql::Rows(db, QStringLiteral("SELECT partition_name, position, bound, high_value, status FROM tvkcat.partitions"
                                                           " WHERE owner = ?1 AND object_name = ?2 AND type = ?3 AND %1 = ?4 AND %2")
                                                .arg(sub ? QStringLiteral("subpartition_name") : QStringLiteral("partition_name"),
                                                     sub ? QStringLiteral("subpartition_name <> ''") : QStringLiteral("subpartition_name = ''")),
                                        {o.owner, o.name, o.type, name});
    if (rows.isEmpty())
        sub ? Refuse(14251, QStringLiteral("Specified subpartition does not exist"))
            : Refuse(2149, QStringLiteral("Specified partition does not exist"));
    return {rows[0][0], sub, {name, rows[0][1].toInt(), rows[0][2].split(kSep), rows[0][3], rows[0][4]}};
}

void Renumber(sqlite3* db, const Object& o, const QString& parent)
{
    const QVector<Part> parts = parent.isEmpty() ? Parts(db, o) : Parts(db, o, parent, true);
    for (int i = 0; i < parts.size(); ++i)
        EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.partitions SET position = CAST(?5 AS INTEGER) WHERE owner = ?1 AND object_name = ?2"
                                            " AND type = ?3 AND %1 = ?4 AND %2")
                                 .arg(parent.isEmpty() ? QStringLiteral("partition_name") : QStringLiteral("subpartition_name"),
                                      parent.isEmpty() ? QStringLiteral("subpartition_name = ''") : QStringLiteral("subpartition_name <> ''")),
                         {o.owner, o.name, o.type, parts[i].name, QString::number(i + 1)});
}

void Shift(sqlite3* db, const Object& o, int from, int by)
{
    EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.partitions SET position = position + CAST(?5 AS INTEGER) WHERE owner = ?1 AND object_name = ?2"
                                        " AND type = ?3 AND subpartition_name = '' AND position >= CAST(?4 AS INTEGER)"),
                     {o.owner, o.name, o.type, QString::number(from), QString::number(by)});
}

Attributes AttributesOf(sqlite3* db, const Object& o, const QString& name, bool sub)
{
    Attributes a;
    const auto rows = EmbeddedSql::Rows(db, QStringLiteral("SELECT tablespace, pct_free, pct_used, ini_trans, max_trans, initial_extent, next_extent,"
                                                           " min_extents, max_extents, pct_increase, freelists, freelist_groups, buffer_pool, logging"
                                                           " FROM tvkcat.segments WHERE owner = ?1 AND name = ?2 AND type = ?3"),
                                        {o.owner, SegmentName(o.name, name), SegmentType(o, sub)});
    if (rows.isEmpty())
        return a;
    const QStringList& r = rows[0];
    const auto num = [&](int i, std::optional<qint64>& v) {
        if (!r[i].isNull())
            v = r[i].toLongLong();
    };
    if (!r[0].isNull())
        a.tablespace = r[0];
    num(1, a.pctFree);
    num(2, a.pctUsed);
    num(3, a.iniTrans);
    num(4, a.maxTrans);
    num(5, a.initial);
    num(6, a.next);
    num(7, a.minExtents);
    num(8, a.maxExtents);
    num(9, a.pctIncrease);
    num(10, a.freelists);
    num(11, a.freelistGroups);
    if (!r[12].isNull())
        a.bufferPool = r[12];
    if (!r[13].isNull())
        a.logging = r[13];
    return a;
}

void RenamePiece(sqlite3* db, const Object& o, const QString& from, const QString& to, bool sub)
{
    const bool taken = !EmbeddedSql::Rows(db, QStringLiteral("SELECT 1 FROM tvkcat.partitions WHERE owner = ?1 AND object_name = ?2 AND type = ?3"
                                                             " AND (partition_name = ?4 OR subpartition_name = ?4)"),
                                          {o.owner, o.name, o.type, to})
                            .isEmpty();
    if (taken)
        Refuse(sub ? 14263 : 14082, sub ? QStringLiteral("new subpartition name must differ from that of any other subpartition of the object")
                                        : QStringLiteral("new partition name must differ from that of any other partition of the object"));
    EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.partitions SET %1 = ?5 WHERE owner = ?1 AND object_name = ?2 AND type = ?3 AND %1 = ?4")
                             .arg(sub ? QStringLiteral("subpartition_name") : QStringLiteral("partition_name")),
                     {o.owner, o.name, o.type, from, to});
    EmbeddedSegments::Renamed(db, o.owner, SegmentType(o, sub), SegmentName(o.name, from), SegmentName(o.name, to));
}

void Alter(sqlite3* db, const Object& o, const QString& name, bool sub, const Attributes& a)
{
    EmbeddedSegments::Altered(db, o.owner, SegmentName(o.name, name), SegmentType(o, sub), a);
}

// The piece of a local index that stands for a piece of its table: the one in its place (a
// piece renamed in the table keeps its name in the index).
QString Mapped(sqlite3* db, const Object& table, const Object& index, const QString& name, bool sub)
{
    const Located l = Locate(db, table, name, sub);
    if (!sub) {
        const auto rows = EmbeddedSql::Rows(db, QStringLiteral("SELECT partition_name FROM tvkcat.partitions WHERE owner = ?1 AND object_name = ?2"
                                                               " AND type = 'INDEX' AND subpartition_name = '' AND position = CAST(?3 AS INTEGER)"),
                                            {index.owner, index.name, QString::number(l.part.position)});
        return rows.isEmpty() ? name : rows[0][0];
    }
    const QString parent = Mapped(db, table, index, l.partition, false);
    const auto rows = EmbeddedSql::Rows(db, QStringLiteral("SELECT subpartition_name FROM tvkcat.partitions WHERE owner = ?1 AND object_name = ?2"
                                                           " AND type = 'INDEX' AND partition_name = ?3 AND subpartition_name <> ''"
                                                           " AND position = CAST(?4 AS INTEGER)"),
                                        {index.owner, index.name, parent, QString::number(l.part.position)});
    return rows.isEmpty() ? name : rows[0][0];
}

// A local index's partitions follow the table's: one for each, named after it.
void LocalAdded(sqlite3* db, const Object& table, const Object& index, const QString& partition, const QString& status)
{
    const Located l = Locate(db, table, partition, false);
    Attributes a;
    const Attributes ta = AttributesOf(db, table, partition, false);
    a.tablespace = ta.tablespace;
    Record(db, index, partition, QString(), l.part.position, l.part.highValue, l.part.bound, a);
    SetStatus(db, index, status, partition);
    for (const Part& sp : Parts(db, table, partition, true)) {
        Record(db, index, partition, sp.name, sp.position, sp.highValue, sp.bound, a);
        SetStatus(db, index, status, sp.name);
    }
}

void SyncLocalPositions(sqlite3* db, const Object& table, const Object& index)
{
    for (const Part& p : Parts(db, table))
        EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.partitions SET position = CAST(?5 AS INTEGER), bound = ?6, high_value = ?7"
                                            " WHERE owner = ?1 AND object_name = ?2 AND type = ?3 AND partition_name = ?4 AND subpartition_name = ''"),
                         {index.owner, index.name, index.type, p.name, QString::number(p.position), p.bound.join(kSep), p.highValue});
}

// --- ALTER TABLE ---------------------------------------------------------------------------

struct AlterTable {
    const EmbeddedPartitions::Session& s;
    const QString& sql;
    const QVector<Token>& t;
    Object o;
    TableRef ref;
    QString owner;
    int at = 0, end = 0;
    bool update = false;

    QString NameAt(int i, bool sub) const
    {
        if (i > end || !EmbeddedLexer::IsName(t[i]))
            sub ? Refuse(14157, QStringLiteral("invalid subpartition name"), t, i) : Refuse(14006, QStringLiteral("invalid partition name"), t, i);
        return t[i].text;
    }

    void After()
    {
        Guard(s, o, ref);
    }

    void Rowsgone(qint64 rows)
    {
        if (rows > 0 && !update)
            GlobalIndexesUnusable(s, owner, ref, o.name);
    }

    void Add()
    {
        // ADD PARTITION [name] [bound] [attributes]
        Piece p = ReadPiece(sql, t, at, end, "PARTITION", o.method, s.dba);
        ReadSubs(sql, t, p, o.subMethod, s.dba);
        const QVector<Part> parts = Parts(s.db, o);
        if (o.method == QLatin1String("RANGE")) {
            const QStringList bound = EngineBound(s, p.values);
            if (p.values.size() != o.keys.size())
                Refuse(p.values.size() > o.keys.size() ? 14017 : 14018,
                       p.values.size() > o.keys.size() ? QStringLiteral("partition bound list contains too many elements")
                                                       : QStringLiteral("partition bound list contains too few elements"));
            if (!parts.isEmpty() && !Below(s.db, parts.last().bound, bound))
                Refuse(14074, QStringLiteral("partition bound must collate higher than that of the last partition"));
        } else if (o.method == QLatin1String("LIST")) {
            for (const Part& q : parts)
                if (q.bound.contains(kDefault))
                    Refuse(14323, QStringLiteral("cannot add partition when DEFAULT partition exists"));
        }
        // adding a hash partition splits exactly one older one: the first of the
        // last doubling's half, the one whose rows the new bucket takes over
        QString source;
        qint64 moved = 0;
        if (o.method == QLatin1String("HASH") && !parts.isEmpty()) {
            const int count = int(parts.size()) + 1;
            int half = 1;
            while (half * 2 < count)
                half *= 2;
            source = parts[count - half - 1].name;
            moved = Count(s, ref, InPiece(s.db, o, source, false));
        }
        QVector<Piece> one{p};
        const int position = int(parts.size()) + 1;
        const QString name = p.name.isEmpty() ? SysName(s.db, "SYS_P") : p.name;
        one[0].name = name;
        if (o.method == QLatin1String("RANGE") || o.method == QLatin1String("LIST")) {
            for (const Part& q : parts)
                for (const QString& v : EngineBound(s, p.values))
                    if (o.method == QLatin1String("LIST") && q.bound.contains(v))
                        Refuse(14312, QStringLiteral("Value %1 already exists in partition %2").arg(v, q.name));
        }
        const bool taken = std::any_of(parts.begin(), parts.end(), [&](const Part& q) { return q.name == name; });
        if (taken)
            Refuse(14013, QStringLiteral("duplicate partition name"));
        Record(s.db, o, name, QString(), position, p.highValue, o.method == QLatin1String("HASH") ? QStringList() : EngineBound(s, p.values),
               p.attributes);
        RecordSubpartitions(s, o, p, name, 1, p.attributes);
        for (const Object& i : LocalIndexes(s.db, owner, o.name))
            LocalAdded(s.db, o, i, name, QStringLiteral("USABLE"));
        if (moved > 0) {
            for (const Object& i : LocalIndexes(s.db, owner, o.name)) {
                SetStatus(s.db, i, QStringLiteral("UNUSABLE"), Mapped(s.db, o, i, source, false));
                SetStatus(s.db, i, QStringLiteral("UNUSABLE"), name);
            }
            if (!update)
                GlobalIndexesUnusable(s, owner, ref, o.name);
        }
    }

    void Drop(bool sub)
    {
        const QString name = NameAt(at + 1, sub);
        if (at + 2 <= end)
            Refuse(14048, QStringLiteral("a partition maintenance operation may not be combined with other operations"), t, at + 2);
        const Located l = Locate(s.db, o, name, sub);
        if (o.method == QLatin1String("HASH") && !sub)
            Refuse(14255, QStringLiteral("table is not partitioned by Range, List, Composite Range or Composite List method"));
        if (!sub && Parts(s.db, o).size() == 1)
            Refuse(14083, QStringLiteral("cannot drop the only partition of a partitioned table"));
        if (sub && Parts(s.db, o, l.partition, true).size() == 1)
            Refuse(14629, QStringLiteral("cannot drop the only subpartition of a partition"));
        if (sub && o.subMethod == QLatin1String("HASH"))
            Refuse(14255, QStringLiteral("table is not partitioned by Range, List, Composite Range or Composite List method"));
        QVector<QPair<Object, QString>> local;
        for (const Object& i : LocalIndexes(s.db, owner, o.name))
            local.append({i, Mapped(s.db, o, i, name, sub)});
        const QString indexParent = sub && !local.isEmpty() ? Locate(s.db, local[0].first, local[0].second, true).partition : QString();
        const qint64 rows = Delete(s, ref, InPiece(s.db, o, name, sub));
        Forget(s.db, o, name, sub);
        Renumber(s.db, o, sub ? l.partition : QString());
        for (const auto& [i, mapped] : local) {
            const QString parent = sub ? Locate(s.db, i, mapped, true).partition : QString();
            Forget(s.db, i, mapped, sub);
            Renumber(s.db, i, parent);
        }
        Q_UNUSED(indexParent);
        Rowsgone(rows);
    }

    void Truncate(bool sub)
    {
        const QString name = NameAt(at + 1, sub);
        int last = at + 2;
        if (IsWord(t, last, "DROP") || IsWord(t, last, "REUSE"))
            last += IsWord(t, last + 1, "ALL") ? 3 : 2;
        if (last <= end)
            Refuse(14048, QStringLiteral("a partition maintenance operation may not be combined with other operations"), t, last);
        Locate(s.db, o, name, sub);
        Rowsgone(Delete(s, ref, InPiece(s.db, o, name, sub)));
    }

    // INTO (PARTITION a [attributes], PARTITION b [attributes])
    QVector<Piece> Into(int& i, const char* word)
    {
        if (!IsWord(t, i, "INTO"))
            Refuse(14, QStringLiteral("missing INTO keyword"), t, i);
        if (!IsPunct(t, i + 1, "("))
            Refuse(906, QStringLiteral("missing left parenthesis"), t, i + 1);
        const int close = EmbeddedLexer::Closing(t, i + 1);
        QVector<Piece> out;
        for (const auto& [a, b] : Items(t, i + 2, close - 1))
            out << ReadPiece(sql, t, a, b, word, QString(), s.dba);
        i = close + 1;
        return out;
    }

    void Split(bool sub)
    {
        const QString name = NameAt(at + 1, sub);
        const QString method = sub ? o.subMethod : o.method;
        if (method == QLatin1String("HASH"))
            Refuse(14255, QStringLiteral("table is not partitioned by Range, List, Composite Range or Composite List method"));
        const Located l = Locate(s.db, o, name, sub);
        int i = at + 2;
        QStringList values;
        if (method == QLatin1String("RANGE")) {
            if (!IsWord(t, i, "AT"))
                Refuse(14311, QStringLiteral("Expecting VALUES LESS THAN or AT clause"), t, i);
            values = ReadValues(sql, t, i + 1, i);
        } else {
            if (!IsWord(t, i, "VALUES"))
                Refuse(14310, QStringLiteral("VALUES LESS THAN or AT clause cannot be used with List partitioned tables"), t, i);
            values = ReadValues(sql, t, i + 1, i);
        }
        QVector<Piece> into = Into(i, sub ? "SUBPARTITION" : "PARTITION");
        if (i <= end)
            Refuse(14048, QStringLiteral("a partition maintenance operation may not be combined with other operations"), t, i);
        if (into.size() != 2)
            Refuse(14006, QStringLiteral("invalid partition name"));
        for (Piece& p : into)
            if (p.name.isEmpty())
                p.name = SysName(s.db, sub ? "SYS_SUBP" : "SYS_P");
        if (into[0].name == into[1].name)
            Refuse(14013, QStringLiteral("duplicate partition name"));
        const QStringList bound = EngineBound(s, values);
        const QVector<Part> siblings = sub ? Parts(s.db, o, l.partition, true) : Parts(s.db, o);
        QStringList firstBound, secondBound = l.part.bound;
        if (method == QLatin1String("RANGE")) {
            if (bound.size() != o.keys.size())
                Refuse(14080, QStringLiteral("partition cannot be split along the specified high bound"));
            // the bound must lie above the partition's lower bound and below its own
            const int index = int(std::find_if(siblings.begin(), siblings.end(), [&](const Part& p) { return p.name == name; }) - siblings.begin());
            if (!Below(s.db, bound, l.part.bound) || (index > 0 && !Below(s.db, siblings[index - 1].bound, bound)))
                Refuse(14080, QStringLiteral("partition cannot be split along the specified high bound"));
            firstBound = bound;
        } else {
            for (const QString& v : bound)
                if (!l.part.bound.contains(v) && !l.part.bound.contains(kDefault))
                    Refuse(14314, QStringLiteral("resulting List partition(s) must contain atleast 1 value"));
            if (l.part.bound.contains(kDefault)) {
                firstBound = bound;
                secondBound = QStringList{kDefault};
            } else {
                firstBound = bound;
                secondBound.clear();
                for (const QString& v : l.part.bound)
                    if (!bound.contains(v))
                        secondBound << v;
                if (secondBound.isEmpty())
                    Refuse(14314, QStringLiteral("resulting List partition(s) must contain atleast 1 value"));
            }
        }
        for (const Part& p : siblings)
            for (const Piece& n : into)
                if (p.name == n.name && p.name != name)
                    Refuse(14013, QStringLiteral("duplicate partition name"));
        const qint64 rows = Count(s, ref, InPiece(s.db, o, name, sub));
        const Attributes kept = AttributesOf(s.db, o, name, sub);
        const QString firstHigh = values.join(QStringLiteral(", "));
        QString secondHigh = l.part.highValue;
        if (method == QLatin1String("LIST") && !l.part.bound.contains(kDefault)) {
            QStringList written = l.part.highValue.split(QLatin1Char(','));
            QStringList left;
            for (int k = 0; k < written.size(); ++k)
                if (!bound.contains(EngineLiteral(s, written[k])))
                    left << written[k].trimmed();
            secondHigh = left.join(QStringLiteral(", "));
        }
        QVector<QPair<Object, QString>> local;
        for (const Object& i : LocalIndexes(s.db, owner, o.name))
            local.append({i, Mapped(s.db, o, i, name, sub)});
        // the split partition's place: the first new one before it
        Forget(s.db, o, name, sub);
        if (!sub)
            Shift(s.db, o, l.part.position, 1);
        else
            EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.partitions SET position = position + 1 WHERE owner = ?1 AND object_name = ?2"
                                                  " AND type = ?3 AND partition_name = ?4 AND subpartition_name <> '' AND position >= CAST(?5 AS INTEGER)"),
                             {o.owner, o.name, o.type, l.partition, QString::number(l.part.position)});
        const QString parent = sub ? l.partition : QString();
        Record(s.db, o, sub ? parent : into[0].name, sub ? into[0].name : QString(), l.part.position, firstHigh, firstBound, into[0].attributes, kept);
        Record(s.db, o, sub ? parent : into[1].name, sub ? into[1].name : QString(), l.part.position + 1, secondHigh, secondBound,
               into[1].attributes, kept);
        if (!sub) {
            for (const Piece& n : into) {
                RecordSubpartitions(s, o, n, n.name, 1, n.attributes);
            }
        }
        for (auto& [i, mapped] : local) {
            if (sub) {
                const Located il = Locate(s.db, i, mapped, true);
                Forget(s.db, i, mapped, true);
                EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.partitions SET position = position + 1 WHERE owner = ?1 AND object_name = ?2"
                                                      " AND type = ?3 AND partition_name = ?4 AND subpartition_name <> '' AND position >= CAST(?5 AS INTEGER)"),
                                 {i.owner, i.name, i.type, il.partition, QString::number(l.part.position)});
                for (int k = 0; k < 2; ++k) {
                    Record(s.db, i, il.partition, into[k].name, l.part.position + k, k ? secondHigh : firstHigh, k ? secondBound : firstBound, {});
                    if (rows > 0)
                        SetStatus(s.db, i, QStringLiteral("UNUSABLE"), into[k].name);
                }
                continue;
            }
            Forget(s.db, i, mapped, false);
            Shift(s.db, i, l.part.position, 1);
            for (const Piece& n : into)
                LocalAdded(s.db, o, i, n.name, rows > 0 ? QStringLiteral("UNUSABLE") : QStringLiteral("USABLE"));
            SyncLocalPositions(s.db, o, i);
        }
        if (rows > 0 && !update)
            GlobalIndexesUnusable(s, owner, ref, o.name);
    }

    void Merge(bool sub)
    {
        int i = at + 1;
        const QString a = NameAt(i, sub);
        if (!IsPunct(t, i + 1, ","))
            Refuse(917, QStringLiteral("missing comma"), t, i + 1);
        const QString b = NameAt(i + 2, sub);
        i += 3;
        if (!IsWord(t, i, "INTO"))
            Refuse(14, QStringLiteral("missing INTO keyword"), t, i);
        ++i;
        QVector<std::tuple<Object, QString, QString>> local;
        const int close = end;
        Piece into = ReadPiece(sql, t, i, close, sub ? "SUBPARTITION" : "PARTITION", QString(), s.dba);
        const QString method = sub ? o.subMethod : o.method;
        if (method == QLatin1String("HASH"))
            Refuse(14255, QStringLiteral("table is not partitioned by Range, List, Composite Range or Composite List method"));
        const Located la = Locate(s.db, o, a, sub), lb = Locate(s.db, o, b, sub);
        if (a == b)
            sub ? Refuse(14637, QStringLiteral("cannot merge a subpartition with itself"))
                : Refuse(14275, QStringLiteral("cannot reuse lower-bound partition as resulting partition"));
        if (sub && la.partition != lb.partition)
            o.method == QLatin1String("LIST")
                ? Refuse(14647, QStringLiteral("cannot MERGE subpartitions in different list composite partitions"))
                : Refuse(14638, QStringLiteral("cannot MERGE subpartitions in different Range Composite partitions"));
        const Located& low = la.part.position < lb.part.position ? la : lb;
        const Located& high = la.part.position < lb.part.position ? lb : la;
        if (method == QLatin1String("RANGE") && high.part.position != low.part.position + 1)
            Refuse(14274, QStringLiteral("partitions being merged are not adjacent"));
        if (method == QLatin1String("RANGE") && !sub && la.part.position > lb.part.position)
            Refuse(14273, QStringLiteral("lower-bound partition must be specified first"));
        // a range merge keeps the higher bound, so only the higher piece's name may carry over
        if (method == QLatin1String("RANGE") && into.name == low.part.name)
            sub ? Refuse(14210, QStringLiteral("cannot reuse lower-bound subpartition as resulting subpartition"))
                : Refuse(14275, QStringLiteral("cannot reuse lower-bound partition as resulting partition"));
        const QString name = into.name.isEmpty() ? SysName(s.db, sub ? "SYS_SUBP" : "SYS_P") : into.name;
        const QVector<Part> siblings = sub ? Parts(s.db, o, la.partition, true) : Parts(s.db, o);
        for (const Part& p : siblings)
            if (p.name == name && name != a && name != b)
                Refuse(14013, QStringLiteral("duplicate partition name"));
        const qint64 rows = Count(s, ref, QStringLiteral("%1 OR %2").arg(InPiece(s.db, o, a, sub), InPiece(s.db, o, b, sub)));
        for (const Object& idx : LocalIndexes(s.db, owner, o.name))
            local.append({idx, Mapped(s.db, o, idx, a, sub), Mapped(s.db, o, idx, b, sub)});
        QStringList bound = high.part.bound;
        QString highValue = high.part.highValue;
        if (method == QLatin1String("LIST")) {
            bound = low.part.bound + high.part.bound;
            if (bound.contains(kDefault))
                bound = QStringList{kDefault};
            highValue = bound.contains(kDefault) ? kDefault : low.part.highValue + QStringLiteral(", ") + high.part.highValue;
        }
        Forget(s.db, o, a, sub);
        Forget(s.db, o, b, sub);
        const QString parent = sub ? la.partition : QString();
        Record(s.db, o, sub ? parent : name, sub ? name : QString(), low.part.position, highValue, bound, into.attributes);
        Renumber(s.db, o, parent);
        if (!sub)
            RecordSubpartitions(s, o, into, name, 1, into.attributes);
        for (auto& [idx, ma, mb] : local) {
            const QString indexParent = sub ? Locate(s.db, idx, ma, true).partition : QString();
            Forget(s.db, idx, ma, sub);
            Forget(s.db, idx, mb, sub);
            if (sub) {
                Record(s.db, idx, indexParent, name, low.part.position, highValue, bound, {});
                Renumber(s.db, idx, indexParent);
                if (rows > 0)
                    SetStatus(s.db, idx, QStringLiteral("UNUSABLE"), name);
            } else {
                LocalAdded(s.db, o, idx, name, rows > 0 ? QStringLiteral("UNUSABLE") : QStringLiteral("USABLE"));
                Renumber(s.db, idx, QString());
                SyncLocalPositions(s.db, o, idx);
            }
        }
        if (rows > 0 && !update)
            GlobalIndexesUnusable(s, owner, ref, o.name);
    }

    void Rename(bool sub)
    {
        const QString from = NameAt(at + 1, sub);
        if (!IsWord(t, at + 2, "TO"))
            Refuse(23, QStringLiteral("missing TO keyword"), t, at + 2);
        const QString to = NameAt(at + 3, sub);
        if (at + 4 <= end)
            Refuse(14048, QStringLiteral("a partition maintenance operation may not be combined with other operations"), t, at + 4);
        Locate(s.db, o, from, sub);
        RenamePiece(s.db, o, from, to, sub);
    }

    void Move(bool sub)
    {
        const QString name = NameAt(at + 1, sub);
        const Located l = Locate(s.db, o, name, sub);
        if (!sub && !o.subMethod.isEmpty())
            Refuse(14257, QStringLiteral("cannot move partition other than a Range, List, System, or Hash partition"));
        const Attributes a = ReadAttributes(t, at + 2, end, s.dba);
        Alter(s.db, o, name, sub, a);
        const qint64 rows = Count(s, ref, InPiece(s.db, o, name, sub));
        if (rows > 0)
            for (const Object& i : LocalIndexes(s.db, owner, o.name))
                SetStatus(s.db, i, QStringLiteral("UNUSABLE"), Mapped(s.db, o, i, name, sub));
        Q_UNUSED(l);
        Rowsgone(rows);
    }

    void Modify(bool sub)
    {
        const QString name = NameAt(at + 1, sub);
        const Located l = Locate(s.db, o, name, sub);
        int i = at + 2;
        const QString method = sub ? o.subMethod : o.method;
        if ((IsWord(t, i, "ADD") || IsWord(t, i, "DROP")) && IsWord(t, i + 1, "VALUES")) {
            if (method != QLatin1String("LIST"))
                Refuse(14324, QStringLiteral("values being added already exist in DEFAULT partition"));
            const bool add = IsWord(t, i, "ADD");
            int after = 0;
            const QStringList written = ReadValues(sql, t, i + 2, after);
            if (after <= end)
                Refuse(14048, QStringLiteral("a partition maintenance operation may not be combined with other operations"), t, after);
            const QStringList values = EngineBound(s, written);
            QStringList bound = l.part.bound;
            QStringList high = l.part.highValue.split(QLatin1Char(','));
            for (QString& h : high)
                h = h.trimmed();
            if (bound.contains(kDefault))
                Refuse(14310, QStringLiteral("VALUES LESS THAN or AT clause cannot be used with List partitioned tables"));
            const QVector<Part> siblings = sub ? Parts(s.db, o, l.partition, true) : Parts(s.db, o);
            if (add) {
                for (const QString& v : values) {
                    for (const Part& p : siblings)
                        if (p.bound.contains(v))
                            Refuse(14312, QStringLiteral("Value %1 already exists in partition %2").arg(v, p.name));
                    // rows of the value that the DEFAULT piece holds now would have to move
                    for (const Part& p : siblings)
                        if (p.bound.contains(kDefault)) {
                            const QString key = SqlQuote::Name(sub ? o.subKeys.value(0) : o.keys.value(0));
                            if (Count(s, ref, QStringLiteral("(%1) AND %2 = %3").arg(InPiece(s.db, o, p.name, sub), key, v)) > 0)
                                Refuse(14324, QStringLiteral("values being added already exist in DEFAULT partition"));
                        }
                }
                bound += values;
                high += written;
            } else {
                for (const QString& v : values)
                    if (!bound.contains(v))
                        Refuse(14313, QStringLiteral("Value %1 does not exist in partition %2").arg(v, name));
                if (values.size() >= bound.size())
                    Refuse(14314, QStringLiteral("resulting List partition(s) must contain atleast 1 value"));
                const QString key = SqlQuote::Name(sub ? o.subKeys.value(0) : o.keys.value(0));
                const QString inPiece = sub ? InPiece(s.db, o, name, true) : InPiece(s.db, o, name, false);
                if (Count(s, ref, QStringLiteral("(%1) AND %2").arg(inPiece, ListCondition(key, values))) > 0)
                    Refuse(14518, QStringLiteral("partition contains rows corresponding to values being dropped"));
                QStringList keptBound, keptHigh;
                for (int k = 0; k < bound.size(); ++k)
                    if (!values.contains(bound[k])) {
                        keptBound << bound[k];
                        keptHigh << high.value(k);
                    }
                bound = keptBound;
                high = keptHigh;
            }
            EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.partitions SET bound = ?5, high_value = ?6 WHERE owner = ?1 AND object_name = ?2"
                                                  " AND type = ?3 AND %1 = ?4")
                                       .arg(sub ? QStringLiteral("subpartition_name") : QStringLiteral("subpartition_name = '' AND partition_name")),
                             {o.owner, o.name, o.type, name, bound.join(kSep), high.join(QStringLiteral(", "))});
            for (Object& idx : LocalIndexes(s.db, owner, o.name))
                EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.partitions SET bound = ?5, high_value = ?6 WHERE owner = ?1 AND object_name = ?2"
                                                      " AND type = ?3 AND %1 = ?4")
                                           .arg(sub ? QStringLiteral("subpartition_name") : QStringLiteral("subpartition_name = '' AND partition_name")),
                                 {idx.owner, idx.name, idx.type, Mapped(s.db, o, idx, name, sub), bound.join(kSep), high.join(QStringLiteral(", "))});
            return;
        }
        if (!sub && IsWord(t, i, "ADD") && IsWord(t, i + 1, "SUBPARTITION")) {
            if (o.subMethod.isEmpty())
                Refuse(14501, QStringLiteral("object is not partitioned"));
            Piece p = ReadPiece(sql, t, i + 1, end, "SUBPARTITION", o.subMethod, s.dba);
            const QVector<Part> subs = Parts(s.db, o, name, true);
            if (o.subMethod == QLatin1String("LIST"))
                for (const Part& q : subs)
                    if (q.bound.contains(kDefault))
                        Refuse(14323, QStringLiteral("cannot add partition when DEFAULT partition exists"));
            const qint64 rows = Count(s, ref, InPiece(s.db, o, name, false));
            if (p.name.isEmpty())
                p.name = SysName(s.db, "SYS_SUBP");
            const bool taken = !EmbeddedSql::Rows(s.db, QStringLiteral("SELECT 1 FROM tvkcat.partitions WHERE owner = ?1 AND object_name = ?2"
                                                                       " AND type = ?3 AND (partition_name = ?4 OR subpartition_name = ?4)"),
                                                  {o.owner, o.name, o.type, p.name})
                                    .isEmpty();
            if (taken)
                Refuse(14159, QStringLiteral("duplicate subpartition name"));
            const QStringList bound = o.subMethod == QLatin1String("HASH") ? QStringList() : EngineBound(s, p.values);
            for (const Part& q : subs)
                for (const QString& v : bound)
                    if (q.bound.contains(v))
                        Refuse(14312, QStringLiteral("Value %1 already exists in partition %2").arg(v, q.name));
            Record(s.db, o, name, p.name, int(subs.size()) + 1, p.highValue, bound, p.attributes, AttributesOf(s.db, o, name, false));
            for (Object& idx : LocalIndexes(s.db, owner, o.name)) {
                const QString indexParent = Mapped(s.db, o, idx, name, false);
                Record(s.db, idx, indexParent, p.name, int(subs.size()) + 1, p.highValue, bound, {});
                if (o.subMethod == QLatin1String("HASH") && rows > 0)
                    SetStatus(s.db, idx, QStringLiteral("UNUSABLE"), indexParent);
            }
            if (o.subMethod == QLatin1String("HASH") && rows > 0 && !update)
                GlobalIndexesUnusable(s, owner, ref, o.name);
            return;
        }
        const Attributes a = ReadAttributes(t, i, end, s.dba);
        if (a.tablespace)
            Refuse(14020, QStringLiteral("this physical attribute may not be specified for a table partition"));
        if (a.initial || a.minExtents)
            Refuse(2203, QStringLiteral("INITIAL storage options not allowed"));
        Alter(s.db, o, name, sub, a);
        if (!sub)
            for (const Part& sp : Parts(s.db, o, name, true)) {
                Attributes inherit;
                inherit.logging = a.logging;
                inherit.bufferPool = a.bufferPool;
                if (inherit.logging || inherit.bufferPool)
                    Alter(s.db, o, sp.name, true, inherit);
            }
    }

    void Run()
    {
        update = TakeUpdate(t, end);
        const bool sub = at + 1 <= end && (IsWord(t, at + 1, "SUBPARTITION") || IsWord(t, at + 1, "SUBPARTITIONS"));
        const QString verb = t[at].text;
        at += 1;
        if (verb == QLatin1String("ADD"))
            Add();
        else if (verb == QLatin1String("DROP"))
            Drop(sub);
        else if (verb == QLatin1String("TRUNCATE"))
            Truncate(sub);
        else if (verb == QLatin1String("SPLIT"))
            Split(sub);
        else if (verb == QLatin1String("MERGE"))
            Merge(sub);
        else if (verb == QLatin1String("RENAME"))
            Rename(sub);
        else if (verb == QLatin1String("MOVE"))
            Move(sub);
        else if (verb == QLatin1String("MODIFY"))
            Modify(sub);
        else if (verb == QLatin1String("EXCHANGE"))
            Unsupported(QStringLiteral("EXCHANGE PARTITION"));
        After();
    }
};

// --- indexes ---------------------------------------------------------------------------------

struct IndexRef {
    QString owner, name, table; // the table as the catalog names it
    QStringList columns;        // SQLite's
};

std::optional<IndexRef> FindIndex(const EmbeddedPartitions::Session& s, const QString& owner, const QString& name)
{
    const QString database = s.database(owner);
    if (database.isEmpty())
        return std::nullopt;
    const auto rows = EmbeddedSql::Rows(s.db, QStringLiteral("SELECT upper(m.name), il.name FROM %1.sqlite_master m JOIN pragma_index_list(m.name, %2) il"
                                                             " WHERE m.type = 'table' AND %3 = ?1")
                                                  .arg(database, SqlQuote::Literal(Bare(database)),
                                                       EmbeddedTableKeys::IndexName(SqlQuote::Literal(owner))),
                                        {name});
    if (rows.isEmpty())
        return std::nullopt;
    IndexRef r{owner, name, rows[0][0], {}};
    for (const auto& c : EmbeddedSql::Rows(s.db, QStringLiteral("SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno"),
                                           {rows[0][1], Bare(database)}))
        r.columns << c[0];
    return r;
}

bool CreateIndex(const EmbeddedPartitions::Session& s, const QString& sql, const QVector<Token>& t)
{
    // CREATE [UNIQUE|BITMAP] INDEX name ON table (...) ... LOCAL [(...)] | GLOBAL PARTITION BY ...
    int close = -1;
    for (int i = 0; i < t.size(); ++i)
        if (IsPunct(t, i, "(")) {
            close = EmbeddedLexer::Closing(t, i);
            break;
        }
    if (close < 0 || close >= t.size())
        return false;
    const int end = StatementEnd(t);
    int from = -1;
    bool local = false;
    for (int i = close + 1; i <= end; ++i) {
        if (IsWord(t, i, "LOCAL")) {
            from = i;
            local = true;
            break;
        }
        if (IsWord(t, i, "GLOBAL") && IsWord(t, i + 1, "PARTITION")) {
            from = i;
            break;
        }
        if (IsPunct(t, i, "("))
            i = EmbeddedLexer::Closing(t, i);
    }
    if (from < 0)
        return false;
    int clauseEnd = from;
    if (local) {
        clauseEnd = IsPunct(t, from + 1, "(") ? EmbeddedLexer::Closing(t, from + 1) : from;
    } else {
        const int open = [&] {
            int i = from + 3;
            if (IsPunct(t, i + 1, "("))
                i = EmbeddedLexer::Closing(t, i + 1) + 1;
            return i;
        }();
        clauseEnd = IsPunct(t, open, "(") ? EmbeddedLexer::Closing(t, open) : open - 1;
    }
    if (clauseEnd >= t.size())
        Refuse(907, QStringLiteral("missing right parenthesis"));
    // the index itself without the clause, as a plain index
    QString plain = sql;
    const int a = t[from].pos;
    const int b = clauseEnd + 1 < t.size() ? t[clauseEnd + 1].pos : int(sql.size());
    for (int i = a; i < b; ++i)
        if (!plain[i].isSpace())
            plain[i] = u' ';
    int at = 1;
    while (!IsWord(t, at, "INDEX"))
        ++at;
    ++at;
    const auto [owner, name] = ReadName(t, at, s.currentSchema, 953, "missing or invalid index name");
    ++at; // ON
    const auto [tableOwner, tableName] = ReadName(t, at, s.currentSchema, 903, "invalid table name");
    const TableRef table = FindTable(s, tableOwner, tableName);
    const std::optional<Object> tableObject = FindObject(s.db, tableOwner, table.key.toUpper(), QStringLiteral("TABLE"));
    if (local && !tableObject)
        Refuse(14016, QStringLiteral("underlying table of a LOCAL partitioned index must be partitioned"));
    Scheme scheme;
    if (!local) {
        scheme = ReadScheme(sql, t, from + 1, clauseEnd, s.dba, true);
        if (scheme.method == QLatin1String("HASH"))
            Unsupported(QStringLiteral("a hash-partitioned global index"));
        const QStringList last = scheme.parts.isEmpty() ? QStringList() : scheme.parts.last().values;
        if (last.isEmpty() || std::any_of(last.begin(), last.end(), [](const QString& v) { return v.trimmed().toUpper() != kMax; }))
            Refuse(14021, QStringLiteral("MAXVALUE must be specified for all columns"));
    }
    QVector<Piece> named;
    if (local && IsPunct(t, from + 1, "(")) {
        const int c = EmbeddedLexer::Closing(t, from + 1);
        for (const auto& [x, y] : Items(t, from + 2, c - 1))
            named << ReadPiece(sql, t, x, y, "PARTITION", QString(), s.dba);
        if (named.size() != Parts(s.db, *tableObject).size())
            Refuse(14024, QStringLiteral("number of partitions of LOCAL index must equal that of the underlying table"));
    }
    AsOne(s.db, [&] {
        EmbeddedIndexDdl::Session is{s.db, s.user, s.currentSchema, s.dba, s.database, s.translate};
        if (!EmbeddedIndexDdl::Run(is, plain))
            Refuse(900, QStringLiteral("invalid SQL statement"));
        const std::optional<IndexRef> made = FindIndex(s, owner, name);
        if (!made)
            Unsupported(QStringLiteral("this partitioned index"));
        Object o;
        o.owner = owner;
        o.name = name;
        o.type = QStringLiteral("INDEX");
        o.table = table.key.toUpper();
        o.locality = local ? QStringLiteral("LOCAL") : QStringLiteral("GLOBAL");
        if (local) {
            o.method = tableObject->method;
            o.subMethod = tableObject->subMethod;
            o.keys = tableObject->keys;
            o.subKeys = tableObject->subKeys;
            SaveObject(s.db, o);
            const QVector<Part> parts = Parts(s.db, *tableObject);
            for (int k = 0; k < parts.size(); ++k) {
                const QString partName = named.isEmpty() || named[k].name.isEmpty() ? parts[k].name : named[k].name;
                Attributes pa = named.isEmpty() ? Attributes{} : named[k].attributes;
                if (!pa.tablespace)
                    pa.tablespace = AttributesOf(s.db, *tableObject, parts[k].name, false).tablespace;
                Record(s.db, o, partName, QString(), parts[k].position, parts[k].highValue, parts[k].bound, pa);
                for (const Part& sp : Parts(s.db, *tableObject, parts[k].name, true))
                    Record(s.db, o, partName, sp.name, sp.position, sp.highValue, sp.bound, {}, pa);
            }
            return;
        }
        o.method = scheme.method;
        o.keys = Keys(scheme.keys, table, t);
        if (o.keys != made->columns.mid(0, o.keys.size()))
            Refuse(14038, QStringLiteral("GLOBAL partitioned index must be prefixed"));
        SaveObject(s.db, o);
        RecordLevel(s, o, o.method, int(o.keys.size()), scheme.parts, QString(), {}, {});
    });
    return true;
}

// ALTER INDEX name <partition clause>
bool AlterIndex(const EmbeddedPartitions::Session& s, const QVector<Token>& t, const QString& sql)
{
    int at = 2;
    const auto [owner, name] = ReadName(t, at, s.currentSchema, 953, "missing or invalid index name");
    int end = StatementEnd(t);
    const bool partClause = (IsWord(t, at + 1, "PARTITION") || IsWord(t, at + 1, "SUBPARTITION"))
                            && (IsWord(t, at, "RENAME") || IsWord(t, at, "REBUILD") || IsWord(t, at, "MODIFY")
                                || IsWord(t, at, "SPLIT") || IsWord(t, at, "DROP"));
    const std::optional<Object> found = FindObject(s.db, owner, name, QStringLiteral("INDEX"));
    if (!partClause) {
        if (found && IsWord(t, at, "REBUILD"))
            Refuse(14086, QStringLiteral("a partitioned index may not be rebuilt as a whole"));
        if (IsWord(t, at, "REBUILD"))
            EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.index_status WHERE owner = ?1 AND index_name = ?2"), {owner, name});
        return false;
    }
    const std::optional<IndexRef> index = FindIndex(s, owner, name);
    if (!index)
        Refuse(1418, QStringLiteral("specified index does not exist"));
    if (!found)
        Refuse(14501, QStringLiteral("object is not partitioned"));
    const Object& o = *found;
    const QString verb = t[at].text;
    const bool sub = IsWord(t, at + 1, "SUBPARTITION");
    if (at + 2 > end || !EmbeddedLexer::IsName(t[at + 2]))
        sub ? Refuse(14157, QStringLiteral("invalid subpartition name"), t, at + 2) : Refuse(14006, QStringLiteral("invalid partition name"), t, at + 2);
    const QString part = t[at + 2].text;
    AsOne(s.db, [&] {
        const Located l = Locate(s.db, o, part, sub);
        if (verb == QLatin1String("RENAME")) {
            if (!IsWord(t, at + 3, "TO") || at + 4 > end)
                Refuse(23, QStringLiteral("missing TO keyword"), t, at + 3);
            RenamePiece(s.db, o, part, t[at + 4].text, sub);
        } else if (verb == QLatin1String("REBUILD")) {
            // a composite index is rebuilt one subpartition at a time
            if (!sub && !o.subMethod.isEmpty())
                Refuse(14287, QStringLiteral("cannot REBUILD a partition of a Composite Range partitioned index"));
            const Attributes a = ReadAttributes(t, at + 3, end, s.dba);
            Alter(s.db, o, part, sub, a);
            SetStatus(s.db, o, QStringLiteral("USABLE"), part);
        } else if (verb == QLatin1String("MODIFY")) {
            if (IsWord(t, at + 3, "UNUSABLE") && at + 3 == end) {
                SetStatus(s.db, o, QStringLiteral("UNUSABLE"), part);
                if (!sub)
                    for (const Part& sp : Parts(s.db, o, part, true))
                        SetStatus(s.db, o, QStringLiteral("UNUSABLE"), sp.name);
                return;
            }
            const Attributes a = ReadAttributes(t, at + 3, end, s.dba);
            if (a.tablespace || a.pctFree || a.initial || a.minExtents)
                sub ? Refuse(14189, QStringLiteral("this physical attribute may not be specified for an index subpartition"))
                    : Refuse(14050, QStringLiteral("invalid ALTER INDEX MODIFY PARTITION option"));
            Alter(s.db, o, part, sub, a);
        } else if (o.locality == QLatin1String("LOCAL")) {
            Refuse(14076, QStringLiteral("submitted alter index partition/subpartition operation is not valid for local partitioned index"));
        } else if (verb == QLatin1String("DROP")) {
            if (at + 3 <= end)
                Refuse(14048, QStringLiteral("a partition maintenance operation may not be combined with other operations"), t, at + 3);
            const QVector<Part> parts = Parts(s.db, o);
            if (parts.last().name == part)
                Refuse(14078, QStringLiteral("you may not drop the highest partition of a GLOBAL index"));
            const qint64 entries = Count(s, FindTable(s, owner, index->table), InPiece(s.db, o, part, false));
            Forget(s.db, o, part, false);
            Renumber(s.db, o, QString());
            // the dropped partition's entries now belong to the next one, which needs a rebuild
            if (entries > 0)
                for (const Part& p : Parts(s.db, o))
                    if (p.position == l.part.position)
                        SetStatus(s.db, o, QStringLiteral("UNUSABLE"), p.name);
        } else {
            // SPLIT PARTITION p AT (v) INTO (PARTITION a ..., PARTITION b ...)
            int i = at + 3;
            if (!IsWord(t, i, "AT"))
                Refuse(14311, QStringLiteral("Expecting VALUES LESS THAN or AT clause"), t, i);
            const QStringList values = ReadValues(sql, t, i + 1, i);
            if (!IsWord(t, i, "INTO") || !IsPunct(t, i + 1, "("))
                Refuse(14, QStringLiteral("missing INTO keyword"), t, i);
            const int close = EmbeddedLexer::Closing(t, i + 1);
            QVector<Piece> into;
            for (const auto& [x, y] : Items(t, i + 2, close - 1))
                into << ReadPiece(sql, t, x, y, "PARTITION", QString(), s.dba);
            if (close + 1 <= end)
                Refuse(14048, QStringLiteral("a partition maintenance operation may not be combined with other operations"), t, close + 1);
            if (into.size() != 2)
                Refuse(14006, QStringLiteral("invalid partition name"));
            for (Piece& p : into)
                if (p.name.isEmpty())
                    p.name = SysName(s.db, "SYS_P");
            const QVector<Part> parts = Parts(s.db, o);
            for (const Part& p : parts)
                for (const Piece& n : into)
                    if (p.name == n.name && p.name != part)
                        Refuse(14013, QStringLiteral("duplicate partition name"));
            if (into[0].name == into[1].name)
                Refuse(14013, QStringLiteral("duplicate partition name"));
            const QStringList bound = EngineBound(s, values);
            const int index = l.part.position - 1;
            if (bound.size() != o.keys.size() || !Below(s.db, bound, l.part.bound)
                || (index > 0 && !Below(s.db, parts[index - 1].bound, bound)))
                Refuse(14080, QStringLiteral("partition cannot be split along the specified high bound"));
            const Attributes kept = AttributesOf(s.db, o, part, false);
            const QString status = l.part.status;
            Forget(s.db, o, part, false);
            Shift(s.db, o, l.part.position, 1);
            Record(s.db, o, into[0].name, QString(), l.part.position, values.join(QStringLiteral(", ")), bound, into[0].attributes, kept);
            Record(s.db, o, into[1].name, QString(), l.part.position + 1, l.part.highValue, l.part.bound, into[1].attributes, kept);
            SetStatus(s.db, o, status, into[0].name);
            SetStatus(s.db, o, status, into[1].name);
        }
    });
    return true;
}

// Oracle SQL of "the key lies below the bound", true or false, never NULL.
QString OracleBelow(const QStringList& keys, const QStringList& bound)
{
    QStringList ors;
    for (int i = 0; i < bound.size() && i < keys.size(); ++i) {
        QStringList ands;
        for (int j = 0; j < i; ++j)
            ands << QStringLiteral("%1 = %2").arg(keys[j], bound[j]);
        if (bound[i].trimmed().toUpper() == kMax) {
            ors << (ands.isEmpty() ? QStringLiteral("1 = 1") : ands.join(QStringLiteral(" AND ")));
            break;
        }
        ands << QStringLiteral("%1 < %2").arg(keys[i], bound[i]);
        ors << ands.join(QStringLiteral(" AND "));
    }
    return QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(ors.isEmpty() ? QStringLiteral("1 = 0") : ors.join(QStringLiteral(" OR ")));
}

QStringList Written(const QString& highValue)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(highValue);
    QStringList out;
    for (const auto& [a, b] : Items(t, 0, int(t.size()) - 1))
        out << TextOf(highValue, t, a, b);
    return out;
}

// Oracle SQL of "the row lies in this piece of one level".
QString OracleIn(sqlite3* db, const Object& o, const QString& method, const QStringList& keys, const QString& parent, const QString& name)
{
    const QVector<Part> parts = parent.isEmpty() ? Parts(db, o) : Parts(db, o, parent, true);
    QStringList quoted;
    for (const QString& k : keys)
        quoted << SqlQuote::Name(k);
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i].name != name)
            continue;
        const QStringList high = Written(parts[i].highValue);
        if (method == QLatin1String("RANGE")) {
            QString c = OracleBelow(quoted, high) + QStringLiteral(" = 1");
            if (i > 0)
                c += QStringLiteral(" AND ") + OracleBelow(quoted, Written(parts[i - 1].highValue)) + QStringLiteral(" = 0");
            return c;
        }
        if (method == QLatin1String("LIST")) {
            if (high.size() == 1 && high[0].toUpper() == kDefault) {
                QStringList others;
                bool null = false;
                for (const Part& p : parts)
                    if (p.name != name)
                        for (const QString& v : Written(p.highValue)) {
                            if (v.toUpper() == QLatin1String("NULL"))
                                null = true;
                            else
                                others << v;
                        }
                QString c = others.isEmpty() ? QStringLiteral("1 = 1")
                                             : QStringLiteral("CASE WHEN %1 IN (%2) THEN 0 ELSE 1 END = 1").arg(quoted[0], others.join(QStringLiteral(", ")));
                if (null)
                    c += QStringLiteral(" AND %1 IS NOT NULL").arg(quoted[0]);
                return c;
            }
            QStringList values;
            bool null = false;
            for (const QString& v : high) {
                if (v.toUpper() == QLatin1String("NULL"))
                    null = true;
                else
                    values << v;
            }
            QStringList parts;
            if (!values.isEmpty())
                parts << QStringLiteral("%1 IN (%2)").arg(quoted[0], values.join(QStringLiteral(", ")));
            if (null)
                parts << quoted[0] + QStringLiteral(" IS NULL");
            return QStringLiteral("(%1)").arg(parts.isEmpty() ? QStringLiteral("1 = 0") : parts.join(QStringLiteral(" OR ")));
        }
        Unsupported(QStringLiteral("PARTITION (...) of a hash-partitioned table"));
    }
    return QString();
}

} // namespace

QString EmbeddedPartitions::Extended(const Session& s, const QString& sql)
{
    static const QRegularExpression mark(QStringLiteral("PARTITION\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression select(QStringLiteral("^\\s*(?:SELECT|WITH|\\()"), QRegularExpression::CaseInsensitiveOption);
    if (!mark.match(sql).hasMatch() || !select.match(sql).hasMatch())
        return sql;
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    static const QStringList keywords{QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("JOIN"),
                                      QStringLiteral("INNER"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("FULL"),
                                      QStringLiteral("CROSS"), QStringLiteral("ON"), QStringLiteral("UNION"), QStringLiteral("MINUS"),
                                      QStringLiteral("INTERSECT"), QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("HAVING"),
                                      QStringLiteral("FOR"), QStringLiteral("FETCH"), QStringLiteral("NATURAL"), QStringLiteral("OFFSET")};
    QString out = sql;
    // from the end, so that earlier places stay where they are
    for (int i = int(t.size()) - 4; i >= 1; --i) {
        const bool sub = IsWord(t, i, "SUBPARTITION");
        if (!(IsWord(t, i, "PARTITION") || sub) || !IsPunct(t, i + 1, "(") || !EmbeddedLexer::IsName(t[i + 2]) || !IsPunct(t, i + 3, ")")
            || !EmbeddedLexer::IsName(t[i - 1]))
            continue;
        int start = i - 1;
        QString owner = s.currentSchema, table = t[i - 1].text;
        if (i >= 3 && IsPunct(t, i - 2, ".") && EmbeddedLexer::IsName(t[i - 3])) {
            owner = t[i - 3].text;
            start = i - 3;
        }
        if (s.database(owner).isEmpty())
            continue;
        const TableRef ref = FindTable(s, owner, table);
        const std::optional<Object> o = FindObject(s.db, owner, ref.key.toUpper(), QStringLiteral("TABLE"));
        if (!o)
            Refuse(14501, QStringLiteral("object is not partitioned"), t, i);
        const QString piece = t[i + 2].text;
        const Located l = Locate(s.db, *o, piece, sub);
        QString condition = OracleIn(s.db, *o, o->method, o->keys, QString(), l.partition);
        if (sub)
            condition += QStringLiteral(" AND ") + OracleIn(s.db, *o, o->subMethod, o->subKeys, l.partition, piece);
        const bool aliased = i + 4 < t.size() && EmbeddedLexer::IsName(t[i + 4]) && !keywords.contains(t[i + 4].text);
        const int from = t[start].pos;
        const int to = t[i + 3].pos + 1;
        out.replace(from, to - from, QStringLiteral("(SELECT * FROM %1.%2 WHERE %3)%4")
                                         .arg(SqlQuote::Name(owner), SqlQuote::Name(ref.key.toUpper()), condition,
                                              aliased ? QString() : QStringLiteral(" ") + SqlQuote::Name(table)));
    }
    return out;
}

const char* EmbeddedPartitions::CatalogTables()
{
    return "CREATE TABLE IF NOT EXISTS part_objects(owner TEXT, name TEXT, type TEXT, table_name TEXT, method TEXT, sub_method TEXT,"
           " locality TEXT, row_movement INTEGER DEFAULT 0, PRIMARY KEY(owner, name, type));"
           "CREATE TABLE IF NOT EXISTS part_key_columns(owner TEXT, name TEXT, object_type TEXT, column_name TEXT, column_position INTEGER,"
           " sub INTEGER);"
           "CREATE TABLE IF NOT EXISTS partitions(owner TEXT, object_name TEXT, type TEXT, partition_name TEXT, subpartition_name TEXT,"
           " position INTEGER, high_value TEXT, bound TEXT, status TEXT, PRIMARY KEY(owner, object_name, type, partition_name, subpartition_name));"
           "CREATE TABLE IF NOT EXISTS index_status(owner TEXT, index_name TEXT, status TEXT, PRIMARY KEY(owner, index_name));";
}

void EmbeddedPartitions::Register(sqlite3* db)
{
    sqlite3_create_function_v2(db, "tvk_part_hash", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, HashFunction, nullptr, nullptr,
                               nullptr);
}

std::optional<EmbeddedPartitions::CreateTable> EmbeddedPartitions::ReadCreateTable(const QString& sql, const QString& schema)
{
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+TABLE\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!head.match(sql).hasMatch() || !sql.contains(QLatin1String("PARTITION"), Qt::CaseInsensitive))
        return std::nullopt;
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    int at = 2;
    if (at >= t.size())
        return std::nullopt;
    const auto [owner, name] = ReadName(t, at, schema, 903, "invalid table name");
    if (!IsPunct(t, at, "("))
        return std::nullopt;
    const int from = FindClause(t, EmbeddedLexer::Closing(t, at) + 1);
    if (from < 0)
        return std::nullopt;
    const int end = StatementEnd(t);
    // the clause runs to its closing parenthesis or PARTITIONS n; table clauses may follow
    int last = from + 2;
    if (IsPunct(t, last + 1, "("))
        last = EmbeddedLexer::Closing(t, last + 1);
    for (int i = last + 1; i <= end; ++i) {
        if (IsPunct(t, i, "(")) {
            last = EmbeddedLexer::Closing(t, i);
            break;
        }
        if (IsWord(t, i, "PARTITIONS") && i + 1 <= end) {
            last = i + 1;
            break;
        }
        if (!(IsWord(t, i, "SUBPARTITION") || IsWord(t, i, "BY") || IsWord(t, i, "LIST") || IsWord(t, i, "HASH")
              || IsWord(t, i, "SUBPARTITIONS") || t[i].kind == Kind::Number))
            break;
        if (IsWord(t, i, "SUBPARTITION") && IsWord(t, i + 1, "BY") && IsPunct(t, i + 3, "("))
            i = EmbeddedLexer::Closing(t, i + 3);
    }
    CreateTable c;
    c.owner = owner;
    c.name = name;
    const int a = t[from].pos;
    const int b = last + 1 < t.size() ? t[last + 1].pos : int(sql.size());
    c.clause = sql.mid(a, b - a);
    c.withoutClause = sql;
    for (int i = a; i < b; ++i)
        if (!c.withoutClause[i].isSpace())
            c.withoutClause[i] = u' ';
    return c;
}

void EmbeddedPartitions::TableMade(const Session& s, const CreateTable& c)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(c.clause);
    const Scheme scheme = ReadScheme(c.clause, t, 0, StatementEnd(t), s.dba, false);
    const TableRef table = FindTable(s, c.owner, c.name);
    Object o;
    o.owner = c.owner;
    o.name = table.key.toUpper();
    o.type = QStringLiteral("TABLE");
    o.table = o.name;
    o.method = scheme.method;
    o.subMethod = scheme.subMethod;
    o.keys = Keys(scheme.keys, table, t);
    o.subKeys = Keys(scheme.subKeys, table, t);
    AsOne(s.db, [&] {
        EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.partitions WHERE owner = ?1 AND object_name = ?2 AND type = 'TABLE'"),
                         {o.owner, o.name});
        SaveObject(s.db, o);
        QVector<Piece> parts = scheme.parts;
        for (int i = 0; i < scheme.hashCount; ++i)
            parts << Piece{};
        RecordLevel(s, o, o.method, int(o.keys.size()), parts, QString(), {},
                    [&](const Piece& p, const QString& name, const Attributes& a) { RecordSubpartitions(s, o, p, name, scheme.subCount, a); });
        Guard(s, o, table);
    });
}

bool EmbeddedPartitions::Claims(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*ALTER\\s+TABLE\\s+[\\w$#\"]+(?:\\s*\\.\\s*[\\w$#\"]+)?\\s+(?:ADD|DROP|TRUNCATE|SPLIT|MERGE|RENAME|MOVE|MODIFY|EXCHANGE)\\s+(?:SUB)?PARTITIONS?\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

bool EmbeddedPartitions::Run(const Session& s, const QString& sql)
{
    static const QRegularExpression head(QStringLiteral("^\\s*(CREATE\\s+(?:UNIQUE\\s+|BITMAP\\s+)?INDEX|ALTER\\s+TABLE|ALTER\\s+INDEX)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(sql);
    if (!m.hasMatch())
        return false;
    const QString word = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    static const QRegularExpression clause(QStringLiteral("\\b(?:LOCAL|PARTITION)\\b"), QRegularExpression::CaseInsensitiveOption);
    if (word == QLatin1String("CREATE") && !clause.match(sql).hasMatch())
        return false;
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    if (word == QLatin1String("CREATE"))
        return CreateIndex(s, sql, t);
    if (IsWord(t, 1, "INDEX"))
        return AlterIndex(s, t, sql);
    int at = 2;
    const auto [owner, name] = ReadName(t, at, s.currentSchema, 903, "invalid table name");
    const int end = StatementEnd(t);
    static const QStringList verbs{QStringLiteral("ADD"), QStringLiteral("DROP"), QStringLiteral("TRUNCATE"), QStringLiteral("SPLIT"),
                                   QStringLiteral("MERGE"), QStringLiteral("RENAME"), QStringLiteral("MOVE"), QStringLiteral("MODIFY"),
                                   QStringLiteral("EXCHANGE")};
    const bool rowMovement = (IsWord(t, at, "ENABLE") || IsWord(t, at, "DISABLE")) && IsWord(t, at + 1, "ROW")
                             && IsWord(t, at + 2, "MOVEMENT") && at + 2 == end;
    const bool partClause = at + 1 <= end && t[at].kind == Kind::Word && verbs.contains(t[at].text)
                            && (IsWord(t, at + 1, "PARTITION") || IsWord(t, at + 1, "SUBPARTITION") || IsWord(t, at + 1, "PARTITIONS")
                                || IsWord(t, at + 1, "SUBPARTITIONS"));
    if (!partClause && !rowMovement)
        return false;
    const QString database = s.database(owner);
    if (database.isEmpty())
        Refuse(942, QStringLiteral("table or view does not exist"));
    const TableRef ref = FindTable(s, owner, name);
    const std::optional<Object> o = FindObject(s.db, owner, ref.key.toUpper(), QStringLiteral("TABLE"));
    if (rowMovement) {
        if (!o)
            return false;
        Object changed = *o;
        changed.rowMovement = IsWord(t, at, "ENABLE");
        AsOne(s.db, [&] {
            SaveObject(s.db, changed);
            Guard(s, changed, ref);
        });
        return true;
    }
    if (!o)
        Refuse(14501, QStringLiteral("object is not partitioned"));
    if ((IsWord(t, at + 1, "SUBPARTITION") || IsWord(t, at + 1, "SUBPARTITIONS")) && o->subMethod.isEmpty())
        Refuse(14501, QStringLiteral("object is not partitioned"));
    AsOne(s.db, [&] {
        AlterTable a{s, sql, t, *o, ref, owner, at, end};
        a.Run();
    });
    return true;
}

void EmbeddedPartitions::TableRenamed(const Session& s, const QString& owner, const QString& from, const QString& to)
{
    const QString old = from.toUpper(), name = to.toUpper();
    const std::optional<Object> o = FindObject(s.db, owner, old, QStringLiteral("TABLE"));
    if (!o)
        return;
    const TableRef ref = FindTable(s, owner, to);
    // the engine's triggers went along under their old names
    EmbeddedSql::Exec(s.db, QStringLiteral("DROP TRIGGER IF EXISTS %1.%2; DROP TRIGGER IF EXISTS %1.%3")
                                .arg(ref.database, SqlQuote::Name(QStringLiteral("tvk$part$%1$INSERT").arg(from)),
                                     SqlQuote::Name(QStringLiteral("tvk$part$%1$UPDATE").arg(from))));
    EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.part_objects SET name = ?3, table_name = ?3 WHERE owner = ?1 AND name = ?2 AND type = 'TABLE'"),
                     {owner, old, name});
    EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.part_objects SET table_name = ?3 WHERE owner = ?1 AND table_name = ?2 AND type = 'INDEX'"),
                     {owner, old, name});
    EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.part_key_columns SET name = ?3 WHERE owner = ?1 AND name = ?2 AND object_type = 'TABLE'"),
                     {owner, old, name});
    EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.partitions SET object_name = ?3 WHERE owner = ?1 AND object_name = ?2 AND type = 'TABLE'"),
                     {owner, old, name});
    EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.segments SET name = ?3 || substr(name, length(?2) + 1) WHERE owner = ?1"
                                          " AND type IN ('TABLE PARTITION', 'TABLE SUBPARTITION') AND substr(name, 1, length(?2) + 1) = ?2 || '\"'"),
                     {owner, old, name});
    if (const std::optional<Object> renamed = FindObject(s.db, owner, name, QStringLiteral("TABLE")))
        Guard(s, *renamed, ref);
}

void EmbeddedPartitions::ForgetGone(const Session& s, const QString& owner)
{
    const QString database = s.database(owner);
    if (database.isEmpty())
        return;
    QStringList tables, indexes;
    for (const auto& r : EmbeddedSql::Rows(s.db, QStringLiteral("SELECT upper(name) FROM %1.sqlite_master WHERE type = 'table'").arg(database)))
        tables << r[0];
    for (const auto& r : EmbeddedSql::Rows(s.db, QStringLiteral("SELECT name, type, table_name FROM tvkcat.part_objects WHERE owner = ?1"), {owner})) {
        const bool gone = r[1] == QLatin1String("TABLE") ? !tables.contains(r[0]) : !FindIndex(s, owner, r[0]);
        if (!gone)
            continue;
        EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.part_objects WHERE owner = ?1 AND name = ?2 AND type = ?3"), {owner, r[0], r[1]});
        EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.part_key_columns WHERE owner = ?1 AND name = ?2 AND object_type = ?3"),
                         {owner, r[0], r[1]});
        EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.partitions WHERE owner = ?1 AND object_name = ?2 AND type = ?3"),
                         {owner, r[0], r[1]});
        EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.segments WHERE owner = ?1 AND type IN (?3 || ' PARTITION', ?3 || ' SUBPARTITION')"
                                              " AND substr(name, 1, length(?2) + 1) = ?2 || '\"'"),
                         {owner, r[0], r[1]});
    }
    EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.index_status WHERE owner = ?1 AND index_name NOT IN"
                                          " (SELECT %2 FROM %1.sqlite_master m JOIN pragma_index_list(m.name, %3) il WHERE m.type = 'table')")
                               .arg(database, EmbeddedTableKeys::IndexName(QStringLiteral("?1")), SqlQuote::Literal(Bare(database))),
                     {owner});
}

QVector<EmbeddedPartitions::Segment> EmbeddedPartitions::Segments(sqlite3* db, const QString& owner, const QString& database,
                                                                  qint64 blockSize, QStringList& partitioned)
{
    QVector<Segment> out;
    for (const auto& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT name, type FROM tvkcat.part_objects WHERE owner = ?1 ORDER BY type DESC, name"),
                                           {owner})) {
        const std::optional<Object> o = FindObject(db, owner, r[0], r[1]);
        if (!o)
            continue;
        const std::optional<Object> table = o->type == QLatin1String("TABLE") ? o : FindObject(db, owner, o->table, QStringLiteral("TABLE"));
        const auto key = EmbeddedSql::Rows(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND upper(name) = ?1").arg(database),
                                           {o->table});
        if (key.isEmpty())
            continue;
        partitioned << r[0] + u'|' + r[1];
        QStringList columns;
        if (o->type == QLatin1String("TABLE")) {
            for (const auto& c : EmbeddedSql::Rows(db, QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2)"), {key[0][0], Bare(database)}))
                columns << SqlQuote::Name(c[0]);
        } else {
            columns = Qualified(QString(), o->keys);
        }
        // a row's bytes: each value's, a header byte for each, and the row's own header
        QStringList lengths;
        for (const QString& c : columns)
            lengths << QStringLiteral("coalesce(length(CAST(%1 AS BLOB)), 0) + 1").arg(c);
        const QString bytes = QStringLiteral("3 + %1").arg(lengths.isEmpty() ? QStringLiteral("0") : lengths.join(QStringLiteral(" + ")));
        const bool subs = !o->subMethod.isEmpty() && o->type == QLatin1String("TABLE") ? true : !o->subMethod.isEmpty();
        // a local index's pieces carry the table's names only where it named none itself
        QString route = o->type == QLatin1String("INDEX") && o->locality == QLatin1String("GLOBAL") ? Route(db, *o, QString())
                        : subs ? SubRoute(db, *table, QString()) : Route(db, *table, QString());
        QHash<QString, qint64> measured;
        for (const auto& m : EmbeddedSql::Rows(db, QStringLiteral("SELECT %1, sum(%2) FROM %3.%4 GROUP BY 1").arg(route, bytes, database, SqlQuote::Name(key[0][0]))))
            measured.insert(m[0], m[1].toLongLong());
        QVector<Part> pieces = subs ? Parts(db, *o, QString(), true) : Parts(db, *o);
        QVector<Part> tablePieces = subs ? Parts(db, *table, QString(), true) : Parts(db, *table);
        for (int i = 0; i < pieces.size(); ++i) {
            const QString tableName = o->locality == QLatin1String("LOCAL") && i < tablePieces.size() ? tablePieces[i].name : pieces[i].name;
            const qint64 b = measured.value(tableName);
            out.append({r[0], pieces[i].name, o->type + (subs ? QStringLiteral(" SUBPARTITION") : QStringLiteral(" PARTITION")),
                        qMax<qint64>(1, (b + blockSize - 1) / blockSize) * blockSize});
        }
    }
    return out;
}
