#include "ora/embedded/EmbeddedStateFile.h"

#include "ora/embedded/EmbeddedInstance.h"

#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>

#include <exception>

namespace {

const char* kTables =
    "CREATE TABLE IF NOT EXISTS instance_totals(id INTEGER PRIMARY KEY CHECK (id = 1), logons INTEGER NOT NULL DEFAULT 0,"
    " executes INTEGER NOT NULL DEFAULT 0, parses INTEGER NOT NULL DEFAULT 0, commits INTEGER NOT NULL DEFAULT 0,"
    " rollbacks INTEGER NOT NULL DEFAULT 0, cpu_micros INTEGER NOT NULL DEFAULT 0, cache_hits INTEGER NOT NULL DEFAULT 0,"
    " cache_misses INTEGER NOT NULL DEFAULT 0, cache_writes INTEGER NOT NULL DEFAULT 0, idle_waits INTEGER NOT NULL DEFAULT 0,"
    " idle_micros INTEGER NOT NULL DEFAULT 0, idle_max_micros INTEGER NOT NULL DEFAULT 0, lock_waits INTEGER NOT NULL DEFAULT 0,"
    " lock_micros INTEGER NOT NULL DEFAULT 0);"
    "INSERT OR IGNORE INTO instance_totals(id) VALUES (1);"
    "CREATE TABLE IF NOT EXISTS sql_area(sql_text TEXT PRIMARY KEY, hash_value INTEGER NOT NULL, sql_id TEXT NOT NULL,"
    " first_load TEXT NOT NULL, executions INTEGER NOT NULL DEFAULT 0, parse_calls INTEGER NOT NULL DEFAULT 0,"
    " rows_processed INTEGER NOT NULL DEFAULT 0, buffer_gets INTEGER NOT NULL DEFAULT 0, disk_reads INTEGER NOT NULL DEFAULT 0,"
    " sorts INTEGER NOT NULL DEFAULT 0, cpu_micros INTEGER NOT NULL DEFAULT 0, elapsed_micros INTEGER NOT NULL DEFAULT 0,"
    " last_active INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS sql_area_active ON sql_area(last_active);";

unsigned long long InodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (unsigned long long)st.st_ino : 0;
}

bool Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

EmbeddedStateFile& EmbeddedStateFile::Get()
{
    // Never destroyed: sessions may still write while the program ends; what was committed
    // is in the log either way.
    static EmbeddedStateFile* file = new EmbeddedStateFile;
    return *file;
}

QString EmbeddedStateFile::Path()
{
    return EmbeddedInstance::Get().Folder() + QStringLiteral("/state.db");
}

void EmbeddedStateFile::Close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
    m_inode = 0;
}

sqlite3* EmbeddedStateFile::Handle()
{
    const QString path = Path();
    // The folder may have been set aside and made again, or be another (tests).
    if (m_db && (path != m_path || InodeOf(path) != m_inode))
        Close();
    if (m_db)
        return m_db;
    if (!QFile::exists(EmbeddedInstance::Get().Folder()))
        return nullptr;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // Making the tables is itself a write that may wait for another program doing the same.
    sqlite3_busy_timeout(db, 2000);
    // The figures need no flush to disk at every write: a crash loses the last few.
    if (!Exec(db, "PRAGMA journal_mode = WAL") || !Exec(db, "PRAGMA synchronous = NORMAL")
        || !Exec(db, "BEGIN IMMEDIATE")) {
        sqlite3_close(db);
        return nullptr;
    }
    if (!Exec(db, kTables) || !Exec(db, "COMMIT")) {
        Exec(db, "ROLLBACK");
        sqlite3_close(db);
        return nullptr;
    }
    m_db = db;
    m_path = path;
    m_inode = InodeOf(path);
    return m_db;
}

bool EmbeddedStateFile::Write(int busyMs, const std::function<void(sqlite3*)>& work)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    sqlite3* db = Handle();
    if (!db)
        return false;
    sqlite3_busy_timeout(db, busyMs);
    if (!Exec(db, "BEGIN IMMEDIATE"))
        return false;
    try {
        work(db);
    } catch (const std::exception&) {
        Exec(db, "ROLLBACK");
        return false;
    }
    if (!Exec(db, "COMMIT")) {
        Exec(db, "ROLLBACK");
        return false;
    }
    return true;
}

bool EmbeddedStateFile::Read(const std::function<void(sqlite3*)>& work)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    sqlite3* db = Handle();
    if (!db)
        return false;
    if (!Exec(db, "BEGIN"))
        return false;
    bool ok = true;
    try {
        work(db);
    } catch (const std::exception&) {
        ok = false;
    }
    Exec(db, "COMMIT");
    return ok;
}
