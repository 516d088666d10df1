#pragma once

#include "ora/embedded/plsql/PlsqlDebugChannel.h"
#include "ora/embedded/plsql/PlsqlDebugValues.h"
#include "ora/embedded/plsql/PlsqlScalars.h"
#include "ora/embedded/plsql/PlsqlStandard.h"
#include "ora/embedded/plsql/PlsqlUnit.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class PlsqlException;
class PlsqlHost;
class PlsqlRuntime;
struct PlsqlFrame;

// DBMS_DEBUG of one session, in both of its parts. As a target (INITIALIZE, DEBUG_ON) the
// session stops at the events a debugger asks for (the start of a run, a breakpoint, the next
// line, a call entered or left, a body's END, an exception raised or taken by a handler) and
// waits in the runtime's hook for the debug session's command, carrying out its requests
// meanwhile; a run's end is an event too. As the debug
// session (ATTACH_SESSION) it waits for those events (SYNCHRONIZE, CONTINUE), keeps the
// breakpoints, and reads and sets the stopped target's values and call stack. A wait gives
// up after the session's timeout, and when either session ends the other is let go.
class PlsqlDebug {
public:
    // What the session's engine gives: a unit compiled to run, a package instance's frame,
    // whether a unit was compiled with debug information.
    struct Engine {
        std::function<PlsqlUnitPtr(const QString& owner, const QString& name, const QString& type)> unit;
        std::function<PlsqlFrame*(const QString& owner, const QString& name)> package;
        std::function<bool(const PlsqlUnit& unit)> debugInfo;
    };

    PlsqlDebug(PlsqlHost& host, PlsqlRuntime& runtime, Engine engine);
    ~PlsqlDebug();

    // A DBMS_DEBUG subprogram; OUT arguments take their values. A function's result.
    PlsqlValue Call(PlsqlStandard::Native native, QVector<std::optional<PlsqlValue>>& args);
    // INITIALIZE from SQL: the debug session id.
    QString Initialize(const QString& id);
    // Whether the runtime's lines are wanted.
    bool Watching() const { return m_on && m_target; }
    void Line(const PlsqlUnit& unit, int line, PlsqlFrame& frame);
    // The END line of a body about to return.
    void Leaving(const PlsqlUnit& unit, int line, PlsqlFrame& frame);
    void Raised(const PlsqlException& ex, PlsqlFrame& frame);
    void Handling();
    void Ended();
    // While held, the end of a run waits to be told until the release (the client's statement
    // has handed back its outcome first).
    void HoldEnds(bool hold);

private:
    using Channel = PlsqlDebugChannel;

    using Slots = QVector<PlsqlDebugValues::Slot>;
    using Use = std::function<int(const Slots& known, QVector<PlsqlValue>& vars)>;

    // The target's side.
    bool Active();
    void Stop(const PlsqlUnit& unit, int line, int depth, int reason, int breakpoint, int oer = 0);
    [[noreturn]] void Abort();
    // The debugger learns of the run's end.
    void TellEnd();
    static Channel::Program ProgramOf(const PlsqlUnit& unit);
    bool Breaks(const PlsqlUnit& unit, int line, int& breakpoint);
    PlsqlScalars::Formats Formats() const;
    // use() given the variables of frame (0 the one running) that hold name, or those of its
    // package; a status when there are none.
    int InFrame(const QString& name, int frame, bool writing, const Use& use);
    // handle: a PROGRAM_INFO whose namespace picks the header's variables or the body's.
    int InPackage(const QString& owner, const QString& name, const Use& use,
                  PlsqlDebugValues::PackagePart part = PlsqlDebugValues::PackagePart::Whole);
    int InHandle(const PlsqlValue& handle, const Use& use);
    PlsqlValue Backtrace();
    QString BacktraceText();
    PlsqlValue Source(int first, int last);

    // The debug session's side.
    std::shared_ptr<Channel> Debugged();
    int Synchronize(PlsqlValue& info);
    int Continue(PlsqlValue& info, int flags);
    // The request carried out by the stopped target; false when none is stopped.
    bool Ask(const std::function<void(PlsqlDebug&)>& request);
    // The stored unit a PROGRAM_INFO names, as it is now; null when there is none.
    PlsqlUnitPtr UnitOf(const Channel::Program& program);
    int SetBreakpoint(const PlsqlValue& program, int line, int& number);
    int LineMap(const PlsqlValue& program, QVector<std::optional<PlsqlValue>>& args);
    int ChangeBreakpoint(int number, bool remove, bool enable);
    QString BreakpointsText() const;
    void ShareBreakpoints();
    static PlsqlValue RuntimeInfo(const Channel::Event& e);
    // Waits until done() with the channel locked; false when the timeout passed first.
    bool WaitFor(Channel& c, std::unique_lock<std::mutex>& held, const std::function<bool()>& done);

    PlsqlHost& m_host;
    PlsqlRuntime& m_runtime;
    Engine m_engine;
    int m_timeout = 3600; // seconds, both parts'

    std::shared_ptr<Channel> m_target;
    bool m_on = false;
    bool m_calling = false;  // the call that turned debugging on is still running
    bool m_starting = false; // the next line starts a run
    bool m_inRun = false;    // a debugger has seen this run start
    int m_mode = 0;          // the break flags of the last CONTINUE
    int m_stepDepth = 0;     // the depth they were given at
    int m_behaviour = 1;     // on a timeout: CONTINUE_ON_TIMEOUT
    const PlsqlException* m_raised = nullptr; // told already, by the frame it was raised in
    bool m_handler = false;  // a handler was entered: its first line stops for BREAK_HANDLER
    bool m_aborted = false;  // the debugger aborted the run: it ends, whatever handlers it passes
    // Set by the thread of the client's statement, read by the call that runs on it.
    std::atomic<bool> m_holdEnds{false};
    std::atomic<bool> m_endPending{false}; // a run ended that the debugger has not been told of

    QString m_attachedTo;
    std::shared_ptr<Channel> m_debugged;
    QVector<Channel::Breakpoint> m_breakpoints;
};
