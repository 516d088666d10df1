#pragma once

#include <QByteArray>
#include <QString>

// How the programs turn file bytes into text and back: UTF-8 without a byte-order mark
// on writing; on reading a UTF-8/16/32 byte-order mark is honoured and bytes that are not
// valid UTF-8 are taken as Latin-1, so files from elsewhere still open. Editor, windows and
// database layer all read outside text this way.
class TextCodec {
public:
    static QString Decode(const QByteArray& bytes);
    static QByteArray EncodeUtf8(const QString& text) { return text.toUtf8(); }
    // UTF-8 bytes that are a piece of text, not a file: a leading U+FEFF is a character of
    // the text and is kept (QString::fromUtf8 drops it as a byte-order mark).
    static QString Utf8Text(QByteArrayView bytes);
    // True when the bytes are well-formed UTF-8 (no byte-order mark test).
    static bool IsValidUtf8(const QByteArray& bytes);
    // Writes through a temporary file and a rename, so a reader never sees half a file.
    // errorText (may be null) gets the reason on failure.
    static bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* errorText = nullptr);
    // Every lone LF and lone CR becomes CR LF; text that has only CR LF comes back as it is.
    static QString ToCrLf(const QString& text);
};
