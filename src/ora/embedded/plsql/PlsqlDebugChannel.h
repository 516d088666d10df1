#pragma once

#include <QString>
#include <QVector>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class PlsqlDebug;

// What a target session and the debug session attached to it share, by the debug session id
// the target's DBMS_DEBUG.INITIALIZE gave: where the target stopped, the command that lets it
// go on, a request the stopped target carries out on its own thread (a value read or set, its
// call stack), and the breakpoints. Both sessions are in this process; every field is guarded
// by `lock`, and `changed` wakes whoever waits for the other side.
class PlsqlDebugChannel {
public:
    // A program unit as DBMS_DEBUG.PROGRAM_INFO names it.
    struct Program {
        int nameSpace = 255;  // NAMESPACE_*; 0 an anonymous block
        QString owner, name; // Oracle's names; empty for an anonymous block
        int libunittype = -1;
        int line = 0;
        QString entrypoint; // the subprogram of a package or type body
    };
    // DBMS_DEBUG.RUNTIME_INFO of the last event.
    struct Event {
        Program program;
        int line = 0;
        bool terminated = false;
        int breakpoint = 0;
        int depth = 0;
        int reason = 0;
        int oer = 0;
    };
    struct Breakpoint {
        Program unit;
        uint definition = 0; // the stored unit's text as it was set in; 0 for an anonymous block
        int line = 0;
        bool enabled = true;
        bool deleted = false;
    };

    // Made by the target's INITIALIZE (a new id when none is given); the debug session finds it.
    static std::shared_ptr<PlsqlDebugChannel> Open(const QString& id, int sid);
    static std::shared_ptr<PlsqlDebugChannel> Find(const QString& id);
    // The target session ended or initialised anew: the id names nothing any more.
    static void Close(const std::shared_ptr<PlsqlDebugChannel>& channel);

    QString id;
    std::mutex lock;
    std::condition_variable changed;

    // The target's side.
    bool targetGone = false;
    bool running = false;        // a run is under way
    bool waiting = false;        // stopped at an event, for a command
    quint64 events = 0;          // counts the events: a stop or the end of the run
    Event last;
    // The debug session's side.
    bool attached = false;
    bool detached = false;       // the debug session let go: the target runs on without stopping
    quint64 pings = 0;           // each starts the stopped target's wait over (PING)
    bool go = false;             // the stopped target is to go on ...
    int breakFlags = 0;          // ... until these events
    std::function<void(PlsqlDebug&)> request; // carried out by the stopped target
    bool requestDone = false;
    QVector<Breakpoint> breakpoints; // numbered from 1
};
