#include "ora/embedded/EmbeddedStateFile.h"

#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedSharedSessions.h"

#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>

#include <exception>
#include <stdexcept>

namespace {

// The tables' layout; a file of another layout is made again (its figures are those of an
// instance that ended with the programs that wrote them).
constexpr int kLayout = 5;

unsigned long long InodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (unsigned long long)st.st_ino : 0;
}

bool Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int UserVersion(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    int v = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return v;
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
    return EmbeddedInstance::Get().Folder() + QStringLiteral("/instance.db");
}

void EmbeddedStateFile::Close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
    m_inode = 0;
    m_startup = QDateTime();
}

sqlite3* EmbeddedStateFile::Handle()
{
    const QString path = Path();
    // The folder may have been set aside and made again, or be another (tests).
    if (m_db && (path != m_path || InodeOf(path) != m_inode))
        Close();
    if (m_db)
        return m_db;
    const QString folder = EmbeddedInstance::Get().Folder();
    // Only beside an instance: a folder set aside or removed gets no new state file.
    if (!QFile::exists(EmbeddedInstance::Get().CatalogFile()))
        return nullptr;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // Joining is itself a write that may wait for another program doing the same.
    sqlite3_busy_timeout(db, 5000);
    // The figures need no flush to disk at every write: a crash loses the last few.
    if (!Exec(db, "PRAGMA journal_mode = WAL") || !Exec(db, "PRAGMA synchronous = NORMAL")
        || !Exec(db, "BEGIN IMMEDIATE")) {
        sqlite3_close(db);
        return nullptr;
    }
    bool started = false;
    try {
        if (UserVersion(db) != kLayout) {
            EmbeddedSharedSessions::DropAll(db);
            if (!Exec(db, QStringLiteral("PRAGMA user_version = %1").arg(kLayout).toUtf8().constData()))
                throw std::runtime_error("layout");
        }
        if (!Exec(db, EmbeddedSharedSessions::Tables()))
            throw std::runtime_error(sqlite3_errmsg(db));
        started = EmbeddedSharedSessions::Join(db);
        m_startup = EmbeddedSharedSessions::Startup(db);
        if (!Exec(db, "COMMIT"))
            throw std::runtime_error(sqlite3_errmsg(db));
    } catch (const std::exception&) {
        Exec(db, "ROLLBACK");
        sqlite3_close(db);
        m_startup = QDateTime();
        return nullptr;
    }
    if (started) {
        // The figures an older program kept beside the instance belong to an instance that
        // has ended.
        for (const char* old : {"/state.db", "/state.db-wal", "/state.db-shm"})
            QFile::remove(folder + QLatin1String(old));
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

qint64 EmbeddedStateFile::DataVersion()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    sqlite3* db = Handle();
    if (!db)
        return -1;
    sqlite3_stmt* st = nullptr;
    qint64 v = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    // A file opened anew starts its count again: tell it apart from the last one.
    return v < 0 ? v : v + qint64(m_inode % 1000003) * 1000000000LL;
}

QDateTime EmbeddedStateFile::StartupTime()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Handle();
    return m_startup;
}

void EmbeddedStateFile::Leave(const std::function<void(sqlite3*)>& work)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the folder already open: leaving never joins one.
    if (!m_db || InodeOf(m_path) != m_inode)
        return;
    sqlite3_busy_timeout(m_db, 2000);
    if (!Exec(m_db, "BEGIN IMMEDIATE"))
        return;
    try {
        work(m_db);
    } catch (const std::exception&) {
        Exec(m_db, "ROLLBACK");
        return;
    }
    if (!Exec(m_db, "COMMIT"))
        Exec(m_db, "ROLLBACK");
}
