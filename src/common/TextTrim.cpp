#include "common/TextTrim.h"

QString LTrimAll(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsTrimBlank(text[i]))
        ++i;
    return text.mid(i).toString();
}

QString RTrimAll(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && IsTrimBlank(text[n - 1]))
        --n;
    return text.left(n).toString();
}

QString TrimAll(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && IsTrimBlank(text[b]))
        ++b;
    while (e > b && IsTrimBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b).toString();
}

QString TrimSpaces(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.mid(b, e - b).toString();
}
