#include "plsql/DebugSession.h"

#include "common/BindParameters.h"
#include "common/ValueTypes.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/OraSqlStmt.h"
#include "ora/core/OraError.h"
#include "plsql/DebugBlocks.h"

#include <exception>

namespace {
constexpr int kExecuting = -3123;

void Bind(OraDatabase& db, const QString& name, const OraValue& value, int direction, int type = 1)
{
    db.Parameters().Remove(name);
    db.Parameters().Add(name, value, direction, type);
}

QString Out(OraDatabase& db, const QString& name)
{
    const OraParameter* p = db.Parameters().Find(name);
    return p ? p->Value().ToString() : QString();
}
} // namespace

DebugSession::~DebugSession()
{
    // A statement still running would hold the target session past the window.
    if (m_stmt) {
        try {
            if (StatementExecuting())
                m_stmt->Cancel();
        } catch (const std::exception&) {
        }
    }
}

bool DebugSession::IsReferenceType(const QString& type)
{
    return type == QLatin1String("Cursor") || type == QLatin1String("CLOB") || type == QLatin1String("BLOB")
        || type == QLatin1String("Object");
}

QString DebugSession::Execute(const QString& sql)
{
    m_db->LastServerErrReset();
    m_db->CreateSql(sql, 2);
    return m_db->LastServerErrText();
}

void DebugSession::ReleaseTarget()
{
    if (m_targetDb) {
        try {
            ClearParameters(m_targetDb);
        } catch (const std::exception&) {
        }
    }
    m_stmt.reset();
    m_targetDb.reset();
    m_targetSession.reset();
    m_started = false;
    m_attached = false;
}

void DebugSession::StartTarget(const QString& server, const QString& user, const QString& password,
                               const QString& script, const QVector<Param>& params)
{
    ReleaseTarget();
    m_targetSession = OraSession::Create();
    m_targetDb = m_targetSession->OpenDatabase(server, user, password, 0);
    m_targetDb->ExecuteSQL(DebugBlocks::TargetDebugSetting());
    {
        OraDynasetPtr id = m_targetDb->CreateDynaset(DebugBlocks::TargetInitialize(), 0);
        id->MoveFirst();
        m_sessionId = id->Fields()[0].Value().ToString();
    }
    m_targetDb->ExecuteSQL(DebugBlocks::TargetDebugOn());
    QString text = script;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const Param& p : params) {
        if (!p.ticked || p.name.isEmpty())
            continue;
        const int type = ValueTypes::GetOraTypeFromName(p.type);
        OraValue value(p.value);
        if (type == 102)
            value = OraValue(0);
        else if (IsReferenceType(p.type))
            value = OraValue::Null();
        Bind(*m_targetDb, p.name, value, 3, type);
    }
    m_stmt = m_targetDb->CreateSql(text, 6);
    m_started = true;
}

bool DebugSession::StatementExecuting()
{
    return m_stmt && m_stmt->NonBlockingState() == kExecuting;
}

bool DebugSession::IsTargetRunning(QString* failure)
{
    if (!m_stmt || !m_started) {
        m_started = false;
        return false;
    }
    try {
        if (m_stmt->NonBlockingState() == kExecuting)
            return true;
    } catch (const std::exception& e) {
        if (failure) {
            const QString server = m_targetDb ? m_targetDb->LastServerErrText() : QString();
            *failure = server.isEmpty() ? OraError::TextOf(e) : server;
        }
    }
    m_started = false;
    return false;
}

void DebugSession::Attach()
{
    m_attached = false;
    Bind(*m_db, QStringLiteral("debug_session_id"), OraValue(m_sessionId), 1);
    Execute(DebugBlocks::Attach());
    Bind(*m_db, QStringLiteral("msg"), OraValue(0), 2);
    Execute(DebugBlocks::Synchronize());
    // Without a synchronized target the first continue would wait for nothing.
    const QString msg = Out(*m_db, QStringLiteral("msg"));
    if (msg != DebugBlocks::SynchronizeSuccess())
        throw OraError::Program(msg.isEmpty() ? QStringLiteral("Error:  synchronize: general error") : msg);
    m_attached = true;
}

DebugSession::Stop DebugSession::Continue(int breakFlags)
{
    Bind(*m_db, QStringLiteral("break_flags"), OraValue(breakFlags), 1, 3);
    for (const char* name : {"msg", "owner", "pname", "line"})
        Bind(*m_db, QLatin1String(name), OraValue(0), 2);
    Execute(DebugBlocks::Continue());
    Stop s;
    s.msg = Out(*m_db, QStringLiteral("msg"));
    s.owner = Out(*m_db, QStringLiteral("owner"));
    s.name = Out(*m_db, QStringLiteral("pname"));
    const OraParameter* line = m_db->Parameters().Find(QStringLiteral("line"));
    bool ok = false;
    s.line = line && !line->Value().IsNull() ? int(line->Value().ToInt64(&ok)) : -1;
    if (line && !line->Value().IsNull() && !ok)
        s.line = -1;
    return s;
}

void DebugSession::End(QString* failure)
{
    // A failed abort must not skip the cancel below: the script would run on with the
    // window idle. Its error is raised once the statement is ended.
    std::exception_ptr abortFailure;
    // Only an attached debugger can abort; a target still waiting for one is cancelled.
    if (IsTargetRunning(failure) && m_attached) {
        try {
            Continue(DebugBlocks::AbortExecution);
        } catch (const std::exception&) {
            abortFailure = std::current_exception();
        }
    }
    // The abort may not have ended the statement: ask it, not the flag.
    try {
        if (StatementExecuting())
            m_stmt->Cancel();
    } catch (const std::exception&) {
        // a statement that failed meanwhile has ended as well
    }
    m_started = false;
    m_attached = false;
    m_stmt.reset();
    if (abortFailure)
        std::rethrow_exception(abortFailure);
}

void DebugSession::CancelTarget()
{
    if (!m_stmt || !m_started)
        return;
    m_started = false;
    m_attached = false;
    try {
        m_stmt->Cancel();
    } catch (const std::exception&) {
        // a statement that ended meanwhile needs no cancel
    }
}

void DebugSession::ReadOutputs(QVector<Param>& params) const
{
    if (!m_targetDb)
        return;
    for (Param& p : params) {
        if (!p.ticked || p.name.isEmpty())
            continue;
        const OraParameter* bound = m_targetDb->Parameters().Find(p.name);
        if (!bound)
            continue;
        if (bound->Value().IsNull())
            p.value.clear();
        else if (!IsReferenceType(p.type))
            p.value = bound->Value().ToString();
    }
}

int DebugSession::SetBreakpoint(const QString& owner, const QString& name, const QString& unitType,
                                const QString& line, QString* message)
{
    Bind(*m_db, QStringLiteral("p_line"), OraValue(line), 1);
    Bind(*m_db, QStringLiteral("powner"), OraValue(owner), 1);
    Bind(*m_db, QStringLiteral("pname"), OraValue(name), 1);
    Bind(*m_db, QStringLiteral("ptype"), OraValue(QString::number(DebugBlocks::NamespaceCode(unitType))), 1);
    Bind(*m_db, QStringLiteral("msg"), OraValue(0), 2);
    Bind(*m_db, QStringLiteral("bp"), OraValue(0), 2);
    Execute(DebugBlocks::SetBreakpoint());
    const int bp = Out(*m_db, QStringLiteral("bp")).toInt();
    if (message)
        *message = bp > 0 ? QString() : Out(*m_db, QStringLiteral("msg"));
    return bp > 0 ? bp : 0;
}

void DebugSession::BreakpointCall(const QString& sql, const QString& bp)
{
    if (bp.isEmpty() || bp == QLatin1String("0"))
        return;
    Bind(*m_db, QStringLiteral("bp"), OraValue(bp), 1);
    Execute(sql);
}

void DebugSession::DeleteBreakpoint(const QString& bp) { BreakpointCall(DebugBlocks::DeleteBreakpoint(), bp); }
void DebugSession::DisableBreakpoint(const QString& bp) { BreakpointCall(DebugBlocks::DisableBreakpoint(), bp); }
void DebugSession::EnableBreakpoint(const QString& bp) { BreakpointCall(DebugBlocks::EnableBreakpoint(), bp); }

QString DebugSession::WatchValue(const QString& name, bool* error)
{
    try {
        Bind(*m_db, QStringLiteral("name"), OraValue(name), 1);
        for (const char* n : {"val", "ret", "msg"})
            Bind(*m_db, QLatin1String(n), OraValue(0), 2);
        Execute(DebugBlocks::WatchValue());
        const QString msg = Out(*m_db, QStringLiteral("msg"));
        if (msg == QLatin1String("success")) {
            *error = false;
            const QString val = Out(*m_db, QStringLiteral("val"));
            return val.isEmpty() ? QStringLiteral("<NULL VALUE>") : val;
        }
        *error = true;
        return QLatin1Char('<') + msg + QLatin1Char('>');
    } catch (const std::exception& e) {
        *error = true;
        return QLatin1Char('[') + OraError::TextOf(e) + QLatin1Char(']');
    }
}

QVector<DebugSession::Frame> DebugSession::CallStack()
{
    OraParameters& p = m_db->Parameters();
    Bind(*m_db, QStringLiteral("aSize"), OraValue(0), 2);
    for (const char* n : {"pnames", "powners", "plines", "pstatus"})
        p.Remove(QLatin1String(n));
    p.AddTable(QStringLiteral("pnames"), 2, 1, DebugBlocks::StackFrames, DebugBlocks::StackNameSize);
    p.AddTable(QStringLiteral("powners"), 2, 1, DebugBlocks::StackFrames, DebugBlocks::StackNameSize);
    p.AddTable(QStringLiteral("plines"), 2, 2, DebugBlocks::StackFrames);
    p.AddTable(QStringLiteral("pstatus"), 2, 1, DebugBlocks::StackFrames, DebugBlocks::StackTextSize);
    Execute(DebugBlocks::CallStack());
    const int n = std::min(Out(*m_db, QStringLiteral("aSize")).toInt(), int(DebugBlocks::StackFrames));
    QVector<Frame> frames;
    for (int k = 0; k < n; ++k) {
        Frame f;
        f.name = p[QStringLiteral("pnames")].ElementValue(k).ToString().trimmed();
        f.owner = p[QStringLiteral("powners")].ElementValue(k).ToString().trimmed();
        f.line = p[QStringLiteral("plines")].ElementValue(k).ToString().trimmed();
        f.text = p[QStringLiteral("pstatus")].ElementValue(k).ToString();
        if (f.name.isEmpty())
            f.name = QStringLiteral("<ANONYMOUS>");
        frames << f;
    }
    return frames;
}

QVector<DebugSource::Row> DebugSession::SourceRows(const QString& owner, const QString& name)
{
    Bind(*m_db, QStringLiteral("owner"), OraValue(owner), 1);
    Bind(*m_db, QStringLiteral("name"), OraValue(name), 1);
    m_db->LastServerErrReset();
    OraDynasetPtr rows = m_db->CreateDynaset(DebugBlocks::SourceQuery(), 0);
    QVector<DebugSource::Row> out;
    for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
        DebugSource::Row r;
        r.line = int(rows->Fields()[0].Value().ToInt64());
        r.prefix = rows->Fields()[1].Value().ToString();
        r.text = rows->Fields()[2].Value().ToString();
        r.type = rows->Fields()[3].Value().ToString();
        out << r;
    }
    return out;
}
