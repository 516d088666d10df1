#include "controls/editor/TextFile.h"

#include "platform/TextCodec.h"

#include <QFile>

bool TextFile::Read(const QString& path, QString& text, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open file '%1': %2").arg(path, f.errorString());
        return false;
    }
    const QByteArray bytes = f.readAll();
    // A read that broke off is a failure, not a shorter text.
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Cannot read file '%1': %2").arg(path, f.errorString());
        return false;
    }
    text = TextCodec::ToCrLf(TextCodec::Decode(bytes));
    return true;
}

bool TextFile::Write(const QString& path, const QString& text, QString* error)
{
    QString reason;
    if (TextCodec::WriteFileAtomic(path, text.toUtf8(), &reason))
        return true;
    if (error)
        *error = QStringLiteral("Cannot write file '%1': %2").arg(path, reason);
    return false;
}
