#include "ora/embedded/EmbeddedTableLocks.h"

#include "ora/embedded/EmbeddedInstance.h"

#include <QFileInfo>
#include <QPair>
#include <QVector>

#include <sqlite3.h>

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

struct LockedTables {
    QStringList transaction, statement;
    // The savepoints in the order made, each with the tables locked when it was.
    QVector<QPair<QString, QStringList>> savepoints;
    // The last table a row went into: a statement writes many rows into one table.
    std::string lastDatabase, lastTable;
};

std::mutex g_lockedMutex;
std::unordered_map<sqlite3*, LockedTables> g_locked;

// The schema whose file the database name stands for; empty for the session's own temporary
// tables and the catalogue.
QString LockedSchemaOf(sqlite3* db, const char* database)
{
    if (!database || !std::strcmp(database, "temp") || !std::strcmp(database, "tvkcat"))
        return QString();
    const char* file = sqlite3_db_filename(db, database);
    if (!file || !*file)
        return QString();
    const QFileInfo info(QString::fromUtf8(file));
    return info.suffix() == QLatin1String("db") ? info.completeBaseName() : QString();
}

void NoteLocked(QStringList& into, sqlite3* db, const char* database, const char* table)
{
    if (!table || !std::strncmp(table, "sqlite_", 7))
        return;
    const QString owner = LockedSchemaOf(db, database);
    if (owner.isEmpty())
        return;
    const QString entry = EmbeddedTableLocks::Entry(owner, QString::fromUtf8(table).toUpper());
    if (!into.contains(entry))
        into << entry;
}

// The statement's tables in the schemas the transaction now writes: it ran, and took their
// locks, whether or not it changed a row (emptying a table changes none row by row).
void TakeStatement(LockedTables& t, const QStringList& written)
{
    for (const QString& e : t.statement)
        if (written.contains(EmbeddedTableLocks::Owner(e)) && !t.transaction.contains(e))
            t.transaction << e;
    t.statement.clear();
}

void ClearLocked(LockedTables& t)
{
    t.transaction.clear();
    t.savepoints.clear();
    t.lastDatabase.clear();
    t.lastTable.clear();
}

} // namespace

void EmbeddedTableLocks::Install(sqlite3* db)
{
    sqlite3_rollback_hook(db, [](void* handle) { Ended(static_cast<sqlite3*>(handle)); }, db);
    sqlite3_update_hook(db, [](void* handle, int, const char* database, const char* table, sqlite3_int64) {
        auto* db = static_cast<sqlite3*>(handle);
        std::lock_guard<std::mutex> lock(g_lockedMutex);
        LockedTables& t = g_locked[db];
        if (t.lastTable == table && t.lastDatabase == database)
            return;
        t.lastDatabase = database;
        t.lastTable = table;
        NoteLocked(t.transaction, db, database, table);
    }, db);
}

void EmbeddedTableLocks::StatementWrites(sqlite3* db, const char* database, const char* table)
{
    std::lock_guard<std::mutex> lock(g_lockedMutex);
    NoteLocked(g_locked[db].statement, db, database, table);
}

void EmbeddedTableLocks::CallStarted(sqlite3* db)
{
    // A call inside another (a block's statement) keeps what the outer one ran so far.
    const QStringList written = EmbeddedInstance::WriteSchemas(db);
    std::lock_guard<std::mutex> lock(g_lockedMutex);
    const auto it = g_locked.find(db);
    if (it != g_locked.end())
        TakeStatement(it->second, written);
}

QStringList EmbeddedTableLocks::Held(sqlite3* db, bool waiting)
{
    const QStringList written = EmbeddedInstance::WriteSchemas(db);
    std::lock_guard<std::mutex> lock(g_lockedMutex);
    const auto it = g_locked.find(db);
    if (it == g_locked.end())
        return {};
    LockedTables& t = it->second;
    // A transaction that wrote nothing, or ended, holds no table.
    if (written.isEmpty()) {
        ClearLocked(t);
        if (!waiting)
            t.statement.clear();
    }
    QStringList out = t.transaction;
    if (waiting) {
        for (const QString& e : t.statement)
            if (!out.contains(e))
                out << e;
    } else {
        TakeStatement(t, written);
        out = t.transaction;
    }
    return out;
}

void EmbeddedTableLocks::Savepoint(sqlite3* db, const QString& name)
{
    const QStringList written = EmbeddedInstance::WriteSchemas(db);
    std::lock_guard<std::mutex> lock(g_lockedMutex);
    LockedTables& t = g_locked[db];
    TakeStatement(t, written);
    for (int i = 0; i < t.savepoints.size(); ++i)
        if (t.savepoints[i].first == name)
            t.savepoints.remove(i--);
    t.savepoints.append({name, t.transaction});
}

void EmbeddedTableLocks::RolledBackTo(sqlite3* db, const QString& name)
{
    std::lock_guard<std::mutex> lock(g_lockedMutex);
    const auto it = g_locked.find(db);
    if (it == g_locked.end())
        return;
    LockedTables& t = it->second;
    for (int i = 0; i < t.savepoints.size(); ++i)
        if (t.savepoints[i].first == name) {
            // The savepoint stays; those made after it are gone.
            t.transaction = t.savepoints[i].second;
            t.savepoints.resize(i + 1);
            t.statement.clear();
            t.lastDatabase.clear();
            t.lastTable.clear();
            return;
        }
}

void EmbeddedTableLocks::Ended(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(g_lockedMutex);
    const auto it = g_locked.find(db);
    if (it != g_locked.end())
        ClearLocked(it->second);
}

void EmbeddedTableLocks::Forget(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(g_lockedMutex);
    g_locked.erase(db);
}

QString EmbeddedTableLocks::Entry(const QString& owner, const QString& table)
{
    return owner + QLatin1Char('"') + table;
}

QString EmbeddedTableLocks::Owner(const QString& entry)
{
    return entry.section(QLatin1Char('"'), 0, 0);
}

QString EmbeddedTableLocks::Table(const QString& entry)
{
    return entry.section(QLatin1Char('"'), 1);
}
