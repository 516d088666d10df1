#pragma once

#include "ora/core/OraError.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

#include <memory>
#include <atomic>
#include <mutex>

struct sqlite3;
struct EmbeddedHandle;

// The demo instance on disk and its shared state: one SQLite file per schema and a
// catalogue file (users with salted password hashes, comments, sequences, stored source)
// in the program folder's "demo" folder, created on first use from the shipped seed
// script; the open sessions that V$SESSION lists and ALTER SYSTEM KILL SESSION ends. Every
// program on the folder is one instance: sessions take their SID and SERIAL# from the
// shared state file, and each program's sessions are published there for the others.
class EmbeddedInstance {
public:
    struct SessionInfo {
        int sid = 0;
        int serial = 0;
        int audsid = 0;
        QString user;
        QString module;
        QString action;
        QString clientInfo;
        QDateTime logon;
        bool killed = false;
        sqlite3* handle = nullptr; // this program's sessions only
        // The program the session belongs to.
        qint64 pid = 0;
        QString program, machine, osuser, terminal;
        // In a call since sinceMs (ms since the epoch), or between calls since then.
        bool active = false;
        qint64 sinceMs = 0;
        QString sqlText, prevSqlText;
        // Waiting since lockSinceMs for another session's write lock on that schema.
        QString lockSchema;
        qint64 lockSinceMs = 0;
        // The table the waiting statement is to change (EmbeddedTableLocks::Entry); this
        // program's sessions only.
        QString lockTable;
        // The schemas it has changed in its open transaction, so holds the write lock of.
        QStringList writeSchemas;
        // The tables it holds a DML lock on (EmbeddedTableLocks::Held: owner and name).
        QStringList writeTables;
        // Its open transaction, this program's sessions only: when its first change was made
        // (ms since the epoch, 0 with none open), the rows it changed and the pages it read
        // (from the cache and from the files) since; counted from the connection's totals.
        qint64 txSinceMs = 0;
        qint64 txRows = 0, txLogicalReads = 0, txPhysicalReads = 0;
        struct Counts {
            qint64 rows = 0, hits = 0, misses = 0;
        };
        Counts callStart, txStart; // the connection's totals when its call and its transaction began
        // In an idle wait (a PL/SQL sleep): in a call, yet no active session to the history
        // sampler. This program's sessions only.
        bool idleWait = false;
    };

    static EmbeddedInstance& Get();

    // Creates the instance when its folder lacks it, or holds one made from another seed
    // (that folder is moved aside beside it). Raises OraError on failure.
    void EnsureCreated();
    // The seed script, and the mark that tells which seed made a folder.
    static QString SeedFile();
    static QString SeedMark();
    QString SeedMarkFile() const;
    QString Folder() const;
    QString CatalogFile() const;
    QString SchemaFile(const QString& schema) const;
    QStringList Schemas();

    // Checks a logon: ORA-01017 for a wrong user or password (or one the instance cannot
    // identify: external, global), ORA-28000 when locked, ORA-28001 when it expired, ORA-01045
    // when the user's grants and default roles give no CREATE SESSION; the profile's password
    // limits hold (EmbeddedPasswordLimits). Returns the warning of a logon in the password's
    // grace time (ORA-28002).
    std::optional<OraError> CheckLogon(const QString& user, const QString& password);
    void ChangePassword(const QString& user, const QString& oldPassword, const QString& newPassword);
    // A password user with its schema, granted nothing.
    void CreateUser(const QString& user, const QString& password, bool expired);
    // The schema's own file (empty).
    void CreateSchemaFile(const QString& user);
    // Roles and system privileges (names) granted to a user or role, as the seed grants them.
    void Grant(const QString& grantee, const QStringList& names, bool admin = false);
    static QString HashPassword(const QString& password);
    static bool VerifyPassword(const QString& hash, const QString& password);

    // The server banner; tests set an older one to play an older server.
    QString Banner() const;
    QString Version() const;
    void SetVersion(const QString& dotted); // "19.0.0.0.0"

    // A new session: its SID and SERIAL# come from the shared state file. Raises ORA-01034
    // when the file cannot be reached.
    // cancel: set when the session is killed, so its running PL/SQL stops as its statements do.
    int OpenSession(const QString& user, std::shared_ptr<EmbeddedHandle> handle, std::atomic<bool>* cancel = nullptr);
    // The session ends: its figures go into the instance's totals at once.
    void CloseSession(int sid);
    SessionInfo Session(int sid) const;
    // This program's open sessions.
    QMap<int, SessionInfo> Sessions() const;
    // An AUDSID below every logon of this program whose row the state file has and its sessions
    // list has not yet: the rows of this program up to it that the list lacks have ended. Only
    // for the start of the instance begun at startup; for another one, nothing is known to end.
    int AudsidSeen(const QDateTime& startup) const;
    // Every program's open sessions: this program's as they are, the others' as published.
    QMap<int, SessionInfo> AllSessions() const;
    void SetModule(int sid, const QString& module, const QString& action);
    void SetClientInfo(int sid, const QString& info);
    // ALTER SYSTEM KILL SESSION from session bySid: ORA-00027 for that session itself,
    // ORA-00030 when no such session exists. A session of this program is ended here (its
    // running statement interrupted, its transaction rolled back); another program's gets
    // the mark in the state file that its program acts on.
    void Kill(int sid, int serial, int bySid = 0);
    bool IsKilled(int sid) const;

    // What the calls and lock waits of a session change.
    // db: the session's connection, this thread's while the call runs.
    void CallStarted(int sid, const QString& sql, sqlite3* db = nullptr);
    void CallEnded(int sid, sqlite3* db);
    // A commit or rollback outside a call: the locks the session holds now.
    void TransactionEnded(int sid, sqlite3* db);
    void LockWaitStarted(int sid, sqlite3* db, const QString& schema);
    void LockWaitEnded(int sid);
    void SetIdleWait(int sid, bool on);
    // Whether a session of this program is in a call.
    bool AnyInCall() const;
    // The schemas whose write lock a connection holds (those its open transaction changed).
    static QStringList WriteSchemas(sqlite3* db);
    // When the instance started: the first program on the folder opened it.
    QDateTime StartupTime() const;

    // For the publisher: changes since a version, this program's sessions with the write
    // locks they hold now (a session busy in a statement keeps what it held last), and the
    // kills other programs marked for them.
    quint64 Changes() const;
    QVector<SessionInfo> Publishable();
    void ApplyKill(int sid, int serial);

    // The memory the connections of this program's sessions hold. own: the caller's connection,
    // read as it stands; another session's is read between its calls, and while it is in one
    // its figures are those read last.
    struct Memory {
        qint64 caches = 0, statements = 0, catalogues = 0;
    };
    Memory SessionMemory(sqlite3* own);

    // Forget the cached state (tests switch program folders).
    void Reset();

private:
    EmbeddedInstance() = default;
    void Create(const QString& folder);
    sqlite3* OpenCatalog() const;
    QString StoredSeedMark() const;

    // What ends a session of this program from another thread: its handle (used under the
    // session's call lock: EmbeddedHandleTurn), kept while the session lives.
    struct Control {
        std::shared_ptr<EmbeddedHandle> handle;
        std::atomic<bool>* cancel = nullptr; // the connection's; valid while the session is listed
        std::mutex mutex; // guards memory
        Memory memory; // as last read
    };
    void KillHere(int sid, int serial);
    void Changed(SessionInfo& s);

    mutable std::recursive_mutex m_mutex;
    QString m_createdFor;
    QString m_version = QStringLiteral("19.0.0.0.0");
    QMap<int, SessionInfo> m_sessions;
    int m_audsidSeen = 0;
    // Logons whose row is in the state file and not yet in m_sessions. Logons finish in any
    // order, so the highest seen alone would let the publisher take a slower one for ended.
    QSet<int> m_audsidsTaking;
    // The start m_audsidSeen counts in: a new start numbers its sessions from 1 again.
    QDateTime m_audsidStartup;
    QMap<int, std::shared_ptr<Control>> m_controls;
    quint64 m_changes = 0;
};
