#pragma once

#include <QString>
#include <QStringList>

// Which commands of the main window a window may use, by the class of that window.
class MenuEnabling {
public:
    enum class WindowClass { Main, Sql, Procedure, Debugger, Reconnectable, Other };

    struct States {
        bool dbaToolsReports = false; // the DBA, Tools and Reports groups
        bool reconnect = false;       // Reconnect As and the Connect As button
        bool debug = false;           // the Debug group
        bool editor = false;          // Edit and Search groups, Open, Save, Print, editing buttons
        bool operator==(const States& o) const
        {
            return dbaToolsReports == o.dbaToolsReports && reconnect == o.reconnect && debug == o.debug
                && editor == o.editor;
        }
    };

    // The class of a child window by its form type (ChildWindow::FormType).
    static WindowClass ClassOfType(const QString& formType);
    // editorMode is what an SQL window answers for "EditorMode" (0: its editor shows).
    static States For(WindowClass cls, int editorMode = 0);

    // Items of a group ("mnuDBA", "mnuTools", "mnuReport", "mnuEdit", "mnuSearch",
    // "mnuDebug") in the order they are switched; empty for any other name.
    static QStringList GroupItems(const QString& group);
    // The Edit toolbar buttons that follow the editor state.
    static const QStringList& EditorButtons();
    // The seven of them that a closing child window switches off.
    static const QStringList& ResetEditorButtons();

    // Access to the items' enabled states by name.
    class Switches {
    public:
        virtual ~Switches() = default;
        // False when the item cannot be read.
        virtual bool IsEnabled(const QString& name, bool& enabled) const = 0;
        virtual void SetEnabled(const QString& name, bool enabled) = 0;
    };
    // Switches a group as a whole. Its first item tells the group's state: when it already
    // has the wanted state (or cannot be read), nothing is done.
    static void EnableMenuGroup(Switches& items, const QString& group, bool enabled);

    // The server panel text: the version text up to its first "-".
    static QString ServerPanelText(const QString& versionText);
};
