#include "ora/core/OraTextFile.h"

#include <QFile>
#include <QStringDecoder>

QString OraTextFile::Decode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return dec(bytes.mid(2));
    }
    QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = dec(body);
    if (dec.hasError())
        return QString::fromLatin1(body);
    return text;
}

bool OraTextFile::ReadFile(const QString& fileName, QString& text)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    text = Decode(f.readAll());
    return true;
}
