#pragma once

#include <QString>

// The file-type filter of the open and save dialogs: the user's own list under
// "FilenameFilters" when there is one, else the built-in list. When text is given and
// occurs in an entry's pattern (ignoring case), index is set to that entry's 1-based
// position; a later match wins.
QString GetFileFilters(const QString& text = QString(), int* index = nullptr);
