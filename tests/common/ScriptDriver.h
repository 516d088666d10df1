#pragma once

#include "ora/core/OraDriver.h"
#include "ora/OraPtr.h"
#include "ora/core/OraError.h"

#include <QMap>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

// A driver that answers statements by their exact text from a script and records every
// logon and statement. Installed as the router's override for its lifetime.
class ScriptDriver : public OraDriver, public std::enable_shared_from_this<ScriptDriver> {
public:
    struct Result {
        QVector<OraColumnInfo> columns;
        QVector<QVector<OraValue>> rows;
        // Runs instead of returning rows (out binds, failures).
        std::function<void(QVector<OraBind>&)> action;
    };
    struct Logon {
        QString descriptor, user, password;
    };

    static std::shared_ptr<ScriptDriver> Install();
    ~ScriptDriver() override;

    // A statement not in the script fails with ORA-00942.
    void On(const QString& sql, Result result) { script[sql].append(result); }
    void OnRows(const QString& sql, QVector<OraColumnInfo> columns, QVector<QVector<OraValue>> rows)
    {
        On(sql, Result{std::move(columns), std::move(rows), {}});
    }
    void OnError(const QString& sql, int code, const QString& message);

    // The database object of a logon through this driver.
    OraDatabasePtr Open(const QString& user = "SCOTT");

    std::unique_ptr<OraConnection> Connect(const QString& descriptor, const QString& user,
                                           const QString& password) override;
    void ChangePassword(const QString&, const QString&, const QString&, const QString&) override {}

    QMap<QString, QList<Result>> script; // answers are used in turn; the last one repeats
    QStringList executed;
    QList<QVector<OraBind>> binds; // as each statement saw them
    QList<Logon> logons;
    OraSessionPtr session;
    QString banner = "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production";

    Result Answer(const QString& sql);
};

OraColumnInfo Col(const QString& name, int type = 1);
