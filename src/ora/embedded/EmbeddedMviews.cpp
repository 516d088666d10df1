#include "ora/embedded/EmbeddedMviews.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedMviewLogs.h"
#include "ora/embedded/EmbeddedMviewText.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedObjectTimes.h"
#include "ora/embedded/EmbeddedSegments.h"
#include "ora/embedded/EmbeddedSql.h"

#include <QHash>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSet>

#include <mutex>

#include <sqlite3.h>

namespace {
constexpr auto NameOf = &EmbeddedMviewText::NameOf;
constexpr auto Quoted = &EmbeddedMviewText::Quoted;
constexpr auto Between = &EmbeddedMviewText::Between;
constexpr auto PrimaryKey = &EmbeddedMviewText::PrimaryKey;
using Session = EmbeddedMviews::Session;
using Token = EmbeddedLexer::Token;
using EmbeddedSql::Rows;
using SqlQuote::Literal;
using SqlQuote::Name;

constexpr auto IsWord = &EmbeddedLexer::IsWordAt;
constexpr auto IsPunct = &EmbeddedLexer::IsPunctAt;

// Refreshes in progress on this thread: the containers take their rows only from them.
thread_local int t_writing = 0;

// What a connection's transaction did to masters, and the catalogue's rows its refreshes
// write once it has committed.
struct PendingWork {
    QSet<QString> changed; // OWNER.TABLE
    QVector<QPair<QString, QStringList>> writes;
    bool deferring = false;
};
std::mutex g_pendingMutex;
QHash<sqlite3*, PendingWork*>& PendingOf()
{
    // Never destroyed: connections may close after the statics have gone at exit.
    static auto* all = new QHash<sqlite3*, PendingWork*>;
    return *all;
}
PendingWork* PendingFor(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    return PendingOf().value(db, nullptr);
}

void CatalogWrite(sqlite3* db, const QString& sql, const QStringList& binds)
{
    PendingWork* p = PendingFor(db);
    if (p && p->deferring) {
        p->writes.push_back({sql, binds});
        return;
    }
    EmbeddedSql::Run(db, sql, binds);
}

struct Writing {
    Writing() { ++t_writing; }
    ~Writing() { --t_writing; }
};

OraError Unsupported(const QString& what)
{
    return OraError::Server(3001, QStringLiteral("unimplemented feature (%1 in the demo instance)").arg(what));
}

[[noreturn]] void Refuse(int code, const QString& text, const QVector<Token>& t, int at)
{
    throw OraError::Server(code, text, at < t.size() ? t[at].pos : -1);
}

void Exec(sqlite3* db, const QString& sql)
{
    EmbeddedSql::Exec(db, sql);
}

// Runs engine SQL of a refresh; a failure as the server words it.
void Engine(sqlite3* db, const QString& sql, const QStringList& binds = {})
{
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        throw OraError::Server(600, QStringLiteral("internal error code, arguments: [mview], [%1]").arg(msg));
    }
    QList<QByteArray> held;
    for (int i = 0; i < binds.size(); ++i) {
        held << binds[i].toUtf8();
        sqlite3_bind_text(st, i + 1, held.last().constData(), int(held.last().size()), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(st);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return;
    static const QRegularExpression ora(QStringLiteral("^ORA-(\\d{5}): (.*)$"), QRegularExpression::DotMatchesEverythingOption);
    const auto m = ora.match(msg);
    if (m.hasMatch())
        throw OraError::Server(m.captured(1).toInt(), m.captured(2));
    if (msg.contains(QLatin1String("UNIQUE constraint failed")))
        throw OraError::Server(1, QStringLiteral("unique constraint violated"));
    throw OraError::Server(600, QStringLiteral("internal error code, arguments: [mview], [%1]").arg(msg));
}

struct Qualified {
    QString owner, name;
    int end = 0; // index past the name
};

Qualified ReadName(const QVector<Token>& t, int at, const QString& schema)
{
    if (at >= t.size() || !EmbeddedLexer::IsName(t[at]))
        Refuse(903, QStringLiteral("invalid table name"), t, at);
    if (IsPunct(t, at + 1, ".")) {
        if (at + 2 >= t.size() || !EmbeddedLexer::IsName(t[at + 2]))
            Refuse(903, QStringLiteral("invalid table name"), t, at + 2);
        return {NameOf(t[at]), NameOf(t[at + 2]), at + 3};
    }
    return {schema, NameOf(t[at]), at + 1};
}

bool TableExists(sqlite3* db, const QString& database, const QString& name)
{
    return !database.isEmpty()
           && !Rows(db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND upper(name) = upper(?1)").arg(database), {name})
                   .isEmpty();
}

// The engine's own name of a table (its case as made).
QString StoredName(sqlite3* db, const QString& database, const QString& name)
{
    const auto r = Rows(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND upper(name) = upper(?1)").arg(database), {name});
    return r.isEmpty() ? name : r[0][0];
}

QStringList ColumnsOf(sqlite3* db, const QString& database, const QString& table)
{
    QStringList out;
    for (const QStringList& r : Rows(db, QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2) ORDER BY cid"),
                                     {StoredName(db, database, table), database.startsWith(u'"') ? database.mid(1, database.size() - 2) : database}))
        out << r[0];
    return out;
}

// What the query reads and whether a fast refresh can follow it: one table, no join,
// aggregate, grouping, DISTINCT, set operation or subquery.
struct Shape {
    QStringList masters; // OWNER.NAME of the tables it reads
    bool simple = false;
};

Shape ShapeOf(const Session& s, const QString& query)
{
    static const QStringList stops = {"WHERE", "GROUP", "ORDER", "CONNECT", "START", "HAVING", "UNION", "INTERSECT", "MINUS",
                                      "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "ON", "USING", "FOR"};
    static const QStringList aggregates = {"COUNT", "SUM", "AVG", "MIN", "MAX", "STDDEV", "VARIANCE", "LISTAGG", "MEDIAN"};
    const QVector<Token> t = EmbeddedLexer::Tokens(query);
    Shape out;
    int selects = 0, froms = 0, tables = 0;
    bool complex = false;
    int depth = 0;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].kind == EmbeddedLexer::Kind::Punct) {
            depth += EmbeddedLexer::Nesting(t[i].text);
            continue;
        }
        if (t[i].kind != EmbeddedLexer::Kind::Word)
            continue;
        const QString& w = t[i].text;
        if (w == QLatin1String("SELECT")) {
            ++selects;
            if (IsWord(t, i + 1, "DISTINCT") || IsWord(t, i + 1, "UNIQUE"))
                complex = true;
        } else if (w == QLatin1String("GROUP") || w == QLatin1String("UNION") || w == QLatin1String("INTERSECT")
                   || w == QLatin1String("MINUS") || w == QLatin1String("CONNECT") || w == QLatin1String("JOIN")) {
            complex = true;
        } else if (aggregates.contains(w) && IsPunct(t, i + 1, "(")) {
            complex = true;
        }
        if (w != QLatin1String("FROM") && w != QLatin1String("JOIN"))
            continue;
        if (w == QLatin1String("FROM"))
            ++froms;
        // The names of its list: name [alias] {, name [alias]}
        int at = i + 1;
        while (at < t.size() && EmbeddedLexer::IsName(t[at]) && !(t[at].kind == EmbeddedLexer::Kind::Word && stops.contains(t[at].text))) {
            const Qualified q = ReadName(t, at, s.currentSchema);
            if (TableExists(s.db, s.database(q.owner), q.name)) {
                const QString master = q.owner + u'.' + StoredName(s.db, s.database(q.owner), q.name).toUpper();
                if (!out.masters.contains(master))
                    out.masters << master;
            }
            ++tables;
            at = q.end;
            if (at < t.size() && t[at].kind != EmbeddedLexer::Kind::Punct && !(t[at].kind == EmbeddedLexer::Kind::Word && stops.contains(t[at].text)))
                ++at; // its alias
            if (!IsPunct(t, at, ","))
                break;
            ++at;
        }
        if (IsPunct(t, i + 1, "("))
            complex = true; // an inline view
    }
    Q_UNUSED(depth);
    out.simple = !complex && selects == 1 && froms == 1 && tables == 1 && out.masters.size() == 1;
    return out;
}

struct Mview {
    QString owner, name, query, masters, build, method, mode, startWith, next, rollback, state, lastDate, lastType;
    bool rowid = false, rewrite = false, updatable = false, noIndex = false, fastOk = false;
    qint64 upto = 0;
    QString Master() const { return masters.mid(1).section(u'|', 0, 0); }
};

bool FindMview(sqlite3* db, const QString& owner, const QString& name, Mview& m)
{
    const auto r = Rows(db, QStringLiteral("SELECT owner, name, query, masters, build_mode, refresh_method, refresh_mode, start_with, next,"
                                           " master_rollback_seg, state, last_refresh_date, last_refresh_type, with_rowid, rewrite, updatable,"
                                           " use_no_index, fast_ok, log_upto FROM tvkcat.mviews WHERE owner = ?1 AND name = ?2"),
                        {owner, name});
    if (r.isEmpty())
        return false;
    const QStringList& v = r[0];
    m = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
         v[13] == QLatin1String("1"), v[14] == QLatin1String("1"), v[15] == QLatin1String("1"), v[16] == QLatin1String("1"),
         v[17] == QLatin1String("1"), v[18].toLongLong()};
    return true;
}

OraError NoLog(const QString& master)
{
    return OraError::Server(23413, QStringLiteral("table %1 does not have a materialized view log")
                                       .arg(Quoted(master.section(u'.', 0, 0), master.section(u'.', 1))));
}

// Why a fast refresh cannot follow the view; empty when it can.
void CheckFast(sqlite3* db, const Mview& m, EmbeddedMviewLogs::Log& log)
{
    if (!m.fastOk)
        throw Unsupported(QStringLiteral("fast refresh of a query with joins, aggregates, subqueries or set operations"));
    if (m.rowid)
        throw Unsupported(QStringLiteral("fast refresh WITH ROWID"));
    const QString master = m.Master();
    if (!EmbeddedMviewLogs::Find(db, master.section(u'.', 0, 0), master.section(u'.', 1), log))
        throw NoLog(master);
    if (!log.primaryKey)
        throw OraError::Server(12031, QStringLiteral("cannot use primary key columns from materialized view log on %1")
                                          .arg(Quoted(log.owner, log.master)));
}

void SetState(sqlite3* db, const Mview& m, const QString& type, qint64 upto)
{
    CatalogWrite(db, QStringLiteral("UPDATE tvkcat.mviews SET state = 'FRESH', stale_since = NULL, compile_state = 'VALID', last_refresh_date = datetime('now', 'localtime'),"
                                        " last_refresh_type = ?3, log_upto = ?4 WHERE owner = ?1 AND name = ?2"),
                     {m.owner, m.name, type, QString::number(upto)});
}

qint64 LogEnd(sqlite3* db, const QString& database, const EmbeddedMviewLogs::Log& log)
{
    return Rows(db, QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1.%2").arg(database, Name(log.table))).value(0).value(0).toLongLong();
}

void Complete(const Session& s, const Mview& m)
{
    const QString database = s.database(m.owner);
    if (database.isEmpty())
        throw OraError::Server(942, QStringLiteral("table or view does not exist"));
    const QString container = database + u'.' + Name(StoredName(s.db, database, m.name));
    QStringList columns;
    for (const QString& c : ColumnsOf(s.db, database, m.name))
        columns << Name(c);
    // The query means now what it meant when the view was made: it is translated anew.
    const QString query = s.translate(m.query);
    {
        const Writing writing;
        Engine(s.db, QStringLiteral("DELETE FROM %1").arg(container));
        Engine(s.db, QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM (%3)").arg(container, columns.join(QStringLiteral(", ")), query));
    }
    EmbeddedMviewLogs::Log log;
    qint64 upto = 0;
    const QString master = m.Master();
    const bool logged = m.fastOk && EmbeddedMviewLogs::Find(s.db, master.section(u'.', 0, 0), master.section(u'.', 1), log);
    if (logged)
        upto = LogEnd(s.db, s.database(log.owner), log);
    SetState(s.db, m, QStringLiteral("COMPLETE"), upto);
    if (logged)
        EmbeddedMviewLogs::Purge(s.db, s.database(log.owner), log, m.owner + u'.' + m.name, upto);
}

void Fast(const Session& s, const Mview& m, const EmbeddedMviewLogs::Log& log)
{
    if (m.state == QLatin1String("UNUSABLE"))
        throw OraError::Server(12057, QStringLiteral("materialized view or zonemap %1 is invalid and must use complete refresh")
                                          .arg(Quoted(m.owner, m.name)));
    const QString database = s.database(m.owner);
    const QString logDatabase = s.database(log.owner);
    if (database.isEmpty() || logDatabase.isEmpty())
        throw OraError::Server(942, QStringLiteral("table or view does not exist"));
    const QString container = database + u'.' + Name(StoredName(s.db, database, m.name));
    const QStringList containerColumns = ColumnsOf(s.db, database, m.name);
    QStringList columns, key, logKey;
    for (const QString& c : containerColumns)
        columns << Name(c);
    const QStringList logColumns = ColumnsOf(s.db, logDatabase, log.table);
    for (const QString& k : log.keys) {
        const auto in = [&](const QStringList& list) {
            for (const QString& c : list)
                if (c.compare(k, Qt::CaseInsensitive) == 0)
                    return c;
            return QString();
        };
        const QString c = in(containerColumns), l = in(logColumns);
        if (c.isEmpty() || l.isEmpty())
            throw Unsupported(QStringLiteral("fast refresh of a query that does not select its master's primary key"));
        key << Name(c);
        logKey << Name(l);
    }
    const qint64 end = LogEnd(s.db, logDatabase, log);
    if (end > m.upto) {
        const QString keys = QStringLiteral("SELECT %1 FROM %2.%3 WHERE rowid > ?1 AND rowid <= ?2")
                                 .arg(logKey.join(QStringLiteral(", ")), logDatabase, Name(log.table));
        const QString row = key.size() == 1 ? key[0] : u'(' + key.join(QStringLiteral(", ")) + u')';
        const QString query = s.translate(m.query);
        const QStringList range{QString::number(m.upto), QString::number(end)};
        const Writing writing;
        Engine(s.db, QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(container, row, keys), range);
        Engine(s.db, QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM (%3) WHERE %4 IN (%5)")
                         .arg(container, columns.join(QStringLiteral(", ")), query, row, keys),
               range);
    }
    SetState(s.db, m, QStringLiteral("FAST"), end);
    EmbeddedMviewLogs::Purge(s.db, logDatabase, log, m.owner + u'.' + m.name, end);
}

// One refresh by method: C complete, F fast, ? force, A always complete; empty: the view's own.
void RefreshWhole(const Session& s, const Mview& m, QChar method);

// A refresh stands or goes whole.
void RefreshOne(const Session& s, const Mview& m, QChar method)
{
    Exec(s.db, QStringLiteral("SAVEPOINT tvk_mview"));
    try {
        RefreshWhole(s, m, method);
    } catch (...) {
        sqlite3_exec(s.db, "ROLLBACK TO tvk_mview; RELEASE tvk_mview", nullptr, nullptr, nullptr);
        throw;
    }
    Exec(s.db, QStringLiteral("RELEASE tvk_mview"));
}

void RefreshWhole(const Session& s, const Mview& m, QChar method)
{
    if (method.isNull())
        method = m.method == QLatin1String("FAST") ? u'F' : m.method == QLatin1String("FORCE") ? u'?' : u'C';
    method = method.toUpper();
    EmbeddedMviewLogs::Log log;
    if (method == u'F') {
        CheckFast(s.db, m, log);
        Fast(s, m, log);
        return;
    }
    if (method == u'?') {
        bool fast = m.state != QLatin1String("UNUSABLE");
        try {
            CheckFast(s.db, m, log);
        } catch (const OraError&) {
            fast = false;
        }
        if (fast) {
            try {
                Fast(s, m, log);
                return;
            } catch (const OraError& e) {
                if (e.ServerCode() != 3001)
                    throw;
            }
        }
    }
    Complete(s, m);
}

bool ClauseWord(const QVector<Token>& t, int i)
{
    static const QStringList words = {"ON", "BUILD", "USING", "REFRESH", "NEVER", "START", "NEXT", "WITH", "FOR", "ENABLE", "DISABLE", "AS"};
    return i < t.size() && t[i].kind == EmbeddedLexer::Kind::Word && words.contains(t[i].text);
}

// Where physical attributes from t[at] end: at the next clause word outside their
// parentheses (STORAGE (... NEXT 1M ...) holds a NEXT of its own), or at limit.
int AttributesEnd(const QVector<Token>& t, int at, int limit, bool alter = false)
{
    int depth = 0;
    for (; at < limit; ++at) {
        if (t[at].kind == EmbeddedLexer::Kind::Punct) {
            if (depth == 0 && t[at].text == QLatin1String(";"))
                return at;
            depth += EmbeddedLexer::Nesting(t[at].text);
            continue;
        }
        if (depth == 0 && (ClauseWord(t, at) || (alter && (IsWord(t, at, "COMPILE") || IsWord(t, at, "CONSIDER")))))
            return at;
    }
    return limit;
}

// The refresh clauses both CREATE and ALTER take; at moves past them.
struct Refresh {
    QString method, mode, startWith, next;
    bool rowid = false, primaryKey = false, never = false;
};

// USING [DEFAULT] {MASTER | LOCAL} ROLLBACK SEGMENT [name] or USING {ENFORCED | TRUSTED}
// CONSTRAINTS; at moves past it. The instance has no rollback segments: one named is ORA-01534,
// DEFAULT names none.
void ReadUsing(const QVector<Token>& t, int& at)
{
    int i = at + 1;
    if ((IsWord(t, i, "ENFORCED") || IsWord(t, i, "TRUSTED")) && IsWord(t, i + 1, "CONSTRAINTS")) {
        at = i + 2;
        return;
    }
    const bool byDefault = IsWord(t, i, "DEFAULT");
    if (byDefault)
        ++i;
    if (IsWord(t, i, "MASTER") || IsWord(t, i, "LOCAL"))
        ++i;
    if (!IsWord(t, i, "ROLLBACK") || !IsWord(t, i + 1, "SEGMENT"))
        Refuse(905, QStringLiteral("missing keyword"), t, i);
    if (byDefault) {
        at = i + 2;
        return;
    }
    if (i + 2 >= t.size() || !EmbeddedLexer::IsName(t[i + 2]))
        Refuse(905, QStringLiteral("missing keyword"), t, i + 2);
    Refuse(1534, QStringLiteral("rollback segment '%1' doesn't exist").arg(EmbeddedNames::Oracle(NameOf(t[i + 2]))), t, i + 2);
}

// An expression up to the next clause word at its own depth.
int ExpressionEnd(const QVector<Token>& t, int at)
{
    int depth = 0;
    for (int i = at; i < t.size(); ++i) {
        if (t[i].kind == EmbeddedLexer::Kind::Punct)
            depth += EmbeddedLexer::Nesting(t[i].text);
        if (depth == 0 && (IsWord(t, i, "NEXT") || IsWord(t, i, "WITH") || IsWord(t, i, "USING") || IsWord(t, i, "FOR")
                           || IsWord(t, i, "ENABLE") || IsWord(t, i, "DISABLE") || IsWord(t, i, "AS") || IsWord(t, i, "START")
                           || IsPunct(t, i, ";")))
            return i;
    }
    return int(t.size());
}

// One item of the refresh clause; the items after REFRESH belong to it, and nothing but
// REFRESH and NEVER REFRESH begins it (inRefresh tells whether it has begun).
bool ReadRefresh(const QString& sql, const QVector<Token>& t, int& at, Refresh& r, bool& inRefresh)
{
    if (IsWord(t, at, "NEVER") && IsWord(t, at + 1, "REFRESH")) {
        r.never = true;
        at += 2;
        inRefresh = false;
        return true;
    }
    if (IsWord(t, at, "REFRESH")) {
        ++at;
        inRefresh = true;
        if (IsWord(t, at, "FAST") || IsWord(t, at, "COMPLETE") || IsWord(t, at, "FORCE"))
            r.method = t[at++].text;
        return true;
    }
    if (!inRefresh)
        return false;
    if (IsWord(t, at, "FAST") || IsWord(t, at, "COMPLETE") || IsWord(t, at, "FORCE")) {
        r.method = t[at++].text;
        return true;
    }
    if (IsWord(t, at, "ON") && (IsWord(t, at + 1, "DEMAND") || IsWord(t, at + 1, "COMMIT"))) {
        r.mode = t[at + 1].text;
        at += 2;
        return true;
    }
    if (IsWord(t, at, "START") && IsWord(t, at + 1, "WITH")) {
        const int end = ExpressionEnd(t, at + 2);
        r.startWith = Between(sql, t, at + 2, end);
        at = end;
        return true;
    }
    if (IsWord(t, at, "NEXT")) {
        const int end = ExpressionEnd(t, at + 1);
        r.next = Between(sql, t, at + 1, end);
        at = end;
        return true;
    }
    if (IsWord(t, at, "WITH") && (IsWord(t, at + 1, "ROWID") || (IsWord(t, at + 1, "PRIMARY") && IsWord(t, at + 2, "KEY")))) {
        r.rowid = IsWord(t, at + 1, "ROWID");
        r.primaryKey = !r.rowid;
        at += r.rowid ? 2 : 3;
        return true;
    }
    if (IsWord(t, at, "USING") && !IsWord(t, at + 1, "INDEX") && !IsWord(t, at + 1, "NO")) {
        ReadUsing(t, at);
        return true;
    }
    return false;
}

// A START WITH as the date it gives, in the catalogue's form.
QString Evaluated(const Session& s, const QString& expression)
{
    if (expression.isEmpty())
        return QString();
    const QString sql = s.translate(QStringLiteral("SELECT (%1) FROM DUAL").arg(expression));
    bool ok = false;
    const auto r = Rows(s.db, sql, {}, &ok);
    if (!ok || r.isEmpty())
        throw OraError::Server(936, QStringLiteral("missing expression"));
    return r[0][0];
}

void CheckInterval(const Session& s, const QString& next)
{
    if (next.isEmpty())
        return;
    bool ok = false;
    Rows(s.db, s.translate(QStringLiteral("SELECT (%1) FROM DUAL").arg(next)), {}, &ok);
    if (!ok)
        throw OraError::Server(23420, QStringLiteral("interval must evaluate to a time in the future"));
}

QString Masters(const QStringList& list)
{
    return list.isEmpty() ? QString() : u'|' + list.join(u'|') + u'|';
}

void InstallContainerTriggers(sqlite3* db, const QString& database, const QString& table, bool updatable)
{
    const QString stored = StoredName(db, database, table);
    for (const char* e : {"I", "U", "D"})
        Exec(db, QStringLiteral("DROP TRIGGER IF EXISTS %1.%2").arg(database, Name(QStringLiteral("tvk$mv$ro$%1$%2").arg(stored, QLatin1String(e)))));
    if (updatable)
        return;
    const QString raise = Literal(QStringLiteral("ORA-01732: data manipulation operation not legal on this view"));
    for (const char* e : {"INSERT", "UPDATE", "DELETE"})
        Exec(db, QStringLiteral("CREATE TRIGGER %1.%2 BEFORE %3 ON %4 WHEN tvk_mview_writing() = 0 BEGIN SELECT RAISE(ABORT, %5); END")
                     .arg(database, Name(QStringLiteral("tvk$mv$ro$%1$%2").arg(stored, QChar::fromLatin1(e[0]))), QLatin1String(e),
                          Name(stored), raise));
}

void Create(const Session& s, const QString& sql, const QVector<Token>& t)
{
    const Qualified view = ReadName(t, 3, s.currentSchema);
    if (view.owner != s.user && !s.dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
    const QString database = s.database(view.owner);
    if (database.isEmpty())
        throw OraError::Server(1918, QStringLiteral("user '%1' does not exist").arg(view.owner));
    Mview existing;
    if (FindMview(s.db, view.owner, view.name, existing))
        throw OraError::Server(12006, QStringLiteral("a materialized view with the same user.name already exists"));
    // The query follows the first AS at the statement's own depth.
    int as = -1, depth = 0;
    for (int i = view.end; i < t.size(); ++i) {
        if (t[i].kind == EmbeddedLexer::Kind::Punct)
            depth += EmbeddedLexer::Nesting(t[i].text);
        if (depth == 0 && IsWord(t, i, "AS") && (IsWord(t, i + 1, "SELECT") || IsWord(t, i + 1, "WITH") || IsPunct(t, i + 1, "("))) {
            as = i;
            break;
        }
    }
    if (as < 0)
        Refuse(905, QStringLiteral("missing keyword"), t, int(t.size()));
    QString query = sql.mid(t[as + 1].pos).trimmed();
    if (query.endsWith(u';'))
        query.chop(1);
    query = query.trimmed();

    // (column, ...) names the container's columns, as DBMS_METADATA writes them.
    int from = view.end;
    QStringList aliases;
    if (IsPunct(t, from, "(")) {
        const int close = EmbeddedLexer::Closing(t, from);
        for (int i = from + 1; i < close; ++i) {
            if (EmbeddedLexer::IsName(t[i]))
                aliases << NameOf(t[i]);
            else if (!IsPunct(t, i, ","))
                Refuse(904, QStringLiteral("invalid identifier"), t, i);
        }
        from = close + 1;
    }
    int at = AttributesEnd(t, from, as);
    QString physical = Between(sql, t, from, at);
    // A heap is what a container is; an index-organized or external one the demo does not keep.
    for (int i = from; i + 1 < at; ++i)
        if (IsWord(t, i, "ORGANIZATION")) {
            if (!IsWord(t, i + 1, "HEAP"))
                throw Unsupported(QStringLiteral("ORGANIZATION %1 of a materialized view").arg(t[i + 1].text));
            physical = (Between(sql, t, from, i) + u' ' + Between(sql, t, i + 2, at)).trimmed();
            break;
        }
    QString build = QStringLiteral("IMMEDIATE");
    Refresh r;
    bool updatable = false, rewrite = false, noIndex = false, inRefresh = false;
    QString indexTablespace, indexClause;
    while (at < as) {
        // Any other clause ends the refresh clause.
        const bool refreshing = std::exchange(inRefresh, false);
        if (IsWord(t, at, "ON") && IsWord(t, at + 1, "PREBUILT") && IsWord(t, at + 2, "TABLE")) {
            build = QStringLiteral("PREBUILT");
            at += 3;
            if ((IsWord(t, at, "WITH") || IsWord(t, at, "WITHOUT")) && IsWord(t, at + 1, "REDUCED") && IsWord(t, at + 2, "PRECISION"))
                at += 3;
        } else if (IsWord(t, at, "BUILD") && (IsWord(t, at + 1, "IMMEDIATE") || IsWord(t, at + 1, "DEFERRED"))) {
            build = t[at + 1].text;
            at += 2;
        } else if (IsWord(t, at, "USING") && IsWord(t, at + 1, "NO") && IsWord(t, at + 2, "INDEX")) {
            noIndex = true;
            at += 3;
        } else if (IsWord(t, at, "USING") && IsWord(t, at + 1, "INDEX")) {
            const int end = AttributesEnd(t, at + 2, as);
            indexClause = Between(sql, t, at + 2, end);
            for (at += 2; at < end; ++at)
                if (IsWord(t, at, "TABLESPACE") && at + 1 < end)
                    indexTablespace = NameOf(t[at + 1]);
        } else if (IsWord(t, at, "FOR") && IsWord(t, at + 1, "UPDATE")) {
            updatable = true;
            at += 2;
        } else if ((IsWord(t, at, "ENABLE") || IsWord(t, at, "DISABLE")) && IsWord(t, at + 1, "QUERY") && IsWord(t, at + 2, "REWRITE")) {
            rewrite = IsWord(t, at, "ENABLE");
            at += 3;
        } else if (!ReadRefresh(sql, t, at, r, inRefresh = refreshing)) {
            Refuse(905, QStringLiteral("missing keyword"), t, at);
        }
    }
    if (!indexTablespace.isEmpty())
        EmbeddedSegments::CheckTablespace(EmbeddedNames::Oracle(indexTablespace), s.dba);
    const QString method = r.never ? QStringLiteral("NEVER") : r.method.isEmpty() ? QStringLiteral("FORCE") : r.method;
    const QString mode = r.never ? QStringLiteral("NEVER") : !r.startWith.isEmpty() || !r.next.isEmpty() ? QStringLiteral("PERIODIC")
                         : r.mode.isEmpty() ? QStringLiteral("DEMAND") : r.mode;
    const QString startWith = Evaluated(s, r.startWith);
    CheckInterval(s, r.next);

    const Shape shape = ShapeOf(s, query);
    const QString master = shape.masters.value(0);
    QStringList key;
    if (shape.simple)
        key = PrimaryKey(s.db, master.section(u'.', 0, 0), master.section(u'.', 1));
    if (method == QLatin1String("FAST")) {
        if (!shape.simple)
            throw Unsupported(QStringLiteral("fast refresh of a query with joins, aggregates, subqueries or set operations"));
        if (r.rowid)
            throw Unsupported(QStringLiteral("fast refresh WITH ROWID"));
        if (key.isEmpty())
            throw OraError::Server(12014, QStringLiteral("table '%1' does not contain a primary key constraint")
                                              .arg(EmbeddedNames::Oracle(master.section(u'.', 1))));
        EmbeddedMviewLogs::Log log;
        if (!EmbeddedMviewLogs::Find(s.db, master.section(u'.', 0, 0), master.section(u'.', 1), log))
            throw NoLog(master);
    }
    if (mode == QLatin1String("COMMIT") && shape.masters.isEmpty())
        throw OraError::Server(12054, QStringLiteral("cannot set the ON COMMIT refresh attribute for the materialized view"));

    const QString container = Name(EmbeddedNames::Oracle(view.owner)) + u'.' + Name(EmbeddedNames::Oracle(view.name));
    if (build == QLatin1String("PREBUILT")) {
        if (!TableExists(s.db, database, view.name))
            throw OraError::Server(12059, QStringLiteral("prebuilt table %1 does not exist").arg(Quoted(view.owner, view.name)));
        // The table holds a column for each of the query's.
        sqlite3_stmt* st = nullptr;
        const QByteArray translated = s.translate(query).toUtf8();
        const int columns = sqlite3_prepare_v2(s.db, translated.constData(), -1, &st, nullptr) == SQLITE_OK && st ? sqlite3_column_count(st) : -1;
        sqlite3_finalize(st);
        if (columns != ColumnsOf(s.db, database, view.name).size())
            throw OraError::Server(12060, QStringLiteral("shape of prebuilt table does not match definition query"));
        s.commit();
    } else {
        // The server makes the container as CREATE TABLE ... AS does, with the view's physical clauses.
        s.execute(QStringLiteral("CREATE TABLE %1 %2 AS %3")
                      .arg(container, physical,
                           build == QLatin1String("DEFERRED") ? QStringLiteral("SELECT * FROM (%1) WHERE 1 = 0").arg(query) : query));
    }
    try {
        QStringList columns = ColumnsOf(s.db, database, view.name);
        if (!aliases.isEmpty() && build != QLatin1String("PREBUILT")) {
            if (aliases.size() != columns.size())
                throw OraError::Server(1730, QStringLiteral("invalid number of column names specified"));
            for (int i = 0; i < columns.size(); ++i)
                if (columns[i] != aliases[i])
                    s.execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                                  .arg(container, Name(EmbeddedNames::Oracle(columns[i])), Name(EmbeddedNames::Oracle(aliases[i]))));
            columns = ColumnsOf(s.db, database, view.name);
        }
        bool keySelected = !key.isEmpty();
        for (const QString& k : key)
            keySelected = keySelected && std::any_of(columns.cbegin(), columns.cend(), [&](const QString& c) { return c.compare(k, Qt::CaseInsensitive) == 0; });
        if (method == QLatin1String("FAST") && !keySelected)
            throw Unsupported(QStringLiteral("fast refresh of a query that does not select its master's primary key"));
        // The key's index, that a fast refresh finds its rows by.
        if (keySelected && !noIndex && build != QLatin1String("PREBUILT")) {
            QStringList quoted;
            for (const QString& k : key)
                quoted << Name(EmbeddedNames::Oracle(k));
            s.execute(QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (%2)%3")
                          .arg(container, quoted.join(QStringLiteral(", ")),
                               indexClause.isEmpty() ? QString() : QStringLiteral(" USING INDEX ") + indexClause));
        }
        qint64 upto = 0;
        EmbeddedMviewLogs::Log log;
        if (shape.simple && EmbeddedMviewLogs::Find(s.db, master.section(u'.', 0, 0), master.section(u'.', 1), log))
            upto = LogEnd(s.db, s.database(log.owner), log);
        const QString state = build == QLatin1String("DEFERRED") ? QStringLiteral("UNUSABLE")
                              : build == QLatin1String("PREBUILT") ? QStringLiteral("UNKNOWN")
                                                                   : QStringLiteral("FRESH");
        EmbeddedSql::Run(s.db, QStringLiteral("INSERT INTO tvkcat.mviews (owner, name, query, masters, build_mode, refresh_method, refresh_mode,"
                                              " with_rowid, start_with, next, rewrite, updatable, use_no_index, state, last_refresh_date,"
                                              " last_refresh_type, fast_ok, log_upto, master_owner, master) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, nullif(?9, ''), nullif(?10, ''),"
                                              " ?11, ?12, ?13, ?14, CASE WHEN ?14 = 'FRESH' THEN datetime('now', 'localtime') END,"
                                              " CASE WHEN ?14 = 'FRESH' THEN 'COMPLETE' ELSE 'NA' END, ?15, ?16, nullif(?17, ''), nullif(?18, ''))"),
                         {view.owner, view.name, EmbeddedNames::Decoded(query), Masters(shape.masters), build, method, mode,
                          r.rowid ? QStringLiteral("1") : QStringLiteral("0"), startWith, r.next, rewrite ? QStringLiteral("1") : QStringLiteral("0"),
                          updatable ? QStringLiteral("1") : QStringLiteral("0"), noIndex ? QStringLiteral("1") : QStringLiteral("0"), state,
                          shape.simple && keySelected ? QStringLiteral("1") : QStringLiteral("0"), QString::number(upto),
                          master.section(u'.', 0, 0), master.section(u'.', 1)});
        EmbeddedSql::Run(s.db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.objects (owner, name, type, status, created)"
                                              " VALUES (?1, ?2, 'MATERIALIZED VIEW', 'VALID', datetime('now', 'localtime'))"),
                         {view.owner, view.name});
        EmbeddedObjectTimes::Touched(s.db, view.owner, view.name, QStringLiteral("MATERIALIZED VIEW"));
        InstallContainerTriggers(s.db, database, view.name, updatable);
        for (const QString& m : shape.masters)
            EmbeddedMviews::InstallMasterTriggers(s.db, s.database(m.section(u'.', 0, 0)), m.section(u'.', 0, 0), m.section(u'.', 1));
        s.commit();
    } catch (...) {
        // The view is made whole or not at all: a container of its own goes again.
        EmbeddedSql::Rows(s.db, QStringLiteral("DELETE FROM tvkcat.mviews WHERE owner = ?1 AND name = ?2"), {view.owner, view.name});
        if (build != QLatin1String("PREBUILT")) {
            try {
                s.execute(QStringLiteral("DROP TABLE %1 PURGE").arg(container));
            } catch (const OraError&) {
            }
        }
        throw;
    }
}

void Drop(const Session& s, const QVector<Token>& t)
{
    const Qualified view = ReadName(t, 3, s.currentSchema);
    Mview m;
    if (!FindMview(s.db, view.owner, view.name, m))
        throw OraError::Server(12003, QStringLiteral("materialized view %1 does not exist").arg(Quoted(view.owner, view.name)));
    if (view.owner != s.user && !s.dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
    const bool preserve = IsWord(t, view.end, "PRESERVE") && IsWord(t, view.end + 1, "TABLE");
    const QString database = s.database(view.owner);
    s.commit();
    EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.mviews WHERE owner = ?1 AND name = ?2"), {view.owner, view.name});
    EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.objects WHERE owner = ?1 AND name = ?2 AND type = 'MATERIALIZED VIEW'"),
                     {view.owner, view.name});
    EmbeddedObjectTimes::Dropped(s.db, view.owner, view.name, {QStringLiteral("MATERIALIZED VIEW")});
    for (const QString& master : m.masters.split(u'|', Qt::SkipEmptyParts))
        if (!s.database(master.section(u'.', 0, 0)).isEmpty())
            EmbeddedMviews::InstallMasterTriggers(s.db, s.database(master.section(u'.', 0, 0)), master.section(u'.', 0, 0), master.section(u'.', 1));
    if (!database.isEmpty())
        InstallContainerTriggers(s.db, database, view.name, true);
    s.commit();
    // A prebuilt table was the user's before and stays, as one kept with PRESERVE TABLE.
    if (m.build != QLatin1String("PREBUILT") && !preserve)
        s.execute(QStringLiteral("DROP TABLE %1 PURGE").arg(Name(EmbeddedNames::Oracle(view.owner)) + u'.' + Name(EmbeddedNames::Oracle(view.name))));
}

void Alter(const Session& s, const QString& sql, const QVector<Token>& t)
{
    const Qualified view = ReadName(t, 3, s.currentSchema);
    Mview m;
    if (!FindMview(s.db, view.owner, view.name, m))
        throw OraError::Server(12003, QStringLiteral("materialized view %1 does not exist").arg(Quoted(view.owner, view.name)));
    if (view.owner != s.user && !s.dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
    // The container's physical clauses go to its table, as ALTER TABLE takes them.
    int at = AttributesEnd(t, view.end, int(t.size()), true);
    const QString physical = Between(sql, t, view.end, at);
    Refresh r;
    QString rewrite, indexPhysical;
    bool compile = false, considerFresh = false, inRefresh = false;
    while (at < t.size() && !IsPunct(t, at, ";")) {
        // Any other clause ends the refresh clause.
        const bool refreshing = std::exchange(inRefresh, false);
        if (IsWord(t, at, "COMPILE")) {
            compile = true;
            ++at;
        } else if (IsWord(t, at, "CONSIDER") && IsWord(t, at + 1, "FRESH")) {
            considerFresh = true;
            at += 2;
        } else if ((IsWord(t, at, "ENABLE") || IsWord(t, at, "DISABLE")) && IsWord(t, at + 1, "QUERY") && IsWord(t, at + 2, "REWRITE")) {
            rewrite = IsWord(t, at, "ENABLE") ? QStringLiteral("1") : QStringLiteral("0");
            at += 3;
        } else if (IsWord(t, at, "USING") && IsWord(t, at + 1, "INDEX")) {
            const int from = at + 2;
            at = AttributesEnd(t, from, int(t.size()));
            indexPhysical = Between(sql, t, from, at);
        } else if (!ReadRefresh(sql, t, at, r, inRefresh = refreshing)) {
            Refuse(2243, QStringLiteral("invalid ALTER INDEX or ALTER MATERIALIZED VIEW option"), t, at);
        }
    }
    Mview changed = m;
    if (!r.method.isEmpty())
        changed.method = r.method;
    if (!r.mode.isEmpty()) {
        changed.mode = r.mode;
        changed.startWith.clear();
        changed.next.clear();
    }
    if (!r.startWith.isEmpty() || !r.next.isEmpty()) {
        changed.mode = QStringLiteral("PERIODIC");
        if (!r.startWith.isEmpty())
            changed.startWith = Evaluated(s, r.startWith);
        if (!r.next.isEmpty()) {
            CheckInterval(s, r.next);
            changed.next = r.next;
        }
    }
    if (r.primaryKey)
        changed.rowid = false;
    if (r.rowid)
        changed.rowid = true;
    if (changed.method == QLatin1String("FAST") && (m.method != QLatin1String("FAST") || r.rowid)) {
        EmbeddedMviewLogs::Log log;
        CheckFast(s.db, changed, log);
    }
    if (changed.mode == QLatin1String("COMMIT") && m.masters.isEmpty())
        throw OraError::Server(12054, QStringLiteral("cannot set the ON COMMIT refresh attribute for the materialized view"));
    // The index of the container's key takes USING INDEX's attributes.
    QString index;
    if (!indexPhysical.isEmpty()) {
        const auto r = Rows(s.db, QStringLiteral("SELECT INDEX_NAME FROM temp.\"ALL_CONSTRAINTS\" WHERE OWNER = ?1 AND TABLE_NAME = tvk_name(?2)"
                                                 " AND CONSTRAINT_TYPE = 'P'"),
                            {view.owner, view.name});
        if (r.isEmpty() || r[0][0].isEmpty())
            throw OraError::Server(1418, QStringLiteral("specified index does not exist"));
        index = r[0][0];
    }
    if (!physical.isEmpty())
        s.execute(QStringLiteral("ALTER TABLE %1 %2").arg(Name(EmbeddedNames::Oracle(view.owner)) + u'.' + Name(EmbeddedNames::Oracle(view.name)), physical));
    if (!index.isEmpty())
        s.execute(QStringLiteral("ALTER INDEX %1 %2").arg(Name(EmbeddedNames::Oracle(view.owner)) + u'.' + Name(index), indexPhysical));
    s.commit();
    EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.mviews SET refresh_method = ?3, refresh_mode = ?4, start_with = nullif(?5, ''),"
                                          " next = nullif(?6, ''), with_rowid = ?7, rewrite = coalesce(nullif(?8, ''), rewrite),"
                                          " state = CASE WHEN ?9 = '1' AND state <> 'UNUSABLE' THEN 'FRESH' ELSE state END"
                                          " WHERE owner = ?1 AND name = ?2"),
                     {m.owner, m.name, changed.method, changed.mode, changed.startWith, changed.next,
                      changed.rowid ? QStringLiteral("1") : QStringLiteral("0"), rewrite, considerFresh ? QStringLiteral("1") : QStringLiteral("0")});
    // COMPILE checks the query against its tables as they are now.
    if (compile) {
        bool valid = true;
        try {
            sqlite3_stmt* st = nullptr;
            const QByteArray translated = s.translate(m.query).toUtf8();
            valid = sqlite3_prepare_v2(s.db, translated.constData(), -1, &st, nullptr) == SQLITE_OK && st;
            sqlite3_finalize(st);
        } catch (const OraError&) {
            valid = false;
        }
        EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.mviews SET compile_state = ?3 WHERE owner = ?1 AND name = ?2"),
                         {m.owner, m.name, valid ? QStringLiteral("VALID") : QStringLiteral("COMPILATION_ERROR")});
    }
    EmbeddedObjectTimes::Touched(s.db, m.owner, m.name, QStringLiteral("MATERIALIZED VIEW"));
    s.commit();
}

void MviewChanged(sqlite3_context* c, int, sqlite3_value** v)
{
    const auto text = [](sqlite3_value* x) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(x))); };
    static_cast<PendingWork*>(sqlite3_user_data(c))->changed.insert(text(v[0]) + u'.' + text(v[1]));
    sqlite3_result_null(c);
}
} // namespace

const char* EmbeddedMviews::CatalogTables()
{
    // query is LONG, as the server's; masters: |OWNER.TABLE|... of the tables it reads.
    return "CREATE TABLE IF NOT EXISTS mviews(owner TEXT, name TEXT, query LONG, masters TEXT, build_mode TEXT,"
           " refresh_method TEXT, refresh_mode TEXT, with_rowid INTEGER, start_with DATE, next TEXT, master_rollback_seg TEXT,"
           " rewrite INTEGER, updatable INTEGER, use_no_index INTEGER, state TEXT, last_refresh_date DATE, last_refresh_type TEXT,"
           " fast_ok INTEGER, log_upto INTEGER NOT NULL DEFAULT 0, master_owner TEXT, master TEXT, stale_since DATE,"
           " compile_state TEXT NOT NULL DEFAULT 'VALID',"
           " PRIMARY KEY(owner, name));"
           "CREATE TABLE IF NOT EXISTS mview_logs(owner TEXT, master TEXT, rowids INTEGER, primary_key INTEGER, sequence INTEGER,"
           " new_values INTEGER, filter TEXT, created DATE, PRIMARY KEY(owner, master));";
}

void EmbeddedMviews::Register(sqlite3* db)
{
    // The columns an update changed, column k as bit k from bit 1 on, as the logs keep them.
    sqlite3_create_function_v2(db, "tvk_change_vector", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               [](sqlite3_context* c, int n, sqlite3_value** v) {
                                   QByteArray bits(n / 8 + 1, '\0');
                                   for (int i = 0; i < n; ++i)
                                       if (sqlite3_value_int(v[i]))
                                           bits[(i + 1) / 8] = char(bits[(i + 1) / 8] | (1 << ((i + 1) % 8)));
                                   sqlite3_result_blob(c, bits.constData(), int(bits.size()), SQLITE_TRANSIENT);
                               },
                               nullptr, nullptr, nullptr);
    auto* pending = new PendingWork;
    {
        std::lock_guard<std::mutex> lock(g_pendingMutex);
        PendingOf().insert(db, pending);
    }
    // The connection's notes go with it.
    sqlite3_create_function_v2(db, "tvk_mview_changed", 2, SQLITE_UTF8, pending, MviewChanged, nullptr, nullptr, [](void* p) {
        std::lock_guard<std::mutex> lock(g_pendingMutex);
        for (auto it = PendingOf().begin(); it != PendingOf().end(); ++it)
            if (it.value() == p) {
                PendingOf().erase(it);
                break;
            }
        delete static_cast<PendingWork*>(p);
    });
    sqlite3_create_function_v2(db, "tvk_mview_writing", 0, SQLITE_UTF8, nullptr,
                               [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int(c, t_writing); }, nullptr, nullptr, nullptr);
}

bool EmbeddedMviews::Claims(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(?:CREATE|ALTER|DROP)\\s+(?:MATERIALIZED\\s+VIEW|SNAPSHOT)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

void EmbeddedMviews::Run(const Session& s, const QString& sql)
{
    if (EmbeddedMviewLogs::Run(s, sql))
        return;
    QVector<Token> t = EmbeddedLexer::Tokens(sql);
    // SNAPSHOT is the older word for it: one token where MATERIALIZED VIEW are two.
    if (IsWord(t, 1, "SNAPSHOT"))
        t.insert(1, t[1]);
    if (IsWord(t, 0, "CREATE"))
        Create(s, sql, t);
    else if (IsWord(t, 0, "DROP"))
        Drop(s, t);
    else
        Alter(s, sql, t);
}

void EmbeddedMviews::AfterTableDdl(sqlite3* db, const QString& currentSchema, const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(?:ALTER|DROP)\\s+TABLE\\s|^\\s*RENAME\\s"),
                                       QRegularExpression::CaseInsensitiveOption);
    if (!re.match(sql).hasMatch())
        return;
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    const int at = IsWord(t, 0, "RENAME") ? 1 : 2;
    if (at >= t.size() || !EmbeddedLexer::IsName(t[at]))
        return;
    const Qualified table = ReadName(t, at, currentSchema);
    // The views over it are compiled again before their next use, as on the server.
    EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.mviews SET compile_state = 'NEEDS_COMPILE' WHERE instr(masters, ?1) > 0"),
                     {u'|' + table.owner + u'.' + table.name.toUpper() + u'|'});
}

bool EmbeddedMviews::DropTable(const Session& s, const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*DROP\\s+TABLE\\s"), QRegularExpression::CaseInsensitiveOption);
    if (!re.match(sql).hasMatch())
        return false;
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    if (t.size() < 3 || !EmbeddedLexer::IsName(t[2]))
        return false;
    const Qualified table = ReadName(t, 2, s.currentSchema);
    Mview m;
    if (FindMview(s.db, table.owner, table.name, m) && m.build != QLatin1String("PREBUILT"))
        throw OraError::Server(12083, QStringLiteral("must use DROP MATERIALIZED VIEW to drop %1").arg(Quoted(table.owner, table.name)));
    EmbeddedMviewLogs::Log log;
    static thread_local bool dropping = false;
    if (dropping || !EmbeddedMviewLogs::Find(s.db, table.owner, table.name, log))
        return false;
    {
        // The statement itself, down the path of every DROP TABLE.
        dropping = true;
        const auto done = qScopeGuard([] { dropping = false; });
        s.execute(sql);
    }
    // The table went: its log goes with it.
    EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.mview_logs WHERE owner = ?1 AND master = ?2"), {log.owner, log.master});
    s.commit();
    s.execute(QStringLiteral("DROP TABLE %1 PURGE").arg(Name(EmbeddedNames::Oracle(log.owner)) + u'.' + Name(EmbeddedNames::Oracle(log.table))));
    return true;
}

void EmbeddedMviews::Refresh(const Session& s, const QString& list, const QString& methods)
{
    const QStringList names = list.split(u',', Qt::SkipEmptyParts);
    s.commit();
    for (int i = 0; i < names.size(); ++i) {
        const QVector<Token> t = EmbeddedLexer::Tokens(names[i].trimmed());
        if (t.isEmpty())
            continue;
        const Qualified q = ReadName(t, 0, s.currentSchema);
        // Names in a text are taken in capitals unless quoted, as the server reads them.
        Mview m;
        if (!FindMview(s.db, q.owner, q.name, m))
            throw OraError::Server(23401, QStringLiteral("materialized view %1 does not exist").arg(Quoted(q.owner, q.name)));
        PendingWork* p = PendingFor(s.db);
        if (p)
            p->deferring = true;
        try {
            RefreshOne(s, m, i < methods.size() ? methods[i] : QChar());
        } catch (...) {
            if (p) {
                p->deferring = false;
                p->writes.clear();
            }
            throw;
        }
        if (p)
            p->deferring = false;
        s.commit();
        AfterCommit(s);
        s.commit();
    }
}

bool EmbeddedMviews::Pending(sqlite3* db)
{
    const PendingWork* p = PendingFor(db);
    return p && (!p->changed.isEmpty() || !p->writes.isEmpty());
}

void EmbeddedMviews::BeforeCommit(const Session& s)
{
    PendingWork* p = PendingFor(s.db);
    if (!p || p->changed.isEmpty())
        return;
    for (const QStringList& r : Rows(s.db, QStringLiteral("SELECT owner, name, masters FROM tvkcat.mviews WHERE refresh_mode = 'COMMIT'"
                                                          " ORDER BY owner, name"))) {
        bool touched = false;
        for (const QString& m : p->changed)
            touched = touched || r[2].contains(u'|' + m + u'|');
        Mview m;
        if (!touched || !FindMview(s.db, r[0], r[1], m) || s.database(m.owner).isEmpty())
            continue;
        p->deferring = true;
        try {
            RefreshOne(s, m, QChar());
        } catch (...) {
            p->deferring = false;
            throw;
        }
        p->deferring = false;
    }
}

void EmbeddedMviews::AfterCommit(const Session& s)
{
    PendingWork* p = PendingFor(s.db);
    if (!p)
        return;
    const QSet<QString> changed = std::exchange(p->changed, {});
    const auto writes = std::exchange(p->writes, {});
    // The statement stands whatever becomes of the marks.
    try {
        for (const QString& m : changed)
            EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.mviews SET state = 'STALE', stale_since = datetime('now', 'localtime')"
                                                  " WHERE state IN ('FRESH', 'UNKNOWN') AND instr(masters, ?1) > 0"),
                             {u'|' + m + u'|'});
        for (const auto& w : writes)
            EmbeddedSql::Run(s.db, w.first, w.second);
    } catch (const OraError&) {
    }
}

void EmbeddedMviews::RolledBack(sqlite3* db)
{
    if (PendingWork* p = PendingFor(db)) {
        p->changed.clear();
        p->writes.clear();
    }
}

void EmbeddedMviews::CatalogWrite(sqlite3* db, const QString& sql, const QStringList& binds)
{
    ::CatalogWrite(db, sql, binds);
}

void EmbeddedMviews::InstallMasterTriggers(sqlite3* db, const QString& database, const QString& owner, const QString& master)
{
    if (database.isEmpty() || !TableExists(db, database, master))
        return;
    const QString stored = StoredName(db, database, master);
    const char* events[] = {"INSERT", "UPDATE", "DELETE"};
    for (const char* e : events)
        for (const char* kind : {"stale", "log"})
            Exec(db, QStringLiteral("DROP TRIGGER IF EXISTS %1.%2")
                         .arg(database, Name(QStringLiteral("tvk$mv$%1$%2$%3").arg(QLatin1String(kind), stored, QChar::fromLatin1(e[0])))));
    const QString mark = u'|' + owner + u'.' + stored.toUpper() + u'|';
    if (!Rows(db, QStringLiteral("SELECT 1 FROM tvkcat.mviews WHERE instr(masters, ?1) > 0 LIMIT 1"), {mark}).isEmpty())
        for (const char* e : events)
            Exec(db, QStringLiteral("CREATE TRIGGER %1.%2 AFTER %3 ON %4 BEGIN SELECT tvk_mview_changed(%5, %6); END")
                         .arg(database, Name(QStringLiteral("tvk$mv$stale$%1$%2").arg(stored, QChar::fromLatin1(e[0]))), QLatin1String(e), Name(stored),
                              Literal(owner), Literal(stored.toUpper())));
    EmbeddedMviewLogs::Log log;
    if (!EmbeddedMviewLogs::Find(db, owner, stored.toUpper(), log))
        return;
    const QStringList bodies = EmbeddedMviewLogs::TriggerBodies(db, database, log);
    for (int i = 0; i < 3 && i < bodies.size(); ++i)
        Exec(db, QStringLiteral("CREATE TRIGGER %1.%2 AFTER %3 ON %4 BEGIN %5 END")
                     .arg(database, Name(QStringLiteral("tvk$mv$log$%1$%2").arg(stored, QChar::fromLatin1(events[i][0]))), QLatin1String(events[i]),
                          Name(stored), bodies[i]));
}

QString EmbeddedMviews::Ddl(sqlite3* db, const QString& owner, const QString& name, bool terminator)
{
    Mview m;
    if (!FindMview(db, owner, name, m))
        return QString();
    const auto seg = Rows(db, QStringLiteral("SELECT TABLESPACE_NAME, PCT_FREE, INI_TRANS, MAX_TRANS, LOGGING FROM temp.\"ALL_TABLES\""
                                             " WHERE OWNER = ?1 AND TABLE_NAME = tvk_name(?2)"),
                          {owner, name});
    QString out = QStringLiteral("\n  CREATE MATERIALIZED VIEW %1 (").arg(Quoted(owner, name));
    const auto cols = Rows(db, QStringLiteral("SELECT COLUMN_NAME FROM temp.\"ALL_TAB_COLUMNS\" WHERE OWNER = ?1 AND TABLE_NAME = tvk_name(?2)"
                                              " ORDER BY COLUMN_ID"),
                           {owner, name});
    QStringList names;
    for (const QStringList& c : cols)
        names << u'"' + c[0] + u'"';
    out += names.join(QStringLiteral(", ")) + QStringLiteral(")\n");
    if (m.build == QLatin1String("PREBUILT")) {
        out += QStringLiteral("  ON PREBUILT TABLE WITHOUT REDUCED PRECISION\n");
    } else if (!seg.isEmpty()) {
        out += QStringLiteral("  SEGMENT CREATION IMMEDIATE\n  ORGANIZATION HEAP PCTFREE %1 PCTUSED 40 INITRANS %2 MAXTRANS %3\n"
                              "  NOCOMPRESS %4\n  TABLESPACE \"%5\"\n  BUILD %6\n")
                   .arg(seg[0][1], seg[0][2], seg[0][3], seg[0][4] == QLatin1String("NO") ? QStringLiteral("NOLOGGING") : QStringLiteral("LOGGING"),
                        seg[0][0], m.build);
    }
    if (m.noIndex)
        out += QStringLiteral("  USING NO INDEX\n");
    if (m.method == QLatin1String("NEVER"))
        out += QStringLiteral("  NEVER REFRESH\n");
    else {
        out += QStringLiteral("  REFRESH %1 ON %2\n").arg(m.method, m.mode == QLatin1String("PERIODIC") ? QStringLiteral("DEMAND") : m.mode);
        if (!m.startWith.isEmpty())
            out += QStringLiteral("  START WITH TO_DATE('%1','YYYY-MM-DD HH24:MI:SS')\n").arg(m.startWith);
        if (!m.next.isEmpty())
            out += QStringLiteral("  NEXT %1\n").arg(m.next);
        out += m.rowid ? QStringLiteral("  WITH ROWID\n") : QStringLiteral("  WITH PRIMARY KEY\n");
        out += QStringLiteral("  USING DEFAULT LOCAL ROLLBACK SEGMENT\n  USING ENFORCED CONSTRAINTS");
        out += m.updatable ? QStringLiteral(" FOR UPDATE") : QString();
        out += m.rewrite ? QStringLiteral(" ENABLE QUERY REWRITE\n") : QStringLiteral(" DISABLE QUERY REWRITE\n");
    }
    out += QStringLiteral("  AS ") + m.query;
    return out + (terminator ? QStringLiteral(";") : QString());
}
