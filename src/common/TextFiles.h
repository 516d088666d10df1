#pragma once

#include <QString>

// Whole-file text reading and writing as every window does it: files are written UTF-8
// without a byte-order mark, through a temporary file and a rename; they are read with a
// byte-order mark honoured and non-UTF-8 bytes taken as Latin-1, line ends made CR LF.

// The file's text; the empty text when it cannot be read.
QString ReadTextFile(const QString& path);
// Replaces the file with the text. On failure shows the reason and returns false.
bool WriteTextFile(const QString& path, const QString& text);
