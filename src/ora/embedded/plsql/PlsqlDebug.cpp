#include "ora/embedded/plsql/PlsqlDebug.h"

#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/EmbeddedSessionState.h"
#include "ora/embedded/plsql/PlsqlCollection.h"
#include "ora/embedded/plsql/PlsqlDebugValues.h"
#include "ora/embedded/plsql/PlsqlErrors.h"
#include "ora/embedded/plsql/PlsqlHost.h"
#include "ora/embedded/plsql/PlsqlRuntime.h"

#include <chrono>
#include <thread>

namespace {
using Native = PlsqlStandard::Native;

// DBMS_DEBUG's codes and flags.
enum : int {
    Success = 0, ErrorBogusFrame = 1, ErrorNoDebugInfo = 2, ErrorNoSuchObject = 3, ErrorIllegalLine = 12, ErrorNoSuchBreakpt = 13,
    ErrorIdleBreakpt = 14, ErrorStaleBreakpt = 15, ErrorBadHandle = 16, ErrorCommunication = 29, ErrorTimeout = 31,
};
enum : int { NamespaceCursor = 0, NamespaceTopLevel = 1, NamespacePkgBody = 2, NamespaceTrigger = 3, NamespaceNone = 255 };
enum : int {
    BreakException = 2, BreakAnyCall = 12, BreakReturn = 16, BreakNextLine = 32, BreakAnyReturn = 512, BreakHandler = 2048,
    AbortExecution = 8192
};
enum : int {
    ReasonStarting = 2, ReasonBreakpoint = 3, ReasonEnter = 6, ReasonReturn = 7, ReasonLine = 9, ReasonException = 11,
    ReasonHandler = 16, ReasonKnlExit = 25
};
enum : int { RetryOnTimeout = 0, ContinueOnTimeout = 1, NodebugOnTimeout = 2, AbortOnTimeout = 3 };
constexpr auto kPoll = std::chrono::milliseconds(20);

// One of the exceptions the package declares.
[[noreturn]] void Raise(const char* exception)
{
    throw PlsqlException(0, QStringLiteral("User-Defined Exception"),
                         PlsqlStandard::PackageException(QStringLiteral("DBMS_DEBUG"), QLatin1String(exception)));
}

qint64 Whole(const std::optional<PlsqlValue>& v, qint64 otherwise = 0)
{
    return v && !v->IsNull() ? PlsqlScalars::ToNumber(*v).Round(0).ToInt64().value_or(otherwise) : otherwise;
}

QString Text(const std::optional<PlsqlValue>& v)
{
    return v && !v->IsNull() ? PlsqlScalars::ToText(*v, PlsqlScalars::Formats()) : QString();
}

bool Flag(const std::optional<PlsqlValue>& v)
{
    return v && v->GetKind() == PlsqlValue::Kind::Boolean && v->BoolValue();
}

// Which text a breakpoint was set in: a unit redefined since has other lines.
uint Definition(const PlsqlUnit& unit)
{
    return qHash(unit.text) | 1u;
}

PlsqlValue Field(const PlsqlValue& record, const char* name)
{
    if (record.GetKind() != PlsqlValue::Kind::Record)
        return {};
    const int i = record.RecordValue().type->FieldIndex(QLatin1String(name));
    return i < 0 ? PlsqlValue() : record.RecordValue().fields[i];
}

void SetField(PlsqlValue& record, const char* name, const PlsqlValue& v)
{
    const int i = record.RecordValue().type->FieldIndex(QLatin1String(name));
    if (i >= 0)
        record.MutableRecord().fields[i] = v;
}

int NameSpace(const QString& type);

PlsqlValue Program(const PlsqlDebugChannel::Program& p)
{
    PlsqlValue v = PlsqlValue::Record(PlsqlStandard::Type(QStringLiteral("DBMS_DEBUG"), QStringLiteral("PROGRAM_INFO")));
    SetField(v, "NAMESPACE", PlsqlValue::Int(p.nameSpace));
    SetField(v, "NAME", PlsqlValue::Text(p.name));
    SetField(v, "OWNER", PlsqlValue::Text(p.owner));
    SetField(v, "LINE#", PlsqlValue::Int(p.line));
    SetField(v, "LIBUNITTYPE", PlsqlValue::Int(p.libunittype));
    if (!p.entrypoint.isEmpty())
        SetField(v, "ENTRYPOINTNAME", PlsqlValue::Text(p.entrypoint));
    return v;
}

// Where a frame stands, with the subprogram it runs when its unit holds several.
PlsqlDebugChannel::Program FrameProgram(const PlsqlFrame& f, PlsqlDebugChannel::Program p)
{
    if (f.routine && f.unit && NameSpace(f.unit->type) == 2)
        p.entrypoint = EmbeddedNames::Oracle(f.routine->member.isEmpty() ? f.routine->name : f.routine->member);
    return p;
}

// The namespace a unit type's breakpoints are set in.
int NameSpace(const QString& type)
{
    if (type.isEmpty())
        return 0;
    if (type == QLatin1String("PACKAGE BODY") || type == QLatin1String("TYPE BODY"))
        return 2;
    if (type == QLatin1String("TRIGGER"))
        return 3;
    return 1;
}
} // namespace

PlsqlDebug::PlsqlDebug(PlsqlHost& host, PlsqlRuntime& runtime, Engine engine)
    : m_host(host)
    , m_runtime(runtime)
    , m_engine(std::move(engine))
{
}

PlsqlDebug::~PlsqlDebug()
{
    // Neither side is left waiting for a session that is gone.
    Channel::Close(m_target);
    if (m_debugged) {
        std::lock_guard<std::mutex> guard(m_debugged->lock);
        m_debugged->attached = false;
        m_debugged->detached = true;
        m_debugged->changed.notify_all();
    }
}

PlsqlScalars::Formats PlsqlDebug::Formats() const
{
    return {EmbeddedSessionState::DateFormat(m_host.Db()), EmbeddedSessionState::TimestampFormat(m_host.Db())};
}

bool PlsqlDebug::WaitFor(Channel& c, std::unique_lock<std::mutex>& held, const std::function<bool()>& done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_timeout);
    quint64 pings = c.pings;
    while (!done()) {
        if (m_host.Cancelling())
            throw PlsqlErrors::Cancelled();
        if (c.pings != pings) {
            pings = c.pings;
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_timeout);
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        c.changed.wait_for(held, kPoll);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The target

QString PlsqlDebug::Initialize(const QString& id)
{
    Channel::Close(m_target);
    m_target = Channel::Open(id, m_host.Sid());
    m_inRun = false;
    return m_target->id;
}

PlsqlDebugChannel::Program PlsqlDebug::ProgramOf(const PlsqlUnit& unit)
{
    Channel::Program p;
    p.nameSpace = NameSpace(unit.type);
    if (!unit.name.isEmpty()) {
        p.owner = EmbeddedNames::Oracle(unit.owner);
        p.name = EmbeddedNames::Oracle(unit.name);
    }
    static const QHash<QString, int> kinds{{QStringLiteral("PROCEDURE"), 7},  {QStringLiteral("FUNCTION"), 8},
                                           {QStringLiteral("PACKAGE"), 9},    {QStringLiteral("PACKAGE BODY"), 11},
                                           {QStringLiteral("TRIGGER"), 12},   {QString(), 0}};
    p.libunittype = kinds.value(unit.type, -1);
    return p;
}

bool PlsqlDebug::Breaks(const PlsqlUnit& unit, int line, int& breakpoint)
{
    std::lock_guard<std::mutex> guard(m_target->lock);
    if (m_target->breakpoints.isEmpty())
        return false;
    const Channel::Program p = ProgramOf(unit);
    for (int i = 0; i < m_target->breakpoints.size(); ++i) {
        const Channel::Breakpoint& b = m_target->breakpoints[i];
        if (b.enabled && !b.deleted && b.line == line && b.unit.nameSpace == p.nameSpace && b.unit.name == p.name
            && (p.name.isEmpty() || b.unit.owner == p.owner) && (!b.definition || b.definition == Definition(unit))) {
            breakpoint = i + 1;
            return true;
        }
    }
    return false;
}

bool PlsqlDebug::Active()
{
    if (!m_on || !m_target || m_calling)
        return false;
    std::lock_guard<std::mutex> guard(m_target->lock);
    return !m_target->detached;
}

void PlsqlDebug::Line(const PlsqlUnit& unit, int line, PlsqlFrame&)
{
    // An aborted program ends: a handler that took the abort runs no line of its own.
    if (Q_UNLIKELY(m_aborted))
        throw PlsqlErrors::Cancelled();
    m_raised = nullptr;
    const bool handler = m_handler;
    m_handler = false;
    if (!Active())
        return;
    const int depth = int(m_runtime.Frames().size());
    if (m_starting) {
        m_starting = false;
        m_inRun = true;
        m_mode = 0;
        // An earlier run's end the debugger has not been told of comes first.
        TellEnd();
        {
            std::lock_guard<std::mutex> guard(m_target->lock);
            m_target->running = true;
        }
        // The run starts before its first line, whose own event follows as the debugger asks.
        Stop(unit, line, depth, ReasonStarting, 0);
        if (!Active())
            return;
    }
    int reason = 0, breakpoint = 0;
    if (Breaks(unit, line, breakpoint)) {
        reason = ReasonBreakpoint;
    } else if (handler) {
        reason = ReasonHandler;
    } else if (m_mode & BreakAnyCall) {
        reason = depth > m_stepDepth ? ReasonEnter : ReasonLine;
    } else if ((m_mode & BreakNextLine) && depth <= m_stepDepth) {
        reason = ReasonLine;
    } else if ((m_mode & (BreakAnyReturn | BreakReturn)) && depth < m_stepDepth) {
        reason = ReasonReturn;
    }
    if (reason)
        Stop(unit, line, depth, reason, breakpoint);
}

void PlsqlDebug::Leaving(const PlsqlUnit& unit, int line, PlsqlFrame& frame)
{
    // The call stack shows the END it stands at.
    frame.line = line;
    Line(unit, line, frame);
}

void PlsqlDebug::Raised(const PlsqlException& ex, PlsqlFrame& frame)
{
    // Each frame the exception leaves tells of it; it stops once, where it was raised. A cancel
    // (an abort among them) is no exception of the program's.
    if (&ex == m_raised)
        return;
    m_raised = &ex;
    if (!(m_mode & BreakException) || ex.Code() == 1013 || !frame.unit || !Active())
        return;
    Stop(*frame.unit, frame.line, int(m_runtime.Frames().size()), ReasonException, 0, ex.Code() == 0 ? 6510 : ex.Code());
}

void PlsqlDebug::Handling()
{
    if (Q_UNLIKELY(m_aborted))
        throw PlsqlErrors::Cancelled();
    m_handler = (m_mode & BreakHandler) != 0;
}

void PlsqlDebug::Stop(const PlsqlUnit& unit, int line, int depth, int reason, int breakpoint, int oer)
{
    Channel& c = *m_target;
    std::unique_lock<std::mutex> held(c.lock);
    c.last = Channel::Event();
    c.last.program = m_runtime.Frames().isEmpty() ? ProgramOf(unit) : FrameProgram(*m_runtime.Frames().last(), ProgramOf(unit));
    c.last.program.line = line;
    c.last.line = line;
    c.last.depth = depth;
    c.last.reason = reason;
    c.last.breakpoint = breakpoint;
    c.last.oer = oer;
    c.waiting = true;
    ++c.events;
    c.changed.notify_all();
    const auto letGo = [&] {
        c.waiting = false;
        c.changed.notify_all();
    };
    while (true) {
        int flags = 0;
        bool commanded = false;
        const bool answered = WaitFor(c, held, [&] { return c.go || (c.request && !c.requestDone) || c.detached || c.targetGone; });
        if (!answered) {
            // Nobody came: what SET_TIMEOUT_BEHAVIOUR asked for.
            if (m_behaviour == RetryOnTimeout)
                continue;
            letGo();
            if (m_behaviour == NodebugOnTimeout)
                m_on = false;
            if (m_behaviour == AbortOnTimeout)
                Abort();
            // CONTINUE_ON_TIMEOUT goes on with the event flags it was given.
            return;
        }
        if (c.request && !c.requestDone) {
            const auto request = c.request;
            held.unlock();
            request(*this);
            held.lock();
            c.requestDone = true;
            c.changed.notify_all();
            continue;
        }
        if (c.go) {
            c.go = false;
            flags = c.breakFlags;
            commanded = true;
        }
        letGo();
        if (!commanded) {
            m_mode = 0; // the debugger let go: the run goes on by itself
            return;
        }
        m_mode = flags;
        m_stepDepth = depth;
        if (flags & AbortExecution)
            Abort();
        return;
    }
}

void PlsqlDebug::Abort()
{
    m_aborted = true;
    throw PlsqlErrors::Cancelled();
}

void PlsqlDebug::Ended()
{
    m_aborted = false;
    m_calling = false;
    if (!m_target)
        return;
    if (m_inRun) {
        m_endPending = true;
        if (!m_holdEnds)
            TellEnd();
    }
    m_inRun = false;
    m_mode = 0;
    m_raised = nullptr;
    m_handler = false;
    m_starting = m_on;
}

void PlsqlDebug::HoldEnds(bool hold)
{
    m_holdEnds = hold;
    if (!hold)
        TellEnd();
}

void PlsqlDebug::TellEnd()
{
    if (!m_target || !m_endPending.exchange(false))
        return;
    std::lock_guard<std::mutex> guard(m_target->lock);
    m_target->running = false;
    m_target->last = Channel::Event();
    m_target->last.terminated = true;
    m_target->last.reason = ReasonKnlExit;
    m_target->waiting = false;
    ++m_target->events;
    m_target->changed.notify_all();
}

int PlsqlDebug::InFrame(const QString& name, int frame, bool writing, const Use& use)
{
    const auto& frames = m_runtime.Frames();
    if (frame < 0 || frame >= frames.size())
        return ErrorBogusFrame;
    // The target is stopped in the hook: its frames are not in use.
    PlsqlFrame* f = const_cast<PlsqlFrame*>(frames[frames.size() - 1 - frame]);
    // Without debug information a unit's values cannot be seen, as on the server.
    if (f->unit && m_engine.debugInfo && !m_engine.debugInfo(*f->unit))
        return ErrorNoDebugInfo;
    if (writing && !name.contains(QStringLiteral(":=")))
        return PlsqlDebugValues::ValueMalformed;
    const QString variable = writing ? name.section(QStringLiteral(":="), 0, 0).trimmed() : name;
    for (PlsqlFrame* at = f; at; at = at->parent)
        if (at->routine) {
            const auto known = PlsqlDebugValues::RoutineSlots(*at->routine);
            if (PlsqlDebugValues::Holds(variable, known))
                return use(known, at->vars);
        }
    // The package's own variables, for a frame of one of its subprograms.
    if (f->unit && f->unit->type.startsWith(QLatin1String("PACKAGE")))
        return InPackage(f->unit->owner, f->unit->name, use);
    return ErrorNoSuchObject;
}

int PlsqlDebug::InPackage(const QString& owner, const QString& name, const Use& use, PlsqlDebugValues::PackagePart part)
{
    PlsqlFrame* instance = m_engine.package ? m_engine.package(owner, name) : nullptr;
    if (!instance || !instance->unit)
        return ErrorNoSuchObject;
    return use(PlsqlDebugValues::PackageSlots(*instance->unit, part), instance->vars);
}

int PlsqlDebug::InHandle(const PlsqlValue& handle, const Use& use)
{
    using Part = PlsqlDebugValues::PackagePart;
    // A package's variables live in its header's namespace or its body's; no other
    // namespace holds an instance.
    const qint64 nameSpace = Whole(Field(handle, "NAMESPACE"), NamespaceNone);
    if (nameSpace != NamespaceTopLevel && nameSpace != NamespacePkgBody)
        return ErrorNoSuchObject;
    QString owner = Text(Field(handle, "OWNER"));
    if (owner.isEmpty())
        owner = EmbeddedNames::Oracle(m_host.Schema());
    return InPackage(EmbeddedNames::Engine(owner), EmbeddedNames::Engine(Text(Field(handle, "NAME"))), use,
                     nameSpace == NamespaceTopLevel ? Part::Header : Part::Body);
}

PlsqlValue PlsqlDebug::Backtrace()
{
    auto table = std::make_shared<PlsqlCollection>(PlsqlStandard::Type(QStringLiteral("DBMS_DEBUG"), QStringLiteral("BACKTRACE_TABLE")));
    const auto& frames = m_runtime.Frames();
    // The oldest call first, the one running last.
    for (int i = 0; i < frames.size(); ++i) {
        Channel::Program p = frames[i]->unit ? FrameProgram(*frames[i], ProgramOf(*frames[i]->unit)) : Channel::Program();
        p.line = frames[i]->line;
        table->Element(PlsqlValue::Int(i + 1)) = Program(p);
    }
    return PlsqlValue::Collection(table);
}

QString PlsqlDebug::BacktraceText()
{
    // The table's frames, a line each: "1: anonymous block (line 2)", "2: DEMO.P (line 3)".
    QStringList lines;
    const auto& frames = m_runtime.Frames();
    for (int i = 0; i < frames.size(); ++i) {
        const PlsqlUnit* u = frames[i]->unit;
        const QString name = !u || u->name.isEmpty() ? QStringLiteral("anonymous block")
                                                     : EmbeddedNames::Oracle(u->owner) + u'.' + EmbeddedNames::Oracle(u->name);
        lines << QStringLiteral("%1: %2 (line %3)").arg(i + 1).arg(name).arg(frames[i]->line);
    }
    return lines.join(u'\n');
}

PlsqlValue PlsqlDebug::Source(int first, int last)
{
    auto table = std::make_shared<PlsqlCollection>(PlsqlStandard::Type(QStringLiteral("DBMS_DEBUG"), QStringLiteral("VC2_TABLE")));
    const auto& frames = m_runtime.Frames();
    if (!frames.isEmpty() && frames.last()->unit) {
        const QStringList lines = frames.last()->unit->text.split(u'\n');
        // Each line as the table's elements hold it, without its line end.
        for (int i = qMax(1, first); i <= last && i <= lines.size(); ++i) {
            QString text = lines[i - 1];
            if (text.endsWith(u'\r'))
                text.chop(1);
            table->Element(PlsqlValue::Int(i)) = PlsqlValue::Text(text.left(90));
        }
    }
    return PlsqlValue::Collection(table);
}

// ---------------------------------------------------------------------------------------------
// The debug session

std::shared_ptr<PlsqlDebugChannel> PlsqlDebug::Debugged()
{
    if (!m_debugged && !m_attachedTo.isEmpty()) {
        // The target may initialise after the attach.
        m_debugged = Channel::Find(m_attachedTo);
        if (m_debugged) {
            std::lock_guard<std::mutex> guard(m_debugged->lock);
            m_debugged->attached = true;
            m_debugged->detached = false;
            m_debugged->breakpoints = m_breakpoints;
        }
    }
    return m_debugged;
}

PlsqlValue PlsqlDebug::RuntimeInfo(const Channel::Event& e)
{
    PlsqlValue v = PlsqlValue::Record(PlsqlStandard::Type(QStringLiteral("DBMS_DEBUG"), QStringLiteral("RUNTIME_INFO")));
    SetField(v, "LINE#", PlsqlValue::Int(e.line));
    SetField(v, "TERMINATED", PlsqlValue::Int(e.terminated ? 1 : 0));
    SetField(v, "BREAKPOINT", PlsqlValue::Int(e.breakpoint));
    SetField(v, "STACKDEPTH", PlsqlValue::Int(e.depth));
    SetField(v, "INTERPRETERDEPTH", PlsqlValue::Int(e.terminated ? 0 : 1));
    SetField(v, "REASON", PlsqlValue::Int(e.reason));
    SetField(v, "PROGRAM", e.terminated ? PlsqlValue::Record(PlsqlStandard::Type(QStringLiteral("DBMS_DEBUG"), QStringLiteral("PROGRAM_INFO")))
                                        : Program(e.program));
    SetField(v, "OER", PlsqlValue::Int(e.oer));
    return v;
}

int PlsqlDebug::Synchronize(PlsqlValue& info)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_timeout);
    while (!Debugged()) {
        if (m_attachedTo.isEmpty())
            return ErrorCommunication;
        if (m_host.Cancelling())
            throw PlsqlErrors::Cancelled();
        if (std::chrono::steady_clock::now() >= deadline)
            return ErrorTimeout;
        std::this_thread::sleep_for(kPoll);
    }
    Channel& c = *m_debugged;
    std::unique_lock<std::mutex> held(c.lock);
    if (!WaitFor(c, held, [&] { return c.waiting || c.targetGone; }))
        return ErrorTimeout;
    if (!c.waiting)
        return ErrorCommunication;
    info = RuntimeInfo(c.last);
    return Success;
}

int PlsqlDebug::Continue(PlsqlValue& info, int flags)
{
    const auto c = Debugged();
    if (!c)
        return ErrorCommunication;
    std::unique_lock<std::mutex> held(c->lock);
    if (!c->waiting)
        return ErrorCommunication;
    const quint64 seen = c->events;
    c->breakFlags = flags;
    c->go = true;
    c->changed.notify_all();
    if (!WaitFor(*c, held, [&] { return c->events != seen || c->targetGone; }))
        return ErrorTimeout;
    if (c->events == seen)
        return ErrorCommunication;
    info = RuntimeInfo(c->last);
    return Success;
}

bool PlsqlDebug::Ask(const std::function<void(PlsqlDebug&)>& request)
{
    const auto c = Debugged();
    if (!c)
        return false;
    std::unique_lock<std::mutex> held(c->lock);
    if (!c->waiting || c->request)
        return false;
    c->request = request;
    c->requestDone = false;
    c->changed.notify_all();
    const bool done = WaitFor(*c, held, [&] { return c->requestDone || c->targetGone; }) && c->requestDone;
    c->request = nullptr;
    c->requestDone = false;
    return done;
}

void PlsqlDebug::ShareBreakpoints()
{
    if (!m_debugged)
        return;
    std::lock_guard<std::mutex> guard(m_debugged->lock);
    m_debugged->breakpoints = m_breakpoints;
}

PlsqlUnitPtr PlsqlDebug::UnitOf(const Channel::Program& program)
{
    QStringList types;
    if (program.nameSpace == NamespaceTopLevel)
        types = {QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE")};
    else if (program.nameSpace == NamespacePkgBody)
        types = {QStringLiteral("PACKAGE BODY"), QStringLiteral("TYPE BODY")};
    else if (program.nameSpace == NamespaceTrigger)
        types = {QStringLiteral("TRIGGER")};
    PlsqlUnitPtr unit;
    for (const QString& t : types)
        if (!unit && m_engine.unit)
            unit = m_engine.unit(EmbeddedNames::Engine(program.owner), EmbeddedNames::Engine(program.name), t);
    return unit && unit->Valid() ? unit : nullptr;
}

int PlsqlDebug::SetBreakpoint(const PlsqlValue& program, int line, int& number)
{
    Channel::Breakpoint b;
    b.unit.nameSpace = int(Whole(Field(program, "NAMESPACE"), NamespaceNone));
    b.unit.name = Text(Field(program, "NAME"));
    b.unit.owner = Text(Field(program, "OWNER"));
    b.line = line;
    if (line < 1)
        return ErrorIllegalLine;
    if (b.unit.owner.isEmpty() && !b.unit.name.isEmpty())
        b.unit.owner = EmbeddedNames::Oracle(m_host.Schema());
    if (!b.unit.name.isEmpty()) {
        const PlsqlUnitPtr unit = UnitOf(b.unit);
        if (!unit)
            return ErrorBadHandle;
        // A breakpoint goes on a line where a statement starts.
        if (!PlsqlDebugValues::Lines(*unit).contains(line))
            return ErrorIllegalLine;
        b.unit.libunittype = ProgramOf(*unit).libunittype;
        b.definition = Definition(*unit);
    } else if (b.unit.nameSpace == NamespaceCursor || (b.unit.nameSpace == NamespaceNone && b.unit.owner.isEmpty())) {
        // An anonymous block is the stopped target's own: its lines are checked against the block
        // it runs. With none stopped there is no block to check the line in. A program left NULL
        // is the unit the target runs now.
        const bool current = b.unit.nameSpace == NamespaceNone;
        bool running = false;
        QSet<int> lines;
        Channel::Program at;
        uint definition = 0;
        Ask([&](PlsqlDebug& target) {
            const auto& frames = target.m_runtime.Frames();
            const PlsqlFrame* f = nullptr;
            if (current && !frames.isEmpty() && frames.last()->unit)
                f = frames.last();
            for (int i = frames.size() - 1; i >= 0 && !current && !f; --i)
                if (frames[i]->unit && frames[i]->unit->name.isEmpty())
                    f = frames[i];
            if (!f)
                return;
            running = true;
            lines = PlsqlDebugValues::Lines(*f->unit);
            at = ProgramOf(*f->unit);
            if (!f->unit->name.isEmpty())
                definition = Definition(*f->unit);
        });
        if (current && !running)
            return ErrorIllegalLine;
        if (running && !lines.contains(line))
            return ErrorIllegalLine;
        if (current) {
            b.unit = at;
            b.unit.line = 0;
            b.definition = definition;
        }
    } else {
        return ErrorIllegalLine;
    }
    // Numbers start at 1; a deleted breakpoint's is taken again.
    int at = 0;
    while (at < m_breakpoints.size() && !m_breakpoints[at].deleted)
        ++at;
    if (at == m_breakpoints.size())
        m_breakpoints.push_back(b);
    else
        m_breakpoints[at] = b;
    number = at + 1;
    ShareBreakpoints();
    return Success;
}

int PlsqlDebug::LineMap(const PlsqlValue& program, QVector<std::optional<PlsqlValue>>& args)
{
    Channel::Program p;
    p.nameSpace = int(Whole(Field(program, "NAMESPACE"), NamespaceNone));
    p.name = Text(Field(program, "NAME"));
    p.owner = Text(Field(program, "OWNER"));
    if (p.owner.isEmpty())
        p.owner = EmbeddedNames::Oracle(m_host.Schema());
    const PlsqlUnitPtr unit = p.name.isEmpty() ? nullptr : UnitOf(p);
    if (!unit)
        return ErrorBadHandle;
    if (m_engine.debugInfo && !m_engine.debugInfo(*unit))
        return ErrorNoDebugInfo;
    const int maxline = int(unit->text.count(u'\n')) + (unit->text.endsWith(u'\n') ? 0 : 1);
    int entryPoints = 0;
    for (const PlsqlRoutinePtr& r : unit->routines)
        if (r->subprogram && r->subprogram->body)
            ++entryPoints;
    // Line N is bit N mod 8 of byte N / 8, the map maxline / 8 bytes long, one more for the
    // lines past the last whole byte.
    QByteArray map(qMin(32767, maxline / 8 + (maxline % 8 ? 1 : 0)), '\0');
    for (const int line : PlsqlDebugValues::Lines(*unit)) {
        const int byte = line / 8;
        if (byte >= 32767)
            continue;
        if (byte >= map.size())
            map.append(QByteArray(byte + 1 - int(map.size()), '\0'));
        map[byte] = char(uchar(map[byte]) | (1u << (line % 8)));
    }
    args[1] = PlsqlValue::Int(maxline);
    args[2] = PlsqlValue::Int(entryPoints);
    args[3] = PlsqlValue::Raw(map);
    return Success;
}

QString PlsqlDebug::BreakpointsText() const
{
    // A line each, as the table lists them: "1: DEMO.RAISE_SALARY line 3", " (disabled)" after one that is.
    QStringList lines;
    for (int i = 0; i < m_breakpoints.size(); ++i) {
        const Channel::Breakpoint& b = m_breakpoints[i];
        if (b.deleted)
            continue;
        const QString unit = b.unit.name.isEmpty() ? QStringLiteral("anonymous block") : b.unit.owner + u'.' + b.unit.name;
        lines << QStringLiteral("%1: %2 line %3%4").arg(i + 1).arg(unit).arg(b.line).arg(b.enabled ? QString() : QStringLiteral(" (disabled)"));
    }
    return lines.join(u'\n');
}

int PlsqlDebug::ChangeBreakpoint(int number, bool remove, bool enable)
{
    if (number < 1 || number > m_breakpoints.size())
        return ErrorNoSuchBreakpt;
    Channel::Breakpoint& b = m_breakpoints[number - 1];
    if (b.deleted)
        return ErrorIdleBreakpt;
    if (remove) {
        b.deleted = true;
        ShareBreakpoints();
        // Gone all the same; the debugger learns that its unit was redefined meanwhile.
        if (b.definition) {
            const PlsqlUnitPtr unit = UnitOf(b.unit);
            if (!unit || Definition(*unit) != b.definition)
                return ErrorStaleBreakpt;
        }
        return Success;
    }
    b.enabled = enable;
    ShareBreakpoints();
    return Success;
}

// ---------------------------------------------------------------------------------------------

PlsqlValue PlsqlDebug::Call(Native native, QVector<std::optional<PlsqlValue>>& args)
{
    const auto arg = [&](int i) { return i < args.size() ? args[i] : std::nullopt; };
    switch (native) {
    case Native::DebugInitialize:
        return PlsqlValue::Text(Initialize(Text(arg(0))));
    case Native::DebugOn:
        if (!m_target)
            Raise("ILLEGAL_INIT");
        m_on = true;
        m_starting = true;
        // Debugging starts with the next call, or at once when asked (the call's next line).
        m_calling = m_runtime.Running() && !Flag(arg(1));
        return {};
    case Native::DebugOff:
        m_on = false;
        m_starting = false;
        return {};
    case Native::DebugSetTimeout:
        m_timeout = int(qMax<qint64>(1, Whole(arg(0), m_timeout)));
        return PlsqlValue::Int(m_timeout);
    case Native::DebugSetTimeoutBehaviour: {
        const qint64 b = Whole(arg(0), -1);
        if (b < RetryOnTimeout || b > AbortOnTimeout)
            Raise("UNIMPLEMENTED");
        m_behaviour = int(b);
        return {};
    }
    case Native::DebugGetTimeoutBehaviour:
        return PlsqlValue::Int(m_behaviour);
    case Native::DebugAttach:
        if (m_debugged) {
            std::lock_guard<std::mutex> guard(m_debugged->lock);
            m_debugged->attached = false;
        }
        m_debugged.reset();
        // The breakpoints of an earlier target ended with its run.
        if (Text(arg(0)) != m_attachedTo)
            m_breakpoints.clear();
        m_attachedTo = Text(arg(0));
        Debugged();
        return {};
    case Native::DebugDetach:
        if (m_debugged) {
            std::lock_guard<std::mutex> guard(m_debugged->lock);
            m_debugged->attached = false;
            m_debugged->detached = true;
            m_debugged->changed.notify_all();
        }
        m_debugged.reset();
        m_attachedTo.clear();
        m_breakpoints.clear();
        return {};
    case Native::DebugSynchronize: {
        PlsqlValue info = args[0] ? *args[0] : RuntimeInfo(Channel::Event());
        const int status = Synchronize(info);
        args[0] = info;
        return PlsqlValue::Int(status);
    }
    case Native::DebugContinue: {
        PlsqlValue info = args[0] && !args[0]->IsNull() ? *args[0] : RuntimeInfo(Channel::Event());
        const int status = Continue(info, int(Whole(arg(1))));
        args[0] = info;
        return PlsqlValue::Int(status);
    }
    case Native::DebugRuntimeInfo: {
        const auto c = Debugged();
        if (!c)
            return PlsqlValue::Int(ErrorCommunication);
        std::lock_guard<std::mutex> guard(c->lock);
        if (!c->waiting)
            return PlsqlValue::Int(ErrorCommunication);
        args[1] = RuntimeInfo(c->last);
        return PlsqlValue::Int(Success);
    }
    case Native::DebugSetBreakpoint: {
        int number = 0;
        const int status = SetBreakpoint(arg(0).value_or(PlsqlValue()), int(Whole(arg(1))), number);
        if (status == Success)
            args[2] = PlsqlValue::Int(number);
        return PlsqlValue::Int(status);
    }
    case Native::DebugDeleteBreakpoint:
        return PlsqlValue::Int(ChangeBreakpoint(int(Whole(arg(0))), true, false));
    case Native::DebugEnableBreakpoint:
        return PlsqlValue::Int(ChangeBreakpoint(int(Whole(arg(0))), false, true));
    case Native::DebugDisableBreakpoint:
        return PlsqlValue::Int(ChangeBreakpoint(int(Whole(arg(0))), false, false));
    case Native::DebugShowBreakpoints: {
        auto table = std::make_shared<PlsqlCollection>(PlsqlStandard::Type(QStringLiteral("DBMS_DEBUG"), QStringLiteral("BREAKPOINT_TABLE")));
        for (int i = 0; i < m_breakpoints.size(); ++i) {
            const Channel::Breakpoint& b = m_breakpoints[i];
            if (b.deleted)
                continue;
            PlsqlValue v = PlsqlValue::Record(PlsqlStandard::Type(QStringLiteral("DBMS_DEBUG"), QStringLiteral("BREAKPOINT_INFO")));
            SetField(v, "NAME", PlsqlValue::Text(b.unit.name));
            SetField(v, "OWNER", PlsqlValue::Text(b.unit.owner));
            SetField(v, "LINE#", PlsqlValue::Int(b.line));
            SetField(v, "LIBUNITTYPE", PlsqlValue::Int(b.unit.libunittype));
            SetField(v, "STATUS", PlsqlValue::Int(b.enabled ? 1 : 4));
            table->Element(PlsqlValue::Int(i + 1)) = v;
        }
        args[0] = PlsqlValue::Collection(table);
        return {};
    }
    case Native::DebugGetValue:
    case Native::DebugGetPackageValue:
    case Native::DebugGetIndexes: {
        const QString name = Text(arg(0));
        const PlsqlValue where = arg(1).value_or(PlsqlValue());
        const PlsqlValue handle = native == Native::DebugGetIndexes ? arg(2).value_or(PlsqlValue()) : where;
        int status = ErrorBogusFrame;
        QString text;
        QVector<qint64> entries;
        // FORMAT: the date format the value is shown in.
        PlsqlScalars::Formats formats = Formats();
        if (native != Native::DebugGetIndexes && !Text(arg(3)).isEmpty())
            formats.date = Text(arg(3));
        const Use use = [&](const Slots& known, QVector<PlsqlValue>& vars) {
            return native == Native::DebugGetIndexes ? PlsqlDebugValues::Indexes(name, known, vars, entries)
                                                     : PlsqlDebugValues::Get(name, known, vars, formats, text);
        };
        // A frame, or a package's handle (GET_INDEXES: a NULL frame).
        const bool byFrame = native == Native::DebugGetValue || (native == Native::DebugGetIndexes && !where.IsNull());
        Ask([&](PlsqlDebug& target) {
            status = byFrame ? target.InFrame(name, int(Whole(where)), false, use) : target.InHandle(handle, use);
        });
        if (native == Native::DebugGetIndexes) {
            auto table = std::make_shared<PlsqlCollection>(PlsqlStandard::Type(QStringLiteral("DBMS_DEBUG"), QStringLiteral("INDEX_TABLE")));
            for (int i = 0; i < entries.size(); ++i)
                table->Element(PlsqlValue::Int(i + 1)) = PlsqlValue::Int(entries[i]);
            args[3] = PlsqlValue::Collection(table);
        } else {
            args[2] = status == Success ? PlsqlValue::Text(text) : PlsqlValue();
        }
        return PlsqlValue::Int(status);
    }
    case Native::DebugSetValue:
    case Native::DebugSetPackageValue: {
        const QString assignment = Text(arg(1));
        const PlsqlValue where = arg(0).value_or(PlsqlValue());
        int status = ErrorBogusFrame;
        const PlsqlScalars::Formats formats = Formats();
        const Use use = [&](const Slots& known, QVector<PlsqlValue>& vars) {
            return PlsqlDebugValues::Set(assignment, known, vars, formats);
        };
        Ask([&](PlsqlDebug& target) {
            status = native == Native::DebugSetValue ? target.InFrame(assignment, int(Whole(where)), true, use)
                                                     : target.InHandle(where, use);
        });
        return PlsqlValue::Int(status);
    }
    case Native::DebugBacktrace: {
        PlsqlValue table = PlsqlValue::Collection(
            std::make_shared<PlsqlCollection>(PlsqlStandard::Type(QStringLiteral("DBMS_DEBUG"), QStringLiteral("BACKTRACE_TABLE"))));
        Ask([&](PlsqlDebug& target) { table = target.Backtrace(); });
        args[0] = table;
        return {};
    }
    case Native::DebugBacktraceText: {
        QString listing;
        Ask([&](PlsqlDebug& target) { listing = target.BacktraceText(); });
        args[0] = PlsqlValue::Text(listing);
        return {};
    }
    case Native::DebugShowBreakpointsText:
        args[0] = PlsqlValue::Text(BreakpointsText());
        return {};
    case Native::DebugShowSource: {
        PlsqlValue table = PlsqlValue::Collection(
            std::make_shared<PlsqlCollection>(PlsqlStandard::Type(QStringLiteral("DBMS_DEBUG"), QStringLiteral("VC2_TABLE"))));
        const int first = int(Whole(arg(0))), last = int(Whole(arg(1)));
        Ask([&](PlsqlDebug& target) { table = target.Source(first, last); });
        args[2] = table;
        return {};
    }
    case Native::DebugGetLineMap:
        return PlsqlValue::Int(LineMap(arg(0).value_or(PlsqlValue()), args));
    case Native::DebugPing: {
        const auto c = Debugged();
        bool stopped = false;
        if (c) {
            std::lock_guard<std::mutex> guard(c->lock);
            stopped = c->waiting;
            // The stopped target's wait starts over.
            ++c->pings;
            c->changed.notify_all();
        }
        if (!stopped)
            Raise("NO_TARGET_PROGRAM");
        return {};
    }
    case Native::DebugTargetRunning: {
        const auto c = Debugged();
        if (!c)
            return PlsqlValue::Bool(false);
        std::lock_guard<std::mutex> guard(c->lock);
        return PlsqlValue::Bool(c->running && !c->targetGone);
    }
    default:
        return {};
    }
}
