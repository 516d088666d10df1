#pragma once

#include "ora/core/OraConnection.h"
#include "ora/core/OraError.h"

#include <atomic>

// One ODBC connection (unixODBC). Placeholders ":name" go to the driver as "?", bound in
// the order they stand; output and in-out binds are read back after the run.
class OdbcConnection : public OraConnection {
public:
    // Raises OraError with the driver's diagnostics when the connection fails.
    OdbcConnection(const QString& connectionString, const QString& user);
    ~OdbcConnection() override;

    std::unique_ptr<OraCursor> Execute(const QString& sql, QVector<OraBind>& binds, bool forUpdate = false) override;
    void Begin() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override { return m_inTrans; }
    std::optional<OraError> TakeWarning() override;
    void Cancel() override;
    QString ServerBanner() override;
    QString ServerVersion() override;
    QString UserName() const override { return m_user; }

    // The diagnostics of a handle as one text (the server's own "ORA-" text when given).
    static OraError Diagnostics(short handleType, void* handle, const QString& fallback);

private:
    void EndTransaction(bool commit);

    void* m_env = nullptr;
    void* m_dbc = nullptr;
    std::atomic<void*> m_running{nullptr};
    QString m_user;
    bool m_inTrans = false;
    std::optional<OraError> m_warning;
    QString m_banner;
};
