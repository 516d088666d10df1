#include "common/TextFiles.h"

#include "platform/Dialogs.h"
#include "platform/TextCodec.h"

#include <QFile>

QString ReadTextFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return TextCodec::ToCrLf(TextCodec::Decode(f.readAll()));
}

bool WriteTextFile(const QString& path, const QString& text)
{
    QString error;
    if (TextCodec::WriteFileAtomic(path, text.toUtf8(), &error))
        return true;
    Dialogs::Get().MsgBox(error, Mb::OKOnly);
    return false;
}
