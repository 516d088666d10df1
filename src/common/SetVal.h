#pragma once

#include <QString>
#include <QStringList>

// Thin registry layer. The current user's keys live in the settings store; the machine-wide
// keys are read-only answers from the operating system.
enum class RegRoot { CurrentUser, LocalMachine };

constexpr RegRoot HKEY_CURRENT_USER = RegRoot::CurrentUser;
constexpr RegRoot HKEY_LOCAL_MACHINE = RegRoot::LocalMachine;

// The programs' own key below the current user.
extern const QString kTvkKey; // "Software\\tvk"

// Creates the key and its parents as needed; failures are silent.
void SetRegValue(RegRoot root, const QString& subKey, const QString& name, const QString& text);
// Empty when the key or value is missing. The text ends at its first NUL.
QString GetRegValue(RegRoot root, const QString& subKey, const QString& name);
// Deletes subKey below parentKey with all its sub-keys; true when it is gone.
bool DeleteRegTree(RegRoot parentKey, const QString& subKey);
// Deletes one key; a key that still has sub-keys stays.
void DeleteRegKey(RegRoot root, const QString& subKey);
// Direct sub-keys of "Software\tvk\" + section.
void ListRegSubKeys(const QString& section, QStringList& names, int& count);
