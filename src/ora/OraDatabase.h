#pragma once

#include "ora/OraParameters.h"
#include "ora/OraPtr.h"
#include "ora/core/OraError.h"
#include "ora/core/OraObject.h"

#include <QString>

#include <memory>
#include <optional>
#include <thread>

class OraCall;
class OraConnection;
struct OraBind;

// A logged-on database object. Every statement of a window goes through it; its failures
// raise OraError and leave the server's text in LastServerErrText (empty after a call that
// succeeded, until LastServerErrReset or the next failure).
//
// Parameters() and LastServerErr* are the database's own and serve code on one thread. A
// job on a worker runs an OraCall instead: the call carries its binds and gets its outcome,
// and neither the database's parameters nor its last error are read or written by it.
// Debug builds stop when a thread other than the one they belong to touches either outside
// the session's call lock: one job would read another's error.
class OraDatabase : public std::enable_shared_from_this<OraDatabase> {
public:
    OraDatabase(OraSessionPtr session, std::unique_ptr<OraConnection> connection, QString databaseName,
                QString user);
    ~OraDatabase(); // rolls back uncommitted work

    // Rows processed. Outside a transaction of the session the statement commits.
    qint64 ExecuteSQL(const QString& sql);

    // options: OraDyn flags (0 default, 2 keep trailing blanks, 4 read-only, 8 no cache).
    OraDynasetPtr CreateDynaset(const QString& sql, int options = 0);
    OraDynasetPtr dbcreatedynaset(const QString& sql, int options = 0) { return CreateDynaset(sql, options); }

    // The same for a call with its own binds; its outcome (a warning too) lands in the call,
    // output values in its binds. Failures raise OraError as well.
    qint64 ExecuteSQL(OraCall& call);
    OraDynasetPtr CreateDynaset(OraCall& call, int options = 0);

    // options: OraSqlOpt flags (2 raise on an execution error, 4 non-blocking).
    OraSqlStmtPtr CreateSql(const QString& sql, int options = 0);
    OraSqlStmtPtr dbcreatesql(const QString& sql, int options = 0) { return CreateSql(sql, options); }

    OraParameters& Parameters() { return m_parameters; }

    // A new object of the named type with Null attributes. Raises (ORA-04043 for a name
    // that names no object type) and keeps the server's text.
    OraObjectPtr CreateOraObject(const QString& typeName);

    QString LastServerErrText() const;
    int LastServerErr() const;
    // Offset in the statement text of the failing token, 0 when the server gave none.
    int LastServerErrPos() const;
    void LastServerErrReset();

    // "Oracle Database 19c ... Release 19.0.0.0.0 ..." as the server says it.
    QString RDBMSVersion();
    // The user name of the logon.
    QString Connect() const { return m_user; }
    // The connect string as the logon gave it.
    QString DatabaseName() const { return m_databaseName; }
    OraSessionPtr Session() const { return m_session; }

    // Ends the statement that runs now (from any thread); it fails with ORA-01013.
    void Cancel();
    // The same only when the statement that runs now is the worker's: one window's stop never
    // breaks the call another window's worker runs on the same session. False when the
    // worker's statement is not running (it has ended, or waits for the session).
    bool CancelOn(std::thread::id worker);

    // For the layer's own objects: run under the session's lock with the collection's
    // parameters that the text names; output values are copied back.
    std::unique_ptr<class OraCursor> Run(const QString& sql, bool forUpdate = false);
    // The same with the given binds instead of the collection's; output values land in binds.
    // Without keepOutcome the database's last error is left as it is.
    std::unique_ptr<class OraCursor> RunWith(const QString& sql, QVector<OraBind>& binds, bool keepOutcome = true);
    // A call with its own binds: under the session's lock, touching nothing of the database
    // but the session's transaction; raises OraError after keeping it in the call.
    std::unique_ptr<class OraCursor> Run(OraCall& call, bool forUpdate = false);
    void SetServerError(const OraError& e);
    // A call of the text with copies of the parameters it names, for a worker to run as a
    // statement run here would: what the collection holds now goes with it.
    OraCall CallFor(const QString& sql);
    // For the thread that owns the database, once a call it handed to a worker is back: the
    // call's outcome as the last server error and its output values in the parameters, as the
    // statement run here would have left them.
    void KeepOutcomeOf(const OraCall& call);
    // After a call that succeeded: its warning as the last server error, else none.
    void KeepCallOutcome();
    OraConnection& Connection() { return *m_connection; }
    // See OraConnection::TransactionEnds; callable from any thread.
    quint64 TransactionEnds() const;

private:
    // Runs binds as they are; the warning of a success goes to warning.
    std::unique_ptr<class OraCursor> Execute(const QString& sql, QVector<OraBind>& binds, bool forUpdate,
                                             std::optional<OraError>& warning);
    void KeepOutcome(const std::optional<OraError>& warning);
    QVector<OraBind> BindsFor(const QString& sql);
    void CopyBack(const QVector<OraBind>& binds);

    OraSessionPtr m_session;
    std::unique_ptr<OraConnection> m_connection;
    QString m_databaseName;
    QString m_user;
    OraParameters m_parameters;
    int m_lastErr = 0;
    int m_lastErrPos = 0;
    QString m_lastErrText;
};
