#include "ora/embedded/EmbeddedPartitions.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedIndexPartitionOps.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedPartitionCatalog.h"
#include "ora/embedded/EmbeddedPartitionDdl.h"
#include "ora/embedded/EmbeddedPartitionNames.h"
#include "ora/embedded/EmbeddedPhysicalClause.h"
#include "ora/embedded/EmbeddedSegments.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedTableKeys.h"
#include "ora/embedded/EmbeddedTablePartitionOps.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <sqlite3.h>

using namespace EmbeddedPartitionNames;

namespace {

// Oracle SQL of "the key lies below the bound", true or false, never NULL.
QString OracleBelow(const QStringList& keys, const QStringList& bound)
{
    QStringList ors;
    for (int i = 0; i < bound.size() && i < keys.size(); ++i) {
        QStringList ands;
        for (int j = 0; j < i; ++j)
            ands << QStringLiteral("%1 = %2").arg(keys[j], bound[j]);
        if (bound[i].trimmed().toUpper() == Ddl::kMax) {
            ors << (ands.isEmpty() ? QStringLiteral("1 = 1") : ands.join(QStringLiteral(" AND ")));
            break;
        }
        ands << QStringLiteral("%1 < %2").arg(keys[i], bound[i]);
        ors << ands.join(QStringLiteral(" AND "));
    }
    return QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(ors.isEmpty() ? QStringLiteral("1 = 0") : ors.join(QStringLiteral(" OR ")));
}

// Oracle SQL of "the row lies in this piece of one level".
// keys: the key columns' names, or (written) Oracle expressions in their place.
QString OracleIn(sqlite3* db, const Object& o, const QString& method, const QStringList& keys, const QString& parent, const QString& name,
                 bool written = false)
{
    const QVector<Part> parts = parent.isEmpty() ? Catalog::Parts(db, o) : Catalog::Parts(db, o, parent, true);
    QStringList quoted;
    for (const QString& k : keys)
        quoted << (written ? QStringLiteral("(%1)").arg(k) : SqlQuote::Name(k));
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i].name != name)
            continue;
        const QStringList high = Ddl::Written(parts[i].highValue);
        if (method == QLatin1String("RANGE")) {
            QString c = OracleBelow(quoted, high) + QStringLiteral(" = 1");
            if (i > 0)
                c += QStringLiteral(" AND ") + OracleBelow(quoted, Ddl::Written(parts[i - 1].highValue)) + QStringLiteral(" = 0");
            return c;
        }
        if (method == QLatin1String("LIST")) {
            if (high.size() == 1 && high[0].toUpper() == Ddl::kDefault) {
                QStringList others;
                bool null = false;
                for (const Part& p : parts)
                    if (p.name != name)
                        for (const QString& v : Ddl::Written(p.highValue)) {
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
        Ddl::Unsupported(QStringLiteral("PARTITION (...) of a hash-partitioned table"));
    }
    return QString();
}

// The partitioned table whose [owner.]name ends just before token i, as a query names it.
struct NamedTable {
    int start = 0; // the name's first token
    QString owner, table, key;
    Object object;
};

// Nothing when the session reaches no such schema; ORA-14501 when the table has no partitions.
std::optional<NamedTable> PartitionedBefore(const EmbeddedPartitions::Session& s, const QVector<Token>& t, int i)
{
    NamedTable n;
    n.start = i - 1;
    n.owner = s.currentSchema;
    n.table = t[i - 1].text;
    if (i >= 3 && IsPunct(t, i - 2, ".") && EmbeddedLexer::IsName(t[i - 3])) {
        n.owner = t[i - 3].text;
        n.start = i - 3;
    }
    if (s.database(n.owner).isEmpty())
        return std::nullopt;
    n.key = Catalog::FindTable(s, n.owner, n.table).key.toUpper();
    const std::optional<Object> o = Catalog::FindObject(s.db, n.owner, n.key, QStringLiteral("TABLE"));
    if (!o)
        Ddl::Refuse(14501, QStringLiteral("object is not partitioned"), t, i);
    n.object = *o;
    return n;
}

// Tokens n.start..last become the rows of the table that meet the condition, under the
// query's alias, or under the table's name when it gives none.
void ReplaceWithRows(QString& out, const QVector<Token>& t, const NamedTable& n, int last, const QString& condition,
                     const QStringList& keywords)
{
    const bool aliased = last + 1 < t.size() && EmbeddedLexer::IsName(t[last + 1]) && !keywords.contains(t[last + 1].text);
    const int at = t[n.start].pos;
    out.replace(at, t[last].pos + 1 - at, QStringLiteral("(SELECT * FROM %1.%2 WHERE %3)%4")
                                              .arg(SqlQuote::Name(n.owner), SqlQuote::Name(n.key), condition,
                                                   aliased ? QString() : QStringLiteral(" ") + SqlQuote::Name(n.table)));
}

// t[i] PARTITION FOR (values): the rows of the partition the values of its key fall in.
void ForValues(const EmbeddedPartitions::Session& s, const QString& sql, const QVector<Token>& t, int i, const QStringList& keywords,
               QString& out)
{
    const int close = EmbeddedLexer::Closing(t, i + 2);
    if (close < 0)
        return;
    QStringList values;
    int depth = 0, from = i + 3;
    for (int k = i + 3; k <= close; ++k) {
        if (k == close || (depth == 0 && IsPunct(t, k, ","))) {
            if (k > from)
                values << sql.mid(t[from].pos, t[k].pos - t[from].pos).trimmed();
            from = k + 1;
            continue;
        }
        depth += EmbeddedLexer::Nesting(t[k].text);
    }
    const std::optional<NamedTable> n = PartitionedBefore(s, t, i);
    if (!n)
        return;
    const Object* o = &n->object;
    if (values.size() != o->keys.size())
        Ddl::Unsupported(QStringLiteral("PARTITION FOR with other than one value per key column"));
    QStringList pieces;
    for (const Part& p : Catalog::Parts(s.db, *o))
        pieces << QStringLiteral("(%1 AND %2)").arg(OracleIn(s.db, *o, o->method, values, QString(), p.name, true),
                                                    OracleIn(s.db, *o, o->method, o->keys, QString(), p.name));
    ReplaceWithRows(out, t, *n, close, pieces.isEmpty() ? QStringLiteral("1 = 0") : pieces.join(QStringLiteral(" OR ")), keywords);
}

} // namespace

QString EmbeddedPartitions::Extended(const Session& s, const QString& sql)
{
    static const QRegularExpression mark(QStringLiteral("PARTITION\\s*(?:FOR\\s*)?\\("), QRegularExpression::CaseInsensitiveOption);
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
        if (IsWord(t, i, "PARTITION") && IsWord(t, i + 1, "FOR") && IsPunct(t, i + 2, "(") && EmbeddedLexer::IsName(t[i - 1])) {
            ForValues(s, sql, t, i, keywords, out);
            continue;
        }
        const bool sub = IsWord(t, i, "SUBPARTITION");
        if (!(IsWord(t, i, "PARTITION") || sub) || !IsPunct(t, i + 1, "(") || !EmbeddedLexer::IsName(t[i + 2]) || !IsPunct(t, i + 3, ")")
            || !EmbeddedLexer::IsName(t[i - 1]))
            continue;
        const std::optional<NamedTable> n = PartitionedBefore(s, t, i);
        if (!n)
            continue;
        const Object* o = &n->object;
        const QString piece = t[i + 2].text;
        const Located l = Catalog::Locate(s.db, *o, piece, sub);
        QString condition = OracleIn(s.db, *o, o->method, o->keys, QString(), l.partition);
        if (sub)
            condition += QStringLiteral(" AND ") + OracleIn(s.db, *o, o->subMethod, o->subKeys, l.partition, piece);
        ReplaceWithRows(out, t, *n, i + 3, condition, keywords);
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
           " position INTEGER, high_value TEXT, bound TEXT, status TEXT, object_id INTEGER,"
           " PRIMARY KEY(owner, object_name, type, partition_name, subpartition_name));"
           "CREATE TABLE IF NOT EXISTS index_status(owner TEXT, index_name TEXT, status TEXT, PRIMARY KEY(owner, index_name));"
           "CREATE TABLE IF NOT EXISTS row_movement(owner TEXT, table_name TEXT, PRIMARY KEY(owner, table_name));";
}

void EmbeddedPartitions::Register(sqlite3* db)
{
    sqlite3_create_function_v2(db, "tvk_part_hash", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, EmbeddedPartitionCatalog::HashFunction, nullptr, nullptr,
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
    const auto [owner, name] = Ddl::ReadName(t, at, schema, 903, "invalid table name");
    if (!IsPunct(t, at, "("))
        return std::nullopt;
    const int from = Ddl::FindClause(t, EmbeddedLexer::Closing(t, at) + 1);
    if (from < 0)
        return std::nullopt;
    const int end = Ddl::StatementEnd(t);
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
    const Scheme scheme = Ddl::ReadScheme(c.clause, t, 0, Ddl::StatementEnd(t), s.dba, false);
    const TableRef table = Catalog::FindTable(s, c.owner, c.name);
    Object o;
    o.owner = c.owner;
    o.name = table.key.toUpper();
    o.type = QStringLiteral("TABLE");
    o.table = o.name;
    o.method = scheme.method;
    o.subMethod = scheme.subMethod;
    o.keys = Catalog::Keys(scheme.keys, table, t);
    o.subKeys = Catalog::Keys(scheme.subKeys, table, t);
    o.rowMovement = Ddl::RowMovement(EmbeddedLexer::Tokens(c.withoutClause), 0).value_or(false);
    Catalog::AsOne(s.db, [&] {
        EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.partitions WHERE owner = ?1 AND object_name = ?2 AND type = 'TABLE'"),
                         {o.owner, o.name});
        Catalog::SaveObject(s.db, o);
        QVector<Piece> parts = scheme.parts;
        for (int i = 0; i < scheme.hashCount; ++i)
            parts << Piece{};
        Catalog::RecordLevel(s, o, o.method, int(o.keys.size()), parts, QString(), {},
                    [&](const Piece& p, const QString& name, const Attributes& a) { Catalog::RecordSubpartitions(s, o, p, name, scheme.subCount, a); });
        Catalog::Guard(s, o, table);
    });
}

void EmbeddedPartitions::PlainTableMade(const Session& s, const QString& sql)
{
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+(?:GLOBAL\\s+TEMPORARY\\s+)?TABLE\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!sql.contains(QLatin1String("MOVEMENT"), Qt::CaseInsensitive) || !head.match(sql).hasMatch())
        return;
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    int at = 2;
    while (at < t.size() && !IsWord(t, at - 1, "TABLE"))
        ++at;
    const auto [owner, name] = Ddl::ReadName(t, at, s.currentSchema, 903, "invalid table name");
    const std::optional<bool> enabled = Ddl::RowMovement(t, at);
    if (enabled)
        Catalog::KeepRowMovement(s.db, owner, Catalog::FindTable(s, owner, name).key.toUpper(), *enabled);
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
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    if (word == QLatin1String("CREATE") && IsWord(t, 1, "BITMAP"))
        EmbeddedIndexPartitionOps::CheckBitmap(s, t);
    if (word == QLatin1String("CREATE") && !clause.match(sql).hasMatch())
        return false;
    if (word == QLatin1String("CREATE"))
        return EmbeddedIndexPartitionOps::CreateIndex(s, sql, t);
    if (IsWord(t, 1, "INDEX"))
        return EmbeddedIndexPartitionOps::AlterIndex(s, t, sql);
    int at = 2;
    const auto [owner, name] = Ddl::ReadName(t, at, s.currentSchema, 903, "invalid table name");
    const int end = Ddl::StatementEnd(t);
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
        Ddl::Refuse(942, QStringLiteral("table or view does not exist"));
    const TableRef ref = Catalog::FindTable(s, owner, name);
    const std::optional<Object> o = Catalog::FindObject(s.db, owner, ref.key.toUpper(), QStringLiteral("TABLE"));
    if (rowMovement && !o) {
        Catalog::KeepRowMovement(s.db, owner, ref.key.toUpper(), IsWord(t, at, "ENABLE"));
        return true;
    }
    if (rowMovement) {
        Object changed = *o;
        changed.rowMovement = IsWord(t, at, "ENABLE");
        Catalog::AsOne(s.db, [&] {
            Catalog::SaveObject(s.db, changed);
            Catalog::Guard(s, changed, ref);
        });
        return true;
    }
    if (!o)
        Ddl::Refuse(14501, QStringLiteral("object is not partitioned"));
    if ((IsWord(t, at + 1, "SUBPARTITION") || IsWord(t, at + 1, "SUBPARTITIONS")) && o->subMethod.isEmpty())
        Ddl::Refuse(14501, QStringLiteral("object is not partitioned"));
    Catalog::AsOne(s.db, [&] {
        EmbeddedTablePartitionOps::Apply(s, sql, t, *o, ref, owner, at, end);
    });
    return true;
}

void EmbeddedPartitions::TableRenamed(const Session& s, const QString& owner, const QString& from, const QString& to)
{
    const QString old = from.toUpper(), name = to.toUpper();
    EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.row_movement SET table_name = ?3 WHERE owner = ?1 AND table_name = ?2"), {owner, old, name});
    const std::optional<Object> o = Catalog::FindObject(s.db, owner, old, QStringLiteral("TABLE"));
    if (!o)
        return;
    const TableRef ref = Catalog::FindTable(s, owner, to);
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
    if (const std::optional<Object> renamed = Catalog::FindObject(s.db, owner, name, QStringLiteral("TABLE")))
        Catalog::Guard(s, *renamed, ref);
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
        const bool gone = r[1] == QLatin1String("TABLE") ? !tables.contains(r[0]) : !Catalog::FindIndex(s, owner, r[0]);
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
    EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.row_movement WHERE owner = ?1 AND table_name NOT IN"
                                          " (SELECT upper(name) FROM %1.sqlite_master WHERE type = 'table')")
                               .arg(database),
                     {owner});
    EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.index_status WHERE owner = ?1 AND index_name NOT IN"
                                          " (SELECT %2 FROM %1.sqlite_master m JOIN pragma_index_list(m.name, %3) il WHERE m.type = 'table')")
                               .arg(database, EmbeddedTableKeys::IndexName(QStringLiteral("?1")), SqlQuote::Literal(Catalog::Bare(database))),
                     {owner});
}

QVector<EmbeddedPartitions::Segment> EmbeddedPartitions::Segments(sqlite3* db, const QString& owner, const QString& database,
                                                                  qint64 blockSize, QStringList& partitioned)
{
    QVector<Segment> out;
    for (const auto& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT name, type FROM tvkcat.part_objects WHERE owner = ?1 ORDER BY type DESC, name"),
                                           {owner})) {
        const std::optional<Object> o = Catalog::FindObject(db, owner, r[0], r[1]);
        if (!o)
            continue;
        const std::optional<Object> table = o->type == QLatin1String("TABLE") ? o : Catalog::FindObject(db, owner, o->table, QStringLiteral("TABLE"));
        const auto key = EmbeddedSql::Rows(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND upper(name) = ?1").arg(database),
                                           {o->table});
        if (key.isEmpty())
            continue;
        partitioned << r[0] + u'|' + r[1];
        QStringList columns;
        if (o->type == QLatin1String("TABLE")) {
            for (const auto& c : EmbeddedSql::Rows(db, QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2)"), {key[0][0], Catalog::Bare(database)}))
                columns << SqlQuote::Name(c[0]);
        } else {
            columns = Catalog::Qualified(QString(), o->keys);
        }
        // a row's bytes: each value's, a header byte for each, and the row's own header
        QStringList lengths;
        for (const QString& c : columns)
            lengths << QStringLiteral("coalesce(length(CAST(%1 AS BLOB)), 0) + 1").arg(c);
        const QString bytes = QStringLiteral("3 + %1").arg(lengths.isEmpty() ? QStringLiteral("0") : lengths.join(QStringLiteral(" + ")));
        const bool subs = !o->subMethod.isEmpty() && o->type == QLatin1String("TABLE") ? true : !o->subMethod.isEmpty();
        // a local index's pieces carry the table's names only where it named none itself
        QString route = o->type == QLatin1String("INDEX") && o->locality == QLatin1String("GLOBAL") ? Catalog::Route(db, *o, QString())
                        : subs ? Catalog::SubRoute(db, *table, QString()) : Catalog::Route(db, *table, QString());
        QHash<QString, qint64> measured;
        for (const auto& m : EmbeddedSql::Rows(db, QStringLiteral("SELECT %1, sum(%2) FROM %3.%4 GROUP BY 1").arg(route, bytes, database, SqlQuote::Name(key[0][0]))))
            measured.insert(m[0], m[1].toLongLong());
        QVector<Part> pieces = subs ? Catalog::Parts(db, *o, QString(), true) : Catalog::Parts(db, *o);
        QVector<Part> tablePieces = subs ? Catalog::Parts(db, *table, QString(), true) : Catalog::Parts(db, *table);
        for (int i = 0; i < pieces.size(); ++i) {
            const QString tableName = o->locality == QLatin1String("LOCAL") && i < tablePieces.size() ? tablePieces[i].name : pieces[i].name;
            const qint64 b = measured.value(tableName);
            out.append({r[0], pieces[i].name, o->type + (subs ? QStringLiteral(" SUBPARTITION") : QStringLiteral(" PARTITION")),
                        qMax<qint64>(1, (b + blockSize - 1) / blockSize) * blockSize});
        }
    }
    return out;
}
