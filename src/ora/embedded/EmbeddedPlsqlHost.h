#pragma once

#include "ora/embedded/plsql/PlsqlHost.h"
#include "ora/embedded/plsql/PlsqlUnit.h"

#include <QHash>

class EmbeddedConnection;

// The session a PL/SQL engine runs in, as the demo instance's connection gives it: its
// translator and statement preparation, its errors, its transaction and output buffer.
class EmbeddedPlsqlHost : public PlsqlHost {
public:
    explicit EmbeddedPlsqlHost(EmbeddedConnection& c)
        : m_c(c)
    {
    }

    sqlite3* Db() const override;
    QString User() const override;
    QString Schema() const override;
    void Executed(const QString& sql, const QString& schema) override;
    QStringList Schemas() const override;
    int Sid() const override;
    const std::atomic<bool>& Cancelling() const override;
    void IdleWait(bool on) override;
    EmbeddedDialect::Result Translate(const QString& sql, const EmbeddedSqlBinder::Outer& outer) override;
    sqlite3_stmt* Prepare(const EmbeddedDialect::Result& translated, const QString& sql) override;
    void BeforeRun(const QString& engineSql) override;
    [[noreturn]] void Raise(int rc, const EmbeddedDialect::Result& translated, const QString& sql) override;
    std::unique_ptr<OraCursor> Run(const QString& sql, QVector<OraBind>& binds) override;
    std::unique_ptr<OraCursor> Dynamic(const QString& sql, QVector<OraBind>& binds) override;
    std::shared_ptr<OraCursor> ClientCursor(sqlite3_stmt* st, const EmbeddedDialect::Result& translated, const QString& sql) override;
    bool ClientTransaction() const override;
    void Commit() override;
    void Rollback() override;
    std::unique_ptr<Aside> SetAside() override;
    std::unique_ptr<Ahead> CallsFirst(sqlite3_stmt* dml) override;
    void Recompiled(const PlsqlUnit& unit) override;
    void Gather(Statistics what, const QString& owner, const QString& name) override;
    void RefreshMviews(const QString& list, const QString& methods) override;
    Output& OutputBuffer() override;
    void SetModule(const QString& module, const QString& action) override;
    QString Module() const override;
    void SetClientInfo(const QString& info) override;
    // What was compiled again inside a transaction goes to the dictionary once none is open.
    void StoreRecompiled() noexcept;

private:
    void Store(const PlsqlUnit& unit);
    void GatherNow(Statistics what, const QString& owner, const QString& name);
    EmbeddedConnection& m_c;
    QHash<QString, PlsqlUnit> m_recompiled; // by owner, name and type
};
