#pragma once

#include <QByteArray>
#include <QString>

// Text read from outside: UTF-8, a UTF-16 byte-order mark honoured, and bytes that are
// not valid UTF-8 taken as Latin-1.
class OraTextFile {
public:
    static QString Decode(const QByteArray& bytes);
    static bool ReadFile(const QString& fileName, QString& text);
};
