#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The eleven switches that shape every generated DDL script (schema names, segment
// attributes, storage, tablespace, terminator, comments and the dependent objects), kept as
// "1" or "0" directly under the program's settings key. Every script generator reads them
// here, afresh for each script.
class ScriptOptions {
public:
    // The value names in the order the switches are loaded and saved.
    static QStringList Keys();
    // The key they live under: "Software\" and the main window's RegPath ("tvk").
    static QString RegistryKey();
    // One switch as stored: missing, empty, not a whole number or outside 16 bits reads 1.
    static int GetOption(const QString& name);
    // Writes each (name, state) as its decimal text; false, with the failure in error, when
    // any write failed (the others are still written).
    static bool Save(const QVector<QPair<QString, int>>& values, QString* error);
};
