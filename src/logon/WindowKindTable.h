#pragma once

#include <QString>

// The window-kind codes the broker knows and what follows the hand-over for each.
// Codes compare exactly; a code outside the table makes no window, even when a factory
// happens to be registered under it.
class WindowKindTable {
public:
    struct Entry {
        const char* code;
        const char* factory;       // the code the window's factory is registered under
        bool show;                 // Show after the hand-over
        int yields;                // event-loop passes after Show
        bool resetOnHandOver;      // ResetSQLConnection from SetConnection
        bool resetOnReconnect;     // ResetSQLConnection after a reconnect
        bool loadLastOpen;         // the SQL window's last workspace
        bool loadParameter;        // LoadParameter after Show
    };

    // The entry of a code, or nullptr.
    static const Entry* Find(const QString& code);
};
