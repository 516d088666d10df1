#pragma once

#include "ora/OraPtr.h"

#include <QString>

class ChildWindow;
class ObjectDialog;
class QWidget;
class QToolBar;
class WorkerThread;

// The members of the workbench's main window that child windows, the logon and
// dialogs call. The main window registers itself at start-up; Get() is nullptr
// before that (and in tests that do not install a host), so callers check.
class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;

    static MainWindowHost* Get();
    static void Set(MainWindowHost* host);

    // The current connection: set after every successful interactive Connect.
    QString gUsername;
    QString gPassword; // memory only
    QString gServername;
    // The program's registry branch below "Software\".
    QString RegPath = QStringLiteral("tvk");

    // Gives the window the next number as its fidx, lists it under that number and
    // the text, and captions it "NN:" + text (cut to 25 characters plus "..").
    virtual void AddMenu(ChildWindow* window, const QString& text) = 0;
    // Removes the window-list entry of that number; every child calls it on close.
    virtual void DelTab(const QString& number) = 0;
    // Captions the child of that number as AddMenu does; nothing for an empty number.
    virtual void UpdateChildCaption(const QString& number, const QString& caption) = 0;
    // Sets the text of that child's window-list entry.
    virtual void UpdateMenu(int fidx, const QString& caption) = 0;
    // Brings menus, toolbar buttons and status texts into the state for that window.
    virtual void SetButtons(QWidget* form) = 0;
    // Disables the editor and connection commands (a child window closed).
    virtual void ResetButtons() = 0;
    // Puts the path at the top of the File menu's recent files (at most 20).
    virtual void AddFileMenu(const QString& path) = 0;
    // Shows the tip of the toolbar button at (x, y) in status panel 3, or empties it.
    virtual void MouseMove(QToolBar* toolbar, int x, int y) = 0;
    // Shows a form as a child of the MDI area.
    virtual void ShowChild(QWidget* form) = 0;
    // The active child window, or nullptr.
    virtual ChildWindow* ActiveForm() const = 0;
    // The frame itself (owner of modeless tool windows such as the logon window).
    virtual QWidget* Frame() = 0;
    // The close dialog of a window with tabs, captioned caption: 0 Cancel, 1 close the
    // current tab only, 2 save all tabs and close the window, 3 close it without saving;
    // -1 when the main window offers none.
    virtual int ShowCloseDialog(const QString& caption)
    {
        (void)caption;
        return -1;
    }
    // Opens a CREATE dialog on a session of its own and shows it (taking the dialog over);
    // a host that opens none deletes it.
    virtual void CreateDBObject(ObjectDialog* dialog, const QString& server, const QString& user,
                                const QString& password, const QString& schema = QString(),
                                const QString& extra = QString());
    // Opens a new Add Constraint window for schema and table (empty: none) on the caller's
    // database object, its statements on worker when given; nothing when the window is not
    // part of the program.
    virtual void AddConstraint(const OraDatabasePtr& database, const QString& schema, const QString& table,
                               const QString& server, const QString& user, WorkerThread* worker = nullptr);
    // The same for a new Create Materialized View window and a new Create Materialized View
    // Log window (the table is not used: both open with none).
    virtual void AddMView(const OraDatabasePtr& database, const QString& schema, const QString& table,
                          const QString& server, const QString& user, WorkerThread* worker = nullptr);
    virtual void AddMViewLog(const OraDatabasePtr& database, const QString& schema, const QString& table,
                             const QString& server, const QString& user, WorkerThread* worker = nullptr);
    // Edit > Copy and Edit > Cut on the active editor window, for a worksheet's own
    // context menu.
    virtual void mnuCopy_Click() {}
    virtual void mnuCut_Click() {}
};
