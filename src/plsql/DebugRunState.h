#pragma once

#include <QString>
#include <QStringList>

// The run states of the debugger and the toolbar buttons each one switches.
class DebugRunState {
public:
    enum State { Idle, TargetWaiting, Debugging };

    struct Buttons {
        QStringList enabled;
        QStringList disabled;
    };
    // What entering the state turns on and off; buttons not listed keep their state.
    static Buttons Entered(State s);
    // The file buttons: all off while the script executes or a source tab is selected.
    static Buttons FileButtons(bool targetRunning, bool scriptTabSelected, bool scriptChanged);
    // The buttons a command runs from; a command whose button is off does nothing.
    static QString ButtonOf(const QString& command);
};
