#pragma once

#include <QString>
#include <QStringView>

// The program's own small SQL lexer. It knows no keywords: it cuts text into identifier
// runs, blank runs, block comments, line comments, quoted texts and single characters.
// Positions are 1-based character indexes. A line end is CR LF or a lone LF.

// The token that begins at start; end receives the index of its last character. Past the
// end of the text the result is empty and end is left as it was. With collapseBlanks a
// blank run reads as one space (end still covers the whole run). The token is a view into
// text (or a constant), so text must outlive it.
QStringView GetSQLToken(QStringView text, qint32 start, qint32& end, bool& isComment, bool collapseBlanks);
QStringView GetSQLToken(QString&& text, qint32 start, qint32& end, bool& isComment, bool collapseBlanks) = delete;

namespace SqlCharClass {
enum : quint8 { Ident = 1, Blank = 2 };
// The class bits of each ASCII character; a table lookup keeps the lexer's inner loops short.
extern const quint8 kTable[128];
inline quint8 Of(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 ? kTable[u] : 0;
}
} // namespace SqlCharClass

// ASCII letters, digits, "_" and "$".
bool IsIdentChar(const QString& character);
inline bool IsIdentChar(QChar c)
{
    return SqlCharClass::Of(c) & SqlCharClass::Ident;
}

// Space, tab, CR and LF.
inline bool IsBlankChar(QChar c)
{
    return SqlCharClass::Of(c) & SqlCharClass::Blank;
}

// The same cut without building the token text: the end of the token at start (start - 1
// when start lies past the end of the text). Word and blank runs and lone characters, the
// bulk of any text, are cut inline; comments and quoted texts out of line.
qint32 SQLTokenEndQuotedOrComment(QStringView text, qint32 start, bool& isComment);
inline qint32 SQLTokenEnd(QStringView text, qint32 start, bool& isComment)
{
    isComment = false;
    const qint32 len = qint32(text.size());
    if (start < 1 || start > len)
        return start - 1;
    const QChar* s = text.data();
    const quint8 cls = SqlCharClass::Of(s[start - 1]);
    if (cls) {
        qint32 i = start; // 0-based index of the next character
        while (i < len && (SqlCharClass::Of(s[i]) & cls))
            ++i;
        return i;
    }
    const char16_t u = s[start - 1].unicode();
    if (u == u'/' || u == u'-' || u == u'\'' || u == u'"')
        return SQLTokenEndQuotedOrComment(text, start, isComment);
    return start;
}

// The character after the 1-based position, that is the one at position + 1; empty when none.
QString GetCharAt(const QString& text, qint32 position);

// True when every character is a blank character, and for the empty text.
bool IsBlankText(QStringView text);

// True when the text holds at least two line ends, so a blank run holding it has an empty line.
bool HasBlankLine(QStringView text);
