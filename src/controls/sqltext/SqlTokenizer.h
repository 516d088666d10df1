#pragma once

#include <QString>
#include <QStringView>

// The program's own small SQL lexer. It knows no keywords: it cuts text into identifier
// runs, blank runs, block comments, line comments, quoted texts and single characters.
// Positions are 1-based character indexes. A line end is CR LF or a lone LF.

// The token that begins at start; end receives the index of its last character. Past the
// end of the text the result is empty and end is left as it was. With collapseBlanks a
// blank run reads as one space (end still covers the whole run).
QString GetSQLToken(const QString& text, qint32 start, qint32& end, bool& isComment, bool collapseBlanks);

// The same cut without building the token text: the end of the token at start (start - 1
// when start lies past the end of the text).
qint32 SQLTokenEnd(QStringView text, qint32 start, bool& isComment);

// ASCII letters, digits, "_" and "$".
bool IsIdentChar(const QString& character);
inline bool IsIdentChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_' ||
           u == u'$';
}

// Space, tab, CR and LF.
inline bool IsBlankChar(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n';
}

// The character after the 1-based position, that is the one at position + 1; empty when none.
QString GetCharAt(const QString& text, qint32 position);

// True when every character is a blank character, and for the empty text.
bool IsBlankText(QStringView text);

// True when the text holds at least two line ends, so a blank run holding it has an empty line.
bool HasBlankLine(QStringView text);
