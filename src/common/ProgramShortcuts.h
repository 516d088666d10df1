#pragma once

#include <QString>

// The program's shortcut file ("Trelvic for Oracle.desktop") in one of three places:
// "desktop" (the user's desktop), "startup" (the start menu, the user's applications
// folder) and "program" (its Trelvic sub-folder); any other word counts as "desktop", and
// "other" does nothing.
namespace ProgramShortcuts {
QString Folder(const QString& where); // empty for "other"
QString File(const QString& where);
bool ProgramShortcutExists(const QString& where);
// Failures are shown in a message box with their reason.
void CreateProgramShortcut(const QString& where);
void DeleteProgramShortcut(const QString& where);
} // namespace ProgramShortcuts
