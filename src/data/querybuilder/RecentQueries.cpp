#include "data/querybuilder/RecentQueries.h"

#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"

#include <QFile>

RecentQueries::RecentQueries(const QString& fileName) : m_fileName(fileName) {}

QString RecentQueries::Path() const { return ProgramFolder::File(m_fileName); }

QStringList RecentQueries::Entries(QString* error) const
{
    QFile f(Path());
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return {};
    }
    QStringList out;
    for (QString line : TextCodec::Decode(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

bool RecentQueries::AddRecentQuery(const QString& path, int maxOld, QString* error) const
{
    QString readError;
    const QStringList old = Entries(&readError);
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    QString text = path + QStringLiteral("\r\n");
    int n = 0;
    for (const QString& e : old) {
        if (n >= maxOld)
            break;
        if (e == path)
            continue;
        text += e + QStringLiteral("\r\n");
        ++n;
    }
    text += QStringLiteral("\r\n");
    return TextCodec::WriteFileAtomic(Path(), TextCodec::EncodeUtf8(text), error);
}

QString RecentQueries::GetRecentQueryFile(int index, QString* error) const
{
    const QStringList e = Entries(error);
    return index >= 0 && index < e.size() ? e[index] : QString();
}

QString RecentQueries::GetQueryDisplayName(const QString& text)
{
    const qsizetype b = qMax(text.lastIndexOf(QLatin1Char('\\')), text.lastIndexOf(QLatin1Char('/')));
    const qsizetype d = text.lastIndexOf(QLatin1Char('.'));
    if (d < 0 || d < b)
        return text;
    return text.mid(b + 1, d - b - 1);
}
