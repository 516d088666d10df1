#pragma once

#include <QString>

// The texts the procedure window writes about itself: its caption and window-list entry,
// the caret position panel and the names of untitled tabs.
class ProcWindowTexts {
public:
    struct Caption {
        int fidx = 0;
        QString username;
        QString servername;
        bool hasTab = false;
        QString tabCaption;
        QString saveFilename; // the selected tab's file
        bool showFullPath = true;
    };
    // The main window's list entry; empty when the window is not registered (fidx 0 or less).
    static QString MenuText(const Caption& in);
    // The window's own caption; empty when not registered.
    static QString WindowCaption(const Caption& in);
    // "ProcWin:" + user + "@" + server: the registration text of a window opened for a new object.
    static QString CreatedText(const QString& username, const QString& servername);

    // "Ln 12 / 40, Col 3, Pos 318" from the 0-based line, column and offset; line and count
    // grouped by thousands, column and position never.
    static QString PositionText(int line, int totalLines, int column, int selStart);

    // "Untitled-" + the control index + the extension of objectType.
    static QString UntitledCaption(int index, const QString& objectType);
    // The name a tab's Save As proposes when it closes or all are saved.
    static QString ProposedName(const QString& tabCaption) { return tabCaption + QStringLiteral(".sql"); }
    static QString ModifiedQuestion(const QString& tabCaption);
    // The message window's caption of a tab that has not been compiled.
    static QString MessageWindowCaption(const QString& tabCaption);
};
