#include "plsql/DebugBreakpoints.h"

#include "ora/core/OraError.h"
#include "plsql/DebugBreakpointServer.h"

static const QString kAnonymous = QStringLiteral("<ANONYMOUS>");

int DebugBreakpoints::Find(const QString& owner, const QString& name, const QString& line) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].line == line && m_rows[i].name == name && m_rows[i].owner == owner)
            return i;
    return -1;
}

QString DebugBreakpoints::FailText(const Row& r)
{
    if (r.type == kAnonymous)
        return QStringLiteral("Fail to set breakpoint at: <ANONYMOUS>  Line: ") + r.line;
    return QStringLiteral("Fail to set breakpoint at:") + r.owner + QLatin1Char('.') + r.name
        + QStringLiteral(" Line: ") + r.line;
}

bool DebugBreakpoints::SetRow(int i, QStringList* messages)
{
    Row& r = m_rows[i];
    if (r.type.isEmpty())
        return false;
    QString message;
    int bp = 0;
    try {
        if (r.type == kAnonymous)
            bp = m_server.SetBreakpoint(QString(), QString(), QString(), r.line, &message);
        else
            bp = m_server.SetBreakpoint(r.owner, r.name, r.type, r.line, &message);
    } catch (const std::exception& e) {
        messages->append(OraError::TextOf(e));
        bp = 0;
        message.clear();
    }
    r.bp = QString::number(bp);
    r.status = message;
    if (bp != 0)
        return true;
    messages->append(FailText(r));
    return false;
}

DebugBreakpoints::Toggled DebugBreakpoints::Toggle(const QString& name, const QString& owner, const QString& line,
                                                   const QString& unitType, int editor, bool running,
                                                   QStringList* messages)
{
    if (!running)
        return Toggled::Nothing;
    const int found = Find(owner, name, line);
    if (found >= 0) {
        try {
            if (!m_rows[found].off)
                m_server.DeleteBreakpoint(m_rows[found].bp);
        } catch (const std::exception& e) {
            messages->append(OraError::TextOf(e));
            return Toggled::Nothing;
        }
        m_rows.remove(found);
        return Toggled::Removed;
    }
    Row r;
    r.owner = owner.trimmed();
    r.name = name.trimmed();
    r.line = line.trimmed();
    r.type = unitType;
    r.editor = editor;
    m_rows.append(r);
    SetRow(m_rows.size() - 1, messages);
    return Toggled::Added;
}

void DebugBreakpoints::EnableAll(bool enable, QStringList* messages)
{
    // Server errors are passed over row by row; a row that cannot be set again still says so.
    QStringList ignored;
    for (int i = 0; i < m_rows.size(); ++i) {
        Row& r = m_rows[i];
        try {
            if (enable && r.off) {
                r.off = false;
                if (!SetRow(i, &ignored))
                    messages->append(FailText(r));
            } else if (!enable && !r.off && r.bp != QLatin1String("0")) {
                m_server.DeleteBreakpoint(r.bp);
                r.off = true;
                r.bp = QStringLiteral("0");
            }
        } catch (const std::exception&) {
            // passed over: the next row is handled
        }
    }
}

void DebugBreakpoints::DeleteAll(bool running)
{
    if (running)
        for (const Row& r : m_rows) {
            try {
                if (!r.off)
                    m_server.DeleteBreakpoint(r.bp);
            } catch (const std::exception&) {
            }
        }
    m_rows.clear();
}

bool DebugBreakpoints::GotoCursor(const QString& owner, const QString& name, const QString& unitType,
                                  const QString& line, int editor, const std::function<void()>& continueTarget,
                                  QStringList* messages, const Caller& call)
{
    const auto server = [&call](const std::function<void()>& f) {
        if (call)
            call(f);
        else
            f();
    };
    bool atCursor = false;
    bool ok = true;
    int temporary = 0;
    try {
        for (const Row& r : m_rows) {
            if (r.line.toInt() == line.toInt() && r.editor == editor)
                atCursor = true;
            else if (!r.off)
                server([&] { m_server.DisableBreakpoint(r.bp); });
        }
        if (!atCursor) {
            QString message;
            try {
                server([&] {
                    temporary = editor == 0 ? m_server.SetBreakpoint(QString(), QString(), QString(), line, &message)
                                            : m_server.SetBreakpoint(owner, name, unitType, line, &message);
                });
            } catch (const std::exception& e) {
                messages->append(OraError::TextOf(e));
                temporary = 0;
            }
            if (temporary == 0) {
                messages->append(QStringLiteral("Fail to goto the cursor position!"));
                ok = false;
            }
        }
        if (ok) {
            continueTarget();
            if (temporary != 0)
                server([&] { m_server.DeleteBreakpoint(QString::number(temporary)); });
        }
    } catch (const std::exception& e) {
        messages->append(OraError::TextOf(e));
        ok = false;
    }
    // The rows as they stand now: a run that ended meanwhile left none.
    for (const Row& r : m_rows) {
        if (r.off)
            continue;
        try {
            server([&] { m_server.EnableBreakpoint(r.bp); });
        } catch (const std::exception& e) {
            messages->append(OraError::TextOf(e));
            ok = false;
        }
    }
    return ok;
}
