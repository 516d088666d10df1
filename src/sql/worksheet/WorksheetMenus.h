#pragma once

#include "platform/PopupMenu.h"

#include <QString>

// The worksheet's four context menus ("editor", "script", "history", "statistic") in one
// popup menu, built on first use and restored by name before they are shown. A chosen
// item is known by its key alone.
class WorksheetMenus {
public:
    explicit WorksheetMenus(QWidget* owner) : m_menu(owner) {}

    // What the editor menu's check marks and enabled items follow.
    struct EditorState {
        bool whitespace = false, leftMargin = false, lineNumber = false, braceMatching = false,
             normalizeCase = false;
        int autoIndentMode = 0;
        bool razudAriv = false; // the word at the caret names a library script
        int serverMajorVersion = 0;
        bool resultRow = false; // the result grid has a row to browse
    };

    // Makes the named menu current, building the menus the first time.
    PopupMenu& Select(const QString& name);
    // Brings the editor menu's marks up to date; the editor menu must be current.
    void ApplyEditorState(const EditorState& state);
    // Shows the named menu at a point of the owner (pixels); the chosen key or "".
    QString Show(const QString& name, const QPoint& at, const EditorState* editor = nullptr);

    PopupMenu& Menu() { return m_menu; }
    bool IsBuilt() const { return m_built; }

private:
    void Build();
    PopupMenu m_menu;
    bool m_built = false;
};
