#include "ora/embedded/EmbeddedPartitionCatalog.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedIndexDdl.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedPartitionDdl.h"
#include "ora/embedded/EmbeddedPartitionNames.h"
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

QString EmbeddedPartitionCatalog::Bare(const QString& database)
{
    return database.startsWith(u'"') ? database.mid(1, database.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""))
                                     : database;
}

// Oracle's linear hashing: the bucket of a hash among n partitions.
qint64 EmbeddedPartitionCatalog::Bucket(quint64 h, qint64 n)
{
    qint64 p = 1;
    while (p < n)
        p <<= 1;
    qint64 b = qint64(h % quint64(p));
    if (b >= n)
        b = qint64(h % quint64(p / 2));
    return b;
}

void EmbeddedPartitionCatalog::HashFunction(sqlite3_context* c, int argc, sqlite3_value** argv)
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

// The engine's value of an Oracle literal or expression, as an SQL literal; "MAXVALUE",
// "DEFAULT" and "NULL" stay words.
QString EmbeddedPartitionCatalog::EngineLiteral(const EmbeddedPartitions::Session& s, const QString& value)
{
    const QString upper = value.trimmed().toUpper();
    if (upper == Ddl::kMax || upper == Ddl::kDefault || upper == QLatin1String("NULL"))
        return upper;
    QString sql;
    try {
        sql = s.translate(QStringLiteral("SELECT %1 FROM DUAL").arg(value));
    } catch (const OraError&) {
        Ddl::Refuse(14019, QStringLiteral("partition bound element must be one of: string, datetime or interval literal, number, or MAXVALUE"));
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
        Ddl::Refuse(14019, QStringLiteral("partition bound element must be one of: string, datetime or interval literal, number, or MAXVALUE"));
    return out;
}

QStringList EmbeddedPartitionCatalog::EngineBound(const EmbeddedPartitions::Session& s, const QStringList& values)
{
    QStringList out;
    for (const QString& v : values)
        out << EngineLiteral(s, v);
    return out;
}

bool EmbeddedPartitionCatalog::Truth(sqlite3* db, const QString& expression)
{
    const auto rows = EmbeddedSql::Rows(db, QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(expression));
    return !rows.isEmpty() && rows[0].value(0) == QLatin1String("1");
}

// a < b for two range bounds, MAXVALUE above everything.
bool EmbeddedPartitionCatalog::Below(sqlite3* db, const QStringList& a, const QStringList& b)
{
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        const bool am = a[i] == Ddl::kMax, bm = b[i] == Ddl::kMax;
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
QString EmbeddedPartitionCatalog::BelowCondition(const QStringList& keys, const QStringList& bound)
{
    int j = 0;
    while (j < bound.size() && bound[j] != Ddl::kMax)
        ++j;
    if (j == 0)
        return QStringLiteral("1");
    const QString k = QStringLiteral("(%1)").arg(keys.mid(0, j).join(QStringLiteral(", ")));
    const QString b = QStringLiteral("(%1)").arg(bound.mid(0, j).join(QStringLiteral(", ")));
    return j == bound.size() ? k + QStringLiteral(" < ") + b : k + QStringLiteral(" <= ") + b;
}

QString EmbeddedPartitionCatalog::ListCondition(const QString& key, const QStringList& values)
{
    QStringList literals;
    bool null = false;
    for (const QString& v : values) {
        if (v == Ddl::kDefault)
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

std::optional<Object> EmbeddedPartitionCatalog::FindObject(sqlite3* db, const QString& owner, const QString& name, const QString& type)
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

QVector<Part> EmbeddedPartitionCatalog::Parts(sqlite3* db, const Object& o, const QString& parent, bool subs)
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

QStringList EmbeddedPartitionCatalog::Qualified(const QString& prefix, const QStringList& columns)
{
    QStringList out;
    for (const QString& c : columns)
        out << prefix + SqlQuote::Name(c);
    return out;
}

// Which piece of one level a row's key falls in, as an SQL expression; NULL for none.
QString EmbeddedPartitionCatalog::LevelRoute(const QString& method, const QStringList& keys, const QVector<Part>& parts)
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

QString EmbeddedPartitionCatalog::Route(sqlite3* db, const Object& o, const QString& prefix)
{
    return LevelRoute(o.method, Qualified(prefix, o.keys), Parts(db, o));
}

QString EmbeddedPartitionCatalog::SubRoute(sqlite3* db, const Object& o, const QString& prefix)
{
    if (o.subMethod.isEmpty())
        return QString();
    QString out = QStringLiteral("CASE ") + Route(db, o, prefix);
    for (const Part& p : Parts(db, o))
        out += QStringLiteral(" WHEN %1 THEN %2")
                   .arg(SqlQuote::Literal(p.name), LevelRoute(o.subMethod, Qualified(prefix, o.subKeys), Parts(db, o, p.name, true)));
    return out + QStringLiteral(" END");
}

TableRef EmbeddedPartitionCatalog::FindTable(const EmbeddedPartitions::Session& s, const QString& owner, const QString& name)
{
    const QString database = s.database(owner);
    if (database.isEmpty())
        Ddl::Refuse(942, QStringLiteral("table or view does not exist"));
    const auto rows = EmbeddedSql::Rows(s.db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND upper(name) = upper(?1)")
                                                  .arg(database),
                                        {name});
    if (rows.isEmpty())
        Ddl::Refuse(942, QStringLiteral("table or view does not exist"));
    TableRef t{database, rows[0][0], {}};
    for (const auto& c : EmbeddedSql::Rows(s.db, QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2) ORDER BY cid"),
                                           {t.key, Bare(database)}))
        t.columns << c[0];
    return t;
}

QString EmbeddedPartitionCatalog::Trigger(const TableRef& t, const char* event)
{
    return t.database + u'.' + SqlQuote::Name(QStringLiteral("tvk$part$%1$%2").arg(t.key, QLatin1String(event)));
}

// The table's engine triggers, made again for the partitions it has now.
void EmbeddedPartitionCatalog::Guard(const EmbeddedPartitions::Session& s, const Object& o, const TableRef& t)
{
    EmbeddedSql::Exec(s.db, QStringLiteral("DROP TRIGGER IF EXISTS %1; DROP TRIGGER IF EXISTS %2")
                                .arg(Trigger(t, "INSERT"), Trigger(t, "UPDATE")));
    // The subpartition's route is NULL whenever the partition's is (it starts from it), so
    // it alone tells a row that maps nowhere: the key is routed once a row, not twice.
    const auto missing = [&](const QString& prefix) {
        return QStringLiteral("(%1) IS NULL").arg(o.subMethod.isEmpty() ? Route(s.db, o, prefix) : SubRoute(s.db, o, prefix));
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

QString EmbeddedPartitionCatalog::SegmentName(const QString& object, const QString& part)
{
    return object + u'"' + part;
}

QString EmbeddedPartitionCatalog::SegmentType(const Object& o, bool sub)
{
    return o.type + (sub ? QStringLiteral(" SUBPARTITION") : QStringLiteral(" PARTITION"));
}

void EmbeddedPartitionCatalog::Record(sqlite3* db, const Object& o, const QString& partition, const QString& sub, int position, const QString& highValue,
            const QStringList& bound, const Attributes& a, const Attributes& inherited)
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

void EmbeddedPartitionCatalog::Forget(sqlite3* db, const Object& o, const QString& name, bool sub)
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

void EmbeddedPartitionCatalog::AsOne(sqlite3* db, const std::function<void()>& steps)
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
QString EmbeddedPartitionCatalog::SysName(sqlite3* db, const char* prefix)
{
    int n = EmbeddedSql::Rows(db, QStringLiteral("SELECT count(*) FROM tvkcat.partitions")).value(0).value(0).toInt();
    for (;; ++n) {
        const QString name = QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(n + 1);
        if (EmbeddedSql::Rows(db, QStringLiteral("SELECT 1 FROM tvkcat.partitions WHERE partition_name = ?1 OR subpartition_name = ?1"), {name})
                .isEmpty())
            return name;
    }
}

QStringList EmbeddedPartitionCatalog::Keys(const QStringList& written, const TableRef& t, const QVector<Token>& tokens)
{
    QStringList out;
    for (const QString& k : written) {
        QString found;
        for (const QString& c : t.columns)
            if (c == k || c.toUpper() == k)
                found = c;
        if (found.isEmpty())
            Ddl::Refuse(904, QStringLiteral("\"%1\": invalid identifier").arg(k), tokens, -1);
        if (out.contains(found))
            Ddl::Refuse(14035, QStringLiteral("duplicate partitioning column"));
        out << found;
    }
    return out;
}

void EmbeddedPartitionCatalog::SaveObject(sqlite3* db, const Object& o)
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
void EmbeddedPartitionCatalog::RecordLevel(const EmbeddedPartitions::Session& s, const Object& o, const QString& method, int keyCount, const QVector<Piece>& pieces,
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
            Ddl::Refuse(sub ? 14159 : 14013, sub ? QStringLiteral("duplicate subpartition name") : QStringLiteral("duplicate partition name"));
        names << name;
        QStringList bound;
        if (method == QLatin1String("RANGE")) {
            if (p.values.size() > keyCount)
                Ddl::Refuse(14017, QStringLiteral("partition bound list contains too many elements"));
            if (p.values.size() < keyCount)
                Ddl::Refuse(14018, QStringLiteral("partition bound list contains too few elements"));
            bound = EngineBound(s, p.values);
            if (!previous.isEmpty() && !Below(s.db, previous, bound))
                Ddl::Refuse(14037, QStringLiteral("partition bound of partition \"%1\" is too high").arg(names.value(names.size() - 2)));
            previous = bound;
        } else if (method == QLatin1String("LIST")) {
            bound = EngineBound(s, p.values);
            for (const QString& v : bound) {
                if (v == Ddl::kDefault && i != pieces.size() - 1)
                    Ddl::Refuse(14318, QStringLiteral("DEFAULT partition must be last partition specified"));
                if (listed.contains(v))
                    Ddl::Refuse(14312, QStringLiteral("Value %1 already exists in partition %2").arg(v, listed.value(v)));
                listed.insert(v, name);
            }
        }
        Record(s.db, o, sub ? parent : name, sub ? name : QString(), i + 1, p.highValue, bound, p.attributes, inherited);
        if (below)
            below(p, name, p.attributes);
    }
}


void EmbeddedPartitionCatalog::RecordSubpartitions(const EmbeddedPartitions::Session& s, const Object& o, const Piece& p, const QString& name, int defaultCount,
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
                sp.values = QStringList{Ddl::kDefault};
                sp.highValue = Ddl::kDefault;
            }
            subs << sp;
        }
    }
    RecordLevel(s, o, o.subMethod, o.subKeys.size(), subs, name, a, {});
}

// The rows of a table that lie in one piece: its own rows' condition.
QString EmbeddedPartitionCatalog::InPiece(sqlite3* db, const Object& table, const QString& name, bool sub)
{
    return QStringLiteral("(%1) = %2").arg(sub ? SubRoute(db, table, QString()) : Route(db, table, QString()), SqlQuote::Literal(name));
}

qint64 EmbeddedPartitionCatalog::Delete(const EmbeddedPartitions::Session& s, const TableRef& t, const QString& condition)
{
    const auto before = EmbeddedSql::Rows(s.db, QStringLiteral("SELECT count(*) FROM %1.%2 WHERE %3").arg(t.database, SqlQuote::Name(t.key), condition));
    const qint64 n = before.value(0).value(0).toLongLong();
    if (n > 0)
        EmbeddedSql::Exec(s.db, QStringLiteral("DELETE FROM %1.%2 WHERE %3").arg(t.database, SqlQuote::Name(t.key), condition));
    return n;
}

qint64 EmbeddedPartitionCatalog::Count(const EmbeddedPartitions::Session& s, const TableRef& t, const QString& condition)
{
    return EmbeddedSql::Rows(s.db, QStringLiteral("SELECT count(*) FROM %1.%2 WHERE %3").arg(t.database, SqlQuote::Name(t.key), condition))
        .value(0)
        .value(0)
        .toLongLong();
}

QVector<Object> EmbeddedPartitionCatalog::IndexesOf(sqlite3* db, const QString& owner, const QString& table)
{
    QVector<Object> out;
    for (const auto& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT name FROM tvkcat.part_objects WHERE owner = ?1 AND type = 'INDEX' AND table_name = ?2"),
                                           {owner, table}))
        if (auto o = FindObject(db, owner, r[0], QStringLiteral("INDEX")))
            out << *o;
    return out;
}

void EmbeddedPartitionCatalog::SetStatus(sqlite3* db, const Object& index, const QString& status, const QString& partition)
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
QStringList EmbeddedPartitionCatalog::PlainIndexes(const EmbeddedPartitions::Session& s, const QString& owner, const TableRef& t)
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
void EmbeddedPartitionCatalog::GlobalIndexesUnusable(const EmbeddedPartitions::Session& s, const QString& owner, const TableRef& t, const QString& table)
{
    for (const Object& i : IndexesOf(s.db, owner, table))
        if (i.locality == QLatin1String("GLOBAL"))
            SetStatus(s.db, i, QStringLiteral("UNUSABLE"));
    for (const QString& name : PlainIndexes(s, owner, t))
        EmbeddedSql::Run(s.db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.index_status VALUES (?1, ?2, 'UNUSABLE')"), {owner, name});
}

QVector<Object> EmbeddedPartitionCatalog::LocalIndexes(sqlite3* db, const QString& owner, const QString& table)
{
    QVector<Object> out;
    for (const Object& i : IndexesOf(db, owner, table))
        if (i.locality == QLatin1String("LOCAL"))
            out << i;
    return out;
}

Located EmbeddedPartitionCatalog::Locate(sqlite3* db, const Object& o, const QString& name, bool sub)
{
    const auto rows = EmbeddedSql::Rows(db, QStringLiteral("SELECT partition_name, position, bound, high_value, status FROM tvkcat.partitions"
                                                           " WHERE owner = ?1 AND object_name = ?2 AND type = ?3 AND %1 = ?4 AND %2")
                                                .arg(sub ? QStringLiteral("subpartition_name") : QStringLiteral("partition_name"),
                                                     sub ? QStringLiteral("subpartition_name <> ''") : QStringLiteral("subpartition_name = ''")),
                                        {o.owner, o.name, o.type, name});
    if (rows.isEmpty())
        sub ? Ddl::Refuse(14251, QStringLiteral("Specified subpartition does not exist"))
            : Ddl::Refuse(2149, QStringLiteral("Specified partition does not exist"));
    return {rows[0][0], sub, {name, rows[0][1].toInt(), rows[0][2].split(kSep), rows[0][3], rows[0][4]}};
}

void EmbeddedPartitionCatalog::Renumber(sqlite3* db, const Object& o, const QString& parent)
{
    const QVector<Part> parts = parent.isEmpty() ? Parts(db, o) : Parts(db, o, parent, true);
    for (int i = 0; i < parts.size(); ++i)
        EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.partitions SET position = CAST(?5 AS INTEGER) WHERE owner = ?1 AND object_name = ?2"
                                            " AND type = ?3 AND %1 = ?4 AND %2")
                                 .arg(parent.isEmpty() ? QStringLiteral("partition_name") : QStringLiteral("subpartition_name"),
                                      parent.isEmpty() ? QStringLiteral("subpartition_name = ''") : QStringLiteral("subpartition_name <> ''")),
                         {o.owner, o.name, o.type, parts[i].name, QString::number(i + 1)});
}

void EmbeddedPartitionCatalog::Shift(sqlite3* db, const Object& o, int from, int by)
{
    EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.partitions SET position = position + CAST(?5 AS INTEGER) WHERE owner = ?1 AND object_name = ?2"
                                        " AND type = ?3 AND subpartition_name = '' AND position >= CAST(?4 AS INTEGER)"),
                     {o.owner, o.name, o.type, QString::number(from), QString::number(by)});
}

Attributes EmbeddedPartitionCatalog::AttributesOf(sqlite3* db, const Object& o, const QString& name, bool sub)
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

void EmbeddedPartitionCatalog::RenamePiece(sqlite3* db, const Object& o, const QString& from, const QString& to, bool sub)
{
    const bool taken = !EmbeddedSql::Rows(db, QStringLiteral("SELECT 1 FROM tvkcat.partitions WHERE owner = ?1 AND object_name = ?2 AND type = ?3"
                                                             " AND (partition_name = ?4 OR subpartition_name = ?4)"),
                                          {o.owner, o.name, o.type, to})
                            .isEmpty();
    if (taken)
        Ddl::Refuse(sub ? 14263 : 14082, sub ? QStringLiteral("new subpartition name must differ from that of any other subpartition of the object")
                                        : QStringLiteral("new partition name must differ from that of any other partition of the object"));
    EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.partitions SET %1 = ?5 WHERE owner = ?1 AND object_name = ?2 AND type = ?3 AND %1 = ?4")
                             .arg(sub ? QStringLiteral("subpartition_name") : QStringLiteral("partition_name")),
                     {o.owner, o.name, o.type, from, to});
    EmbeddedSegments::Renamed(db, o.owner, SegmentType(o, sub), SegmentName(o.name, from), SegmentName(o.name, to));
}

void EmbeddedPartitionCatalog::Alter(sqlite3* db, const Object& o, const QString& name, bool sub, const Attributes& a)
{
    EmbeddedSegments::Altered(db, o.owner, SegmentName(o.name, name), SegmentType(o, sub), a);
}

// The piece of a local index that stands for a piece of its table: the one in its place (a
// piece renamed in the table keeps its name in the index).
QString EmbeddedPartitionCatalog::Mapped(sqlite3* db, const Object& table, const Object& index, const QString& name, bool sub)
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
void EmbeddedPartitionCatalog::LocalAdded(sqlite3* db, const Object& table, const Object& index, const QString& partition, const QString& status)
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

void EmbeddedPartitionCatalog::SyncLocalPositions(sqlite3* db, const Object& table, const Object& index)
{
    for (const Part& p : Parts(db, table))
        EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.partitions SET position = CAST(?5 AS INTEGER), bound = ?6, high_value = ?7"
                                            " WHERE owner = ?1 AND object_name = ?2 AND type = ?3 AND partition_name = ?4 AND subpartition_name = ''"),
                         {index.owner, index.name, index.type, p.name, QString::number(p.position), p.bound.join(kSep), p.highValue});
}

std::optional<IndexRef> EmbeddedPartitionCatalog::FindIndex(const EmbeddedPartitions::Session& s, const QString& owner, const QString& name)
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

void EmbeddedPartitionCatalog::KeepRowMovement(sqlite3* db, const QString& owner, const QString& table, bool enabled)
{
    EmbeddedSql::Run(db, enabled ? QStringLiteral("INSERT OR IGNORE INTO tvkcat.row_movement VALUES (?1, ?2)")
                                 : QStringLiteral("DELETE FROM tvkcat.row_movement WHERE owner = ?1 AND table_name = ?2"),
                     {owner, table});
}
