#include "sql/LastOpenList.h"

#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString LastOpenList::Path() { return ProgramFolder::File(QStringLiteral("lastopenws.idx")); }

bool LastOpenList::Save(const QStringList& paths)
{
    QSaveFile f(Path());
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    for (const QString& p : paths)
        if (!p.isEmpty())
            out += p.toUtf8() + "\r\n";
    f.write(out);
    return f.commit();
}

QStringList LastOpenList::Load(bool* ok, QString* error)
{
    if (ok)
        *ok = true;
    QStringList out;
    QFile f(Path());
    if (!f.exists())
        return out;
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        if (error)
            *error = f.errorString();
        return out;
    }
    const QByteArray data = f.readAll();
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        QString text = QString::fromUtf8(line);
        if (text.contains(QChar::ReplacementCharacter))
            text = QString::fromLatin1(line);
        if (text.trimmed().isEmpty() || !QFileInfo::exists(text))
            continue;
        out << text;
    }
    return out;
}
