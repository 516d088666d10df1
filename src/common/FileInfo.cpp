#include "common/FileInfo.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {
QString TimeText(const QDateTime& t)
{
    return t.isValid() ? t.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : QString();
}
} // namespace

void GetFileInfo(const QString& fileName, QString& created, QString& lastWrite, QString& lastAccess,
                 qint64& size)
{
    created.clear();
    lastWrite.clear();
    lastAccess.clear();
    size = -1;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    size = f.size();
    const QFileInfo info(fileName);
    QDateTime birth = info.birthTime();
    // Not every file system keeps a creation time; the status change is the closest.
    if (!birth.isValid())
        birth = info.metadataChangeTime();
    created = TimeText(birth);
    lastWrite = TimeText(info.lastModified());
    const QDateTime read = info.lastRead();
    lastAccess = read.isValid() ? read.toLocalTime().toString(QStringLiteral("yyyy/MM/dd/")) : QString();
}
