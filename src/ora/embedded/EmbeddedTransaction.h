#pragma once

#include <QString>

class EmbeddedConnection;
class OraError;

// A session's transaction: its begin, commit and rollback, the user's savepoints, and how it
// goes on after SQLite has ended it under the session (a stopped write, a full disk) or a
// schema's snapshot has grown old.
class EmbeddedTransaction {
public:
    explicit EmbeddedTransaction(EmbeddedConnection& connection) : conn(connection) {}

    // SAVEPOINT, ROLLBACK TO, COMMIT and ROLLBACK (word: the statement's first); false for any other.
    bool Run(const QString& sql, const QString& word);
    void Begin();
    void Commit();
    void Rollback();

    // SQLite ends the whole transaction on some failures (a stopped write, a full disk, an
    // I/O error) where the server undoes only the statement. After such a failure the session
    // goes on in a new transaction and the error says the earlier work is gone.
    OraError AfterFailure(const OraError& e);
    // Before a statement: the transaction the session works in is there again, or the
    // statement fails (ORA-02091 when its loss went unreported).
    void ResumeTransaction();
    bool RenewSnapshot();
    // SQLite keeps what a transaction first read of a schema until the transaction ends, so
    // once another session commits there the transaction could neither see that nor write
    // the schema. A transaction that has changed data therefore takes the write lock of each
    // schema whose tables it has read, when nobody else holds it, as it holds those it wrote.
    void HoldReadSchemas();
    // After a statement: the first change of the transaction that a deferred foreign key
    // does not yet allow ("DELETE T"), for the error of a COMMIT that it fails.
    void NoteDeferredChange(const QString& word, const QString& sql);

private:
    EmbeddedConnection& conn;
};
