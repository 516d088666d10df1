#include "ora/embedded/EmbeddedTableStatistics.h"

#include "ora/core/OraCursor.h"
#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedConnection.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedNames.h"

#include <cmath>
#include <memory>

namespace {
using Stats = EmbeddedTableStatistics;
using EmbeddedSql::Exec;
using EmbeddedSql::Rows;

QVector<QVector<OraValue>> Query(EmbeddedConnection& conn, const QString& sql, const QStringList& values = {})
{
    QVector<OraBind> binds;
    for (int i = 0; i < values.size(); ++i) {
        OraBind b;
        b.name = QStringLiteral("B%1").arg(i + 1);
        b.value = OraValue(values[i]);
        binds << b;
    }
    std::unique_ptr<OraCursor> c = conn.RunSql(sql, binds, false, true);
    QVector<QVector<OraValue>> rows;
    while (c->Fetch(512, rows)) {
    }
    return rows;
}

QString Q(const QString& s)
{
    return SqlQuote::Literal(s);
}

QString Number(const std::optional<double>& v)
{
    return v ? QString::number(*v, 'g', 17) : QStringLiteral("NULL");
}

std::optional<double> NumberOf(const QString& text)
{
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok && !text.isNull() ? std::optional<double>(d) : std::nullopt;
}

// The kinds of column the figures are taken of, by DATA_TYPE.
enum class Kind { Scalar, Number, Date, Timestamp, Interval, Lob, Other };

Kind KindOf(const QString& type)
{
    if (type == QLatin1String("NUMBER") || type == QLatin1String("FLOAT"))
        return Kind::Number;
    if (type == QLatin1String("DATE"))
        return Kind::Date;
    if (type.startsWith(QLatin1String("TIMESTAMP")))
        return Kind::Timestamp;
    if (type.startsWith(QLatin1String("INTERVAL")))
        return Kind::Interval;
    if (type == QLatin1String("CLOB") || type == QLatin1String("NCLOB") || type == QLatin1String("BLOB"))
        return Kind::Lob;
    if (type == QLatin1String("VARCHAR2") || type == QLatin1String("CHAR") || type == QLatin1String("NVARCHAR2")
        || type == QLatin1String("NCHAR") || type == QLatin1String("RAW"))
        return Kind::Scalar;
    return Kind::Other;
}

// The bytes a value of a type the instance cannot measure with VSIZE takes.
int FixedSize(Kind k, const QString& type)
{
    if (k == Kind::Timestamp)
        return type.contains(QLatin1String("(0)")) ? 7 : 11;
    if (k == Kind::Interval)
        return type.startsWith(QLatin1String("INTERVAL YEAR")) ? 5 : 11;
    if (k == Kind::Lob)
        return 86; // the locator kept in the row
    return 0;
}

qint64 Ceil(double v)
{
    return qint64(std::ceil(v - 1e-9));
}

// A count taken from a sample, for the whole table; distinct values grow with it only
// where almost every sampled value was distinct.
qint64 Scaled(qint64 sampled, qint64 sampleRows, qint64 rows, bool distinct = false, qint64 nonNull = 0)
{
    if (sampleRows <= 0 || sampleRows >= rows)
        return sampled;
    if (distinct && sampled < nonNull * 9 / 10)
        return sampled;
    return qint64(std::llround(double(sampled) * double(rows) / double(sampleRows)));
}

QVector<Stats::Column> ColumnsOf(EmbeddedConnection& conn, const QString& owner, const QString& name)
{
    QVector<Stats::Column> out;
    for (const auto& r : Query(conn, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE FROM ALL_TAB_COLUMNS WHERE OWNER = :B1"
                                                    " AND TABLE_NAME = :B2 ORDER BY COLUMN_ID"),
                               {owner, EmbeddedNames::Oracle(name)})) {
        Stats::Column c;
        c.name = EmbeddedNames::Engine(r[0].ToString());
        c.type = r[1].ToString();
        out << c;
    }
    return out;
}

// The table's indexes with their columns in order, no figures yet; a function-based index's
// key is its expression as the dictionary writes it (its column is a hidden one no query reads).
QVector<Stats::Index> IndexesOf(EmbeddedConnection& conn, const QString& owner, const QString& name)
{
    QVector<Stats::Index> out;
    for (const auto& r : Query(conn, QStringLiteral("SELECT i.INDEX_NAME, i.UNIQUENESS, coalesce(e.COLUMN_EXPRESSION, c.COLUMN_NAME)"
                                                    " FROM ALL_INDEXES i"
                                                    " JOIN ALL_IND_COLUMNS c ON c.INDEX_OWNER = i.OWNER AND c.INDEX_NAME = i.INDEX_NAME"
                                                    " LEFT JOIN ALL_IND_EXPRESSIONS e ON e.INDEX_OWNER = c.INDEX_OWNER"
                                                    " AND e.INDEX_NAME = c.INDEX_NAME AND e.COLUMN_POSITION = c.COLUMN_POSITION"
                                                    " WHERE i.TABLE_OWNER = :B1 AND i.TABLE_NAME = :B2"
                                                    " ORDER BY i.INDEX_NAME, c.COLUMN_POSITION"),
                               {owner, EmbeddedNames::Oracle(name)})) {
        const QString index = EmbeddedNames::Engine(r[0].ToString());
        if (out.isEmpty() || out.back().name != index) {
            Stats::Index x;
            x.name = index;
            x.unique = r[1].ToString() == QLatin1String("UNIQUE");
            out << x;
        }
        out.back().columns << EmbeddedNames::Engine(r[2].ToString());
    }
    return out;
}

QString Source(const QString& table, qint64 limit)
{
    return limit > 0 ? QStringLiteral("(SELECT * FROM %1 WHERE ROWNUM <= %2)").arg(table).arg(limit) : table;
}

// The table's figures from its rows: all of them, or the first `limit` scaled to all.
std::optional<Stats::Table> Measure(EmbeddedConnection& conn, const QString& owner, const QString& name, qint64 limit)
{
    const auto found = Query(conn, QStringLiteral("SELECT COUNT(*) FROM ALL_TABLES WHERE OWNER = :B1 AND TABLE_NAME = :B2"),
                             {owner, EmbeddedNames::Oracle(name)});
    if (found.isEmpty() || found[0][0].ToInt64() == 0)
        return std::nullopt;
    Stats::Table t;
    t.owner = owner;
    t.name = name;
    t.columns = ColumnsOf(conn, owner, name);
    const QString table = SqlQuote::Name(owner) + QLatin1Char('.') + SqlQuote::Name(name);
    t.rows = Query(conn, QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).value(0).ToInt64();
    const qint64 sampleLimit = limit > 0 && t.rows > limit ? limit : 0;
    const QString source = Source(table, sampleLimit);

    // Every column's figures in one pass: its values, distinct ones, bytes, lowest and highest.
    QStringList items{QStringLiteral("COUNT(*)")};
    struct Slot {
        int count = -1, distinct = -1, bytes = -1, low = -1, high = -1;
    };
    QVector<Slot> places(t.columns.size());
    for (int i = 0; i < t.columns.size(); ++i) {
        const QString c = SqlQuote::Name(t.columns[i].name);
        const Kind k = KindOf(t.columns[i].type);
        places[i].count = int(items.size());
        items << QStringLiteral("COUNT(%1)").arg(c);
        if (k == Kind::Lob || k == Kind::Other)
            continue;
        places[i].distinct = int(items.size());
        items << QStringLiteral("COUNT(DISTINCT %1)").arg(c);
        if (k == Kind::Scalar || k == Kind::Number || k == Kind::Date) {
            places[i].bytes = int(items.size());
            items << QStringLiteral("SUM(VSIZE(%1))").arg(c);
        }
        if (k == Kind::Number || k == Kind::Date) {
            const QString since = k == Kind::Date ? QStringLiteral(" - DATE '1970-01-01'") : QString();
            places[i].low = int(items.size());
            items << QStringLiteral("MIN(%1)%2").arg(c, since);
            places[i].high = int(items.size());
            items << QStringLiteral("MAX(%1)%2").arg(c, since);
        }
    }
    const QVector<OraValue> all = Query(conn, QStringLiteral("SELECT %1 FROM %2").arg(items.join(QStringLiteral(", ")), source)).value(0);
    const qint64 sampled = all.value(0).ToInt64();
    int rowLen = 0;
    for (int i = 0; i < t.columns.size(); ++i) {
        Stats::Column& c = t.columns[i];
        const Kind k = KindOf(c.type);
        const qint64 nonNull = all.value(places[i].count).ToInt64();
        c.nulls = Scaled(sampled - nonNull, sampled, t.rows);
        if (places[i].distinct >= 0)
            c.distinct = Scaled(all.value(places[i].distinct).ToInt64(), sampled, t.rows, true, nonNull);
        const double bytes = places[i].bytes >= 0 ? all.value(places[i].bytes).ToDouble() : double(FixedSize(k, c.type) * nonNull);
        c.avgLen = sampled > 0 ? int(Ceil((bytes + double(nonNull)) / double(sampled))) : 0;
        rowLen += c.avgLen;
        if (places[i].low >= 0 && !all.value(places[i].low).IsNull()) {
            c.low = all.value(places[i].low).ToDouble();
            c.high = all.value(places[i].high).ToDouble();
        }
    }
    t.avgRowLen = rowLen;
    t.blocks = t.rows == 0 ? 0 : qMax<qint64>(1, Ceil(double(t.rows) * double(rowLen + 5) / Stats::kBlockBytes));

    // The indexes: entries, distinct keys, the leaf blocks and levels a B-tree of them takes,
    // and how often the table's block changes when the rows are read in the index's order.
    const qint64 perBlock = qMax<qint64>(1, t.blocks > 0 ? Ceil(double(t.rows) / double(t.blocks)) : 1);
    t.indexes = IndexesOf(conn, owner, name);
    for (Stats::Index& x : t.indexes) {
        QStringList cols, present, keyed, keys, keyPresent;
        int keyLen = 0;
        bool orderable = true;
        for (const QString& name : x.columns) {
            const Stats::Column* c = t.Find(name);
            const QString term = c ? SqlQuote::Name(name) : name; // else an expression
            cols << term;
            present << term + QStringLiteral(" IS NOT NULL");
            const QString key = QStringLiteral("K%1").arg(keys.size() + 1);
            keyed << term + u' ' + key;
            keys << key;
            keyPresent << key + QStringLiteral(" IS NOT NULL");
            if (c) {
                keyLen += c->avgLen;
                orderable = orderable && KindOf(c->type) != Kind::Lob && KindOf(c->type) != Kind::Other;
            }
        }
        const QString where = present.join(QStringLiteral(" OR "));
        const QVector<OraValue> counts =
            Query(conn, QStringLiteral("SELECT COUNT(*), (SELECT COUNT(*) FROM (SELECT DISTINCT %1 FROM %2 WHERE %3)) FROM %2 WHERE %3")
                            .arg(cols.join(QStringLiteral(", ")), source, where))
                .value(0);
        const qint64 entries = counts.value(0).ToInt64();
        x.rows = Scaled(entries, sampled, t.rows);
        x.distinctKeys = x.unique ? x.rows : Scaled(counts.value(1).ToInt64(), sampled, t.rows, true, entries);
        x.leafBlocks = qMax<qint64>(1, Ceil(double(x.rows) * double(keyLen + 10) / Stats::kBlockBytes));
        const double fanout = qMax(2.0, double(Stats::kBlockBytes) / double(keyLen + 8));
        x.blevel = x.leafBlocks <= 1 ? 0 : int(Ceil(std::log(double(x.leafBlocks)) / std::log(fanout)));
        x.clusteringFactor = qMin(x.rows, t.blocks);
        if (orderable && entries > 0) {
            const qint64 changes =
                Query(conn, QStringLiteral("SELECT COUNT(*) FROM (SELECT b, LAG(b) OVER (ORDER BY %1, b) p FROM"
                                           " (SELECT TRUNC((ROWNUM - 1) / %2) b, %3 FROM %4) WHERE %5) WHERE p IS NULL OR b <> p")
                                .arg(keys.join(QStringLiteral(", ")))
                                .arg(perBlock)
                                .arg(keyed.join(QStringLiteral(", ")), source, keyPresent.join(QStringLiteral(" OR "))))
                    .value(0)
                    .value(0)
                    .ToInt64();
            x.clusteringFactor = Scaled(changes, sampled, t.rows);
        }
    }
    return t;
}

void Store(sqlite3* db, const Stats::Table& t, const QString& onlyIndex = QString())
{
    const QString o = Q(t.owner), n = Q(t.name);
    const QString now = QStringLiteral("datetime('now', 'localtime')");
    if (onlyIndex.isEmpty()) {
        Exec(db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.tab_stats VALUES (%1, %2, %3, %4, %5, %3, %6);"
                                " DELETE FROM tvkcat.col_stats WHERE owner = %1 AND table_name = %2")
                     .arg(o, n)
                     .arg(t.rows)
                     .arg(t.blocks)
                     .arg(t.avgRowLen)
                     .arg(now));
        for (const Stats::Column& c : t.columns)
            Exec(db, QStringLiteral("INSERT INTO tvkcat.col_stats VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10)")
                         .arg(o, n, Q(c.name))
                         .arg(c.distinct)
                         .arg(c.nulls)
                         .arg(c.avgLen)
                         .arg(Number(c.low), Number(c.high))
                         .arg(t.rows)
                         .arg(now));
    }
    for (const Stats::Index& x : t.indexes) {
        if (!onlyIndex.isEmpty() && x.name != onlyIndex)
            continue;
        Exec(db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.ind_stats VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %8, %9)")
                     .arg(o, Q(x.name), n)
                     .arg(x.blevel)
                     .arg(x.leafBlocks)
                     .arg(x.distinctKeys)
                     .arg(x.clusteringFactor)
                     .arg(x.rows)
                     .arg(now));
    }
}
} // namespace

const char* EmbeddedTableStatistics::CatalogTables()
{
    return "CREATE TABLE IF NOT EXISTS tab_stats(owner TEXT, table_name TEXT, num_rows INTEGER, blocks INTEGER,"
           " avg_row_len INTEGER, sample_size INTEGER, last_analyzed DATE, PRIMARY KEY(owner, table_name));"
           // low and high: a NUMBER's value, a DATE's days since 1970, for the estimate's ranges
           "CREATE TABLE IF NOT EXISTS col_stats(owner TEXT, table_name TEXT, column_name TEXT, num_distinct INTEGER,"
           " num_nulls INTEGER, avg_col_len INTEGER, low REAL, high REAL, sample_size INTEGER, last_analyzed DATE,"
           " PRIMARY KEY(owner, table_name, column_name));"
           "CREATE TABLE IF NOT EXISTS ind_stats(owner TEXT, index_name TEXT, table_name TEXT, blevel INTEGER,"
           " leaf_blocks INTEGER, distinct_keys INTEGER, clustering_factor INTEGER, num_rows INTEGER, sample_size INTEGER,"
           " last_analyzed DATE, PRIMARY KEY(owner, index_name));";
}

const EmbeddedTableStatistics::Column* EmbeddedTableStatistics::Table::Find(const QString& column) const
{
    for (const Column& c : columns)
        if (c.name == column)
            return &c;
    return nullptr;
}

const EmbeddedTableStatistics::Index* EmbeddedTableStatistics::Table::FindIndex(const QString& index) const
{
    for (const Index& x : indexes)
        if (x.name == index)
            return &x;
    return nullptr;
}

void EmbeddedTableStatistics::GatherTable(EmbeddedConnection& conn, const QString& owner, const QString& table)
{
    const auto t = Measure(conn, owner, EmbeddedNames::Engine(table), 0);
    if (!t)
        throw OraError::Server(20000, QStringLiteral("Unable to analyze TABLE \"%1\".\"%2\", insufficient privileges or does not exist")
                                          .arg(owner, table));
    Store(conn.Db(), *t);
}

void EmbeddedTableStatistics::GatherIndex(EmbeddedConnection& conn, const QString& owner, const QString& index)
{
    const auto rows = Query(conn, QStringLiteral("SELECT TABLE_OWNER, TABLE_NAME FROM ALL_INDEXES WHERE OWNER = :B1 AND INDEX_NAME = :B2"),
                            {owner, index});
    if (rows.isEmpty())
        throw OraError::Server(20000, QStringLiteral("index \"%1\".\"%2\" does not exist or insufficient privileges").arg(owner, index));
    if (const auto t = Measure(conn, rows[0][0].ToString(), EmbeddedNames::Engine(rows[0][1].ToString()), 0))
        Store(conn.Db(), *t, EmbeddedNames::Engine(index));
}

void EmbeddedTableStatistics::DeleteTable(sqlite3* db, const QString& owner, const QString& table)
{
    Forget(db, owner, EmbeddedNames::Engine(table));
}

void EmbeddedTableStatistics::Forget(sqlite3* db, const QString& owner, const QString& table)
{
    Exec(db, QStringLiteral("DELETE FROM tvkcat.tab_stats WHERE owner = %1 AND table_name = %2;"
                            " DELETE FROM tvkcat.col_stats WHERE owner = %1 AND table_name = %2;"
                            " DELETE FROM tvkcat.ind_stats WHERE owner = %1 AND table_name = %2")
                 .arg(Q(owner), Q(table)));
}

void EmbeddedTableStatistics::ForgetIndex(sqlite3* db, const QString& owner, const QString& index)
{
    Exec(db, QStringLiteral("DELETE FROM tvkcat.ind_stats WHERE owner = %1 AND index_name = %2").arg(Q(owner), Q(index)));
}

std::optional<EmbeddedTableStatistics::Table> EmbeddedTableStatistics::Read(EmbeddedConnection& conn, const QString& owner,
                                                                            const QString& table)
{
    sqlite3* db = conn.Db();
    const auto stored = Rows(db, QStringLiteral("SELECT num_rows, blocks, avg_row_len FROM tvkcat.tab_stats WHERE owner = ?1"
                                                " AND table_name = ?2"),
                             {owner, table});
    if (stored.isEmpty())
        return Measure(conn, owner, table, kSample);
    Table t;
    t.owner = owner;
    t.name = table;
    t.gathered = true;
    t.rows = stored[0][0].toLongLong();
    t.blocks = stored[0][1].toLongLong();
    t.avgRowLen = stored[0][2].toInt();
    t.columns = ColumnsOf(conn, owner, table);
    for (Column& c : t.columns) {
        const auto s = Rows(db, QStringLiteral("SELECT num_distinct, num_nulls, avg_col_len, low, high FROM tvkcat.col_stats"
                                               " WHERE owner = ?1 AND table_name = ?2 AND column_name = ?3"),
                            {owner, table, c.name});
        if (!s.isEmpty()) {
            c.distinct = s[0][0].toLongLong();
            c.nulls = s[0][1].toLongLong();
            c.avgLen = s[0][2].toInt();
            c.low = NumberOf(s[0][3]);
            c.high = NumberOf(s[0][4]);
        }
    }
    // An index made since the table was gathered is measured, as the server samples it.
    std::optional<Table> measured;
    t.indexes = IndexesOf(conn, owner, table);
    for (Index& x : t.indexes) {
        const auto s = Rows(db, QStringLiteral("SELECT blevel, leaf_blocks, distinct_keys, clustering_factor, num_rows"
                                               " FROM tvkcat.ind_stats WHERE owner = ?1 AND index_name = ?2"),
                            {owner, x.name});
        if (!s.isEmpty()) {
            x.gathered = true;
            x.blevel = s[0][0].toInt();
            x.leafBlocks = s[0][1].toLongLong();
            x.distinctKeys = s[0][2].toLongLong();
            x.clusteringFactor = s[0][3].toLongLong();
            x.rows = s[0][4].toLongLong();
            continue;
        }
        if (!measured)
            measured = Measure(conn, owner, table, kSample);
        if (measured)
            if (const Index* m = measured->FindIndex(x.name))
                x = *m;
    }
    return t;
}
