#include "ScriptedDriver.h"

#include "ora/OraDriverRouter.h"
#include "ora/core/OraConnection.h"
#include "ora/core/OraCursor.h"

namespace {
class ScriptedCursor : public OraCursor {
public:
    explicit ScriptedCursor(ScriptedDriver::Reply r) : m_reply(std::move(r)) {}
    const QVector<OraColumnInfo>& Columns() const override { return m_reply.columns; }
    bool Fetch(int max, QVector<QVector<OraValue>>& rows) override
    {
        if (m_next >= m_reply.rows.size() && m_reply.fetchError)
            throw *m_reply.fetchError;
        int n = 0;
        while (n < max && m_next < m_reply.rows.size()) {
            rows.push_back(m_reply.rows[m_next++]);
            ++n;
        }
        return m_next < m_reply.rows.size() || m_reply.fetchError;
    }
    qint64 RowsAffected() const override { return m_reply.rowsAffected; }
    int RowIdColumn() const override { return m_reply.rowIdColumn; }
    QString BaseTable() const override { return m_reply.baseTable; }

private:
    ScriptedDriver::Reply m_reply;
    int m_next = 0;
};

class ScriptedConnection : public OraConnection {
public:
    ScriptedConnection(std::shared_ptr<ScriptedDriver> d, QString user) : m_driver(std::move(d)), m_user(std::move(user)) {}
    ~ScriptedConnection() override
    {
        if (m_inTrans)
            Rollback();
    }
    std::unique_ptr<OraCursor> Execute(const QString& sql, QVector<OraBind>& binds, bool) override
    {
        ScriptedDriver::Call c;
        c.kind = QStringLiteral("execute");
        c.sql = sql;
        c.binds = binds;
        c.user = m_user;
        m_driver->Record(c);
        ScriptedDriver::Reply r = m_driver->Answer(sql);
        if (r.action)
            r.action(binds);
        if (r.error)
            throw *r.error;
        for (OraBind& b : binds) {
            if (b.direction == 1)
                continue;
            const QString key = b.name.toUpper();
            if (r.outputs.contains(key))
                b.value = r.outputs.value(key);
            if (r.outputArrays.contains(key))
                b.elements = r.outputArrays.value(key);
        }
        return std::make_unique<ScriptedCursor>(r);
    }
    void Begin() override { Simple(QStringLiteral("begin")); m_inTrans = true; }
    void Commit() override { Simple(QStringLiteral("commit")); m_inTrans = false; }
    void Rollback() override { Simple(QStringLiteral("rollback")); m_inTrans = false; }
    bool InTransaction() const override { return m_inTrans; }
    void Cancel() override { Simple(QStringLiteral("cancel")); }
    QString ServerBanner() override { return m_driver->Banner(); }
    QString ServerVersion() override { return m_driver->Version(); }
    QString UserName() const override { return m_user; }

private:
    void Simple(const QString& kind)
    {
        ScriptedDriver::Call c;
        c.kind = kind;
        c.user = m_user;
        m_driver->Record(c);
    }
    std::shared_ptr<ScriptedDriver> m_driver;
    QString m_user;
    bool m_inTrans = false;
};
} // namespace

OraValue ScriptedDriver::Call::Bound(const QString& name) const
{
    for (const OraBind& b : binds)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return b.value;
    return OraValue();
}

bool ScriptedDriver::Call::HasBind(const QString& name) const
{
    for (const OraBind& b : binds)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

ScriptedDriver::Guard::Guard(std::shared_ptr<ScriptedDriver> d) : m_driver(std::move(d))
{
    OraDriverRouter::SetOverride(m_driver);
}

ScriptedDriver::Guard::~Guard()
{
    if (OraDriverRouter::Override() == m_driver)
        OraDriverRouter::SetOverride(nullptr);
}

std::shared_ptr<ScriptedDriver> ScriptedDriver::Create()
{
    return std::shared_ptr<ScriptedDriver>(new ScriptedDriver());
}

std::unique_ptr<ScriptedDriver::Guard> ScriptedDriver::Install()
{
    return std::make_unique<Guard>(shared_from_this());
}

void ScriptedDriver::RejectLogon(const QString& user, int code, const QString& message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rejects.insert(user.toUpper(), OraError::Server(code, message));
}

void ScriptedDriver::SetBanner(const QString& banner, const QString& version)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_banner = banner;
    m_version = version;
}

ScriptedDriver::Reply& ScriptedDriver::OnQuery(const QString& sql, const QStringList& columns,
                                               const QVector<QVector<OraValue>>& rows)
{
    QVector<OraColumnInfo> cols;
    for (const QString& c : columns)
        cols.push_back(Column(c));
    return OnQuery(sql, cols, rows);
}

ScriptedDriver::Reply& ScriptedDriver::OnQuery(const QString& sql, const QVector<OraColumnInfo>& columns,
                                               const QVector<QVector<OraValue>>& rows)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<Reply>& list = m_replies[sql];
    list = {Reply()};
    Reply& r = list.last();
    r.columns = columns;
    r.rows = rows;
    return r;
}

ScriptedDriver::Reply& ScriptedDriver::OnExecute(const QString& sql, qint64 rowsAffected)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<Reply>& list = m_replies[sql];
    list = {Reply()};
    Reply& r = list.last();
    r.rowsAffected = rowsAffected;
    return r;
}

ScriptedDriver::Reply& ScriptedDriver::OnError(const QString& sql, int code, const QString& message, int position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<Reply>& list = m_replies[sql];
    list = {Reply()};
    Reply& r = list.last();
    r.error = OraError::Server(code, message, position);
    return r;
}

ScriptedDriver::Reply& ScriptedDriver::Then(const QString& sql)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<Reply>& list = m_replies[sql];
    list.append(Reply());
    return list.last();
}

void ScriptedDriver::ThenLines(const QString& getLine, const QStringList& pieces)
{
    for (const QString& p : pieces) {
        Reply& r = Then(getLine);
        r.outputs["BUFFER"] = OraValue(p);
        r.outputs["STATUS"] = OraValue(qint64(0));
    }
    Reply& end = Then(getLine);
    end.outputs["BUFFER"] = OraValue();
    end.outputs["STATUS"] = OraValue(qint64(1));
}

void ScriptedDriver::Forget(const QString& sql)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies.remove(sql);
}

OraColumnInfo ScriptedDriver::Column(const QString& name, int typeCode)
{
    OraColumnInfo info;
    info.name = name;
    info.typeCode = typeCode;
    info.maxSize = typeCode == 1 ? 4000 : 22;
    return info;
}

void ScriptedDriver::SetStrict(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strict = on;
}

QVector<ScriptedDriver::Call> ScriptedDriver::Calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

QStringList ScriptedDriver::Statements() const
{
    QStringList out;
    for (const Call& c : Calls())
        if (c.kind == QLatin1String("execute"))
            out << c.sql;
    return out;
}

ScriptedDriver::Call ScriptedDriver::LastStatement() const
{
    const QVector<Call> calls = Calls();
    for (auto it = calls.crbegin(); it != calls.crend(); ++it)
        if (it->kind == QLatin1String("execute"))
            return *it;
    return Call();
}

QStringList ScriptedDriver::CallKinds() const
{
    QStringList out;
    for (const Call& c : Calls())
        out << c.kind;
    return out;
}

void ScriptedDriver::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

std::unique_ptr<OraConnection> ScriptedDriver::Connect(const QString& descriptor, const QString& user,
                                                       const QString& password)
{
    Call c;
    c.kind = QStringLiteral("logon");
    c.user = user;
    c.password = password;
    c.descriptor = descriptor;
    Record(c);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_rejects.find(user.toUpper());
        if (it != m_rejects.end())
            throw it.value();
    }
    return std::make_unique<ScriptedConnection>(shared_from_this(), user.toUpper());
}

void ScriptedDriver::ChangePassword(const QString& descriptor, const QString& user, const QString&,
                                    const QString&)
{
    Call c;
    c.kind = QStringLiteral("password");
    c.user = user;
    c.descriptor = descriptor;
    Record(c);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rejects.remove(user.toUpper());
}

void ScriptedDriver::Record(const Call& c)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(c);
}

ScriptedDriver::Reply ScriptedDriver::Answer(const QString& sql)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_replies.find(sql);
    if (it != m_replies.end() && !it->isEmpty())
        return it->size() > 1 ? it->takeFirst() : it->first();
    Reply r;
    if (m_strict)
        r.error = OraError::Server(900, QStringLiteral("invalid SQL statement"));
    return r;
}

QString ScriptedDriver::Banner() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_banner;
}

QString ScriptedDriver::Version() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_version;
}
