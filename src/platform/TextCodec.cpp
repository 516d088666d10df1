#include "platform/TextCodec.h"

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
    // One pass: the UTF-8 reading is kept unless it met a byte that UTF-8 cannot hold.
    QByteArrayView body(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    return utf8.hasError() ? QString::fromLatin1(body.data(), body.size()) : text;
}

QString TextCodec::Utf8Text(QByteArrayView bytes)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return dec.decode(bytes);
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

QString TextCodec::ToCrLf(const QString& text)
{
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype extra = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == u'\n' && (i == 0 || p[i - 1] != u'\r'))
            ++extra;
        else if (p[i] == u'\r' && (i + 1 >= n || p[i + 1] != u'\n'))
            ++extra;
    }
    if (extra == 0)
        return text;
    QString out;
    out.reserve(n + extra);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if ((c == u'\n' && (i == 0 || p[i - 1] != u'\r')) || (c == u'\r' && (i + 1 >= n || p[i + 1] != u'\n')))
            out += QLatin1String("\r\n");
        else
            out += c;
    }
    return out;
}
