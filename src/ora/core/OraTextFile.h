#pragma once

#include <QByteArray>
#include <QString>

// A whole text file, decoded as all outside text is (platform's TextCodec).
class OraTextFile {
public:
    static bool ReadFile(const QString& fileName, QString& text);
};
