#pragma once

#include <QString>

// What the windows with tabs (SQL and procedure windows) share when they close: the choice
// of the close dialog and the questions they ask.
class TabWindowClose {
public:
    // The close dialog's choice: 0 cancel, 1 the current tab only, 2 save all tabs and
    // close, 3 close without saving.
    enum class Choice { Cancel = 0, CurrentTab = 1, SaveAll = 2, Discard = 3 };
    // Whether the window closes after the choice; closedAll tells whether closing all tabs
    // went through. Unsaved text is never dropped: a No or a cancelled Save As keeps the window.
    static bool ClosesAfter(Choice choice, bool closedAll);

    static QString RunningText(const QString& caption, int sid);
    static QString CommitQuestion();
};
