#include "mainwindow/FavoriteList.h"

#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QRegularExpression>

namespace {
QString OneLine(QString text)
{
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}
} // namespace

QString FavoriteList::DefaultPath() { return ProgramFolder::File(QStringLiteral("favorites.idx")); }

bool FavoriteList::ParseLine(const QString& line, Entry* entry)
{
    const QStringList f = line.split(QLatin1Char('\t'));
    Entry e{f.value(0).trimmed(), f.value(1).trimmed(), f.value(2).trimmed()};
    if (e.icon.isEmpty() || e.name.isEmpty() || e.file.isEmpty())
        return false;
    *entry = e;
    return true;
}

QList<FavoriteList::Entry> FavoriteList::Read(const QString& path, QString* error)
{
    QList<Entry> out;
    QFile f(path);
    if (!f.exists())
        return out;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return out;
    }
    static const QRegularExpression eol(QStringLiteral("\r\n|\n|\r"));
    for (const QString& line : TextCodec::Decode(f.readAll()).split(eol)) {
        Entry e;
        if (ParseLine(line, &e))
            out.append(e);
    }
    return out;
}

bool FavoriteList::Write(const QString& path, const QList<Entry>& entries, QString* error)
{
    QString text;
    for (const Entry& e : entries) {
        if (e.name.isEmpty() || e.file.isEmpty())
            continue;
        text += QString::number(IconNumber(e.icon)) + u'\t' + OneLine(e.name) + u'\t' + OneLine(e.file) +
                QStringLiteral("\r\n");
    }
    return TextCodec::WriteFileAtomic(path, text.toUtf8(), error);
}

int FavoriteList::IconNumber(const QString& icon)
{
    if (icon == QLatin1String("1"))
        return 1;
    if (icon == QLatin1String("2"))
        return 2;
    if (icon == QLatin1String("3"))
        return 3;
    return 0;
}

QString FavoriteList::MenuKey(int number, const QString& file) { return QString::number(number) + u':' + file; }

QString FavoriteList::FileOfKey(const QString& key)
{
    const int colon = int(key.indexOf(u':'));
    return colon < 0 ? key : key.mid(colon + 1);
}

QString FavoriteList::NameOfFile(const QString& file)
{
    const int slash = int(qMax(file.lastIndexOf(u'\\'), file.lastIndexOf(u'/')));
    QString name = file.mid(slash + 1);
    const int dot = int(name.lastIndexOf(u'.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}
