#pragma once

#include <QString>

struct sqlite3;

// What SET TRANSACTION and SET ROLE change in one session of the demo instance: a read-only
// transaction that refuses data changes until it ends, and the roles SESSION_ROLES lists.
class EmbeddedSessionState {
public:
    // The table behind SESSION_ROLES, filled with the user's granted roles at logon.
    static void Create(sqlite3* db, const QString& user);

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
    }

    static bool IsDataChange(const QString& word);

private:
    void SetRole(sqlite3* db, const QString& user, const QString& list);

    bool m_started = false;  // the transaction has done something: SET TRANSACTION comes too late
    bool m_readOnly = false;
};
