#pragma once

#include <QString>
#include <QStringList>

class PopupMenu;

// The procedure window's three context menus: "editor" and "tab", built once, and
// "script", built at every showing so its recent scripts and Save state are current.
class ProcMenus {
public:
    // Clears menu, adds the "editor" items and stores them as "editor"; then the same for "tab".
    static void BuildPopupMenus(PopupMenu& menu);
    // The "script" set: saveEnabled is the script pane's changed flag, recent the lines of
    // the recent-scripts list; the entry equal to saveFilename is checked.
    static void BuildScriptMenu(PopupMenu& menu, bool saveEnabled, const QStringList& recent, const QString& saveFilename);

    struct EditorState {
        bool locked = false;
        bool whitespace = false;
        bool leftMargin = false;
        bool lineNumbers = false;
        bool braceMatching = false;
        bool normalizeCase = false;
        int autoIndentMode = 0;
    };
    // The entry states of the "editor" set from the editor it opens over.
    static void SetEditorStates(PopupMenu& menu, const EditorState& state);
};
