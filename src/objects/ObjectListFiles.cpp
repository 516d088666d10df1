#include "objects/ObjectListFiles.h"

#include <QDir>

QString ObjectListFiles::EncodeSchema(const QString& schema)
{
    static const QString unsafe = QStringLiteral("%/\\:*?\"<>|");
    QString out;
    for (const QChar ch : schema) {
        if (ch.unicode() < 32 || ch.unicode() == 127 || unsafe.contains(ch)) {
            for (const char b : QString(ch).toUtf8())
                out += QStringLiteral("%%1").arg(uint(uchar(b)), 2, 16, QLatin1Char('0')).toUpper();
        } else {
            out += ch;
        }
    }
    return out;
}

QString ObjectListFiles::Path(const QString& folder, int kind, const QString& schema, const QString& extension)
{
    return QDir(folder).filePath(QStringLiteral("RecentObjects/ObjWin_%1_%2%3").arg(kind).arg(EncodeSchema(schema), extension));
}
