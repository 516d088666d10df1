#include "ora/OraDatabase.h"

#include "ora/OraCall.h"
#include "ora/OraDynaset.h"
#include "ora/OraRetiredCursors.h"
#include "ora/OraSession.h"
#include "ora/OraSqlStmt.h"
#include "ora/core/OraBindScanner.h"
#include "ora/core/OraConnection.h"
#include "ora/core/OraTypes.h"

#include <QRegularExpression>


OraDatabase::OraDatabase(OraSessionPtr session, std::unique_ptr<OraConnection> connection, QString databaseName,
                         QString user)
    : m_session(std::move(session)), m_connection(std::move(connection)), m_databaseName(std::move(databaseName)),
      m_user(std::move(user))
{
    m_parameters.GuardWith(&m_session->CallMutex());
    if (m_connection)
        m_connection->GuardWith(std::shared_ptr<OraCallLock>(m_session, &m_session->CallMutex()));
}

OraDatabase::~OraDatabase()
{
    std::lock_guard<OraCallMutex> lock(m_session->CallMutex());
    OraRetiredCursors::CloseFor(this);
    try {
        // Nothing is ever committed because a window let go of its database.
        if (m_connection && m_connection->InTransaction())
            m_connection->Rollback();
    } catch (...) {
    }
    m_connection.reset();
    m_session->Forget(this);
}

QVector<OraBind> OraDatabase::BindsFor(const QString& sql)
{
    QVector<OraBind> binds;
    if (OraBindScanner::IsDdl(sql))
        return binds;
    const std::lock_guard<std::recursive_mutex> list(m_parameters.ListMutex());
    for (const QString& name : OraBindScanner::Names(sql)) {
        const OraParameter* p = m_parameters.Find(name);
        if (!p)
            continue;
        OraBind b;
        b.name = name;
        b.value = p->Value();
        b.direction = p->Direction();
        b.serverType = p->ServerType();
        b.isArray = p->IsTable();
        b.arraySize = p->ArraySize();
        b.elementSize = p->ElementSize();
        b.elements = p->Elements();
        binds.push_back(b);
    }
    return binds;
}

void OraDatabase::CopyBack(const QVector<OraBind>& binds)
{
    const std::lock_guard<std::recursive_mutex> list(m_parameters.ListMutex());
    for (const OraBind& b : binds) {
        if (b.direction == 1)
            continue;
        OraParameter* p = m_parameters.Find(b.name);
        if (!p)
            continue;
        if (b.isArray) {
            p->SetElements(b.elements);
        } else if (b.cursor) {
            auto dyn = std::make_shared<OraDynaset>(shared_from_this(), QString(), OraDyn::ReadOnly, b.cursor, true);
            p->SetValue(OraValue::FromDynaset(dyn));
        } else {
            p->SetValue(b.value);
        }
    }
}

void OraDatabase::KeepCallOutcome()
{
    KeepOutcome(m_connection->TakeWarning());
}

void OraDatabase::KeepOutcome(const std::optional<OraError>& warning)
{
    // A call that succeeded with the server's warning leaves that text for the caller.
    if (warning) {
        SetServerError(*warning);
    } else {
        m_lastErr = 0;
        m_lastErrPos = 0;
        m_lastErrText.clear();
    }
}

std::unique_ptr<OraCursor> OraDatabase::Execute(const QString& sql, QVector<OraBind>& binds, bool forUpdate,
                                                std::optional<OraError>& warning)
{
    OraRetiredCursors::CloseFor(this);
    auto cursor = m_connection->Execute(sql, binds, forUpdate);
    warning = m_connection->TakeWarning();
    return cursor;
}

std::unique_ptr<OraCursor> OraDatabase::Run(const QString& sql, bool forUpdate)
{
    std::lock_guard<OraCallMutex> lock(m_session->CallMutex());
    QVector<OraBind> binds = BindsFor(sql);
    try {
        std::optional<OraError> warning;
        auto cursor = Execute(sql, binds, forUpdate, warning);
        CopyBack(binds);
        KeepOutcome(warning);
        return cursor;
    } catch (const OraError& e) {
        SetServerError(e);
        throw;
    }
}

std::unique_ptr<OraCursor> OraDatabase::RunWith(const QString& sql, QVector<OraBind>& binds, bool keepOutcome)
{
    std::lock_guard<OraCallMutex> lock(m_session->CallMutex());
    try {
        std::optional<OraError> warning;
        auto cursor = Execute(sql, binds, false, warning);
        if (keepOutcome)
            KeepOutcome(warning);
        return cursor;
    } catch (const OraError& e) {
        if (keepOutcome)
            SetServerError(e);
        throw;
    }
}

quint64 OraDatabase::TransactionEnds() const
{
    return m_connection->TransactionEnds();
}

std::unique_ptr<OraCursor> OraDatabase::Run(OraCall& call, bool forUpdate)
{
    // What the text names, in its order, as the collection's binds go (DDL binds nothing).
    QVector<OraBind> binds;
    if (!OraBindScanner::IsDdl(call.Sql()))
        for (const QString& name : OraBindScanner::Names(call.Sql()))
            if (const OraBind* b = call.Find(name)) {
                binds.push_back(*b);
                binds.last().name = name;
            }
    call.ResetOutcome();
    std::unique_ptr<OraCursor> cursor;
    try {
        std::lock_guard<OraCallMutex> lock(m_session->CallMutex());
        std::optional<OraError> warning;
        cursor = Execute(call.Sql(), binds, forUpdate, warning);
        if (warning)
            call.SetOutcome(*warning, false);
    } catch (const OraError& e) {
        call.SetOutcome(e, true);
        throw;
    }
    for (const OraBind& b : binds) {
        if (b.direction == 1)
            continue;
        OraBind* own = call.Find(b.name);
        if (!own)
            continue;
        own->elements = b.elements;
        own->cursor = b.cursor;
        if (b.cursor && !b.isArray) {
            auto dyn = std::make_shared<OraDynaset>(shared_from_this(), QString(), OraDyn::ReadOnly, b.cursor, true);
            own->value = OraValue::FromDynaset(dyn);
        } else if (!b.isArray) {
            own->value = b.value;
        }
    }
    return cursor;
}

qint64 OraDatabase::ExecuteSQL(OraCall& call)
{
    // the statement's cursor is closed under the lock too: a driver takes one call at a time
    std::lock_guard<OraCallMutex> lock(m_session->CallMutex());
    auto cursor = Run(call);
    return cursor ? cursor->RowsAffected() : 0;
}

OraDynasetPtr OraDatabase::CreateDynaset(OraCall& call, int options)
{
    const bool forUpdate = !(options & OraDyn::ReadOnly);
    std::shared_ptr<OraCursor> cursor = Run(call, forUpdate);
    OraDynasetPtr dyn;
    if (!cursor || cursor->Columns().isEmpty())
        dyn = std::make_shared<OraDynaset>(shared_from_this(), call.Sql(), options | OraDyn::ReadOnly, cursor);
    else
        dyn = std::make_shared<OraDynaset>(shared_from_this(), call.Sql(), options, cursor);
    dyn->KeepCall(call);
    return dyn;
}

qint64 OraDatabase::ExecuteSQL(const QString& sql)
{
    std::lock_guard<OraCallMutex> lock(m_session->CallMutex());
    auto cursor = Run(sql);
    return cursor ? cursor->RowsAffected() : 0;
}

OraDynasetPtr OraDatabase::CreateDynaset(const QString& sql, int options)
{
    const bool forUpdate = !(options & OraDyn::ReadOnly);
    std::shared_ptr<OraCursor> cursor = Run(sql, forUpdate);
    if (!cursor || cursor->Columns().isEmpty()) {
        // A statement that returns no rows (DDL, DML, a block) has already run.
        return std::make_shared<OraDynaset>(shared_from_this(), sql, options | OraDyn::ReadOnly, cursor);
    }
    return std::make_shared<OraDynaset>(shared_from_this(), sql, options, cursor);
}

OraSqlStmtPtr OraDatabase::CreateSql(const QString& sql, int options)
{
    auto stmt = std::make_shared<OraSqlStmt>(shared_from_this(), sql, options);
    stmt->Start();
    return stmt;
}

OraObjectPtr OraDatabase::CreateOraObject(const QString& typeName)
{
    try {
        std::lock_guard<OraCallMutex> lock(m_session->CallMutex());
        OraTypeDescPtr type = m_connection->DescribeType(typeName.trimmed());
        if (type->IsCollection())
            throw OraError::Server(4043, QStringLiteral("object %1 does not exist").arg(typeName.trimmed().toUpper()));
        return OraObject::New(type);
    } catch (const OraError& e) {
        SetServerError(e);
        throw;
    }
}

QString OraDatabase::LastServerErrText() const
{
    m_parameters.CheckTouch("last error");
    std::lock_guard<OraCallMutex> lock(m_session->CallMutex());
    return m_lastErrText;
}

int OraDatabase::LastServerErr() const
{
    m_parameters.CheckTouch("last error");
    std::lock_guard<OraCallMutex> lock(m_session->CallMutex());
    return m_lastErr;
}

int OraDatabase::LastServerErrPos() const
{
    m_parameters.CheckTouch("last error");
    std::lock_guard<OraCallMutex> lock(m_session->CallMutex());
    return m_lastErrPos;
}

void OraDatabase::LastServerErrReset()
{
    m_parameters.CheckTouch("last error");
    std::lock_guard<OraCallMutex> lock(m_session->CallMutex());
    m_lastErr = 0;
    m_lastErrPos = 0;
    m_lastErrText.clear();
}

void OraDatabase::SetServerError(const OraError& e)
{
    std::lock_guard<OraCallMutex> lock(m_session->CallMutex());
    m_lastErr = e.ServerCode();
    m_lastErrText = e.Description();
    m_lastErrPos = e.Position() < 0 ? 0 : e.Position();
    m_session->SetServerError(e);
}

OraCall OraDatabase::CallFor(const QString& sql)
{
    // The owner reads its collection as it stands; another thread under the call lock.
    std::unique_lock<OraCallMutex> lock(m_session->CallMutex(), std::defer_lock);
    if (!m_parameters.OwnedByThisThread())
        lock.lock();
    OraCall call(sql);
    for (const OraBind& b : BindsFor(sql))
        call.Bind(b.name, b.value, b.direction, b.serverType) = b;
    return call;
}

void OraDatabase::KeepOutcomeOf(const OraCall& call)
{
    {
        const std::lock_guard<std::recursive_mutex> list(m_parameters.ListMutex());
        for (const OraBind& b : call.Binds()) {
            if (b.direction == 1)
                continue;
            if (OraParameter* p = m_parameters.Find(b.name)) {
                if (b.isArray)
                    p->SetElements(b.elements);
                else
                    p->SetValue(b.value);
            }
        }
    }
    if (call.ServerErr() == 0 && call.ServerErrText().isEmpty())
        LastServerErrReset();
    else
        SetServerError(OraError(call.ServerErr(), call.ServerErrText(), QStringLiteral("Trelvic"), call.ServerErrPos()));
}

QString OraDatabase::RDBMSVersion()
{
    // Known without a call, it never waits for a statement another window runs.
    if (m_connection)
        if (const auto known = m_connection->KnownBanner())
            return *known;
    std::lock_guard<OraCallMutex> lock(m_session->CallMutex());
    return m_connection->ServerBanner();
}

void OraDatabase::Cancel()
{
    if (m_connection)
        m_connection->Cancel();
}

bool OraDatabase::CancelOn(std::thread::id worker)
{
    if (!m_connection)
        return false;
    return m_session->CallMutex().WhileHeldBy(worker, [this] { m_connection->Cancel(); });
}
