#pragma once

#include "common/TabWindowClose.h"

#include <QString>

// The decisions of closing a procedure window and one of its tabs, apart from the dialogs
// that ask them.
class ProcWindowClose {
public:
    // What the window does first when asked to close.
    enum class First {
        AskKill,        // a statement runs: offer to kill the own session; the window stays
        ShowDialog,     // the close dialog chooses
        CloseAllSilent, // "close_ask" off: close every tab with its own save question
        CloseNow,       // no tab to ask about
    };
    struct State {
        bool running = false;
        QString closeAsk = QStringLiteral("1"); // the setting, as stored
        int tabCount = 0;
    };
    static First Decide(const State& s);

    // The commit question comes before any other, and only while the session holds
    // uncommitted changes that auto-commit does not take care of.
    static bool AskCommit(bool autoCommit, bool commitEnabled) { return !autoCommit && commitEnabled; }

    using Choice = TabWindowClose::Choice;
    static bool ClosesAfter(Choice choice, bool closedAll) { return TabWindowClose::ClosesAfter(choice, closedAll); }

    // One tab's save question. Unanswered parts (no change, no script change) are ignored.
    enum class Save { None, ToFile, SaveAs };
    struct TabState {
        bool changed = false;
        bool hasFile = false;
    };
    // What a Yes to the save question does.
    static Save OnYes(const TabState& s) { return s.hasFile ? Save::ToFile : Save::SaveAs; }
    // Whether the tab closes: not after a Yes whose save did not happen (a cancelled Save As
    // or a failed write), so no edit is lost on the way.
    static bool TabCloses(bool askedAndYes, bool saved) { return !askedAndYes || saved; }

    static QString RunningText(const QString& caption, int sid) { return TabWindowClose::RunningText(caption, sid); }
    static QString CommitQuestion() { return TabWindowClose::CommitQuestion(); }
    static QString ScriptQuestion(const QString& tabCaption);
};
