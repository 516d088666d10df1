#pragma once

#include <QString>

struct sqlite3;
struct sqlite3_context;

// What SET TRANSACTION, SET ROLE and ALTER SESSION change in one session of the demo instance:
// a read-only transaction that refuses data changes until it ends, the roles SESSION_ROLES
// lists, and the date format texts and dates convert by.
class EmbeddedSessionState {
public:
    // The table behind SESSION_ROLES, filled with the user's granted roles at logon, and
    // NLS_SESSION_PARAMETERS.
    static void Create(sqlite3* db, const QString& user);
    // The session on that connection ended.
    static void Forget(sqlite3* db);

    // ALTER SESSION SET NLS_DATE_FORMAT, NLS_TIMESTAMP_FORMAT or NLS_TIMESTAMP_TZ_FORMAT = '...';
    // false for any other statement. ORA-01821 for a format that is no such format.
    static bool AlterSession(sqlite3* db, const QString& sql);
    // The session's NLS_DATE_FORMAT, DD-MON-RR until it is altered, and NLS_TIMESTAMP_FORMAT,
    // the instance's YYYY-MM-DD HH24:MI:SS.FF. Kept by connection: the SQL functions see
    // nothing else of the session.
    static QString DateFormat(sqlite3* db);
    static QString DateFormat(sqlite3_context* c);
    static QString TimestampFormat(sqlite3_context* c);
    static QString TimestampFormat(sqlite3* db);
    // NLS_TIMESTAMP_TZ_FORMAT, YYYY-MM-DD HH24:MI:SS.FF TZR until it is altered.
    static QString TimestampTzFormat(sqlite3_context* c);
    static bool TimestampTzFormatAltered(sqlite3_context* c);

    // Runs SET TRANSACTION, SET ROLE and SET CONSTRAINT[S] ALL; false for any other
    // statement. Throws the server's error for one it refuses.
    bool Run(sqlite3* db, const QString& user, const QString& sql);
    // Before a statement with that first word: a data change in a read-only transaction
    // is refused with ORA-01456.
    void CheckStatement(const QString& word) const;
    // After a data change ran; inTransaction false means it was committed with it.
    void DataChanged(bool inTransaction) { m_started = inTransaction; }
    // Commit, rollback, or the commit around DDL.
    void TransactionEnded()
    {
        m_started = false;
        m_readOnly = false;
        m_serializable = false;
    }
    // A read-only or serializable transaction reads as of its start.
    bool KeepsSnapshot() const { return m_readOnly || m_serializable; }

    static bool IsDataChange(const QString& word);

private:
    void SetRole(sqlite3* db, const QString& user, const QString& list);

    bool m_started = false;  // the transaction has done something: SET TRANSACTION comes too late
    bool m_readOnly = false;
    bool m_serializable = false;
};
