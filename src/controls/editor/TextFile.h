#pragma once

#include <QString>

// Text as the editor reads and writes it: read as UTF-8 (a UTF-16 or UTF-8 byte-order mark
// honoured, invalid UTF-8 taken as Latin-1), written as UTF-8 without a mark through a
// temporary file that replaces the target only once it is complete.
class TextFile {
public:
    // False with a description in error when the file cannot be read.
    static bool Read(const QString& path, QString& text, QString* error = nullptr);
    static bool Write(const QString& path, const QString& text, QString* error = nullptr);
};
