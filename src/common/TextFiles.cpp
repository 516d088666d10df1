#include "common/TextFiles.h"

#include "common/TextCodec.h"
#include "platform/Dialogs.h"

#include <QFile>

QString ToCrLf(const QString& text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += QLatin1String("\r\n");
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString ReadTextFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return ToCrLf(TextCodec::Decode(f.readAll()));
}

bool WriteTextFile(const QString& path, const QString& text)
{
    QString error;
    if (TextCodec::WriteFileAtomic(path, text.toUtf8(), &error))
        return true;
    Dialogs::Get().MsgBox(error, Mb::OKOnly);
    return false;
}
