#include "ora/embedded/EmbeddedTempTables.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedTempTableList.h"

#include <sqlite3.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <mutex>
#include <unordered_map>

namespace {
using L = EmbeddedLexer;
using Token = L::Token;

struct State {
    QHash<QString, bool> bound; // "OWNER.NAME" the session holds rows of: whether they last the transaction only
    bool written = false;       // rows written in the open transaction
    bool made = false;          // a copy was made once
};
std::mutex g_mutex;
std::unordered_map<sqlite3*, State> g_state;
// The statements Run hands back to the connection are plain tables' statements.
thread_local bool t_running = false;

const QString kDefinitions = QStringLiteral("temp.\"tvk$gtt$defs\"");

QString CopyName(const QString& owner, const QString& name)
{
    return QStringLiteral("tvk$gtt$") + owner + u'$' + name;
}

QString Key(const QString& owner, const QString& name)
{
    return owner + u'.' + name;
}

// The catalogue's row of a temporary table: its name as the catalogue keeps it, and whether
// its rows last the transaction only.
QStringList Listed(sqlite3* db, const QString& owner, const QString& name)
{
    return EmbeddedSql::Rows(db, QStringLiteral("SELECT name, duration FROM tvkcat.temporary_tables WHERE owner = ?1 AND upper(name) = upper(?2)"),
                             {owner, name})
        .value(0);
}

// A session other than db's holds rows of the table, or db holds rows that outlive its
// transaction (its own transaction's rows go with the commit that DDL makes first).
bool InUse(sqlite3* db, const QString& owner, const QString& name)
{
    const QString key = Key(owner, name);
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const auto& [other, state] : g_state) {
        const auto it = state.bound.constFind(key);
        if (it != state.bound.constEnd() && (other != db || !*it))
            return true;
    }
    return false;
}

void Unbind(sqlite3* db, const QString& key)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_state.find(db);
    if (it != g_state.end())
        it->second.bound.remove(key);
}

// owner and name of the table named at t[at] ([owner.]name); at moves past it.
bool NameAt(const QVector<Token>& t, int& at, const QString& schema, QString& owner, QString& name)
{
    if (at >= t.size() || !L::IsName(t[at]))
        return false;
    if (L::IsPunctAt(t, at + 1, ".") && at + 2 < t.size() && L::IsName(t[at + 2])) {
        owner = t[at].text;
        name = t[at + 2].text;
        at += 3;
        return true;
    }
    owner = schema;
    name = t[at].text;
    ++at;
    return true;
}

[[noreturn]] void NoReferences()
{
    throw OraError::Server(14455, QStringLiteral("attempt to create referential integrity constraint on temporary table"));
}

// A foreign key of the statement that refers to a temporary table.
void CheckReferences(sqlite3* db, const QString& schema, const QVector<Token>& t)
{
    for (int i = 0; i < t.size(); ++i) {
        if (!L::IsWordAt(t, i, "REFERENCES"))
            continue;
        int at = i + 1;
        QString owner, name;
        if (NameAt(t, at, schema, owner, name) && !Listed(db, owner, name).isEmpty())
            NoReferences();
    }
}

QString Stripped(const QString& sql)
{
    QString s = sql.trimmed();
    while (s.endsWith(u';'))
        s.chop(1);
    return s;
}

void Blank(QString& sql, const QVector<Token>& t, int from, int to)
{
    const int end = to + 1 < t.size() ? t[to + 1].pos : int(sql.size());
    for (int i = t[from].pos; i < end; ++i)
        sql[i] = u' ';
}

// The engine's statement that makes what `sql` (a table's or an index's) makes, in TEMP under
// `copy`: the text from the first parenthesis on (or from ON's table for an index).
QString Remade(const QString& sql, const QString& copy, int index)
{
    const QVector<Token> t = L::Tokens(sql);
    if (L::IsWordAt(t, 1, "TABLE")) {
        for (const Token& k : t)
            if (k.kind == L::Kind::Punct && k.text == QLatin1String("("))
                return QStringLiteral("CREATE TEMP TABLE ") + SqlQuote::Name(copy) + u' ' + sql.mid(k.pos);
        return {};
    }
    for (int i = 0; i < t.size(); ++i)
        if (L::IsWordAt(t, i, "ON")) {
            int at = i + 1;
            QString owner, name;
            if (!NameAt(t, at, QString(), owner, name) || at >= t.size())
                return {};
            return QStringLiteral("CREATE %1INDEX temp.%2 ON %3 %4")
                .arg(L::IsWordAt(t, 1, "UNIQUE") ? QStringLiteral("UNIQUE ") : QString(),
                     SqlQuote::Name(copy + QStringLiteral("$i") + QString::number(index)), SqlQuote::Name(copy), sql.mid(t[at].pos));
        }
    return {};
}
// DDL's own work after the statement: committed with it, whatever transaction follows.
void OutsideTransaction(sqlite3* db, const std::function<void()>& work)
{
    const bool open = sqlite3_get_autocommit(db) == 0;
    if (open)
        EmbeddedSql::Exec(db, QStringLiteral("COMMIT"));
    const auto reopen = [&] {
        if (open)
            EmbeddedSql::Exec(db, QStringLiteral("BEGIN"));
    };
    try {
        work();
    } catch (...) {
        reopen();
        throw;
    }
    reopen();
}
} // namespace

const char* EmbeddedTempTables::CatalogTables()
{
    return "CREATE TABLE IF NOT EXISTS temporary_tables(owner TEXT, name TEXT, duration TEXT, PRIMARY KEY(owner, name));";
}

void EmbeddedTempTables::Register(sqlite3* db)
{
    sqlite3_create_function_v2(
        db, "tvk_temporary_bound", 3, SQLITE_UTF8, nullptr,
        [](sqlite3_context* c, int, sqlite3_value** v) {
            const auto text = [](sqlite3_value* x) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(x))); };
            std::lock_guard<std::mutex> lock(g_mutex);
            State& s = g_state[sqlite3_context_db_handle(c)];
            s.bound.insert(Key(text(v[0]), text(v[1])), sqlite3_value_int(v[2]) != 0);
            s.written = true;
            sqlite3_result_null(c);
        },
        nullptr, nullptr, nullptr);
}

QString EmbeddedTempTables::SessionRows(sqlite3* db, const QString& database, const QString& owner, const QString& table)
{
    const QStringList listed = Listed(db, owner, table);
    if (listed.isEmpty())
        return {};
    const QString name = listed[0];
    const bool transactional = listed[1] == QLatin1String("SYS$TRANSACTION");
    const QString copy = CopyName(owner, name);
    const QString engine = QStringLiteral("temp.") + SqlQuote::Name(copy);
    const QVector<QStringList> parts =
        EmbeddedSql::Rows(db, QStringLiteral("SELECT type, sql FROM %1.sqlite_master WHERE upper(tbl_name) = upper(?1) AND type IN ('table', 'index')"
                                             " AND sql IS NOT NULL ORDER BY type DESC, name").arg(database),
                          {name});
    if (parts.isEmpty() || parts[0][0] != QLatin1String("table"))
        return {};
    QStringList texts;
    for (const QStringList& p : parts)
        texts << p[1];
    const QString definition = texts.join(QStringLiteral(";\n"));
    const QStringList had = EmbeddedSql::Rows(db, QStringLiteral("SELECT definition FROM %1 WHERE copy = ?1").arg(kDefinitions), {copy}).value(0);
    if (!had.isEmpty() && (had[0] == definition || [&] {
            std::lock_guard<std::mutex> lock(g_mutex);
            const auto it = g_state.find(db);
            return it != g_state.end() && it->second.bound.contains(Key(owner, name));
        }()))
        return engine; // a definition changed under rows the session holds keeps them as they are
    EmbeddedSql::Exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS \"tvk$gtt$defs\"(copy TEXT PRIMARY KEY, definition TEXT);"
                                         " DROP TABLE IF EXISTS %1")
                              .arg(engine));
    for (int i = 0; i < texts.size(); ++i) {
        const QString made = Remade(texts[i], copy, i);
        if (made.isEmpty())
            throw OraError::Server(14451, QStringLiteral("unsupported feature with temporary table"));
        EmbeddedSql::Exec(db, made);
    }
    // The session holds rows from its first insert until they go; any change is the transaction's.
    for (const char* change : {"INSERT", "UPDATE", "DELETE"})
        EmbeddedSql::Exec(db, QStringLiteral("CREATE TEMP TRIGGER %1 AFTER %2 ON %3 BEGIN SELECT tvk_temporary_bound(%4, %5, %6); END")
                                  .arg(SqlQuote::Name(copy + QStringLiteral("$") + QLatin1String(change)), QLatin1String(change),
                                       SqlQuote::Name(copy), SqlQuote::Literal(owner), SqlQuote::Literal(name),
                                       transactional ? QStringLiteral("1") : QStringLiteral("0")));
    EmbeddedSql::Run(db, QStringLiteral("INSERT OR REPLACE INTO %1 VALUES (?1, ?2)").arg(kDefinitions), {copy, definition});
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state[db].made = true;
    return engine;
}

QString EmbeddedTempTables::Stamp(sqlite3* db)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto it = g_state.find(db);
        if (it == g_state.end() || !it->second.made)
            return {};
    }
    return EmbeddedSql::Rows(db, QStringLiteral("SELECT group_concat(copy) FROM %1").arg(kDefinitions)).value(0).value(0);
}

void EmbeddedTempTables::TransactionEnds(sqlite3* db)
{
    QStringList empty;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto it = g_state.find(db);
        if (it == g_state.end())
            return;
        for (auto b = it->second.bound.constBegin(); b != it->second.bound.constEnd(); ++b)
            if (b.value())
                empty << b.key();
    }
    // The copies' triggers tell of these deletes too: the state is settled after them.
    for (const QString& key : std::as_const(empty)) {
        const int dot = int(key.indexOf(u'.'));
        const QByteArray sql = ("DELETE FROM temp." + SqlQuote::Name(CopyName(key.left(dot), key.mid(dot + 1)))).toUtf8();
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_state.find(db);
    if (it == g_state.end())
        return;
    it->second.written = false;
    for (const QString& key : std::as_const(empty))
        it->second.bound.remove(key);
}

bool EmbeddedTempTables::Written(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_state.find(db);
    return it != g_state.end() && it->second.written;
}

void EmbeddedTempTables::Forget(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.erase(db);
}

QString EmbeddedTempTables::TemporaryColumn(const QString& owner, const QString& name)
{
    return QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM tvkcat.temporary_tables tt WHERE tt.owner = %1 AND upper(tt.name) = %2)"
                          " THEN 'Y' ELSE 'N' END")
        .arg(owner, name);
}

QString EmbeddedTempTables::DurationColumn(const QString& owner, const QString& name)
{
    return QStringLiteral("(SELECT tt.duration FROM tvkcat.temporary_tables tt WHERE tt.owner = %1 AND upper(tt.name) = %2)").arg(owner, name);
}

QString EmbeddedTempTables::Unmasked(const QString& message)
{
    if (!message.contains(QLatin1String("tvk$gtt$")))
        return message;
    static const QRegularExpression copy(QStringLiteral("tvk\\$gtt\\$[A-Za-z0-9_#]+\\$"));
    return QString(message).remove(copy);
}

QString EmbeddedTempTables::OnCommitClause(sqlite3* db, const QString& owner, const QString& name)
{
    const QStringList listed = Listed(db, owner, name);
    if (listed.isEmpty())
        return {};
    return listed[1] == QLatin1String("SYS$TRANSACTION") ? QStringLiteral("ON COMMIT DELETE ROWS") : QStringLiteral("ON COMMIT PRESERVE ROWS");
}

bool EmbeddedTempTables::Claims(sqlite3* db, const QString& schema, const QString& sql)
{
    if (t_running)
        return false;
    const QVector<Token> t = L::Tokens(sql);
    if (L::IsWordAt(t, 0, "CREATE")) {
        if (L::IsWordAt(t, 1, "GLOBAL") && L::IsWordAt(t, 2, "TEMPORARY"))
            return true;
        if (L::IsWordAt(t, 1, "TABLE"))
            return sql.contains(QLatin1String("REFERENCES"), Qt::CaseInsensitive);
        const int trigger = L::IsWordAt(t, 1, "TRIGGER") ? 1 : L::IsWordAt(t, 3, "TRIGGER") ? 3 : -1;
        for (int i = trigger; trigger > 0 && i < t.size() && !L::IsWordAt(t, i, "BEGIN") && !L::IsWordAt(t, i, "DECLARE"); ++i)
            if (L::IsWordAt(t, i, "ON")) {
                int at = i + 1;
                QString owner, name;
                return NameAt(t, at, schema, owner, name) && !Listed(db, owner, name).isEmpty();
            }
        const int index = L::IsWordAt(t, 1, "INDEX") ? 1 : L::IsWordAt(t, 2, "INDEX") ? 2 : -1;
        if (index < 0)
            return false;
        for (int i = index; i < t.size(); ++i)
            if (L::IsWordAt(t, i, "ON")) {
                int at = i + 1;
                QString owner, name;
                return NameAt(t, at, schema, owner, name) && !Listed(db, owner, name).isEmpty();
            }
        return false;
    }
    if (!(L::IsWordAt(t, 0, "ALTER") || L::IsWordAt(t, 0, "DROP") || L::IsWordAt(t, 0, "TRUNCATE")) || !L::IsWordAt(t, 1, "TABLE"))
        return false;
    int at = 2;
    QString owner, name;
    if (!NameAt(t, at, schema, owner, name))
        return false;
    return !Listed(db, owner, name).isEmpty() || (L::IsWordAt(t, 0, "ALTER") && sql.contains(QLatin1String("REFERENCES"), Qt::CaseInsensitive));
}

void EmbeddedTempTables::Run(const Session& s, const QString& sql)
{
    t_running = true;
    struct Reset {
        ~Reset()
        {
            t_running = false;
            EmbeddedTempTableList::Changed(); // also after a failure: its rollback comes before the next look-up
        }
    } reset;
    const QVector<Token> t = L::Tokens(sql);
    CheckReferences(s.db, s.schema, t);
    if (L::IsWordAt(t, 0, "CREATE") && L::IsWordAt(t, 1, "GLOBAL")) {
        if (!L::IsWordAt(t, 3, "TABLE"))
            throw OraError::Server(901, QStringLiteral("invalid CREATE command"), t.value(3).pos);
        int at = 4;
        QString owner, name;
        if (!NameAt(t, at, s.schema, owner, name))
            throw OraError::Server(903, QStringLiteral("invalid table name"), at < t.size() ? t[at].pos : -1);
        if (std::any_of(t.begin() + at, t.end(), [](const Token& k) {
                return k.kind == L::Kind::Word && (k.text == QLatin1String("REFERENCES") || k.text == QLatin1String("FOREIGN"));
            }))
            NoReferences();
        QString plain = sql;
        Blank(plain, t, 1, 2);
        bool transactional = true, asQuery = false;
        int depth = 0;
        for (int i = at; i < t.size(); ++i) {
            if (t[i].kind == L::Kind::Punct && t[i].text == QLatin1String("("))
                ++depth;
            else if (t[i].kind == L::Kind::Punct && t[i].text == QLatin1String(")"))
                --depth;
            if (depth > 0)
                continue;
            if (L::IsWordAt(t, i, "AS")) {
                asQuery = true;
                break;
            }
            if (L::IsWordAt(t, i, "PARTITION") || L::IsWordAt(t, i, "CLUSTER"))
                throw OraError::Server(14451, QStringLiteral("unsupported feature with temporary table"), t[i].pos);
            if (L::IsWordAt(t, i, "ON") && L::IsWordAt(t, i + 1, "COMMIT")) {
                if (!(L::IsWordAt(t, i + 2, "DELETE") || L::IsWordAt(t, i + 2, "PRESERVE")) || !L::IsWordAt(t, i + 3, "ROWS"))
                    throw OraError::Server(905, QStringLiteral("missing keyword"), t.value(i + 2).pos);
                transactional = L::IsWordAt(t, i + 2, "DELETE");
                Blank(plain, t, i, i + 3);
                i += 3;
            }
        }
        s.run(plain);
        EmbeddedSql::Run(s.db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.temporary_tables VALUES (?1, ?2, ?3)"),
                         {owner, name, transactional ? QStringLiteral("SYS$TRANSACTION") : QStringLiteral("SYS$SESSION")});
        if (!asQuery)
            return;
        // The query's rows went into the definition: they are the session's, and only while
        // they outlast the commit that the statement made.
        OutsideTransaction(s.db, [&] {
            const QString table = s.database(owner) + u'.' + SqlQuote::Name(name);
            if (!transactional)
                EmbeddedSql::Exec(s.db, QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(SessionRows(s.db, s.database(owner), owner, name), table));
            EmbeddedSql::Exec(s.db, QStringLiteral("DELETE FROM ") + table);
        });
        return;
    }
    // The session's copy would never fire the table's triggers.
    if (L::IsWordAt(t, 0, "CREATE") && (L::IsWordAt(t, 1, "TRIGGER") || L::IsWordAt(t, 3, "TRIGGER")))
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (a trigger on a temporary table in the demo instance)"));
    if (L::IsWordAt(t, 0, "CREATE") && L::IsWordAt(t, 1, "TABLE")) {
        s.run(sql); // its foreign keys refer to no temporary table
        return;
    }
    if (L::IsWordAt(t, 0, "CREATE")) {
        for (int i = 1; i < t.size(); ++i)
            if (L::IsWordAt(t, i, "ON")) {
                int at = i + 1;
                QString owner, name;
                if (NameAt(t, at, s.schema, owner, name) && InUse(s.db, owner, name))
                    throw OraError::Server(14452, QStringLiteral("attempt to create, alter or drop an index on temporary table already in use"));
                break;
            }
        s.run(sql);
        return;
    }
    int at = 2;
    QString owner, name;
    NameAt(t, at, s.schema, owner, name);
    const QStringList listed = Listed(s.db, owner, name);
    if (listed.isEmpty()) {
        s.run(sql); // an ALTER TABLE of a table of its own, whose foreign keys refer to none
        return;
    }
    name = listed[0];
    const QString copy = CopyName(owner, name);
    if (L::IsWordAt(t, 0, "TRUNCATE")) {
        s.run(sql); // its checks, and the commit before it
        OutsideTransaction(s.db, [&] { sqlite3_exec(s.db, ("DELETE FROM temp." + SqlQuote::Name(copy)).toUtf8().constData(), nullptr, nullptr, nullptr); });
        Unbind(s.db, Key(owner, name));
        return;
    }
    if (L::IsWordAt(t, 0, "DROP")) {
        if (InUse(s.db, owner, name))
            throw OraError::Server(14452, QStringLiteral("attempt to create, alter or drop an index on temporary table already in use"));
        // A temporary table goes to no recycle bin.
        const QString drop = Stripped(sql);
        s.run(L::IsWordAt(t, int(t.size()) - 1, "PURGE") || (L::IsPunctAt(t, int(t.size()) - 1, ";") && L::IsWordAt(t, int(t.size()) - 2, "PURGE"))
                  ? drop
                  : drop + QStringLiteral(" PURGE"));
        EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.temporary_tables WHERE owner = ?1 AND name = ?2"), {owner, name});
        sqlite3_exec(s.db, ("DROP TABLE IF EXISTS temp." + SqlQuote::Name(copy)).toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(s.db, ("DELETE FROM " + kDefinitions + " WHERE copy = " + SqlQuote::Literal(copy)).toUtf8().constData(), nullptr, nullptr, nullptr);
        return;
    }
    // ALTER TABLE
    if (std::any_of(t.begin(), t.end(), [](const Token& k) { return k.kind == L::Kind::Word && k.text == QLatin1String("FOREIGN"); }))
        NoReferences();
    if (InUse(s.db, owner, name))
        throw OraError::Server(14450, QStringLiteral("attempt to access a transactional temp table already in use"));
    s.run(sql);
    if (L::IsWordAt(t, at, "RENAME") && L::IsWordAt(t, at + 1, "TO") && at + 2 < t.size()) {
        EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.temporary_tables SET name = ?3 WHERE owner = ?1 AND name = ?2"),
                         {owner, name, t[at + 2].text});
        sqlite3_exec(s.db, ("DROP TABLE IF EXISTS temp." + SqlQuote::Name(copy)).toUtf8().constData(), nullptr, nullptr, nullptr);
    }
}
