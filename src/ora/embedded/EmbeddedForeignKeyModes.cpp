#include "ora/embedded/EmbeddedForeignKeyModes.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedKeyCatalog.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedText.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <exception>
#include <mutex>
#include <unordered_map>

namespace {
struct State {
    QHash<QString, bool> modes; // "OWNER.NAME": deferred, as SET CONSTRAINTS left it
    QHash<QString, bool> made;  // the same keys: deferred as made
};
std::mutex g_mutex;
std::unordered_map<sqlite3*, State> g_state;

// "DELETE P", "UPDATE C": what a statement changes, as the server's error tells it.
QString Change(const QString& sql)
{
    const QRegularExpressionMatch m =
        EmbeddedText::Re("^\\s*(DELETE|INSERT|UPDATE|MERGE)\\s+(?:FROM\\s+|INTO\\s+)?(?:[\\w$#\"]+\\.)?\"?([\\w$#]+)").match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() + u' ' + m.captured(2).toUpper() : QString();
}

[[noreturn]] void Raise(const QString& text)
{
    throw OraError::Server(text.mid(4, 5).toInt(), text.section(QStringLiteral(": "), 1));
}
} // namespace

QString EmbeddedForeignKeyModes::Broken(sqlite3* db, const QString& user, const QHash<QString, bool>& modes, const QString& only,
                                        const QString& verb, const QSet<QString>& before, QSet<QString>* all)
{
    const QString changeVerb = verb.section(u' ', 0, 0);
    const QString changed = verb.section(u' ', 1);
    const QStringList onlyKeys = only.isEmpty() ? QStringList() : only.split(u',');
    for (const QStringList& d : EmbeddedSql::Rows(db, QStringLiteral("SELECT name FROM pragma_database_list WHERE name NOT IN ('temp', 'tvkcat')"))) {
        const QString database = d.value(0);
        const QString owner = database == QLatin1String("main") ? user : database;
        QSet<QString> seen;
        for (const QStringList& v : EmbeddedSql::Rows(db, QStringLiteral("PRAGMA %1.foreign_key_check").arg(SqlQuote::Name(database)))) {
            const QString childName = v.value(0);
            const int id = v.value(3).toInt();
            const QString row = database + u'/' + childName + u'/' + v.value(1) + u'/' + v.value(3);
            if (all) {
                all->insert(row);
                continue;
            }
            if (before.contains(row))
                continue; // a row let in unvalidated, or one of a key that waits
            const QString once = childName + u'/' + QString::number(id);
            if (seen.contains(once))
                continue;
            seen.insert(once);
            const auto child = EmbeddedKeyCatalog::Load(db, user, owner, childName);
            if (!child)
                continue;
            const QVector<int> fks = child->T().ForeignKeys();
            const int n = int(fks.size()) - 1 - id;
            if (n < 0 || n >= fks.size())
                continue;
            const auto& c = child->T().Constraints()[fks[n]];
            const QString key = owner + u'.' + child->names[fks[n]];
            if (only.isEmpty() ? modes.value(key, c.deferrable && c.deferred) : !onlyKeys.contains(key))
                continue; // it waits for the commit
            const QString parent = c.refTable.toUpper();
            const bool parentSide = changeVerb == QLatin1String("DELETE")
                                    || (changeVerb == QLatin1String("UPDATE") && changed == parent && changed != child->Upper());
            return parentSide ? OraError::ServerText(2292, QStringLiteral("integrity constraint (%1) violated - child record found").arg(key))
                              : OraError::ServerText(2291, QStringLiteral("integrity constraint (%1) violated - parent key not found").arg(key));
        }
    }
    return QString();
}

void EmbeddedForeignKeyModes::Set(sqlite3* db, const QString& user, const QVector<Key>& keys, bool deferred, const QString& verb)
{
    if (keys.isEmpty())
        return;
    if (!deferred) {
        QStringList names;
        for (const Key& k : keys)
            names << k.owner + u'.' + k.name;
        const QString broken = Broken(db, user, {}, names.join(u','), verb, {});
        if (!broken.isEmpty())
            Raise(broken);
    }
    if (sqlite3_get_autocommit(db) != 0)
        return;
    bool every = false; // a key made to answer at once now waits: the engine defers them all
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        State& s = g_state[db];
        for (const Key& k : keys) {
            s.modes.insert(k.owner + u'.' + k.name, deferred);
            s.made.insert(k.owner + u'.' + k.name, k.deferred);
        }
        for (auto it = s.modes.constBegin(); it != s.modes.constEnd(); ++it)
            every = every || (it.value() && !s.made.value(it.key()));
    }
    sqlite3_exec(db, every ? "PRAGMA defer_foreign_keys = ON" : "PRAGMA defer_foreign_keys = OFF", nullptr, nullptr, nullptr);
}

void EmbeddedForeignKeyModes::Forget(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.erase(db);
}

bool EmbeddedForeignKeyModes::Active(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_state.find(db);
    return it != g_state.end() && !it->second.modes.isEmpty();
}

EmbeddedForeignKeyModes::Statement::Statement(sqlite3* db, const QString& user, const QString& sql)
    : m_db(db)
    , m_user(user)
    , m_sql(sql)
    , m_unwinding(std::uncaught_exceptions())
{
    if (sql.isEmpty() || sqlite3_get_autocommit(db) != 0)
        return;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto it = g_state.find(db);
        m_on = it != g_state.end() && !it->second.modes.isEmpty();
    }
    if (m_on)
        m_on = sqlite3_exec(db, "SAVEPOINT tvk_fk_modes", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (m_on)
        Broken(db, user, {}, QString(), QString(), {}, &m_before);
}

EmbeddedForeignKeyModes::Statement::~Statement()
{
    if (m_on)
        sqlite3_exec(m_db,
                     std::uncaught_exceptions() > m_unwinding ? "ROLLBACK TO tvk_fk_modes; RELEASE tvk_fk_modes" : "RELEASE tvk_fk_modes",
                     nullptr, nullptr, nullptr);
}

void EmbeddedForeignKeyModes::Statement::Check()
{
    if (!m_on)
        return;
    QHash<QString, bool> modes;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto it = g_state.find(m_db);
        if (it != g_state.end())
            modes = it->second.modes;
    }
    const QString broken = Broken(m_db, m_user, modes, QString(), Change(m_sql), m_before);
    if (!broken.isEmpty())
        Raise(broken);
}
