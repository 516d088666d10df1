#include "common/SqlTokenizer.h"

namespace SqlCharClass {
namespace {
constexpr quint8 ClassOf(int c)
{
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$')
        return Ident;
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' ? Blank : 0;
}
} // namespace

const quint8 kTable[128] = {
#define C8(b) ClassOf(b), ClassOf(b + 1), ClassOf(b + 2), ClassOf(b + 3), ClassOf(b + 4), ClassOf(b + 5), ClassOf(b + 6), ClassOf(b + 7)
    C8(0), C8(8), C8(16), C8(24), C8(32), C8(40), C8(48), C8(56),
    C8(64), C8(72), C8(80), C8(88), C8(96), C8(104), C8(112), C8(120),
#undef C8
};
} // namespace SqlCharClass

bool IsIdentChar(const QString& character)
{
    return character.size() == 1 && IsIdentChar(character.at(0));
}

qint32 SQLTokenEndQuotedOrComment(QStringView text, qint32 start, bool& isComment)
{
    isComment = false;
    const qint32 len = qint32(text.size());
    if (start < 1 || start > len)
        return start - 1;
    const QChar* s = text.data();
    const qint32 i = start - 1; // 0-based from here on
    const QChar c = s[i];
    const QChar next = i + 1 < len ? s[i + 1] : QChar();

    if (c == u'/' && next == u'*') {
        isComment = true;
        // The closing "*/" is sought from the opener itself, so "/*/" closes on its own star
        // and stands as the lone "/".
        for (qint32 j = i + 1; j + 1 < len; ++j) {
            if (s[j] == u'*' && s[j + 1] == u'/')
                return j == i + 1 ? start : j + 2;
        }
        return len;
    }
    if (c == u'-' && next == u'-') {
        isComment = true;
        for (qint32 j = i + 2; j < len; ++j) {
            if (s[j] == u'\n')
                return s[j - 1] == u'\r' ? j - 1 : j; // the line end is not part of the comment
        }
        return len;
    }
    if (c == u'\'' || c == u'"') {
        qint32 j = i + 1;
        while (j < len && s[j] != c && s[j] != u'\n')
            ++j;
        if (j >= len)
            return len;
        if (s[j] == c)
            return j + 1;
        // A line end comes first: the literal stops before its LF (keeping a CR), unless no
        // closing quote follows anywhere, when it runs to the end of the text.
        for (qint32 k = j + 1; k < len; ++k) {
            if (s[k] == c)
                return j; // 1-based index of the character before the LF
        }
        return len;
    }
    return start;
}

QStringView GetSQLToken(QStringView text, qint32 start, qint32& end, bool& isComment, bool collapseBlanks)
{
    const qint32 e = SQLTokenEnd(text, start, isComment);
    if (e < start)
        return QStringView();
    end = e;
    if (collapseBlanks && IsBlankChar(text.at(start - 1)))
        return u" ";
    return text.mid(start - 1, e - start + 1);
}

QString GetCharAt(const QString& text, qint32 position)
{
    if (position < 0 || position >= text.size())
        return QString();
    return QString(text.at(position));
}

bool IsBlankText(QStringView text)
{
    for (QChar c : text) {
        if (!IsBlankChar(c))
            return false;
    }
    return true;
}

bool HasBlankLine(QStringView text)
{
    // Every line end, CR LF or lone LF, ends in one LF.
    int ends = 0;
    for (QChar c : text) {
        if (c == u'\n' && ++ends == 2)
            return true;
    }
    return false;
}
