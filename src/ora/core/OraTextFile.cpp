#include "ora/core/OraTextFile.h"

#include "platform/TextCodec.h"

#include <QFile>

bool OraTextFile::ReadFile(const QString& fileName, QString& text)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    text = TextCodec::Decode(f.readAll());
    return true;
}
