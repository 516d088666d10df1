#pragma once

#include "ora/core/OraDriver.h"
#include "ora/core/OraError.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// A driver for tests: answers exact statement texts with the rows or errors given to it
// and records every call, with the bound names and values, so a test can assert the exact
// SQL a window sends, including statements only a real server runs. Install() routes every
// logon to it until the guard it returns goes away.
class ScriptedDriver : public OraDriver, public std::enable_shared_from_this<ScriptedDriver> {
public:
    struct Call {
        QString kind; // "logon", "execute", "begin", "commit", "rollback", "cancel", "password"
        QString sql;
        QVector<OraBind> binds; // as bound, before output values came back
        QString user;
        QString password; // of a logon, as the layer handed it over
        QString descriptor;
        // The value bound to name, NULL when it was not bound.
        OraValue Bound(const QString& name) const;
        bool HasBind(const QString& name) const;
    };

    struct Reply {
        QVector<OraColumnInfo> columns;
        QVector<QVector<OraValue>> rows;
        qint64 rowsAffected = 0;
        std::optional<OraError> error;
        // Raised by the fetch that asks for more once the rows are handed out: a query that
        // fails part way through its rows.
        std::optional<OraError> fetchError;
        QMap<QString, OraValue> outputs;               // bind name (upper case) -> value
        QMap<QString, QVector<OraValue>> outputArrays; // for AddTable parameters
        int rowIdColumn = -1;
        QString baseTable;
        // Runs on the binds before the outputs are written back: to fill them by hand or to
        // check what the server was sent.
        std::function<void(QVector<OraBind>&)> action;
    };

    // Keeps the driver in front of every logon while alive.
    class Guard {
    public:
        explicit Guard(std::shared_ptr<ScriptedDriver> d);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    private:
        std::shared_ptr<ScriptedDriver> m_driver;
    };

    static std::shared_ptr<ScriptedDriver> Create();
    std::unique_ptr<Guard> Install();

    // Logons: every user/password is accepted unless rejected here.
    void RejectLogon(const QString& user, int code, const QString& message);
    void SetBanner(const QString& banner, const QString& version);

    // Answers. Columns are given as names (type VARCHAR2) or in full. Each of these
    // replaces what the statement was answered with before; Then adds an answer after them,
    // and the answers are used in turn, the last one again and again.
    Reply& OnQuery(const QString& sql, const QStringList& columns, const QVector<QVector<OraValue>>& rows);
    Reply& OnQuery(const QString& sql, const QVector<OraColumnInfo>& columns, const QVector<QVector<OraValue>>& rows);
    Reply& OnExecute(const QString& sql, qint64 rowsAffected = 0);
    Reply& OnError(const QString& sql, int code, const QString& message, int position = -1);
    Reply& Then(const QString& sql);
    // The statement is answered as one no answer was given for.
    void Forget(const QString& sql);
    // A DBMS_OUTPUT.GET_LINE block answered line by line: each piece with STATUS 0, then
    // STATUS 1 and no BUFFER, as the package ends its output.
    void ThenLines(const QString& getLine, const QStringList& pieces);
    static OraColumnInfo Column(const QString& name, int typeCode = 1);
    // A statement no answer was given for: with strict on it fails with ORA-00900,
    // otherwise it runs and returns no rows.
    void SetStrict(bool on);

    QVector<Call> Calls() const;
    // The texts of the executed statements, in order.
    QStringList Statements() const;
    // The last statement executed, with its binds; an empty call before the first.
    Call LastStatement() const;
    // The kinds of calls in order ("logon", "execute", "begin", ...).
    QStringList CallKinds() const;
    void ClearCalls();

    // OraDriver
    std::unique_ptr<OraConnection> Connect(const QString& descriptor, const QString& user,
                                           const QString& password) override;
    void ChangePassword(const QString& descriptor, const QString& user, const QString& oldPassword,
                        const QString& newPassword) override;

    // For its connections.
    void Record(const Call& c);
    Reply Answer(const QString& sql);
    QString Banner() const;
    QString Version() const;

private:
    ScriptedDriver() = default;

    mutable std::mutex m_mutex;
    QVector<Call> m_calls;
    QMap<QString, QList<Reply>> m_replies;
    QMap<QString, OraError> m_rejects;
    bool m_strict = false;
    QString m_banner = QStringLiteral("Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production");
    QString m_version = QStringLiteral("19.0.0.0.0");
};
