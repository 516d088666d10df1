#pragma once

#include "ora/core/OraBind.h"
#include "ora/core/OraCallLock.h"
#include "ora/core/OraCursor.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypeDesc.h"

#include <QString>
#include <QVector>

#include <memory>
#include <optional>

// One logged-on server session as a driver gives it. Calls come one at a time (the
// session serialises them) but may come from different threads; Cancel may come from any
// thread while a call runs. Failures raise OraError with the server's text.
class OraConnection {
public:
    virtual ~OraConnection() = default;

    // Runs one statement with the binds whose placeholders its text holds; output and
    // in-out binds get their values back. A query returns a cursor ready to fetch.
    // forUpdate asks for each row's ROWID when the query reads one table (see OraCursor);
    // a driver that cannot tell runs the query as it is.
    virtual std::unique_ptr<OraCursor> Execute(const QString& sql, QVector<OraBind>& binds,
                                               bool forUpdate = false) = 0;

    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;
    // How often a transaction of this session has ended: a commit, a rollback, or the commit
    // that DDL makes on the server. Rows written before the count last moved are no longer
    // pending. A driver that cannot tell keeps 0 (rows then count as pending until settled).
    virtual quint64 TransactionEnds() const { return 0; }

    // The server's warning about the call that just succeeded (such as ORA-24344, code
    // created with compilation errors); reading it clears it.
    virtual std::optional<OraError> TakeWarning() { return std::nullopt; }

    // Ends the call that runs now with ORA-01013; does nothing when none runs.
    virtual void Cancel() = 0;

    // While held, the calls' caller tells their outcome apart (a non-blocking statement marks
    // itself ended first): an instance that reports the end of a debugged run to another
    // session waits for the release, so that the debugger never finds the statement running.
    virtual void HoldCallEnds(bool /*hold*/) {}
    // The session's call lock, for work the driver does on the connection outside a call;
    // a connection used with no session has none.
    virtual void GuardWith(std::weak_ptr<OraCallLock> /*lock*/) {}

    // The banner line as V$VERSION gives it.
    virtual QString ServerBanner() = 0;
    // The banner when the connection knows it without asking the server, so that reading it
    // needs no turn on the session; nothing when only a call can tell.
    virtual std::optional<QString> KnownBanner() { return std::nullopt; }
    // "19.0.0.0.0"
    virtual QString ServerVersion() = 0;
    virtual QString UserName() const = 0;

    // The user-defined type that name ("ADDRESS_T", "OWNER.ADDRESS_T") names, with its nested
    // types resolved. A driver that knows no types, and a name that names none, raise
    // ORA-04043.
    virtual OraTypeDescPtr DescribeType(const QString& name);
};
