#pragma once

#include <QString>

// The program a process of the demo instance is, as the instance's views name it: its pid
// and the moment the system started it (so that a pid the system gave to another program
// since is told apart), its name, the machine, the user it runs as and its terminal.
class EmbeddedProgram {
public:
    struct Identity {
        qint64 pid = 0;
        qint64 started = 0; // the system's start time of the process, in clock ticks since boot
        QString program, machine, osuser, terminal;
    };

    static const Identity& Self();
    // Whether the process with that pid runs and is still the one started then.
    static bool Alive(qint64 pid, qint64 started);
    // The start time the system gives the process, 0 when it runs no more.
    static qint64 StartTime(qint64 pid);
};
