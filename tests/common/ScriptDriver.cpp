#include "ScriptDriver.h"

#include "ora/OraDriverRouter.h"
#include "ora/OraSession.h"
#include "ora/core/OraConnection.h"

namespace {

class ScriptCursor : public OraCursor {
public:
    ScriptCursor(QVector<OraColumnInfo> c, QVector<QVector<OraValue>> r) : m_cols(std::move(c)), m_rows(std::move(r)) {}
    const QVector<OraColumnInfo>& Columns() const override { return m_cols; }
    bool Fetch(int max, QVector<QVector<OraValue>>& rows) override
    {
        while (max-- > 0 && m_next < m_rows.size())
            rows.append(m_rows[m_next++]);
        return m_next < m_rows.size();
    }
    qint64 RowsAffected() const override { return 0; }

private:
    QVector<OraColumnInfo> m_cols;
    QVector<QVector<OraValue>> m_rows;
    int m_next = 0;
};

class ScriptConnection : public OraConnection {
public:
    ScriptConnection(std::shared_ptr<ScriptDriver> d, QString user) : m_driver(std::move(d)), m_user(std::move(user)) {}
    std::unique_ptr<OraCursor> Execute(const QString& sql, QVector<OraBind>& binds, bool) override
    {
        m_driver->executed.append(sql);
        m_driver->binds.append(binds);
        ScriptDriver::Result r = m_driver->Answer(sql);
        if (r.action)
            r.action(binds);
        return std::make_unique<ScriptCursor>(r.columns, r.rows);
    }
    void Begin() override {}
    void Commit() override {}
    void Rollback() override {}
    bool InTransaction() const override { return false; }
    void Cancel() override {}
    QString ServerBanner() override { return m_driver->banner; }
    QString ServerVersion() override { return "19.0.0.0.0"; }
    QString UserName() const override { return m_user; }

private:
    std::shared_ptr<ScriptDriver> m_driver;
    QString m_user;
};

} // namespace

std::shared_ptr<ScriptDriver> ScriptDriver::Install()
{
    auto d = std::make_shared<ScriptDriver>();
    OraDriverRouter::SetOverride(d);
    return d;
}

ScriptDriver::~ScriptDriver() = default;

void ScriptDriver::OnError(const QString& sql, int code, const QString& message)
{
    On(sql, Result{{}, {}, [code, message](QVector<OraBind>&) { throw OraError::Server(code, message); }});
}

ScriptDriver::Result ScriptDriver::Answer(const QString& sql)
{
    auto it = script.find(sql);
    if (it == script.end() || it->isEmpty())
        throw OraError::Server(942, "table or view does not exist");
    if (it->size() > 1)
        return it->takeFirst();
    return it->first();
}

OraDatabasePtr ScriptDriver::Open(const QString& user)
{
    session = OraSession::Create();
    return session->OpenDatabase("SCRIPT", user + "/tiger");
}

std::unique_ptr<OraConnection> ScriptDriver::Connect(const QString& descriptor, const QString& user,
                                                     const QString& password)
{
    logons.append({descriptor, user, password});
    return std::make_unique<ScriptConnection>(shared_from_this(), user);
}

OraColumnInfo Col(const QString& name, int type)
{
    OraColumnInfo c;
    c.name = name;
    c.typeCode = type;
    return c;
}
