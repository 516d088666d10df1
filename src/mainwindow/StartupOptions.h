#pragma once

#include <QString>
#include <QtGlobal>

// How the load step reads its options, and the reading itself.
class StartupOptions {
public:
    // On exactly when the text is "1".
    static bool IsOne(const QString& text);
    // "True"/"False" in any case, or a number (zero off). Other text leaves value as it was.
    static void ReadBoolean(const QString& text, bool& value);
    // A decimal number rounded to the nearest whole number, a half to the even neighbour.
    // Text that is no number, or does not fit 32 bits, leaves value as it was.
    static void ReadInteger(const QString& text, int& value);

    // Reads "autocommit" into gAutoCommit.
    static void ReadAutoCommit();
    // Reads "LoadLastFiles" into gLoadLastFiles.
    static void ReadLoadLastFiles();
    // Reads "LogUnicode" to "ClearRedoAfterSave" in their order.
    static void ReadDisplayOptions();
};
