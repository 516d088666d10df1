#pragma once

#include <QString>

// The window's caption and its entry in the main window's window list. Both texts end with
// a blank after the closing parenthesis when a tab is shown.
class SqlWindowCaption {
public:
    struct Input {
        int fidx = 0;
        QString username;
        QString servername;
        bool hasTabs = false;
        QString tabCaption;
        QString saveFilename; // full path of the selected worksheet's file
        bool showFullPath = true;
    };
    // Empty when the window is not registered (fidx 0 or less).
    static QString MenuText(const Input& in);
    static QString WindowCaption(const Input& in);
};
