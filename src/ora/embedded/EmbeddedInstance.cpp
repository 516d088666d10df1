#include "ora/embedded/EmbeddedMviews.h"
#include "ora/embedded/EmbeddedParameters.h"
#include "ora/embedded/EmbeddedRecycleBin.h"
#include "ora/embedded/EmbeddedInstance.h"

#include "ora/core/OraError.h"
#include "ora/core/OraTextFile.h"
#include "ora/embedded/EmbeddedConnection.h"
#include "ora/embedded/EmbeddedDependencyShapes.h"
#include "ora/embedded/EmbeddedHandleTurn.h"
#include "ora/embedded/EmbeddedIndexDdl.h"
#include "ora/embedded/EmbeddedPartitions.h"
#include "ora/embedded/EmbeddedPrivileges.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedNestedTables.h"
#include "ora/embedded/EmbeddedObjectTimes.h"
#include "ora/embedded/EmbeddedPasswordLimits.h"
#include "ora/embedded/EmbeddedProgram.h"
#include "ora/embedded/EmbeddedPublisher.h"
#include "ora/embedded/EmbeddedSharedSessions.h"
#include "ora/embedded/EmbeddedStateFile.h"
#include "ora/embedded/EmbeddedStatistics.h"
#include "ora/embedded/EmbeddedSegments.h"
#include "ora/embedded/EmbeddedSeedRunner.h"
#include "ora/embedded/EmbeddedSecurityDdl.h"
#include "ora/embedded/EmbeddedStorageDdl.h"
#include "ora/embedded/EmbeddedColumnVisibility.h"
#include "ora/embedded/EmbeddedTempTables.h"
#include "ora/embedded/EmbeddedIdentityColumns.h"
#include "ora/embedded/EmbeddedStoredObjects.h"
#include "ora/embedded/EmbeddedTableKeys.h"
#include "ora/embedded/EmbeddedTableLocks.h"
#include "ora/embedded/EmbeddedTableStatistics.h"
#include "ora/embedded/EmbeddedTypes.h"
#include "platform/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>
#include <sqlite3.h>

namespace {
// Changes with the catalog's tables, so that a folder an older program made is made again.
const char* kCatalogLayout = "creation times typed DATE; sequences keep start, cache and block; each object's own DDL times;"
                             " constraint states; identity columns; optimizer statistics; nested tables' storage;"
                             " segment records and index expressions; partitions; tables' cache; constraints' RELY and deferrable keys; database links and synonyms through them; roles and profiles; object numbers;"
                             " materialized views and their logs; account locks and profiles; initialization parameters and the recycle bin;"
                             " users' authentication, tablespaces and status; roles' authentication; grants' admin and default flags";

OraError LogonDenied()
{
    return OraError::Server(1017, QStringLiteral("invalid username/password; logon denied"));
}

struct Catalog {
    sqlite3* db = nullptr;
    ~Catalog()
    {
        if (db)
            sqlite3_close(db);
    }
};

void Exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "unknown");
        sqlite3_free(err);
        throw OraError::Server(600, QStringLiteral("internal error code, arguments: [catalog], [%1]").arg(msg));
    }
}
} // namespace

EmbeddedInstance& EmbeddedInstance::Get()
{
    static EmbeddedInstance instance;
    return instance;
}

QString EmbeddedInstance::Folder() const
{
    return ProgramFolder::File(QStringLiteral("demo"));
}

QString EmbeddedInstance::CatalogFile() const
{
    return Folder() + QStringLiteral("/catalog.db");
}

QString EmbeddedInstance::SchemaFile(const QString& schema) const
{
    return Folder() + QLatin1Char('/') + schema.toUpper() + QStringLiteral(".db");
}

void EmbeddedInstance::Reset()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_createdFor.clear();
    m_version = QStringLiteral("19.0.0.0.0");
}

sqlite3* EmbeddedInstance::OpenCatalog() const
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(CatalogFile().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        throw OraError::Server(1034, QStringLiteral("ORACLE not available"));
    }
    sqlite3_busy_timeout(db, 5000);
    return db;
}

void EmbeddedInstance::EnsureCreated()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const QString folder = Folder();
    if (m_createdFor == folder && QFile::exists(CatalogFile()))
        return;
    if (QFile::exists(CatalogFile()) && StoredSeedMark() != SeedMark()) {
        // Made from another seed or catalog layout: set aside (never deleted) and made again from this one.
        const QString aside = folder + QStringLiteral(".old-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        if (!QDir().rename(folder, aside))
            throw OraError::Server(1034, QStringLiteral("ORACLE not available (the demo folder %1 cannot be renewed)").arg(folder));
    }
    if (!QFile::exists(CatalogFile()))
        Create(folder);
    {
        // A catalogue an older program made gains the tables added since.
        Catalog c;
        c.db = OpenCatalog();
        Exec(c.db, EmbeddedPasswordLimits::CatalogTables());
    }
    m_createdFor = folder;
}

QString EmbeddedInstance::SeedFile()
{
    return ProgramFolder::ShareDir() + QStringLiteral("/demo/seed.sql");
}

QString EmbeddedInstance::SeedMark()
{
    QFile f(SeedFile());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(
        QCryptographicHash::hash(f.readAll() + kCatalogLayout, QCryptographicHash::Sha256).toHex());
}

QString EmbeddedInstance::SeedMarkFile() const
{
    return Folder() + QStringLiteral("/seed.mark");
}

QString EmbeddedInstance::StoredSeedMark() const
{
    QFile f(SeedMarkFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
}

void EmbeddedInstance::Create(const QString& folder)
{
    QDir().mkpath(folder);
    const QString tmp = CatalogFile();
    {
        Catalog c;
        c.db = OpenCatalog();
        // Readers never block the writer, nor the writer the readers, as on the server.
        Exec(c.db, "PRAGMA journal_mode = WAL");
        Exec(c.db,
             // authentication: PASSWORD (hash set), EXTERNAL, GLOBAL or NONE; default_roles: ALL, EXCEPT,
             // LIST or NONE, what a role granted later is (role_privs.default_role holds each grant's)
             "CREATE TABLE IF NOT EXISTS users(name TEXT PRIMARY KEY, hash TEXT, expired INTEGER NOT NULL DEFAULT 0,"
             " created DATE NOT NULL, user_id INTEGER, authentication TEXT NOT NULL DEFAULT 'PASSWORD', external_name TEXT,"
             " locked INTEGER NOT NULL DEFAULT 0, lock_date DATE, expiry_date DATE, profile TEXT NOT NULL DEFAULT 'DEFAULT',"
             " default_tablespace TEXT NOT NULL DEFAULT 'USERS', temporary_tablespace TEXT NOT NULL DEFAULT 'TEMP',"
             " default_roles TEXT NOT NULL DEFAULT 'ALL');"
             "CREATE TABLE IF NOT EXISTS comments(owner TEXT, table_name TEXT, column_name TEXT, comments TEXT,"
             " PRIMARY KEY(owner, table_name, column_name));"
             // min_value and max_value hold digits: the default maximum passes 64 bits. last_number is the
             // end of the block cached (as the server keeps on disk), next_value the value taken next.
             "CREATE TABLE IF NOT EXISTS sequences(owner TEXT, name TEXT, min_value TEXT, max_value TEXT,"
             " increment_by INTEGER, cycle_flag TEXT, order_flag TEXT, cache_size INTEGER, start_with INTEGER,"
             " last_number INTEGER, next_value INTEGER, PRIMARY KEY(owner, name));"
             "CREATE TABLE IF NOT EXISTS source(owner TEXT, name TEXT, type TEXT, line INTEGER, text TEXT,"
             " PRIMARY KEY(owner, name, type, line));"
             "CREATE TABLE IF NOT EXISTS objects(owner TEXT, name TEXT, type TEXT, status TEXT, created DATE,"
             " PRIMARY KEY(owner, name, type));"
             "CREATE TABLE IF NOT EXISTS errors(owner TEXT, name TEXT, type TEXT, sequence INTEGER, line INTEGER,"
             " position INTEGER, text TEXT);"
             "CREATE TABLE IF NOT EXISTS arguments(owner TEXT, package_name TEXT, object_name TEXT, overload TEXT,"
             " subprogram_id INTEGER, argument_name TEXT, position INTEGER, sequence INTEGER, data_type TEXT, defaulted TEXT,"
             " in_out TEXT, data_length INTEGER, data_precision INTEGER, data_scale INTEGER, type_owner TEXT, type_name TEXT,"
             " type_subname TEXT, pls_type TEXT);"
             "CREATE TABLE IF NOT EXISTS synonyms(owner TEXT, synonym_name TEXT, table_owner TEXT, table_name TEXT);"
             // a synonym is looked up by its owner and name, and by its name in any case
             "CREATE INDEX IF NOT EXISTS synonyms_by_owner ON synonyms(owner, synonym_name);"
             "CREATE INDEX IF NOT EXISTS synonyms_by_name ON synonyms(synonym_name COLLATE NOCASE, owner);"
             // Whether a unit was compiled with debug information (COMPILE DEBUG, PLSQL_DEBUG).
             "CREATE TABLE IF NOT EXISTS plsql_settings(owner TEXT, name TEXT, type TEXT, debug INTEGER,"
             " PRIMARY KEY(owner, name, type));");
        Exec(c.db, EmbeddedStoredObjects::CatalogTables());
        Exec(c.db, EmbeddedTypes::CatalogTables());
        Exec(c.db, EmbeddedObjectTimes::CatalogTables());
        Exec(c.db, EmbeddedTableKeys::CatalogTables());
        Exec(c.db, EmbeddedIdentityColumns::CatalogTables());
        Exec(c.db, EmbeddedColumnVisibility::CatalogTables());
        Exec(c.db, EmbeddedTempTables::CatalogTables());
        Exec(c.db, EmbeddedTableStatistics::CatalogTables());
        Exec(c.db, EmbeddedNestedTables::CatalogTables());
        Exec(c.db, EmbeddedSegments::CatalogTables());
        Exec(c.db, EmbeddedDependencyShapes::CatalogTables());
        Exec(c.db, EmbeddedIndexDdl::CatalogTables());
        Exec(c.db, EmbeddedPartitions::CatalogTables());
        Exec(c.db, EmbeddedStorageDdl::CatalogTables());
        Exec(c.db, EmbeddedSecurityDdl::CatalogTables());
        Exec(c.db, EmbeddedPasswordLimits::CatalogTables());
        Exec(c.db, EmbeddedPrivileges::CatalogTables());
        EmbeddedPrivileges::SeedRoles(c.db);
        Exec(c.db, EmbeddedMviews::CatalogTables());
        Exec(c.db, EmbeddedParameters::CatalogTables());
        Exec(c.db, EmbeddedRecycleBin::CatalogTables());
        // Storage tables and partitions are objects of their own, numbered as the others.
        for (const char* numbered : {"nested_tables", "partitions"})
            Exec(c.db, EmbeddedObjectTimes::Numbered(numbered).toUtf8().constData());
    }
    // The seed script makes the users and their schemas through the engine itself.
    const QString seedFile = SeedFile();
    QString seed;
    if (!OraTextFile::ReadFile(seedFile, seed)) {
        QFile::remove(tmp);
        throw OraError::Server(1034, QStringLiteral("ORACLE not available (the demo seed script %1 is missing)").arg(seedFile));
    }
    try {
        EmbeddedSeedRunner::Run(seed);
        QSaveFile mark(SeedMarkFile());
        if (!mark.open(QIODevice::WriteOnly) || mark.write(SeedMark().toLatin1()) < 0 || !mark.commit())
            throw OraError::Server(1034, QStringLiteral("ORACLE not available (%1 cannot be written)").arg(SeedMarkFile()));
    } catch (...) {
        // A half-made instance would be taken as whole next time.
        QDir(folder).removeRecursively();
        throw;
    }
}

QStringList EmbeddedInstance::Schemas()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Catalog c;
    c.db = OpenCatalog();
    QStringList out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(c.db, "SELECT name FROM users ORDER BY user_id", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

QString EmbeddedInstance::HashPassword(const QString& password)
{
    if (sodium_init() < 0)
        throw OraError::Server(600, QStringLiteral("internal error code, arguments: [sodium]"));
    char out[crypto_pwhash_STRBYTES];
    const QByteArray pw = password.toUtf8();
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_MIN * 64)
        != 0)
        throw OraError::Server(4030, QStringLiteral("out of process memory"));
    return QString::fromLatin1(out);
}

bool EmbeddedInstance::VerifyPassword(const QString& hash, const QString& password)
{
    if (sodium_init() < 0)
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

std::optional<OraError> EmbeddedInstance::CheckLogon(const QString& user, const QString& password)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Catalog c;
    c.db = OpenCatalog();
    const QString name = user.toUpper();
    const QVector<QStringList> rows = EmbeddedSql::Rows(c.db, QStringLiteral("SELECT hash, authentication FROM users WHERE name = ?1"), {name});
    // Only a password user logs on here: the instance has no operating system or directory to ask.
    const QStringList u = rows.value(0);
    if (rows.isEmpty() || u.value(1) != QLatin1String("PASSWORD"))
        throw LogonDenied();
    if (!VerifyPassword(u.value(0), password)) {
        EmbeddedPasswordLimits::FailedLogon(c.db, QString(), name);
        throw LogonDenied();
    }
    std::optional<OraError> warning = EmbeddedPasswordLimits::GoodLogon(c.db, QString(), name);
    if (!EmbeddedPrivileges::Holds(c.db, QString(), name, EmbeddedPrivileges::LogonRoles(c.db, QString(), name), QStringLiteral("CREATE SESSION")))
        throw OraError::Server(1045, QStringLiteral("user %1 lacks CREATE SESSION privilege; logon denied").arg(name));
    return warning;
}

void EmbeddedInstance::ChangePassword(const QString& user, const QString& oldPassword, const QString& newPassword)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    try {
        CheckLogon(user, oldPassword);
    } catch (const OraError& e) {
        if (e.ServerCode() != 28001)
            throw;
    }
    if (newPassword.isEmpty())
        throw OraError::Server(988, QStringLiteral("missing or invalid password(s)"));
    Catalog c;
    c.db = OpenCatalog();
    EmbeddedPasswordLimits::PasswordChanging(c.db, QString(), user.toUpper(), newPassword);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(c.db, "UPDATE users SET hash = ?, expired = 0, expiry_date = NULL WHERE name = ?", -1, &st, nullptr);
    const QByteArray h = HashPassword(newPassword).toLatin1();
    const QByteArray u = user.toUpper().toUtf8();
    sqlite3_bind_text(st, 1, h.constData(), h.size(), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, u.constData(), u.size(), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw OraError::Server(600, QStringLiteral("internal error code, arguments: [password]"));
    EmbeddedPasswordLimits::RefreshExpiry(c.db, QString(), user.toUpper());
}

void EmbeddedInstance::CreateUser(const QString& user, const QString& password, bool expired)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Catalog c;
    c.db = OpenCatalog();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(c.db,
                       "INSERT INTO users(name, hash, expired, expiry_date, created, user_id) VALUES (?, ?, ?,"
                       " CASE WHEN ?3 = 1 THEN datetime('now','localtime') END, datetime('now','localtime'),"
                       " (SELECT coalesce(max(user_id), 100) + 1 FROM users))",
                       -1, &st, nullptr);
    const QByteArray u = user.toUpper().toUtf8();
    const QByteArray h = HashPassword(password).toLatin1();
    sqlite3_bind_text(st, 1, u.constData(), u.size(), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, h.constData(), h.size(), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 3, expired ? 1 : 0);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw OraError::Server(1920, QStringLiteral("user name '%1' conflicts with another user or role name").arg(user.toUpper()));
    CreateSchemaFile(user);
}

void EmbeddedInstance::CreateSchemaFile(const QString& user)
{
    sqlite3* s = nullptr;
    if (sqlite3_open_v2(SchemaFile(user).toUtf8().constData(), &s, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        == SQLITE_OK)
        sqlite3_exec(s, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_close(s);
}

void EmbeddedInstance::Grant(const QString& grantee, const QStringList& names, bool admin)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Catalog c;
    c.db = OpenCatalog();
    const QString who = grantee.toUpper();
    const QString option = admin ? QStringLiteral("1") : QStringLiteral("0");
    for (const QString& n : names) {
        const QString name = n.trimmed().toUpper();
        if (EmbeddedPrivileges::IsSystemPrivilege(name))
            EmbeddedSql::Run(c.db, QStringLiteral("INSERT OR REPLACE INTO sys_privs VALUES (?1, ?2, ?3)"), {who, name, option});
        else if (!EmbeddedSql::Rows(c.db, QStringLiteral("SELECT 1 FROM roles WHERE role = ?1"), {name}).isEmpty())
            EmbeddedSql::Run(c.db, QStringLiteral("INSERT OR REPLACE INTO role_privs VALUES (?1, ?2, ?3, 1)"), {who, name, option});
        else
            throw OraError::Server(1919, QStringLiteral("role '%1' does not exist").arg(name));
    }
}

QString EmbeddedInstance::Banner() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const int major = m_version.section(QLatin1Char('.'), 0, 0).toInt();
    const QString name = major >= 18 ? QStringLiteral("%1c").arg(major)
                         : major >= 12 ? QStringLiteral("%1c").arg(major)
                         : major >= 10 ? QStringLiteral("%1g").arg(major)
                                       : QStringLiteral("%1i").arg(major);
    return QStringLiteral("Oracle Database %1 Enterprise Edition Release %2 - Production").arg(name, m_version);
}

QString EmbeddedInstance::Version() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_version;
}

void EmbeddedInstance::SetVersion(const QString& dotted)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_version = dotted;
}

namespace {
qint64 NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

OraError NotAvailable()
{
    return OraError::Server(1034, QStringLiteral("ORACLE not available (the instance's state file %1 cannot be written)")
                                      .arg(EmbeddedStateFile::Path()));
}

OraError NoSuchSession()
{
    return OraError::Server(30, QStringLiteral("User session ID does not exist."));
}
} // namespace

int EmbeddedInstance::OpenSession(const QString& user, std::shared_ptr<EmbeddedHandle> handle, std::atomic<bool>* cancel)
{
    const EmbeddedProgram::Identity& self = EmbeddedProgram::Self();
    SessionInfo s;
    s.user = user.toUpper();
    s.logon = QDateTime::currentDateTime();
    s.logon = s.logon.addMSecs(-s.logon.time().msec());
    s.handle = handle ? handle->db : nullptr;
    s.pid = self.pid;
    s.program = self.program;
    s.machine = self.machine;
    s.osuser = self.osuser;
    s.terminal = self.terminal;
    s.sinceMs = NowMs();
    EmbeddedSharedSessions::Logon taken;
    // The SID and SERIAL# are the instance's: unique across every program on the folder.
    bool marked = false;
    const bool written = EmbeddedStateFile::Get().Write(10000, [&](sqlite3* db) {
        taken = EmbeddedSharedSessions::TakeLogon(db, s);
        const QDateTime startup = EmbeddedSharedSessions::Startup(db);
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (startup != m_audsidStartup) {
            m_audsidStartup = startup;
            m_audsidSeen = 0;
        }
        m_audsidsTaking.insert(taken.audsid);
        marked = true;
    });
    if (!written) {
        if (marked) {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            m_audsidsTaking.remove(taken.audsid);
        }
        throw NotAvailable();
    }
    s.sid = taken.sid;
    s.serial = taken.serial;
    s.audsid = taken.audsid;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_sessions.insert(s.sid, s);
        m_audsidSeen = qMax(m_audsidSeen, s.audsid);
        m_audsidsTaking.remove(s.audsid);
        auto control = std::make_shared<Control>();
        control->handle = std::move(handle);
        control->cancel = cancel;
        m_controls.insert(s.sid, control);
        ++m_changes;
    }
    EmbeddedPublisher::Get().Start();
    return s.sid;
}

void EmbeddedInstance::CloseSession(int sid)
{
    std::shared_ptr<Control> control;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (!m_sessions.remove(sid))
            return;
        control = m_controls.take(sid);
        ++m_changes;
    }
    EmbeddedStatistics::Session figures = EmbeddedStatistics::Session::None();
    const std::unique_lock<std::mutex> handOver = EmbeddedStatistics::Get().HandOver();
    if (!EmbeddedStatistics::Get().TakeSession(sid, figures))
        return;
    // What the session did is the instance's for every program from now on; when the file
    // is busy, the publisher takes it there with its next write.
    if (!EmbeddedStateFile::Get().Write(2000, [&](sqlite3* db) { EmbeddedSharedSessions::Logoff(db, sid, figures); }))
        EmbeddedStatistics::Get().GiveBack(figures, {});
}

int EmbeddedInstance::AudsidSeen(const QDateTime& startup) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    int seen = startup == m_audsidStartup ? m_audsidSeen : 0;
    for (int audsid : m_audsidsTaking)
        seen = qMin(seen, audsid - 1);
    return seen;
}

EmbeddedInstance::SessionInfo EmbeddedInstance::Session(int sid) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_sessions.value(sid);
}

QMap<int, EmbeddedInstance::SessionInfo> EmbeddedInstance::Sessions() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_sessions;
}

QMap<int, EmbeddedInstance::SessionInfo> EmbeddedInstance::AllSessions() const
{
    QMap<int, SessionInfo> all;
    EmbeddedStateFile::Get().Read([&](sqlite3* db) {
        for (const EmbeddedSharedSessions::Row& r : EmbeddedSharedSessions::Others(db))
            all.insert(r.info.sid, r.info);
    });
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it)
        all.insert(it.key(), *it);
    return all;
}

void EmbeddedInstance::Changed(SessionInfo&)
{
    ++m_changes;
}

void EmbeddedInstance::SetModule(int sid, const QString& module, const QString& action)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_sessions.find(sid);
    if (it != m_sessions.end()) {
        it->module = module;
        it->action = action;
        Changed(*it);
    }
}

void EmbeddedInstance::SetClientInfo(int sid, const QString& info)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_sessions.find(sid);
    if (it != m_sessions.end()) {
        it->clientInfo = info;
        Changed(*it);
    }
}

namespace {
// A connection's totals since it opened: rows changed, pages found in the cache and read.
EmbeddedInstance::SessionInfo::Counts CountsOf(sqlite3* db)
{
    EmbeddedInstance::SessionInfo::Counts c;
    if (!db)
        return c;
    int cur = 0, high = 0;
    c.rows = sqlite3_total_changes64(db);
    if (sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_HIT, &cur, &high, 0) == SQLITE_OK)
        c.hits = cur;
    if (sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &cur, &high, 0) == SQLITE_OK)
        c.misses = cur;
    return c;
}

// The session's open transaction as its writes now show it: begun in the running call when
// it had none, its figures counted on to now, gone when the writes are.
void NoteTransaction(EmbeddedInstance::SessionInfo& s, const QStringList& writes, const EmbeddedInstance::SessionInfo::Counts& now,
                     qint64 callStartMs)
{
    if (writes.isEmpty()) {
        s.txSinceMs = 0;
        s.txRows = s.txLogicalReads = s.txPhysicalReads = 0;
        return;
    }
    if (!s.txSinceMs) {
        s.txSinceMs = callStartMs;
        s.txStart = s.callStart;
    }
    s.txRows = qMax<qint64>(0, now.rows - s.txStart.rows);
    s.txLogicalReads = qMax<qint64>(0, now.hits + now.misses - s.txStart.hits - s.txStart.misses);
    s.txPhysicalReads = qMax<qint64>(0, now.misses - s.txStart.misses);
}
} // namespace

void EmbeddedInstance::CallStarted(int sid, const QString& sql, sqlite3* db)
{
    const SessionInfo::Counts counts = CountsOf(db);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_sessions.find(sid);
    if (it == m_sessions.end())
        return;
    it->active = true;
    it->sinceMs = NowMs();
    it->sqlText = sql;
    it->callStart = counts;
    Changed(*it);
}

void EmbeddedInstance::CallEnded(int sid, sqlite3* db)
{
    // Read before the lock: the connection is this thread's now.
    const QStringList writes = WriteSchemas(db);
    const QStringList tables = EmbeddedTableLocks::Held(db, false);
    const SessionInfo::Counts counts = CountsOf(db);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_sessions.find(sid);
    if (it == m_sessions.end())
        return;
    it->active = false;
    it->writeTables = tables;
    NoteTransaction(*it, writes, counts, it->sinceMs);
    it->sinceMs = NowMs();
    if (!it->sqlText.isEmpty())
        it->prevSqlText = it->sqlText;
    it->sqlText.clear();
    it->lockSchema.clear();
    it->lockTable.clear();
    it->writeSchemas = writes;
    Changed(*it);
}

void EmbeddedInstance::TransactionEnded(int sid, sqlite3* db)
{
    const QStringList writes = WriteSchemas(db);
    const QStringList tables = EmbeddedTableLocks::Held(db, false);
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        auto it = m_sessions.find(sid);
        if (it == m_sessions.end() || (it->writeSchemas == writes && it->writeTables == tables))
            return;
        it->writeSchemas = writes;
        it->writeTables = tables;
        if (writes.isEmpty())
            NoteTransaction(*it, writes, {}, 0);
        Changed(*it);
    }
    // The other programs see the locks go at once, as they saw a wait begin.
    EmbeddedPublisher::Get().Wake();
}

void EmbeddedInstance::LockWaitStarted(int sid, sqlite3* db, const QString& schema)
{
    const QStringList writes = WriteSchemas(db);
    // The waiting statement holds the lock of the table it is to change already.
    const QStringList tables = EmbeddedTableLocks::Held(db, true);
    const QString waited = EmbeddedTableLocks::Waited(db, schema);
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        auto it = m_sessions.find(sid);
        if (it == m_sessions.end())
            return;
        it->lockSchema = schema;
        it->lockTable = waited;
        it->writeTables = tables;
        it->lockSinceMs = NowMs();
        it->writeSchemas = writes;
        Changed(*it);
    }
    // The other programs see the wait at once, not with the next second's publishing.
    EmbeddedPublisher::Get().Wake();
}

void EmbeddedInstance::SetIdleWait(int sid, bool on)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_sessions.find(sid);
    if (it != m_sessions.end())
        it->idleWait = on;
}

void EmbeddedInstance::LockWaitEnded(int sid)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        auto it = m_sessions.find(sid);
        if (it == m_sessions.end() || it->lockSchema.isEmpty())
            return;
        it->lockSchema.clear();
        it->lockTable.clear();
        Changed(*it);
    }
    EmbeddedPublisher::Get().Wake();
}

bool EmbeddedInstance::AnyInCall() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const SessionInfo& s : m_sessions)
        if (s.active)
            return true;
    return false;
}

QStringList EmbeddedInstance::WriteSchemas(sqlite3* db)
{
    QStringList out;
    if (!db || sqlite3_txn_state(db, nullptr) != SQLITE_TXN_WRITE)
        return out;
    for (int i = 0;; ++i) {
        const char* name = sqlite3_db_name(db, i);
        if (!name)
            break;
        if (i == 1 || sqlite3_txn_state(db, name) != SQLITE_TXN_WRITE)
            continue; // temp is the session's own
        const QFileInfo file(QString::fromUtf8(sqlite3_db_filename(db, name)));
        if (file.suffix() == QLatin1String("db"))
            out << file.completeBaseName();
    }
    return out;
}

QDateTime EmbeddedInstance::StartupTime() const
{
    return EmbeddedStateFile::Get().StartupTime();
}

quint64 EmbeddedInstance::Changes() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_changes;
}

QVector<EmbeddedInstance::SessionInfo> EmbeddedInstance::Publishable()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QVector<SessionInfo> out;
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
        // A connection busy in a statement is not waited for: it keeps what it held.
        if (it->handle && !it->active) {
            const std::shared_ptr<Control> control = m_controls.value(it.key());
            const EmbeddedHandleTurn turn(control ? control->handle : nullptr, 0);
            if (turn.Db()) {
                const QStringList writes = WriteSchemas(turn.Db());
                if (writes != it->writeSchemas) {
                    it->writeSchemas = writes;
                    if (writes.isEmpty())
                        NoteTransaction(*it, writes, {}, 0);
                    ++m_changes;
                }
                // Its transaction ended between calls: its table locks went with it.
                if (writes.isEmpty() && !it->writeTables.isEmpty()) {
                    it->writeTables.clear();
                    ++m_changes;
                }
            }
        }
        out << *it;
    }
    return out;
}

void EmbeddedInstance::Kill(int sid, int serial, int bySid)
{
    bool here = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        auto it = m_sessions.find(sid);
        if (it != m_sessions.end()) {
            if (it->serial != serial || it->killed)
                throw NoSuchSession();
            if (sid == bySid)
                throw OraError::Server(27, QStringLiteral("cannot kill current session"));
            here = true;
        }
    }
    if (here) {
        KillHere(sid, serial);
        // The other programs list it as killed at once.
        EmbeddedStateFile::Get().Write(2000, [&](sqlite3* db) { EmbeddedSharedSessions::MarkKill(db, sid, serial); });
        EmbeddedPublisher::Get().Wake();
        return;
    }
    bool found = false;
    if (!EmbeddedStateFile::Get().Write(10000, [&](sqlite3* db) { found = EmbeddedSharedSessions::MarkKill(db, sid, serial); }))
        throw NotAvailable();
    if (!found)
        throw NoSuchSession();
}

void EmbeddedInstance::ApplyKill(int sid, int serial)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        auto it = m_sessions.find(sid);
        if (it == m_sessions.end() || it->serial != serial || it->killed)
            return;
    }
    KillHere(sid, serial);
}

void EmbeddedInstance::KillHere(int sid, int serial)
{
    std::shared_ptr<Control> control;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        auto it = m_sessions.find(sid);
        if (it == m_sessions.end() || it->serial != serial || it->killed)
            return;
        it->killed = true;
        it->lockSchema.clear();
        Changed(*it);
        control = m_controls.value(sid);
        // A statement running in it ends now, and so does its PL/SQL between statements.
        if (it->handle)
            sqlite3_interrupt(it->handle);
        if (control && control->cancel)
            control->cancel->store(true);
    }
    if (!control)
        return;
    // Its transaction ends as the server's does: rolled back, its locks released, on its
    // call lock (a broken call lets go of it at once). Whatever it runs afterwards commits
    // nothing (the commit hook refuses a killed session's commits); a session that keeps the
    // lock regardless rolls back on its own thread at its next call.
    const EmbeddedHandleTurn turn(control->handle, 3000);
    if (turn.Db() && sqlite3_get_autocommit(turn.Db()) == 0)
        sqlite3_exec(turn.Db(), "ROLLBACK", nullptr, nullptr, nullptr);
}

EmbeddedInstance::Memory EmbeddedInstance::SessionMemory(sqlite3* own)
{
    QVector<std::shared_ptr<Control>> controls;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        controls = m_controls.values().toVector();
    }
    const auto read = [](sqlite3* db, Memory& m) {
        int cur = 0, high = 0;
        if (sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_USED, &cur, &high, 0) == SQLITE_OK)
            m.caches = cur;
        if (sqlite3_db_status(db, SQLITE_DBSTATUS_STMT_USED, &cur, &high, 0) == SQLITE_OK)
            m.statements = cur;
        if (sqlite3_db_status(db, SQLITE_DBSTATUS_SCHEMA_USED, &cur, &high, 0) == SQLITE_OK)
            m.catalogues = cur;
    };
    Memory total;
    for (const std::shared_ptr<Control>& control : controls) {
        if (!control->handle)
            continue;
        Memory m;
        bool live = false;
        {
            std::lock_guard<std::mutex> lock(control->handle->mutex);
            live = control->handle->db && control->handle->db == own;
        }
        if (live) {
            read(own, m);
        } else {
            const EmbeddedHandleTurn turn(control->handle, 0);
            std::lock_guard<std::mutex> lock(control->mutex);
            if (turn.Db())
                read(turn.Db(), control->memory);
            m = control->memory;
        }
        total.caches += m.caches;
        total.statements += m.statements;
        total.catalogues += m.catalogues;
    }
    return total;
}

bool EmbeddedInstance::IsKilled(int sid) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_sessions.find(sid);
    return it != m_sessions.end() && it->killed;
}
