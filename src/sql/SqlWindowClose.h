#pragma once

#include "common/TabWindowClose.h"

#include <QString>

// The decisions of closing a SQL window, apart from the dialogs that ask them.
class SqlWindowClose {
public:
    // What the window does first when asked to close.
    enum class First {
        RefuseRunning,  // a worksheet runs and the own session id is unknown: "please wait"
        AskKill,        // a worksheet runs: offer to kill the own session (the close is refused)
        ShowDialog,     // the close dialog chooses
        CloseAllSilent, // "close_ask" off: close every tab with its own save question
        CloseNow,       // no tab to ask about
    };
    struct State {
        bool anyRunning = false;
        int mySid = -1;
        QString closeAsk = QStringLiteral("1"); // the setting, as stored
        int tabCount = 0;
    };
    static First Decide(const State& s);

    using Choice = TabWindowClose::Choice;
    static bool ClosesAfter(Choice choice, bool closedAll) { return TabWindowClose::ClosesAfter(choice, closedAll); }

    // The commit question at the end: only without auto-commit, and whenever the session
    // holds uncommitted work, whichever worksheet made it.
    static bool AskCommit(bool autoCommit, bool sessionUncommitted);

    static QString RunningText(const QString& caption, int sid) { return TabWindowClose::RunningText(caption, sid); }
    static QString CommitQuestion() { return TabWindowClose::CommitQuestion(); }
};
