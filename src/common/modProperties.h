#pragma once

#include <QString>
#include <QVariant>

// The options store: every option key lives in a fixed section of "Software\tvk".
void SaveRegSetting(const QString& section, const QString& key, const QString& value);
// The stored text, or defaultValue when it is missing or empty.
QString GetRegSetting(const QString& section, const QString& key, const QString& defaultValue);
// The section an option key is filed in ("general", "editor", "grid", "search", or empty
// for the programs' key itself). Keys compare exactly.
QString OptionSection(const QString& key);
// Reading (save false): the stored value or value as default. Writing: stores value and
// returns empty text.
QString GetOrSaveProp(const QVariant& key, const QVariant& value, bool save = false);
