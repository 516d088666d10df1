#include "plsql/RecentScripts.h"

#include "common/TextFiles.h"
#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QStringList RecentScripts::Added(const QStringList& list, const QString& path, int keep)
{
    QStringList out{path};
    for (const QString& p : list) {
        if (out.size() > keep)
            break;
        if (!p.isEmpty() && p != path)
            out << p;
    }
    return out;
}

QStringList RecentScripts::Removed(const QStringList& list, const QString& path)
{
    QStringList out;
    for (const QString& p : list)
        if (!p.isEmpty() && p != path)
            out << p;
    return out;
}

QStringList RecentScripts::Read(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return {};
    return ReadTextFile(file).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
}

bool RecentScripts::Write(const QString& file, const QStringList& list, QString* error)
{
    QString text;
    for (const QString& p : list)
        text += p + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
    return TextCodec::WriteFileAtomic(file, text.toUtf8(), error);
}

bool RecentScripts::Add(const QString& file, const QString& path, int keep, QString* error)
{
    return Write(file, Added(Read(file), path, keep), error);
}

bool RecentScripts::Remove(const QString& file, const QString& path, QString* error)
{
    if (!QFileInfo(file).isFile())
        return true;
    return Write(file, Removed(Read(file), path), error);
}

QString RecentScripts::DefaultPath()
{
    return QDir(ProgramFolder::Path()).filePath(QStringLiteral("lastscript.idx"));
}
