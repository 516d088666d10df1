#include "ora/embedded/EmbeddedTableKeys.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedCheckConditions.h"
#include "ora/embedded/EmbeddedColumnRules.h"
#include "ora/embedded/EmbeddedCrossKeys.h"
#include "ora/embedded/EmbeddedDeferredRows.h"
#include "ora/embedded/EmbeddedIdentityColumns.h"
#include "ora/embedded/EmbeddedKeyStatement.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedObjectTimes.h"
#include "ora/embedded/EmbeddedPhysicalClause.h"
#include "ora/embedded/EmbeddedSegments.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedTableConstraints.h"
#include "ora/embedded/EmbeddedTableRights.h"
#include "ora/embedded/EmbeddedTableText.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QVector>

#include <sqlite3.h>

#include <optional>

namespace {
using Token = EmbeddedLexer::Token;
using TokKind = EmbeddedLexer::Kind;
using TK = EmbeddedLexer::Kind;
using Text = EmbeddedTableText;
using CKind = EmbeddedTableText::Kind;

constexpr auto IsWord = &EmbeddedLexer::IsWordAt;
constexpr auto IsPunct = &EmbeddedLexer::IsPunctAt;

QString Quote(const QString& s)
{
    return SqlQuote::Literal(s);
}

QString Name(const QString& s)
{
    return SqlQuote::Name(s);
}

using EmbeddedSql::Exec;

// The rows of a query; unlike EmbeddedSql::Rows, a query that fails is the internal error.
QVector<QStringList> Rows(sqlite3* db, const QString& sql, const QStringList& binds = {})
{
    bool ok = false;
    QVector<QStringList> rows = EmbeddedSql::Rows(db, sql, binds, &ok);
    if (!ok)
        throw OraError::Server(600, QStringLiteral("internal error code, arguments: [%1], [%2]")
                                        .arg(QString::fromUtf8(sqlite3_errmsg(db)), sql.left(200)));
    return rows;
}

bool Any(sqlite3* db, const QString& sql, const QStringList& binds = {})
{
    return !Rows(db, sql, binds).isEmpty();
}

OraError Unsupported(const QString& what)
{
    return OraError::Server(3001, QStringLiteral("unimplemented feature (%1 in the demo instance)").arg(what));
}

QString Upper(const QStringList& names, const QString& sep = QStringLiteral(","))
{
    QStringList out;
    for (const QString& n : names)
        out << n.toUpper();
    return out.join(sep);
}

bool SameColumns(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    QStringList x, y;
    for (const QString& n : a)
        x << n.toUpper();
    for (const QString& n : b)
        y << n.toUpper();
    x.sort();
    y.sort();
    return x == y;
}

QString Json(const QStringList& names)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact));
}

QStringList FromJson(const QString& text)
{
    QStringList out;
    for (const auto& v : QJsonDocument::fromJson(text.toUtf8()).array())
        out << v.toString();
    return out;
}

// A table of a schema as the engine keeps it.
struct Table {
    QString owner;
    QString name;     // as the engine's schema holds it
    QString database; // as SQL names it: main, or "OWNER"
    QString schema;   // as a pragma's argument names it: main, or OWNER
    qint64 rowid = 0;
    QString sql;
    std::optional<Text> text;
    QHash<QString, int> cids;
    QStringList names; // of text's constraints, as the dictionary shows them

    const Text& T() const { return *text; }
    QString Upper() const { return name.toUpper(); }
};

QString DatabaseOf(const QString& user, const QString& owner)
{
    return owner == user ? QStringLiteral("main") : Name(owner);
}

std::optional<Table> Load(sqlite3* db, const QString& user, const QString& owner, const QString& name)
{
    Table t;
    t.owner = owner;
    t.database = DatabaseOf(user, owner);
    t.schema = owner == user ? QStringLiteral("main") : owner;
    if (!Any(db, QStringLiteral("SELECT 1 FROM pragma_database_list WHERE name = ?1"), {t.schema}))
        return std::nullopt;
    const auto found = Rows(db, QStringLiteral("SELECT rowid, name, sql FROM %1.sqlite_master WHERE type = 'table' AND upper(name) = upper(?1)"
                                               " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'").arg(t.database), {name});
    if (found.isEmpty())
        return std::nullopt;
    t.rowid = found[0][0].toLongLong();
    t.name = found[0][1];
    t.sql = found[0][2];
    t.text = Text::Read(t.sql);
    if (!t.text)
        throw Unsupported(QStringLiteral("a table definition the demo instance cannot read"));
    for (const QStringList& c : Rows(db, QStringLiteral("SELECT cid, name FROM pragma_table_info(?1, ?2)"), {t.name, t.schema}))
        t.cids.insert(c[1].toUpper(), c[0].toInt());
    t.names = t.text->Names(t.rowid, t.cids);
    return t;
}

Table LoadOrFail(sqlite3* db, const QString& user, const QString& owner, const QString& name)
{
    auto t = Load(db, user, owner, name);
    if (!t)
        throw OraError::Server(942, QStringLiteral("table or view does not exist"));
    return *t;
}

// A constraint's row of the catalogue: what the table's text cannot hold.
struct State {
    QString owner, name, table, type;
    QString status;    // DISABLED; NULL while enabled
    QString validated; // NOT VALIDATED, VALIDATED; NULL for the text's own word
    QString indexName; // the key's index when it is named otherwise than the key
    QStringList columns;
    QString condition, rOwner, rName, deleteRule, deferrable, deferred;
    bool notNull = false;
    QString rely; // RELY; NULL for NORELY
    QString engineCondition; // a deferrable CHECK's, as the engine's SQL over the table's columns
};

const char* kStateColumns = "owner, name, table_name, type, status, validated, index_name, columns, search_condition, r_owner,"
                            " r_name, delete_rule, is_deferrable, is_deferred, not_null, rely, engine_condition";

QVector<State> States(sqlite3* db, const QString& where, const QStringList& binds)
{
    QVector<State> out;
    for (const QStringList& r : Rows(db, QStringLiteral("SELECT %1 FROM tvkcat.constraint_states WHERE %2").arg(QLatin1String(kStateColumns), where),
                                     binds)) {
        State s;
        s.owner = r[0];
        s.name = r[1];
        s.table = r[2];
        s.type = r[3];
        s.status = r[4];
        s.validated = r[5];
        s.indexName = r[6];
        s.columns = FromJson(r[7]);
        s.condition = r[8];
        s.rOwner = r[9];
        s.rName = r[10];
        s.deleteRule = r[11];
        s.deferrable = r[12];
        s.deferred = r[13];
        s.notNull = r[14] == QLatin1String("1");
        s.rely = r[15];
        s.engineCondition = r[16];
        out << s;
    }
    return out;
}

std::optional<State> StateOf(sqlite3* db, const QString& owner, const QString& name)
{
    const auto found = States(db, QStringLiteral("owner = ?1 AND name = ?2"), {owner, name});
    return found.isEmpty() ? std::nullopt : std::optional<State>(found[0]);
}

void PutState(sqlite3* db, const State& s)
{
    // A state the table's text does not show changes the constraint all the same.
    EmbeddedObjectTimes::Touched(db, s.owner, s.name, QStringLiteral("CONSTRAINT"));
    if (s.type == QLatin1String("R") && s.status != QLatin1String("ENABLED"))
        EmbeddedCrossKeys::Forget(db, s.owner, s.name);
    const auto value = [](const QString& v) { return v.isNull() ? QStringLiteral("NULL") : Quote(v); };
    Exec(db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.constraint_states (%1) VALUES (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11,"
                            " %12, %13, %14, %15, %16, %17, %18)")
                 .arg(QLatin1String(kStateColumns), Quote(s.owner), Quote(s.name), Quote(s.table), Quote(s.type), value(s.status),
                      value(s.validated), value(s.indexName), Quote(Json(s.columns)))
                 .arg(value(s.condition), value(s.rOwner), value(s.rName), value(s.deleteRule), value(s.deferrable),
                      value(s.deferred), s.notNull ? QStringLiteral("1") : QStringLiteral("0"), value(s.rely), value(s.engineCondition)));
}

void DeleteState(sqlite3* db, const QString& owner, const QString& name)
{
    EmbeddedCrossKeys::Forget(db, owner, name);
    Rows(db, QStringLiteral("DELETE FROM tvkcat.constraint_states WHERE owner = ?1 AND name = ?2"), {owner, name});
}

// A constraint of a table as the dictionary shows it: from the table's text while it is
// enabled, from the catalogue while it is not.
struct Key {
    QString name;
    QChar type;          // P, U, R, C
    bool notNull = false;
    QStringList columns; // upper-cased
    int text = -1;       // in the table text's constraints; -1 when disabled
    std::optional<State> state;
    QString rOwner, rName; // a foreign key's parent key
    QString refTable;      // its table, upper-cased
    QStringList refColumns;
    QString refDatabase;   // the parent's database as SQL names it; empty: the table's own
    // The catalogue holds the foreign key, and each session's triggers (EmbeddedCrossKeys): its
    // parent key is another schema's, or deferrable (the engine keeps a foreign key only to a
    // unique index of its own database).
    bool held = false;
    QString deleteRule; // CASCADE, SET NULL or NO ACTION
    bool deferrable = false, deferred = false;
    bool rely = false;
    QString condition; // a CHECK's as written

    // A deferrable key or CHECK, which the engine's own index or CHECK would check at once:
    // the catalogue holds it while it is enabled, with the table's triggers (and, for a key, a
    // plain index of its name).
    bool Kept() const { return text < 0 && state && state->status == QLatin1String("ENABLED"); }
    bool Disabled() const { return text < 0 && !Kept(); }
    bool NotValidated() const { return state && state->validated == QLatin1String("NOT VALIDATED"); }
};

QChar TypeOf(CKind k)
{
    switch (k) {
    case CKind::PrimaryKey:
        return u'P';
    case CKind::Unique:
        return u'U';
    case CKind::ForeignKey:
        return u'R';
    default:
        return u'C';
    }
}

QString DeleteRule(const QString& onDelete)
{
    const QString r = onDelete.simplified().toUpper();
    return r == QLatin1String("CASCADE") || r == QLatin1String("SET NULL") ? r : QStringLiteral("NO ACTION");
}

// The parent key a foreign key's text refers to: the unique key of those columns, else the
// primary key; empty when the parent has no such key.
std::optional<QStringList> ParentKey(sqlite3* db, const QString& user, const Table& child, const Text::Constraint& fk)
{
    const Table parent = child.Upper() == fk.refTable.toUpper() ? child : LoadOrFail(db, user, child.owner, fk.refTable);
    const QVector<int> keys = parent.T().IndexedKeys();
    for (const int k : keys) {
        const auto& c = parent.T().Constraints()[k];
        if (fk.refColumns.isEmpty() ? c.kind == CKind::PrimaryKey : SameColumns(c.columns, fk.refColumns))
            return QStringList{parent.Upper(), parent.names[k], Upper(c.columns)};
    }
    return std::nullopt;
}

QVector<Key> Keys(sqlite3* db, const QString& user, const Table& t)
{
    QVector<Key> out;
    const auto& cs = t.T().Constraints();
    const QVector<int> indexed = t.T().IndexedKeys();
    for (int i = 0; i < cs.size(); ++i) {
        const auto& c = cs[i];
        if ((c.kind == CKind::PrimaryKey || c.kind == CKind::Unique) && !indexed.contains(i))
            continue; // the engine made no key of it
        Key k;
        k.name = t.names[i];
        k.type = TypeOf(c.kind);
        k.notNull = c.kind == CKind::NotNull;
        for (const QString& col : c.columns)
            k.columns << col.toUpper();
        k.text = i;
        k.state = StateOf(db, t.owner, k.name);
        k.rely = k.state && !k.state->rely.isEmpty();
        if (c.kind == CKind::ForeignKey) {
            k.rOwner = t.owner;
            k.refTable = c.refTable.toUpper();
            if (const auto parent = ParentKey(db, user, t, c)) {
                k.rName = parent->at(1);
                k.refColumns = parent->at(2).split(u',');
            }
            k.deleteRule = DeleteRule(c.onDelete);
            k.deferrable = c.deferrable;
            k.deferred = c.deferrable && c.deferred;
        }
        if (c.kind == CKind::Check)
            k.condition = EmbeddedCheckConditions::AsWritten(t.sql.mid(c.conditionFrom, c.conditionTo - c.conditionFrom));
        out << k;
    }
    for (const State& s : States(db, QStringLiteral("owner = ?1 AND table_name = ?2 AND status IN ('DISABLED', 'ENABLED')"),
                                 {t.owner, t.Upper()})) {
        Key k;
        k.name = s.name;
        k.type = s.type.isEmpty() ? u'C' : s.type.at(0);
        k.notNull = s.notNull;
        k.columns = s.columns;
        k.state = s;
        k.rOwner = s.rOwner;
        k.rName = s.rName;
        k.deleteRule = s.deleteRule;
        if (k.type == u'R' && !s.rName.isEmpty()) {
            const QString parentOwner = s.rOwner.isEmpty() ? t.owner : s.rOwner;
            k.held = parentOwner != t.owner || s.status == QLatin1String("ENABLED");
            k.refDatabase = DatabaseOf(user, parentOwner);
            k.refTable = Rows(db, QStringLiteral("SELECT TABLE_NAME FROM temp.\"ALL_CONSTRAINTS\" WHERE OWNER = ?1 AND CONSTRAINT_NAME = tvk_name(?2)"),
                              {parentOwner, s.rName})
                             .value(0)
                             .value(0);
            for (const QStringList& c : Rows(db, QStringLiteral("SELECT COLUMN_NAME FROM temp.\"ALL_CONS_COLUMNS\" WHERE OWNER = ?1"
                                                                " AND CONSTRAINT_NAME = tvk_name(?2) ORDER BY POSITION"), {parentOwner, s.rName}))
                k.refColumns << c.value(0);
        }
        k.deferrable = s.deferrable == QLatin1String("DEFERRABLE");
        k.deferred = s.deferred == QLatin1String("DEFERRED");
        k.rely = !s.rely.isEmpty();
        k.condition = s.condition;
        out << k;
    }
    return out;
}

bool NameInUse(sqlite3* db, const QString& owner, const QString& name)
{
    return Any(db, QStringLiteral("SELECT 1 FROM temp.\"ALL_CONSTRAINTS\" WHERE OWNER = ?1 AND CONSTRAINT_NAME = tvk_name(?2)"), {owner, name});
}

// A made-up name for a new constraint: the one its place gives, else the next number free.
QString NewName(sqlite3* db, const QString& owner, QString candidate)
{
    qint64 n = candidate.mid(5).toLongLong();
    while (NameInUse(db, owner, candidate))
        candidate = QStringLiteral("SYS_C%1").arg(++n, 7, 10, QLatin1Char('0'));
    return candidate;
}

// Every constraint the text holds without a name takes the one the dictionary shows, so that
// taking one out or adding one renumbers none of the others.
QVector<Text::Edit> Pinned(const Table& t)
{
    QVector<Text::Edit> edits;
    const auto& cs = t.T().Constraints();
    for (int i = 0; i < cs.size(); ++i)
        if (cs[i].name.isEmpty() && !t.names[i].isEmpty())
            edits << t.T().Named(i, t.names[i]);
    return edits;
}

// The edits with the pinned names but where a removed constraint's own span covers them.
QVector<Text::Edit> Merge(const QVector<Text::Edit>& pins, const QVector<Text::Edit>& changes)
{
    QVector<Text::Edit> out = changes;
    for (const Text::Edit& p : pins) {
        bool inside = false;
        for (const Text::Edit& c : changes)
            inside = inside || (c.to > c.from && p.from >= c.from && p.from < c.to);
        if (!inside)
            out << p;
    }
    return out;
}

QString EngineColumns(const Table& t, const QStringList& columns)
{
    QStringList out;
    for (const QString& c : columns) {
        const int i = t.T().ColumnIndex(c);
        out << Name(i >= 0 ? t.T().Columns()[i].name : c);
    }
    return out.join(QStringLiteral(", "));
}

QString AutoIndexName(const Table& t, int number)
{
    return QStringLiteral("sqlite_autoindex_%1_%2").arg(t.name).arg(number);
}

// The rowid of each of the table's key indexes in its schema, by number.
QHash<int, qint64> AutoIndexRows(sqlite3* db, const Table& t)
{
    QHash<int, qint64> out;
    const QString prefix = QStringLiteral("sqlite_autoindex_%1_").arg(t.name);
    for (const QStringList& r : Rows(db, QStringLiteral("SELECT rowid, name FROM %1.sqlite_master WHERE type = 'index' AND tbl_name = ?1")
                                             .arg(t.database), {t.name}))
        if (r[1].startsWith(prefix))
            out.insert(r[1].mid(prefix.size()).toInt(), r[0].toLongLong());
    return out;
}

QString CannotValidate(const QString& owner, const QString& name, const char* what)
{
    return QStringLiteral("cannot validate (%1.%2) - %3").arg(owner, name, QLatin1String(what));
}

// Whether the rows break the key: P and U give their errors, R a child without its parent.
// indexed: the key's own index is about to refuse full duplicates.
void CheckRows(sqlite3* db, const Table& t, const Key& k, const std::function<QString(const QString&)>& translate, bool indexed = false)
{
    QStringList cols;
    for (const QString& c : k.columns)
        cols << Name(c);
    const QString table = t.database + u'.' + Name(t.name);
    if (k.type == u'P' || k.notNull) {
        QStringList nulls;
        for (const QString& c : cols)
            nulls << c + QStringLiteral(" IS NULL");
        if (Any(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(table, nulls.join(QStringLiteral(" OR ")))))
            throw k.notNull ? OraError::Server(2296, QStringLiteral("cannot enable (%1.%2) - null values found").arg(t.owner, k.name))
                            : OraError::Server(1449, QStringLiteral("column contains NULL values; cannot alter to NOT NULL"));
    }
    if ((k.type == u'P' || k.type == u'U') && !(indexed && (k.type == u'P' || k.columns.size() == 1))) {
        // Rows alike in the key's columns, but for rows whose key is all NULL, as the server
        // compares them (the engine's own index takes NULLs as all different).
        QStringList allNull;
        for (const QString& c : cols)
            allNull << c + QStringLiteral(" IS NULL");
        if (Any(db, QStringLiteral("SELECT 1 FROM %1 WHERE NOT (%2) GROUP BY %3 HAVING count(*) > 1 LIMIT 1")
                        .arg(table, allNull.join(QStringLiteral(" AND ")), cols.join(QStringLiteral(", ")))))
            throw k.type == u'P' ? OraError::Server(2437, CannotValidate(t.owner, k.name, "primary key violated"))
                                 : OraError::Server(2299, CannotValidate(t.owner, k.name, "duplicate keys found"));
    }
    if (k.type == u'R') {
        const QString parentDatabase = k.refDatabase.isEmpty() ? t.database : k.refDatabase;
        const auto parent = Rows(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND upper(name) = ?1").arg(parentDatabase),
                                 {k.refTable});
        if (parent.isEmpty())
            return;
        QStringList present, match;
        for (int i = 0; i < cols.size(); ++i) {
            present << QStringLiteral("c.%1 IS NOT NULL").arg(cols[i]);
            match << QStringLiteral("p.%1 = c.%2").arg(Name(k.refColumns.value(i)), cols[i]);
        }
        if (Any(db, QStringLiteral("SELECT 1 FROM %1 c WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3.%4 p WHERE %5) LIMIT 1")
                        .arg(table, present.join(QStringLiteral(" AND ")), parentDatabase, Name(parent[0][0]),
                             match.join(QStringLiteral(" AND ")))))
            throw OraError::Server(2298, CannotValidate(t.owner, k.name, "parent keys not found"));
    }
    if (k.type == u'C' && !k.notNull) {
        const QString q = translate(QStringLiteral("SELECT COUNT(*) FROM %1.%2 WHERE NOT (%3)").arg(Name(t.owner), Name(t.Upper()), k.condition));
        if (Rows(db, q).value(0).value(0).toLongLong() > 0)
            throw OraError::Server(2293, CannotValidate(t.owner, k.name, "check constraint violated"));
    }
}

// The triggers that keep a table's rows as they are while a constraint of it is disabled and
// validated: made again whenever such a constraint comes or goes.
void ReadOnlyTriggers(sqlite3* db, const Table& t)
{
    for (const char* event : {"INSERT", "UPDATE", "DELETE"})
        Exec(db, QStringLiteral("DROP TRIGGER IF EXISTS %1.%2").arg(t.database, Name(QStringLiteral("tvk$dv$%1$%2").arg(t.name, QLatin1String(event)))));
    const auto held = States(db, QStringLiteral("owner = ?1 AND table_name = ?2 AND status = 'DISABLED' AND validated = 'VALIDATED'"
                                                " ORDER BY name"), {t.owner, t.Upper()});
    if (held.isEmpty())
        return;
    const QString message = QStringLiteral("ORA-25128: No insert/update/delete on table with constraint (%1.%2) disabled and validated")
                                .arg(t.owner, held[0].name);
    for (const char* event : {"INSERT", "UPDATE", "DELETE"})
        Exec(db, QStringLiteral("CREATE TRIGGER %1.%2 BEFORE %3 ON %4 BEGIN SELECT RAISE(ABORT, %5); END")
                     .arg(t.database, Name(QStringLiteral("tvk$dv$%1$%2").arg(t.name, QLatin1String(event))), QLatin1String(event),
                          Name(t.name), Quote(message)));
}

QString UniqueViolated(const QString& owner, const QString& key)
{
    return QStringLiteral("unique constraint (%1.%2) violated").arg(owner, key);
}

QString CheckViolated(const QString& owner, const QString& name)
{
    return QStringLiteral("check constraint (%1.%2) violated").arg(owner, name);
}

QString NullInKey(const QString& owner, const QString& table, const QString& column)
{
    return QStringLiteral("cannot insert NULL into (\"%1\".\"%2\".\"%3\")").arg(owner, table, column);
}

// The triggers that hold a table's enabled deferrable keys. One checked at once fails the
// row at once; one that waits for the commit notes the row, or fails it in a statement that
// commits itself, as the commit that ends it would.
void KeyTriggers(sqlite3* db, const Table& t)
{
    for (const QStringList& r : Rows(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'trigger' AND tbl_name = ?1"
                                                        " AND name LIKE 'tvk$dk$%'").arg(t.database), {t.name}))
        Exec(db, QStringLiteral("DROP TRIGGER %1.%2").arg(t.database, Name(r[0])));
    const auto kept = States(db, QStringLiteral("owner = ?1 AND table_name = ?2 AND status = 'ENABLED' AND type IN ('P', 'U', 'C')"
                                                " ORDER BY name"), {t.owner, t.Upper()});
    QStringList row; // the new row's values under the columns' own names, for a CHECK's condition
    for (const auto& c : t.T().Columns())
        row << QStringLiteral("NEW.%1 AS %1").arg(Name(c.name));
    for (int i = 0; i < kept.size(); ++i) {
        const State& k = kept[i];
        const bool deferred = k.deferred == QLatin1String("DEFERRED");
        const QString when = deferred ? QStringLiteral("tvk_autocommit()") : QStringLiteral("1");
        const QString prefix = deferred ? QStringLiteral("ORA-02091: transaction rolled back\n") : QString();
        const QString name = QStringLiteral("tvk$dk$%1$%2").arg(t.name).arg(i + 1);
        const QString noted = deferred ? QStringLiteral("SELECT tvk_key_changed(%1, %2, NEW.rowid); ").arg(Quote(t.owner), Quote(k.name))
                                       : QString();
        if (k.type == QLatin1String("C")) {
            const QString body = QStringLiteral("SELECT RAISE(ABORT, %1) FROM (SELECT %2) WHERE %3 AND NOT (%4); %5")
                                     .arg(Quote(prefix + QStringLiteral("ORA-02290: ") + CheckViolated(t.owner, k.name)),
                                          row.join(QStringLiteral(", ")), when, k.engineCondition, noted);
            for (const char* event : {"INSERT", "UPDATE"})
                Exec(db, QStringLiteral("CREATE TRIGGER %1.%2 AFTER %3 ON %4 BEGIN %5END")
                             .arg(t.database, Name(name + u'$' + QLatin1Char(event[0])), QLatin1String(event), Name(t.name), body));
            continue;
        }
        QStringList cols, allNull, same;
        for (const QString& c : k.columns) {
            const int at = t.T().ColumnIndex(c);
            const QString col = Name(at >= 0 ? t.T().Columns()[at].name : c);
            cols << col;
            allNull << QStringLiteral("NEW.%1 IS NULL").arg(col);
            same << QStringLiteral("x.%1 IS NEW.%1").arg(col);
        }
        QString body;
        if (k.type == QLatin1String("P"))
            for (int c = 0; c < cols.size(); ++c)
                body += QStringLiteral("SELECT RAISE(ABORT, %1) WHERE %2 AND NEW.%3 IS NULL; ")
                            .arg(Quote(prefix + QStringLiteral("ORA-01400: ") + NullInKey(t.owner, t.Upper(), k.columns[c])), when, cols[c]);
        body += QStringLiteral("SELECT RAISE(ABORT, %1) WHERE %2 AND NOT (%3) AND (SELECT count(*) FROM %4 x WHERE %5) > 1; ")
                    .arg(Quote(prefix + QStringLiteral("ORA-00001: ") + UniqueViolated(t.owner, k.name)), when,
                         allNull.join(QStringLiteral(" AND ")), Name(t.name), same.join(QStringLiteral(" AND ")));
        body += noted;
        Exec(db, QStringLiteral("CREATE TRIGGER %1.%2 AFTER INSERT ON %3 BEGIN %4END")
                     .arg(t.database, Name(name + QStringLiteral("$I")), Name(t.name), body));
        Exec(db, QStringLiteral("CREATE TRIGGER %1.%2 AFTER UPDATE OF %3 ON %4 BEGIN %5END")
                     .arg(t.database, Name(name + QStringLiteral("$U")), cols.join(QStringLiteral(", ")), Name(t.name), body));
    }
}

// The table's own triggers for its constraints, made again whenever one comes, goes or
// changes its state.
void RefreshTriggers(sqlite3* db, const Table& t)
{
    ReadOnlyTriggers(db, t);
    KeyTriggers(db, t);
}

// DROP kind [owner.]name: the owner (schema when none is written) and the name.
std::optional<QPair<QString, QString>> Dropped(const QString& sql, const char* kind, const QString& schema)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    if (!IsWord(t, 0, "DROP") || !IsWord(t, 1, kind) || t.size() < 3 || !EmbeddedLexer::IsName(t[2]))
        return std::nullopt;
    if (IsPunct(t, 3, ".") && t.size() > 4 && EmbeddedLexer::IsName(t[4]))
        return QPair<QString, QString>{t[2].text, t[4].text};
    return QPair<QString, QString>{schema, t[2].text};
}

using NewKey = EmbeddedKeyStatement::NewKey;
using Target = EmbeddedKeyStatement::Target;
using Action = EmbeddedKeyStatement::Action;

// The change a statement makes, over one table and those whose foreign keys refer to it.
class Change {
public:
    Change(const EmbeddedTableKeys::Session& s) : m_s(s) {}

    void Run(const Action& a)
    {
        m_table = LoadOrFail(m_s.db, m_s.user, a.owner, a.table);
        EmbeddedTableRights::CheckAlter(m_s.db, m_s.user, m_s.dba, a.owner, m_table.Upper());
        switch (a.kind) {
        case Action::Add:
            for (const NewKey& key : a.newKeys) {
                Add(key);
                m_table = LoadOrFail(m_s.db, m_s.user, a.owner, a.table);
            }
            break;
        case Action::Drop:
            Drop(Find(a.target, a.kind), a.cascade, a.keepIndex.value_or(false));
            break;
        case Action::Enable: {
            const Key k = Find(a.target, a.kind);
            const auto attributes = IndexAttributes(k.type, a.usingIndex);
            Enable(k, a.validate.value_or(true));
            KeepIndexAttributes(k.name, attributes);
            break;
        }
        case Action::Disable:
            Disable(Find(a.target, a.kind), a.validate.value_or(false), a.cascade, a.keepIndex.value_or(false));
            break;
        case Action::Modify: {
            const Key k = Find(a.target, a.enable.value_or(true) ? Action::Enable : Action::Disable);
            if (a.enable == true)
                Enable(k, a.validate.value_or(true));
            else if (a.enable == false || k.Disabled())
                Disable(k, a.validate.value_or(k.Disabled() ? k.state->validated == QLatin1String("VALIDATED") : false), a.cascade,
                        a.keepIndex.value_or(false));
            else if (a.validate == true)
                Enable(k, true);
            else if (a.validate == false && !k.NotValidated())
                MarkNotValidated(k.name, k.type);
            if (a.rely)
                SetRely(k.name, k.type, *a.rely);
            break;
        }
        case Action::Rename:
            Rename(Find(a.target, a.kind), a.newName);
            break;
        }
    }

    void DropNotNull(const QString& owner, const QString& table, const QString& column)
    {
        m_table = LoadOrFail(m_s.db, m_s.user, owner, table);
        const int col = m_table.T().ColumnIndex(column);
        if (col < 0)
            throw OraError::Server(904, QStringLiteral("\"%1\": invalid identifier").arg(column.toUpper()));
        for (const Key& k : Keys(m_s.db, m_s.user, m_table)) {
            if (k.type == u'P' && !k.Disabled() && k.columns.contains(column.toUpper()))
                break; // a key's column stays NOT NULL
            if (k.notNull && k.columns.value(0) == column.toUpper()) {
                Remove(k, false);
                return;
            }
        }
        throw OraError::Server(1451, QStringLiteral("column to be modified to NULL cannot be modified to NULL"));
    }

private:
    Key Find(const Target& target, Action::Kind kind)
    {
        const QVector<Key> keys = Keys(m_s.db, m_s.user, m_table);
        for (const Key& k : keys) {
            if ((target.how == Target::Named && k.name == target.name) || (target.how == Target::Primary && k.type == u'P')
                || (target.how == Target::Unique && k.type == u'U' && SameColumns(k.columns, target.columns)))
                return k;
        }
        const QString unique = Upper(target.columns, QStringLiteral(", "));
        switch (kind) {
        case Action::Drop:
            if (target.how == Target::Primary)
                throw OraError::Server(2441, QStringLiteral("Cannot drop nonexistent primary key"));
            if (target.how == Target::Unique)
                throw OraError::Server(2442, QStringLiteral("Cannot drop nonexistent unique key"));
            throw OraError::Server(2443, QStringLiteral("Cannot drop constraint - nonexistent constraint"));
        case Action::Enable:
            if (target.how == Target::Primary)
                throw OraError::Server(2432, QStringLiteral("cannot enable primary key - primary key not defined for table"));
            if (target.how == Target::Unique)
                throw OraError::Server(2434, QStringLiteral("cannot enable unique(%1) - unique key not defined for table").arg(unique));
            throw OraError::Server(2430, QStringLiteral("cannot enable constraint (%1) - no such constraint").arg(target.name));
        case Action::Disable:
            if (target.how == Target::Primary)
                throw OraError::Server(2433, QStringLiteral("cannot disable primary key - primary key not defined for table"));
            if (target.how == Target::Unique)
                throw OraError::Server(2435, QStringLiteral("cannot disable unique(%1) - unique key not defined for table").arg(unique));
            throw OraError::Server(2431, QStringLiteral("cannot disable constraint (%1) - no such constraint").arg(target.name));
        default:
            throw OraError::Server(23292, QStringLiteral("The constraint does not exist"));
        }
    }

    void CheckNameFree(const QString& name)
    {
        if (!name.isEmpty() && NameInUse(m_s.db, m_table.owner, name))
            throw OraError::Server(2264, QStringLiteral("name already used by an existing constraint"));
    }

    QStringList ResolveColumns(const QStringList& columns, const Table& t) const
    {
        QStringList out;
        for (const QString& c : columns) {
            if (t.T().ColumnIndex(c) < 0)
                throw OraError::Server(904, QStringLiteral("\"%1\": invalid identifier").arg(c));
            if (out.contains(c.toUpper()))
                throw OraError::Server(957, QStringLiteral("duplicate column name"));
            out << c.toUpper();
        }
        return out;
    }

    // USING INDEX of a key: what its index is made with, read before anything changes.
    std::optional<EmbeddedPhysicalClause::Attributes> IndexAttributes(QChar type, const QVector<Token>& clause) const
    {
        if (clause.isEmpty() || (type != u'P' && type != u'U'))
            return std::nullopt;
        const bool dba = m_s.dba;
        return EmbeddedPhysicalClause::Read(clause, 0, EmbeddedPhysicalClause::Place::CreateIndex,
                                            [dba](const QString& tablespace) { EmbeddedSegments::CheckTablespace(tablespace, dba); });
    }

    // The key's index, made now, takes them; a disabled key has none.
    void KeepIndexAttributes(const QString& key, const std::optional<EmbeddedPhysicalClause::Attributes>& attributes)
    {
        if (!attributes)
            return;
        const auto index = Rows(m_s.db, QStringLiteral("SELECT INDEX_NAME FROM temp.\"ALL_CONSTRAINTS\" WHERE OWNER = ?1"
                                                       " AND CONSTRAINT_NAME = tvk_name(?2) AND STATUS = 'ENABLED'"),
                                {m_table.owner, key});
        if (!index.isEmpty() && !index[0][0].isEmpty())
            EmbeddedSegments::Created(m_s.db, m_table.owner, index[0][0], QStringLiteral("INDEX"), *attributes);
    }

    void Add(const NewKey& key)
    {
        CheckNameFree(key.name);
        const auto attributes = IndexAttributes(key.type, key.usingIndex);
        Key k;
        k.type = key.type;
        k.name = key.name;
        if (key.type == u'C') {
            AddCheck(key);
            return;
        }
        k.columns = ResolveColumns(key.columns, m_table);
        const QVector<Key> keys = Keys(m_s.db, m_s.user, m_table);
        if (key.type == u'P' || key.type == u'U') {
            for (const Key& other : keys) {
                if (key.type == u'P' && other.type == u'P')
                    throw OraError::Server(2260, QStringLiteral("table can have only one primary key"));
                if ((other.type == u'P' || other.type == u'U') && SameColumns(other.columns, k.columns))
                    throw OraError::Server(2261, QStringLiteral("such unique or primary key already exists in the table"));
            }
            k.deferrable = key.deferrable;
            k.deferred = key.deferred;
            if (k.name.isEmpty())
                k.name = NewName(m_s.db, m_table.owner, Text::GeneratedKeyName(m_table.rowid, int(m_table.T().IndexedKeys().size()) + 1));
        } else {
            const QString refOwner = key.refOwner.isEmpty() ? m_table.owner : key.refOwner;
            const Table parent = refOwner == m_table.owner && key.refTable.compare(m_table.name, Qt::CaseInsensitive) == 0
                                     ? m_table
                                     : LoadOrFail(m_s.db, m_s.user, refOwner, key.refTable);
            // The child's owner needs REFERENCES on another schema's parent, whoever adds the key.
            EmbeddedTableRights::CheckReferences(m_s.db, m_table.owner, parent.owner, parent.Upper());
            k.refDatabase = parent.database;
            QStringList refColumns = key.refColumns.isEmpty() ? QStringList() : ResolveColumns(key.refColumns, parent);
            std::optional<Key> parentKey;
            for (const Key& pk : Keys(m_s.db, m_s.user, parent))
                if ((pk.type == u'P' && refColumns.isEmpty()) || ((pk.type == u'P' || pk.type == u'U') && SameColumns(pk.columns, refColumns)))
                    parentKey = pk;
            if (!parentKey && refColumns.isEmpty())
                throw OraError::Server(2268, QStringLiteral("referenced table does not have a primary key"));
            if (refColumns.isEmpty())
                refColumns = parentKey->columns;
            if (refColumns.size() != k.columns.size())
                throw OraError::Server(2256, QStringLiteral("number of referencing columns must match referenced columns"));
            if (!parentKey || (key.enable && parentKey->Disabled()))
                throw OraError::Server(2270, QStringLiteral("no matching unique or primary key for this column-list"));
            k.held = parent.owner != m_table.owner || parentKey->Kept();
            if (k.held && key.deferrable)
                throw Unsupported(parentKey->Kept() ? QStringLiteral("a deferrable foreign key to a deferrable key")
                                                    : QStringLiteral("a deferrable foreign key to another schema's table"));
            for (int i = 0; i < k.columns.size(); ++i)
                if (Family(m_table, k.columns[i]) != Family(parent, refColumns[i]))
                    throw OraError::Server(2267, QStringLiteral("column type incompatible with referenced column type"));
            k.rOwner = parent.owner;
            k.rName = parentKey->name;
            k.refTable = parent.Upper();
            k.refColumns = refColumns;
            k.deleteRule = key.onDelete.isEmpty() ? QStringLiteral("NO ACTION") : key.onDelete;
            k.deferrable = key.deferrable;
            k.deferred = key.deferred;
            if (k.name.isEmpty())
                k.name = NewName(m_s.db, m_table.owner, Text::GeneratedForeignKeyName(m_table.rowid, int(m_table.T().ForeignKeys().size())));
        }
        k.rely = key.rely.value_or(false);
        if (!key.enable) {
            PutDisabled(k, key.validate.value_or(false));
            return;
        }
        Put(k, key.validate.value_or(true));
        KeepIndexAttributes(k.name, attributes);
    }

    // The kind of value a column holds, for a foreign key's columns beside its parent's.
    static QString Family(const Table& t, const QString& column)
    {
        const int i = t.T().ColumnIndex(column);
        const QString declared = i < 0 ? QString() : t.T().Columns()[i].declared.toUpper().remove(u'"');
        const QString base = declared.section(u'(', 0, 0).simplified();
        for (const char* n : {"NUMBER", "INT", "INTEGER", "SMALLINT", "DECIMAL", "DEC", "NUMERIC", "FLOAT", "REAL", "DOUBLE PRECISION"})
            if (base == QLatin1String(n))
                return QStringLiteral("NUMBER");
        for (const char* n : {"VARCHAR2", "VARCHAR", "CHAR", "NCHAR", "NVARCHAR2", "CHARACTER"})
            if (base == QLatin1String(n))
                return QStringLiteral("CHAR");
        return base;
    }

    void AddCheck(const NewKey& key)
    {
        if (!key.enable || key.deferrable) {
            Key k;
            k.type = u'C';
            k.name = key.name.isEmpty() ? NewName(m_s.db, m_table.owner, Text::GeneratedCheckName(m_table.rowid, int(m_table.T().Checks().size()) + 1))
                                         : key.name;
            k.condition = key.condition;
            k.rely = key.rely.value_or(false);
            k.deferrable = key.deferrable;
            k.deferred = key.deferred;
            for (const auto& c : m_table.T().Columns())
                if (EmbeddedColumnRules::NamesColumn(key.condition, c.name))
                    k.columns << c.name.toUpper();
            if (key.enable)
                PutDeferrable(k, key.validate.value_or(true));
            else
                PutDisabled(k, key.validate.value_or(false));
            return;
        }
        const bool validate = key.validate.value_or(true);
        m_s.addCheck(QStringLiteral("ALTER TABLE %1.%2 ADD %3CHECK (%4)")
                         .arg(Name(m_table.owner), Name(m_table.Upper()),
                              key.name.isEmpty() ? QString() : QStringLiteral("CONSTRAINT %1 ").arg(Name(key.name)), key.condition),
                     validate);
        if (validate && key.rely != true)
            return;
        // The new CHECK is the table's last.
        m_table = LoadOrFail(m_s.db, m_s.user, m_table.owner, m_table.name);
        const QVector<int> checks = m_table.T().Checks();
        if (checks.isEmpty())
            return;
        if (!validate)
            MarkNotValidated(m_table.names[checks.back()], u'C');
        if (key.rely == true)
            SetRely(m_table.names[checks.back()], u'C', true);
    }

    // RELY or NORELY of a constraint: what the catalogue keeps beside its other states.
    void SetRely(const QString& name, QChar type, bool rely)
    {
        State s = StateOf(m_s.db, m_table.owner, name).value_or(State());
        s.owner = m_table.owner;
        s.name = name;
        s.table = m_table.Upper();
        s.type = type;
        s.rely = rely ? QStringLiteral("RELY") : QString();
        if (s.rely.isEmpty() && s.status.isEmpty() && s.validated.isEmpty() && s.indexName.isEmpty())
            DeleteState(m_s.db, m_table.owner, name);
        else
            PutState(m_s.db, s);
    }

    void MarkNotValidated(const QString& name, QChar type)
    {
        State s = StateOf(m_s.db, m_table.owner, name).value_or(State());
        s.owner = m_table.owner;
        s.name = name;
        s.table = m_table.Upper();
        s.type = type;
        s.validated = QStringLiteral("NOT VALIDATED");
        PutState(m_s.db, s);
    }

    void ClearValidated(const QString& name)
    {
        if (auto s = StateOf(m_s.db, m_table.owner, name)) {
            if (s->indexName.isEmpty() && s->status.isEmpty() && s->rely.isEmpty()) {
                DeleteState(m_s.db, m_table.owner, name);
            } else {
                s->validated = QString();
                PutState(m_s.db, *s);
            }
        }
    }

    void PutDisabled(const Key& k, bool validated, bool checkRows = true)
    {
        State s;
        s.owner = m_table.owner;
        s.name = k.name;
        s.table = m_table.Upper();
        s.type = k.type;
        s.status = QStringLiteral("DISABLED");
        s.validated = validated ? QStringLiteral("VALIDATED") : QStringLiteral("NOT VALIDATED");
        s.columns = k.columns;
        s.notNull = k.notNull;
        s.condition = k.notNull ? QStringLiteral("\"%1\" IS NOT NULL").arg(k.columns.value(0)) : k.condition;
        if (k.type == u'R') {
            s.rOwner = k.rOwner;
            s.rName = k.rName;
            s.deleteRule = k.deleteRule.isEmpty() ? QStringLiteral("NO ACTION") : k.deleteRule;
        }
        s.deferrable = k.deferrable ? QStringLiteral("DEFERRABLE") : QStringLiteral("NOT DEFERRABLE");
        s.deferred = k.deferred ? QStringLiteral("DEFERRED") : QStringLiteral("IMMEDIATE");
        s.rely = k.rely ? QStringLiteral("RELY") : QString();
        if (validated && checkRows)
            CheckRows(m_s.db, m_table, k, m_s.translate);
        PutState(m_s.db, s);
        RefreshTriggers(m_s.db, m_table);
    }

    // Puts an enabled key, foreign key or NOT NULL into the table's text (a CHECK goes its own
    // way); validate: the rows there are checked against it.
    void Put(const Key& k, bool validate)
    {
        if (k.held) {
            PutHeld(k, validate);
            return;
        }
        if ((k.type == u'P' || k.type == u'U' || (k.type == u'C' && !k.notNull)) && k.deferrable) {
            PutDeferrable(k, validate);
            return;
        }
        PutInText(k, validate);
        if (k.rely)
            SetRely(k.name, k.type, true);
    }

    // A foreign key to another schema's key or to a deferrable one is the catalogue's; each
    // connection's triggers hold it (EmbeddedCrossKeys).
    void PutHeld(const Key& k, bool validate)
    {
        State s = EnabledState(k, validate);
        s.rOwner = k.rOwner;
        s.rName = k.rName;
        s.deleteRule = k.deleteRule.isEmpty() ? QStringLiteral("NO ACTION") : k.deleteRule;
        s.deferrable = QStringLiteral("NOT DEFERRABLE");
        s.deferred = QStringLiteral("IMMEDIATE");
        PutState(m_s.db, s);
    }

    // The catalogue's row of a constraint enabled now, the rows there checked first when
    // validate.
    State EnabledState(const Key& k, bool validate)
    {
        if (validate)
            CheckRows(m_s.db, m_table, k, m_s.translate);
        State s;
        s.owner = m_table.owner;
        s.name = k.name;
        s.table = m_table.Upper();
        s.type = k.type;
        s.status = QStringLiteral("ENABLED");
        s.validated = validate ? QString() : QStringLiteral("NOT VALIDATED");
        s.columns = k.columns;
        s.rely = k.rely ? QStringLiteral("RELY") : QString();
        return s;
    }

    // A deferrable key is the catalogue's, found by a plain index of its name (the server's
    // own index of such a key is not unique either); its rows are checked by the table's
    // triggers or the commit.
    void PutDeferrable(const Key& k, bool validate)
    {
        State s = EnabledState(k, validate);
        s.deferrable = QStringLiteral("DEFERRABLE");
        s.deferred = k.deferred ? QStringLiteral("DEFERRED") : QStringLiteral("IMMEDIATE");
        if (k.type == u'C') {
            s.condition = k.condition;
            s.engineCondition = EngineCondition(k);
            PutState(m_s.db, s);
            RefreshTriggers(m_s.db, m_table);
            return;
        }
        const bool keptIndex = Any(m_s.db, QStringLiteral("SELECT 1 FROM pragma_index_list(?1, ?2) WHERE origin = 'c' AND upper(name) = ?3"),
                                   {m_table.name, m_table.schema, k.name});
        if (!keptIndex) {
            if (Any(m_s.db, QStringLiteral("SELECT 1 FROM temp.\"ALL_INDEXES\" WHERE OWNER = ?1 AND INDEX_NAME = tvk_name(?2)"), {m_table.owner, k.name}))
                throw OraError::Server(955, QStringLiteral("name is already used by an existing object"));
            Exec(m_s.db, QStringLiteral("CREATE INDEX %1.%2 ON %3 (%4)")
                             .arg(m_table.database, Name(k.name), Name(m_table.name), EngineColumns(m_table, k.columns)));
        }
        PutState(m_s.db, s);
        RefreshTriggers(m_s.db, m_table);
    }

    // A CHECK's condition as the engine's SQL: as the instance would keep it in the table's
    // text, which it is made in for a moment.
    QString EngineCondition(const Key& k)
    {
        Exec(m_s.db, QStringLiteral("SAVEPOINT tvk_condition"));
        QString out;
        try {
            m_s.addCheck(QStringLiteral("ALTER TABLE %1.%2 ADD CONSTRAINT %3 CHECK (%4)")
                             .arg(Name(m_table.owner), Name(m_table.Upper()), Name(k.name), k.condition),
                         false);
            const Table made = LoadOrFail(m_s.db, m_s.user, m_table.owner, m_table.name);
            const QVector<int> checks = made.T().Checks();
            if (!checks.isEmpty()) {
                const auto& c = made.T().Constraints()[checks.back()];
                out = made.sql.mid(c.conditionFrom, c.conditionTo - c.conditionFrom);
            }
        } catch (...) {
            sqlite3_exec(m_s.db, "ROLLBACK TO tvk_condition; RELEASE tvk_condition", nullptr, nullptr, nullptr);
            throw;
        }
        sqlite3_exec(m_s.db, "ROLLBACK TO tvk_condition; RELEASE tvk_condition", nullptr, nullptr, nullptr);
        if (out.isEmpty())
            throw Unsupported(QStringLiteral("this deferrable CHECK condition"));
        return out;
    }

    void PutInText(const Key& k, bool validate)
    {
        if (k.type == u'C' && !k.notNull) {
            m_s.addCheck(QStringLiteral("ALTER TABLE %1.%2 ADD CONSTRAINT %3 CHECK (%4)")
                             .arg(Name(m_table.owner), Name(m_table.Upper()), Name(k.name), k.condition),
                         validate);
            if (!validate)
                MarkNotValidated(k.name, u'C');
            return;
        }
        // A key's index refuses duplicates itself; NULLs in a primary key, and a unique key's
        // partly NULL duplicates, are the server's to find.
        if (validate || k.type == u'P' || (k.type == u'U' && k.columns.size() > 1))
            CheckRows(m_s.db, m_table, k, m_s.translate, k.type == u'P' || k.type == u'U');
        QVector<Text::Edit> edits = Pinned(m_table);
        QStringList schema;
        QString built; // the key's index, built before it becomes the key's
        if (k.notNull) {
            edits << m_table.T().AddedToColumn(m_table.T().ColumnIndex(k.columns.value(0)), QStringLiteral("CONSTRAINT %1 NOT NULL").arg(Name(k.name)));
        } else if (k.type == u'R') {
            const Table p = LoadOrFail(m_s.db, m_s.user, m_table.owner, k.refTable);
            QString clause = QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)")
                                 .arg(Name(k.name), EngineColumns(m_table, k.columns), Name(p.name), EngineColumns(p, k.refColumns));
            if (k.deleteRule == QLatin1String("CASCADE") || k.deleteRule == QLatin1String("SET NULL"))
                clause += QStringLiteral(" ON DELETE ") + k.deleteRule;
            if (k.deferrable)
                clause += k.deferred ? QStringLiteral(" DEFERRABLE INITIALLY DEFERRED") : QStringLiteral(" DEFERRABLE INITIALLY IMMEDIATE");
            edits << m_table.T().Appended(clause);
        } else {
            if (k.type == u'P' && k.columns.size() == 1) {
                const int c = m_table.T().ColumnIndex(k.columns[0]);
                if (m_table.T().Columns()[c].declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    throw Unsupported(QStringLiteral("a primary key of a column declared INTEGER in the engine"));
            }
            // An index the key kept when it was disabled or dropped is the key's again.
            for (const QStringList& kept : Rows(m_s.db, QStringLiteral("SELECT name FROM pragma_index_list(?1, ?2) WHERE origin = 'c'"
                                                                       " AND upper(name) = ?3"), {m_table.name, m_table.schema, k.name}))
                Exec(m_s.db, QStringLiteral("DROP INDEX %1.%2").arg(m_table.database, Name(kept[0])));
            if (Any(m_s.db, QStringLiteral("SELECT 1 FROM temp.\"ALL_INDEXES\" WHERE OWNER = ?1 AND INDEX_NAME = tvk_name(?2)"), {m_table.owner, k.name}))
                throw OraError::Server(955, QStringLiteral("name is already used by an existing object"));
            edits << m_table.T().Appended(QStringLiteral("CONSTRAINT %1 %2 (%3)")
                                              .arg(Name(k.name), k.type == u'P' ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE"),
                                                   EngineColumns(m_table, k.columns)));
            built = QStringLiteral("tvk$key$%1").arg(m_table.rowid);
            char* error = nullptr;
            const QString create = QStringLiteral("CREATE UNIQUE INDEX %1.%2 ON %3 (%4)")
                                       .arg(m_table.database, Name(built), Name(m_table.name), EngineColumns(m_table, k.columns));
            if (sqlite3_exec(m_s.db, create.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
                const QString why = QString::fromUtf8(error ? error : "");
                sqlite3_free(error);
                if (why.startsWith(QLatin1String("UNIQUE constraint failed")))
                    throw k.type == u'P' ? OraError::Server(2437, CannotValidate(m_table.owner, k.name, "primary key violated"))
                                         : OraError::Server(2299, CannotValidate(m_table.owner, k.name, "duplicate keys found"));
                throw OraError::Server(600, QStringLiteral("internal error code, arguments: [%1], [%2]").arg(why, create));
            }
            // The text's new key is numbered after the others: the index takes its name.
            schema << QStringLiteral("UPDATE %1.sqlite_master SET name = %2, sql = NULL WHERE type = 'index' AND name = %3")
                          .arg(m_table.database, Quote(AutoIndexName(m_table, int(m_table.T().IndexedKeys().size()) + 1)), Quote(built));
        }
        Store(m_table, edits, schema);
        if (!built.isEmpty()) {
            const QString made = AutoIndexName(m_table, int(m_table.T().IndexedKeys().size()) + 1);
            if (!Any(m_s.db, QStringLiteral("SELECT 1 FROM pragma_index_list(?1, ?2) WHERE name = ?3 AND origin IN ('pk', 'u')"),
                     {m_table.name, m_table.schema, made}))
                throw OraError::Server(600, QStringLiteral("internal error code, arguments: [key index], [%1]").arg(made));
        }
        if (!validate)
            MarkNotValidated(k.name, k.type);
    }

    // The table's new text with the changes of its schema, as one change of that schema.
    void Store(const Table& t, const QVector<Text::Edit>& edits, const QStringList& more = {})
    {
        QStringList updates{QStringLiteral("UPDATE %1.sqlite_master SET sql = %2 WHERE type = 'table' AND name = %3")
                                .arg(t.database, Quote(Text::Apply(t.sql, edits)), Quote(t.name))};
        EmbeddedTableConstraints::EditSchema(m_s.db, t.database, more + updates);
    }

    // The foreign keys (enabled or not) of the schema's tables that refer to a key.
    struct Child {
        Table table;
        QVector<int> keys; // in the table's text
    };
    QVector<Child> ReferringTexts(const Key& k)
    {
        QVector<Child> out;
        for (const QStringList& r : Rows(m_s.db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table'"
                                                                " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'").arg(m_table.database))) {
            const Table t = r[0] == m_table.name ? m_table : LoadOrFail(m_s.db, m_s.user, m_table.owner, r[0]);
            Child c{t, {}};
            for (const Key& fk : Keys(m_s.db, m_s.user, t))
                if (fk.type == u'R' && !fk.Disabled() && fk.rName == k.name && fk.refTable == m_table.Upper())
                    c.keys << fk.text;
            if (!c.keys.isEmpty())
                out << c;
        }
        return out;
    }
    QVector<State> ReferringStates(const Key& k)
    {
        return States(m_s.db, QStringLiteral("type = 'R' AND status IN ('DISABLED', 'ENABLED') AND r_owner = ?1 AND r_name = ?2"),
                      {m_table.owner, k.name});
    }

    // Takes the constraint out of the engine: from the text, with its key's index freed (or
    // kept as an index of its own). The catalogue's row stays as the caller leaves it.
    void Remove(const Key& k, bool keepIndex, const QVector<int>& alsoOwn = {})
    {
        QVector<Text::Edit> changes;
        QStringList schema;
        QString gone;
        if (k.Kept()) {
            if (!keepIndex && k.type != u'C' && k.type != u'R')
                Exec(m_s.db, QStringLiteral("DROP INDEX IF EXISTS %1.%2")
                                 .arg(m_table.database, Name(k.state->indexName.isEmpty() ? k.name : k.state->indexName)));
        } else if (!k.Disabled()) {
            changes << m_table.T().Removed(k.text);
            const QVector<int> indexed = m_table.T().IndexedKeys();
            const int number = int(indexed.indexOf(k.text)) + 1;
            if (number > 0) {
                const QHash<int, qint64> rows = AutoIndexRows(m_s.db, m_table);
                // Every key index from this one on is renamed: one the schema lacks would leave
                // the engine's schema unreadable.
                for (int n = number; n <= indexed.size(); ++n)
                    if (!rows.contains(n))
                        throw OraError::Server(600, QStringLiteral("internal error code, arguments: [key index], [%1]").arg(AutoIndexName(m_table, n)));
                const QString indexName = k.state && !k.state->indexName.isEmpty() ? k.state->indexName : k.name;
                gone = keepIndex ? indexName : QStringLiteral("tvk$gone$%1").arg(m_table.rowid);
                schema << QStringLiteral("UPDATE %1.sqlite_master SET name = %2, sql = %3 WHERE rowid = %4")
                              .arg(m_table.database, Quote(gone),
                                   Quote(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                                             .arg(Name(gone), Name(m_table.name), EngineColumns(m_table, k.columns))))
                              .arg(rows.value(number));
                // The keys after it are numbered one less.
                for (int n = number + 1; n <= indexed.size(); ++n)
                    schema << QStringLiteral("UPDATE %1.sqlite_master SET name = %2 WHERE rowid = %3")
                                  .arg(m_table.database, Quote(AutoIndexName(m_table, n - 1)))
                                  .arg(rows.value(n));
            }
        }
        for (const int own : alsoOwn)
            changes << m_table.T().Removed(own);
        if (!changes.isEmpty())
            Store(m_table, Merge(Pinned(m_table), changes), schema);
        if (!gone.isEmpty() && !keepIndex)
            Exec(m_s.db, QStringLiteral("DROP INDEX %1.%2").arg(m_table.database, Name(gone)));
    }

    // The foreign keys of other tables that refer to the key, taken out.
    void RemoveReferring(const QVector<Child>& children, bool keepStates)
    {
        for (const Child& c : children) {
            if (c.table.name == m_table.name)
                continue; // the table's own go with its change
            QVector<Text::Edit> changes;
            for (const int fk : c.keys)
                changes << c.table.T().Removed(fk);
            Store(c.table, Merge(Pinned(c.table), changes));
            if (!keepStates)
                for (const int fk : c.keys)
                    DeleteState(m_s.db, c.table.owner, c.table.names[fk]);
        }
    }

    void Drop(const Key& k, bool cascade, bool keepIndex)
    {
        QVector<int> own;
        if (k.type == u'P' || k.type == u'U') {
            const QVector<Child> children = ReferringTexts(k);
            const QVector<State> disabled = ReferringStates(k);
            if ((!children.isEmpty() || !disabled.isEmpty()) && !cascade)
                throw OraError::Server(2273, QStringLiteral("this unique/primary key is referenced by some foreign keys"));
            RemoveReferring(children, false);
            for (const Child& c : children)
                if (c.table.name == m_table.name)
                    for (const int fk : c.keys) {
                        own << fk;
                        DeleteState(m_s.db, m_table.owner, m_table.names[fk]);
                    }
            for (const State& s : disabled)
                DeleteState(m_s.db, s.owner, s.name);
        }
        Remove(k, keepIndex, own);
        DeleteState(m_s.db, m_table.owner, k.name);
        EmbeddedObjectTimes::Dropped(m_s.db, m_table.owner, k.name, {QStringLiteral("CONSTRAINT")});
        RefreshTriggers(m_s.db, m_table);
    }

    void Disable(const Key& k, bool validate, bool cascade, bool keepIndex)
    {
        if (k.Disabled()) {
            State s = *k.state;
            const bool was = s.validated == QLatin1String("VALIDATED");
            if (validate && !was)
                CheckRows(m_s.db, m_table, k, m_s.translate);
            s.validated = validate ? QStringLiteral("VALIDATED") : QStringLiteral("NOT VALIDATED");
            PutState(m_s.db, s);
            RefreshTriggers(m_s.db, m_table);
            return;
        }
        QVector<int> own;
        if (k.type == u'P' || k.type == u'U') {
            const QVector<Child> children = ReferringTexts(k);
            QVector<State> heldChildren;
            for (const State& s : ReferringStates(k))
                if (s.status == QLatin1String("ENABLED"))
                    heldChildren << s;
            if ((!children.isEmpty() || !heldChildren.isEmpty()) && !cascade)
                throw OraError::Server(2297, QStringLiteral("cannot disable constraint (%1.%2) - dependencies exist").arg(m_table.owner, k.name));
            for (State s : heldChildren) {
                s.status = QStringLiteral("DISABLED");
                s.validated = QStringLiteral("NOT VALIDATED");
                PutState(m_s.db, s);
            }
            // The foreign keys that refer to it are disabled with it.
            const Table saved = m_table;
            for (const Child& c : children) {
                m_table = c.table;
                for (const Key& fk : Keys(m_s.db, m_s.user, c.table))
                    if (c.keys.contains(fk.text)) {
                        PutDisabled(fk, false, false);
                        if (c.table.name == saved.name)
                            own << fk.text;
                    }
            }
            m_table = saved;
            RemoveReferring(children, true);
        }
        // Rows the constraint let in unchecked are checked before it keeps them valid.
        if (validate && k.NotValidated())
            CheckRows(m_s.db, m_table, k, m_s.translate);
        Remove(k, keepIndex, own);
        PutDisabled(k, validate, false);
    }

    void Enable(const Key& k, bool validate)
    {
        if (!k.Disabled()) {
            if (validate && k.NotValidated()) {
                CheckRows(m_s.db, m_table, k, m_s.translate);
                ClearValidated(k.name);
                EmbeddedObjectTimes::Touched(m_s.db, m_table.owner, k.name, QStringLiteral("CONSTRAINT"));
            }
            return;
        }
        Key back = k;
        if (k.type == u'R') {
            // Its parent key must be enabled.
            const QString owner = k.rOwner.isEmpty() ? m_table.owner : k.rOwner;
            const Table parent = LoadOrFail(m_s.db, m_s.user, owner, ParentTableOf(owner, k.rName));
            bool found = false;
            for (const Key& pk : Keys(m_s.db, m_s.user, parent))
                if (pk.name == k.rName && !pk.Disabled()) {
                    found = true;
                    back.refTable = parent.Upper();
                    back.refColumns = pk.columns;
                    back.held = parent.owner != m_table.owner || pk.Kept();
                    back.refDatabase = parent.database;
                }
            if (!found)
                throw OraError::Server(2270, QStringLiteral("no matching unique or primary key for this column-list"));
        }
        DeleteState(m_s.db, m_table.owner, k.name);
        RefreshTriggers(m_s.db, m_table);
        back.state.reset();
        Put(back, validate);
    }

    QString ParentTableOf(const QString& owner, const QString& keyName)
    {
        const auto found = Rows(m_s.db, QStringLiteral("SELECT tvk_engine(TABLE_NAME) FROM temp.\"ALL_CONSTRAINTS\" WHERE OWNER = ?1 AND CONSTRAINT_NAME = tvk_name(?2)"),
                                {owner, keyName});
        if (found.isEmpty())
            throw OraError::Server(2270, QStringLiteral("no matching unique or primary key for this column-list"));
        return found[0][0];
    }

    void Rename(const Key& k, const QString& to)
    {
        if (to == k.name)
            return;
        CheckNameFree(to);
        EmbeddedObjectTimes::Renamed(m_s.db, m_table.owner, QStringLiteral("CONSTRAINT"), k.name, to);
        if (k.Kept()) {
            State s = *k.state;
            if (s.indexName.isEmpty() && k.type != u'C' && k.type != u'R')
                s.indexName = k.name;
            s.name = to;
            DeleteState(m_s.db, m_table.owner, k.name);
            PutState(m_s.db, s);
        } else if (!k.Disabled()) {
            QVector<Text::Edit> edits = Merge(Pinned(m_table), {m_table.T().Named(k.text, to)});
            Store(m_table, edits);
            // A key's index keeps its name.
            if (k.type == u'P' || k.type == u'U') {
                State s = k.state.value_or(State());
                s.owner = m_table.owner;
                s.table = m_table.Upper();
                s.type = k.type;
                if (s.indexName.isEmpty())
                    s.indexName = k.name;
                s.name = to;
                DeleteState(m_s.db, m_table.owner, k.name);
                PutState(m_s.db, s);
            } else if (k.state) {
                State s = *k.state;
                s.name = to;
                DeleteState(m_s.db, m_table.owner, k.name);
                PutState(m_s.db, s);
            }
        } else {
            State s = *k.state;
            s.name = to;
            DeleteState(m_s.db, m_table.owner, k.name);
            PutState(m_s.db, s);
        }
        Rows(m_s.db, QStringLiteral("UPDATE tvkcat.constraint_states SET r_name = ?3 WHERE r_owner = ?1 AND r_name = ?2"),
             {m_table.owner, k.name, to});
        RefreshTriggers(m_s.db, m_table);
    }

    const EmbeddedTableKeys::Session& m_s;
    Table m_table;
};
} // namespace

const char* EmbeddedTableKeys::CatalogTables()
{
    return "CREATE TABLE IF NOT EXISTS constraint_states(owner TEXT, name TEXT, table_name TEXT, type TEXT, status TEXT,"
           " validated TEXT, index_name TEXT, columns TEXT, search_condition TEXT, r_owner TEXT, r_name TEXT, delete_rule TEXT,"
           " is_deferrable TEXT, is_deferred TEXT, not_null INTEGER, rely TEXT, engine_condition TEXT,"
           " PRIMARY KEY(owner, name));";
}

QString EmbeddedTableKeys::IndexName(const QString& owner)
{
    return QStringLiteral("coalesce((SELECT x.index_name FROM tvkcat.constraint_states x WHERE x.owner = %1 AND il.origin <> 'c'"
                          " AND x.name = tvk_key_name(m.sql, m.rowid, il.name)), tvk_key_name(m.sql, m.rowid, il.name))")
        .arg(owner);
}

bool EmbeddedTableKeys::Alter(const Session& s, const QString& sql)
{
    const std::optional<Action> a = EmbeddedKeyStatement::Read(sql, s.user);
    if (!a)
        return false;
    Exec(s.db, QStringLiteral("SAVEPOINT tvk_keys"));
    try {
        Change(s).Run(*a);
    } catch (...) {
        sqlite3_exec(s.db, "ROLLBACK TO tvk_keys; RELEASE tvk_keys", nullptr, nullptr, nullptr);
        throw;
    }
    Exec(s.db, QStringLiteral("RELEASE tvk_keys"));
    return true;
}

bool EmbeddedTableKeys::SetAll(sqlite3* db, const QString& sql)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    if (!IsWord(t, 0, "SET") || !(IsWord(t, 1, "CONSTRAINT") || IsWord(t, 1, "CONSTRAINTS")) || !IsWord(t, 2, "ALL"))
        return false;
    const bool deferred = IsWord(t, 3, "DEFERRED");
    if ((!deferred && !IsWord(t, 3, "IMMEDIATE")) || t.size() > (IsPunct(t, 4, ";") ? 5 : 4))
        throw OraError::Server(933, QStringLiteral("SQL command not properly ended"));
    // The engine fixes each foreign key's mode when the key is made.
    // A table in the recycle bin takes no part.
    if (Any(db, QStringLiteral("SELECT 1 FROM temp.\"ALL_CONSTRAINTS\" c WHERE STATUS = 'ENABLED'"
                               " AND \"DEFERRABLE\" = 'DEFERRABLE' AND \"DEFERRED\" = ?1 AND NOT EXISTS (SELECT 1"
                               " FROM tvkcat.recyclebin r WHERE r.owner = c.OWNER AND r.object_name = tvk_engine(c.TABLE_NAME))"),
            {deferred ? QStringLiteral("IMMEDIATE") : QStringLiteral("DEFERRED")}))
        throw Unsupported(QStringLiteral("SET CONSTRAINTS of a deferrable constraint"));
    return true;
}

void EmbeddedTableKeys::DropNotNull(sqlite3* db, const QString& user, const QString& owner, const QString& table, const QString& column)
{
    Session s;
    s.db = db;
    s.user = user;
    s.dba = true; // the caller has checked the right to alter the table
    Change(s).DropNotNull(owner, table, column);
}

void EmbeddedTableKeys::AfterDdl(sqlite3* db, const QString& user, const QString& sql)
{
    const auto dropped = Dropped(sql, "TABLE", user);
    if (!dropped)
        return;
    const auto& [owner, table] = *dropped;
    if (!Load(db, user, owner, table)) {
        TableDropped(db, owner, table);
        EmbeddedIdentityColumns::TableDropped(db, owner, table);
    }
}

bool EmbeddedTableKeys::Referenced(sqlite3* db, const QString& user, const QString& owner, const QString& table)
{
    Q_UNUSED(user);
    return Any(db, QStringLiteral("SELECT 1 FROM temp.\"ALL_CONSTRAINTS\" c JOIN temp.\"ALL_CONSTRAINTS\" p ON p.OWNER = c.R_OWNER"
                                  " AND p.CONSTRAINT_NAME = c.R_CONSTRAINT_NAME WHERE c.CONSTRAINT_TYPE = 'R' AND p.OWNER = ?1"
                                  " AND p.TABLE_NAME = tvk_name(?2) AND NOT (c.OWNER = p.OWNER AND c.TABLE_NAME = p.TABLE_NAME)"),
               {owner, table.toUpper()});
}

void EmbeddedTableKeys::DropReferencing(sqlite3* db, const QString& user, const QString& owner, const QString& table)
{
    const Table parent = LoadOrFail(db, user, owner, table);
    QStringList keyNames;
    for (const Key& k : Keys(db, user, parent))
        if (k.type == u'P' || k.type == u'U')
            keyNames << k.name;
    for (const QStringList& r : Rows(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table'"
                                                        " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'").arg(parent.database))) {
        if (r[0] == parent.name)
            continue;
        const Table child = LoadOrFail(db, user, owner, r[0]);
        QVector<Text::Edit> changes;
        const auto& cs = child.T().Constraints();
        for (int i = 0; i < cs.size(); ++i)
            if (cs[i].kind == CKind::ForeignKey && cs[i].refTable.compare(parent.name, Qt::CaseInsensitive) == 0) {
                changes << child.T().Removed(i);
                DeleteState(db, owner, child.names[i]);
            }
        if (changes.isEmpty())
            continue;
        EmbeddedTableConstraints::EditSchema(db, child.database,
                                             {QStringLiteral("UPDATE %1.sqlite_master SET sql = %2 WHERE type = 'table' AND name = %3")
                                                  .arg(child.database, Quote(Text::Apply(child.sql, Merge(Pinned(child), changes))),
                                                       Quote(child.name))});
    }
    for (const QString& name : keyNames)
        Rows(db, QStringLiteral("DELETE FROM tvkcat.constraint_states WHERE type = 'R' AND r_owner = ?1 AND r_name = ?2"), {owner, name});
}

void EmbeddedTableKeys::TableDropped(sqlite3* db, const QString& owner, const QString& table)
{
    Rows(db, QStringLiteral("DELETE FROM tvkcat.constraint_states WHERE owner = ?1 AND table_name = ?2"), {owner, table.toUpper()});
}

void EmbeddedTableKeys::TableRenamed(sqlite3* db, const QString& owner, const QString& from, const QString& to)
{
    Rows(db, QStringLiteral("UPDATE tvkcat.constraint_states SET table_name = ?3 WHERE owner = ?1 AND table_name = ?2"),
         {owner, from.toUpper(), to.toUpper()});
    // The sessions' triggers of foreign keys to the owner's keys name the parent table: put
    // anew, their rows tell the sessions to make them again.
    Rows(db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.constraint_states SELECT * FROM tvkcat.constraint_states"
                            " WHERE type = 'R' AND status = 'ENABLED' AND r_owner = ?1"),
         {owner});
}

QString EmbeddedTableKeys::DeferredFailure(sqlite3* db, const QString& user, const QStringList& owners, const QString& firstChange)
{
    const QString verb = firstChange.section(u' ', 0, 0);
    const QString changed = firstChange.section(u' ', 1);
    for (const QString& owner : owners) {
        sqlite3_stmt* st = nullptr;
        const QByteArray q = QStringLiteral("PRAGMA %1.foreign_key_check").arg(DatabaseOf(user, owner)).toUtf8();
        QVector<QPair<QString, int>> found; // the child's table and the foreign key's id
        if (sqlite3_prepare_v2(db, q.constData(), q.size(), &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                found.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), sqlite3_column_int(st, 3)});
        sqlite3_finalize(st);
        for (const auto& [childName, id] : found) {
            const auto child = Load(db, user, owner, childName);
            if (!child)
                continue;
            const QVector<int> fks = child->T().ForeignKeys();
            const int n = int(fks.size()) - 1 - id;
            if (n < 0 || n >= fks.size() || !child->T().Constraints()[fks[n]].deferrable)
                continue;
            const QString name = child->names[fks[n]];
            const QString parent = child->T().Constraints()[fks[n]].refTable.toUpper();
            const bool parentSide = verb == QLatin1String("DELETE")
                                    || (verb == QLatin1String("UPDATE") && changed == parent && changed != child->Upper());
            return parentSide ? OraError::ServerText(2292, QStringLiteral("integrity constraint (%1.%2) violated - child record found").arg(owner, name))
                              : OraError::ServerText(2291, QStringLiteral("integrity constraint (%1.%2) violated - parent key not found").arg(owner, name));
        }
    }
    return QString();
}

void EmbeddedTableKeys::CheckNamesFree(sqlite3* db, const QString& owner, const QStringList& names)
{
    for (int i = 0; i < names.size(); ++i)
        if (names.indexOf(names[i]) < i || NameInUse(db, owner, names[i]))
            throw OraError::Server(2264, QStringLiteral("name already used by an existing constraint"));
}

void EmbeddedTableKeys::CheckDropIndex(sqlite3* db, const QString& schema, const QString& sql)
{
    const auto dropped = Dropped(sql, "INDEX", schema);
    if (!dropped)
        return;
    const auto& [owner, index] = *dropped;
    if (Any(db, QStringLiteral("SELECT 1 FROM tvkcat.constraint_states WHERE owner = ?1 AND status = 'ENABLED' AND type IN ('P', 'U')"
                               " AND coalesce(index_name, name) = ?2"), {owner, index}))
        throw OraError::Server(2429, QStringLiteral("cannot drop index used for enforcement of unique/primary key"));
}

QString EmbeddedTableKeys::DeferredKeyFailure(sqlite3* db, const QString& user)
{
    QSet<QString> seen;
    for (const EmbeddedDeferredRows::Row& c : EmbeddedDeferredRows::Of(db)) {
        const QString once = c.owner + u'.' + c.key + u'.' + QString::number(c.row);
        if (seen.contains(once))
            continue;
        seen.insert(once);
        const auto s = StateOf(db, c.owner, c.key);
        if (!s || s->status != QLatin1String("ENABLED") || s->deferred != QLatin1String("DEFERRED"))
            continue; // gone, disabled or made immediate since
        const auto t = Load(db, user, c.owner, s->table);
        if (!t)
            continue;
        const QString table = t->database + u'.' + Name(t->name);
        if (s->type == QLatin1String("C")) {
            if (Any(db, QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?1 AND NOT (%2)").arg(table, s->engineCondition), {QString::number(c.row)}))
                return OraError::ServerText(2290, CheckViolated(c.owner, c.key));
            continue;
        }
        QStringList cols, same;
        for (const QString& col : s->columns) {
            const int at = t->T().ColumnIndex(col);
            const QString name = Name(at >= 0 ? t->T().Columns()[at].name : col);
            cols << name;
            same << QStringLiteral("x.%1 IS r.%1").arg(name);
        }
        const auto row = Rows(db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(cols.join(QStringLiteral(", ")), table),
                              {QString::number(c.row)});
        if (row.isEmpty())
            continue; // deleted since
        bool allNull = true;
        for (int i = 0; i < cols.size(); ++i) {
            const bool null = Rows(db, QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?1 AND %2 IS NULL").arg(table, cols[i]),
                                   {QString::number(c.row)}).size() > 0;
            if (null && s->type == QLatin1String("P"))
                return OraError::ServerText(1400, NullInKey(c.owner, t->Upper(), s->columns[i]));
            allNull = allNull && null;
        }
        if (!allNull && Rows(db, QStringLiteral("SELECT count(*) FROM %1 x, %1 r WHERE r.rowid = ?1 AND %2").arg(table, same.join(QStringLiteral(" AND "))),
                             {QString::number(c.row)}).value(0).value(0).toLongLong() > 1)
            return OraError::ServerText(1, UniqueViolated(c.owner, c.key));
    }
    return QString();
}
