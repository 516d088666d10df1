#include "common/ExecutionLogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ExecutionLogFile {

QString CurrentFile(const QString& folder) { return QDir(folder).filePath(QStringLiteral("current_log.txt")); }

QString ClosedFileName(const QDateTime& at)
{
    return QStringLiteral("log") + at.toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral(".txt");
}

void CloseCurrentFile(const QString& folder)
{
    const QString current = CurrentFile(folder);
    const QString closed = QDir(folder).filePath(ClosedFileName(QDateTime::currentDateTime()));
    if (QFileInfo::exists(current) && !QFileInfo::exists(closed))
        QFile::rename(current, closed);
}

std::function<void(QWidget*, bool)>& Viewer()
{
    static std::function<void(QWidget*, bool)> viewer;
    return viewer;
}

} // namespace ExecutionLogFile
