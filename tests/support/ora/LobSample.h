#pragma once

#include <QByteArray>
#include <QString>

// Values large enough to be read in several pieces: a text with surrogate pairs in it
// (120,000 UTF-16 characters) and 150,000 bytes that are not text.
inline QString LobSampleText()
{
    QString text;
    for (int i = 0; i < 30000; ++i)
        text += QStringLiteral("ab\U0001F600"); // four UTF-16 characters, two of them a pair
    return text;
}

inline QByteArray LobSampleBytes()
{
    QByteArray bytes(150000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    return bytes;
}
