#include "common/TextCodec.h"

#include <QSaveFile>
#include <QStringDecoder>

bool TextCodec::IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec.decode(bytes);
    return !dec.hasError();
}

QString TextCodec::Decode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // UTF-32 marks first: the UTF-32 LE mark begins with the UTF-16 LE one.
    if (bytes.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)) || bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4))) {
        auto enc = QStringConverter::encodingForData(bytes);
        if (enc) {
            QStringDecoder dec(*enc, QStringDecoder::Flag::Stateless);
            return dec.decode(bytes);
        }
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
        return dec.decode(bytes.mid(2));
    }
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return QString::fromLatin1(bytes);
}

bool TextCodec::WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* errorText)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = f.errorString();
        return false;
    }
    if (f.write(bytes) != bytes.size()) {
        if (errorText)
            *errorText = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (errorText)
            *errorText = f.errorString();
        return false;
    }
    return true;
}
