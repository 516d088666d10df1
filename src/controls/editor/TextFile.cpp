#include "controls/editor/TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

QString TextFile::Decode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return dec.decode(bytes.mid(2));
    }
    QByteArrayView body(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString s = utf8.decode(body);
    if (!utf8.hasError())
        return s;
    return QString::fromLatin1(body.data(), body.size());
}

QString TextFile::ToCrLf(const QString& text)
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
        QChar c = p[i];
        if (c == u'\n' && (i == 0 || p[i - 1] != u'\r')) {
            out += QLatin1String("\r\n");
        } else if (c == u'\r' && (i + 1 >= n || p[i + 1] != u'\n')) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

bool TextFile::Read(const QString& path, QString& text, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open file '%1': %2").arg(path, f.errorString());
        return false;
    }
    text = ToCrLf(Decode(f.readAll()));
    return true;
}

bool TextFile::Write(const QString& path, const QString& text, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Cannot write file '%1': %2").arg(path, f.errorString());
        return false;
    }
    QByteArray bytes = text.toUtf8();
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write file '%1': %2").arg(path, f.errorString());
        return false;
    }
    return true;
}
