#include "controls/sqltext/TextStatistics.h"

#include "common/SqlTokenizer.h"
#include "platform/LocaleInfo.h"

#include <cstdlib>

qint32 TotalWords(QStringView text)
{
    qint32 words = 0;
    bool inWord = false;
    for (QChar c : text) {
        const bool blank = IsBlankChar(c);
        if (!blank && !inWord)
            ++words;
        inWord = !blank;
    }
    return words;
}

qint32 TotalChars(QStringView text)
{
    return qint32(text.size());
}

qint32 TotalCharsNoSpace(QStringView text)
{
    qint32 n = 0;
    for (QChar c : text) {
        if (!IsBlankChar(c))
            ++n;
    }
    return n;
}

qint32 TotalLines(QStringView text)
{
    qint32 lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            ++lines;
    }
    return lines;
}

qint32 SelTotalLines(qint32 anchorLine, qint32 endLine, bool selectionEmpty)
{
    if (selectionEmpty)
        return 0;
    return std::abs(endLine - anchorLine) + 1;
}

QString FormatCount(qint64 value, const QLocale& locale)
{
    return GroupingLocale(locale).toString(value);
}
