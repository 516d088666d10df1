#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <mutex>

struct sqlite3;

// The demo instance on disk and its shared state: one SQLite file per schema and a
// catalogue file (users with salted password hashes, comments, sequences, stored source)
// in the program folder's "demo" folder, created on first use from the shipped seed
// script; the open sessions that V$SESSION lists and ALTER SYSTEM KILL SESSION ends.
class EmbeddedInstance {
public:
    struct SessionInfo {
        int sid = 0;
        int serial = 0;
        QString user;
        QString module;
        QString action;
        QDateTime logon;
        bool killed = false;
        sqlite3* handle = nullptr;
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

    // Checks a logon: ORA-01017 for a wrong user or password, ORA-28001 when it expired.
    void CheckLogon(const QString& user, const QString& password);
    void ChangePassword(const QString& user, const QString& oldPassword, const QString& newPassword);
    void CreateUser(const QString& user, const QString& password, bool expired, bool dba);
    // The DBA role and what comes with it.
    void GrantDba(const QString& user);
    static QString HashPassword(const QString& password);
    static bool VerifyPassword(const QString& hash, const QString& password);

    // The server banner; tests set an older one to play an older server.
    QString Banner() const;
    QString Version() const;
    void SetVersion(const QString& dotted); // "19.0.0.0.0"

    int OpenSession(const QString& user, sqlite3* handle);
    void CloseSession(int sid);
    SessionInfo Session(int sid) const;
    QMap<int, SessionInfo> Sessions() const;
    void SetModule(int sid, const QString& module, const QString& action);
    // Raises ORA-00030 when no such session exists.
    void Kill(int sid, int serial);
    bool IsKilled(int sid) const;

    // Forget the cached state (tests switch program folders).
    void Reset();

private:
    EmbeddedInstance() = default;
    void Create(const QString& folder);
    sqlite3* OpenCatalog() const;
    QString StoredSeedMark() const;

    mutable std::recursive_mutex m_mutex;
    QString m_createdFor;
    QString m_version = QStringLiteral("19.0.0.0.0");
    QMap<int, SessionInfo> m_sessions;
    int m_nextSid = 10;
    int m_nextSerial = 1001;
};
