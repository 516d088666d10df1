#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class EmbeddedConnection;
class OraError;

// What a session's failing SQLite call means on the server: the ORA error with its text and
// the position in the statement as the user wrote it.
class EmbeddedErrorMap {
public:
    explicit EmbeddedErrorMap(EmbeddedConnection& connection) : conn(connection) {}

    // Maps the connection's last SQLite failure (rc) of sql to the server's error.
    [[noreturn]] void Raise(int rc, const QString& sql, int offsetMapBase = -1);
    // "ORA-02091: transaction rolled back".
    static QString RolledBackText();
    // ORA-03001 for what the demo instance does not run.
    static OraError Unsupported(const QString& what);
    // A block's error as the client sees it: under autocommit a key the session defers fails
    // the commit after the block, which no line of the block raised.
    static OraError AfterBlock(const OraError& e, bool autocommit);
    // An error of a statement's part, placed in the whole statement.
    static OraError Shifted(const OraError& e, int by);

private:
    // Of the foreign keys (owner and name first) a parent's change may have broken, those whose
    // table holds a row that refers to a parent: no other can have been.
    QVector<QStringList> Referring(const QVector<QStringList>& keys);

    EmbeddedConnection& conn;
};
