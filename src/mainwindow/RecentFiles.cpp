#include "mainwindow/RecentFiles.h"

#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QRegularExpression>

void RecentFiles::Add(const QString& path)
{
    m_files.removeOne(path);
    m_files.prepend(path);
    while (m_files.size() > kCapacity)
        m_files.removeLast();
}

void RecentFiles::LoadText(const QString& text)
{
    static const QRegularExpression eol(QStringLiteral("\r\n|\n|\r"));
    for (const QString& line : text.split(eol)) {
        if (!line.isEmpty())
            Add(line);
    }
}

QString RecentFiles::SaveText() const
{
    QString out;
    for (int i = int(m_files.size()) - 1; i >= 0; --i)
        out += m_files.at(i) + QStringLiteral("\r\n");
    return out;
}

void RecentFiles::Load(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        LoadText(TextCodec::Decode(f.readAll()));
}

void RecentFiles::Save(const QString& path) const
{
    TextCodec::WriteFileAtomic(path, SaveText().toUtf8(), nullptr);
}

QString RecentFiles::DefaultPath() { return ProgramFolder::File(QStringLiteral("lastfiles.idx")); }
