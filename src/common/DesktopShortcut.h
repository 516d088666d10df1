#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Shortcut files of the desktop (freedesktop ".desktop" entries) that start this program,
// and the folders they go to. A shortcut never holds a password.
class DesktopShortcut {
public:
    // The folder of a place: "desktop", "program" (the program's own folder of the
    // applications menu), "startup" (the applications menu itself), "mydocuments",
    // "favorites"; any other word counts as "desktop". Empty when the place has no folder.
    static QString SpecialFolder(const QString& where);

    // One argument of an Exec line: quoted where it must be, with the characters the
    // quoting reserves escaped, "%" doubled, and the result escaped as a string value.
    static QString ExecArgument(const QString& argument);
    // A string value ("Name=", "Comment="): backslash, line ends and tabs escaped.
    static QString ValueText(const QString& text);

    // Writes the entry through a temporary file, replacing one of that name; false, with the
    // reason, when the file or the program is empty or the file cannot be written.
    static bool CreateShellLink(const QString& linkFile, const QString& name, const QString& program,
                                const QStringList& arguments, const QString& iconFile, QString* error = nullptr);

    // The kind code and the name shortcut files use for a window: "SqlWin"/"SQL" for an
    // SQL window, the logon window, the main window and anything that is no child window.
    static void GetWindowKind(QWidget* window, QString& code, QString& name);

    // A shortcut that starts the program on user/server with a window like this one, in
    // the folder of the place ("other": one the user picks); the user is told the outcome.
    static void CreateConnectionShortcut(QWidget* window, const QString& where, const QString& user,
                                         const QString& server);
    // "user@server (kind name).desktop"
    static QString ConnectionShortcutName(const QString& user, const QString& server, const QString& kindName);

    // The program file the shortcuts start: the running program.
    static QString ProgramFile();
    // The icon connection shortcuts show; empty when the program folder has none.
    static QString IconFile();
};
