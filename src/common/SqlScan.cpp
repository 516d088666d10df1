#include "common/SqlScan.h"

#include "common/TextTrim.h"
#include "platform/Dialogs.h"

namespace {

bool SpacesOnly(const QString& text)
{
    for (QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

// Case-blind match of word at index i (0-based).
bool MatchAt(const QChar* s, qsizetype n, qsizetype i, const QChar* w, qsizetype wn)
{
    if (i + wn > n)
        return false;
    for (qsizetype k = 0; k < wn; ++k) {
        const QChar a = s[i + k];
        const QChar b = w[k];
        if (a != b && a.toUpper() != b.toUpper())
            return false;
    }
    return true;
}

// True when only blanks stand between the start of the line and index i (0-based).
bool FirstOnLine(const QChar* s, qsizetype i)
{
    while (i > 0) {
        const QChar c = s[--i];
        if (c == u'\n')
            return true;
        if (!IsTrimBlank(c))
            return false;
    }
    return true;
}

qsizetype IndexOf(const QChar* s, qsizetype n, qsizetype from, QChar c)
{
    for (qsizetype i = from; i < n; ++i)
        if (s[i] == c)
            return i;
    return -1;
}

} // namespace

int InStrOutsideComments(int start, const QString& text, const QString& word)
{
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    const QChar* w = word.constData();
    const qsizetype wn = word.size();
    static const QString rem = QStringLiteral("REM ");
    static const QString remark = QStringLiteral("REMARK ");

    qsizetype i = qMax(start, 1) - 1;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'"' || c == u'\'') {
            // A literal ends at its closing quote or at the end of its line.
            qsizetype j = i + 1;
            while (j < n && s[j] != c && s[j] != u'\n')
                ++j;
            if (j >= n)
                return 0;
            i = j + 1;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype e = text.indexOf(QLatin1String("*/"), i + 2);
            if (e < 0)
                return 0;
            i = e + 2;
            continue;
        }
        const bool lineComment = (c == u'-' && i + 1 < n && s[i + 1] == u'-')
            || ((c == u'R' || c == u'r')
                && (MatchAt(s, n, i, rem.constData(), 4) || MatchAt(s, n, i, remark.constData(), 7))
                && FirstOnLine(s, i));
        if (lineComment) {
            const qsizetype lf = IndexOf(s, n, i, u'\n');
            if (lf < 0)
                return 0;
            i = lf + 1;
            continue;
        }
        if (MatchAt(s, n, i, w, wn))
            return int(i + 1);
        ++i;
    }
    return 0;
}

QString GetNextWord(const QString& text, int start, int& end)
{
    if (SpacesOnly(text))
        return QString();
    const qsizetype n = text.size();
    end = int(n + 1);
    qsizetype i = qMax(start, 1) - 1;
    while (i < n && IsTrimBlank(text[i]))
        ++i;
    if (i >= n)
        return QString();
    qsizetype j = i + 1;
    while (j < n && !IsTrimBlank(text[j]))
        ++j;
    if (j < n)
        end = int(j + 1);
    return text.mid(i, j - i);
}

QString GetWordAt(const QString& text, int position)
{
    if (SpacesOnly(text))
        return QString();
    const qsizetype n = text.size();
    if (position < 0 || position > n) {
        Dialogs::Get().MsgBox(QStringLiteral("Invalid procedure call or argument"), Mb::OKOnly);
        return QString();
    }
    qsizetype p = (position == 0 ? 1 : position) - 1;
    while (p > 0 && IsTrimBlank(text[p]))
        --p;
    // Nothing but blanks at or before the caret: there is no word there.
    if (IsTrimBlank(text[p]))
        return QString();
    qsizetype b = p;
    while (b > 0 && !IsTrimBlank(text[b - 1]))
        --b;
    qsizetype e = p + 1;
    while (e < n && !IsTrimBlank(text[e]))
        ++e;
    QString word = text.mid(b, e - b);
    word.replace(u',', u' ');
    return word;
}

QString GetWordBefore(const QString& text, int position)
{
    if (SpacesOnly(text) || position <= 0 || position > text.size())
        return QString();
    qsizetype b = position; // one past the last character taken
    while (b > 0 && !IsTrimBlank(text[b - 1]))
        --b;
    return text.mid(b, position - b);
}

namespace {

int FindBlockStart(const QChar* s, int position)
{
    if (position < 1)
        return position;
    int lastLf = 0;
    bool onlyBlanks = false;
    for (int p = position; p >= 1; --p) {
        const QChar c = s[p - 1];
        if (c == u'\n') {
            if (lastLf && onlyBlanks)
                return lastLf;
            lastLf = p;
            onlyBlanks = true;
        } else if (!IsTrimBlank(c)) {
            onlyBlanks = false;
        }
    }
    return 0;
}

int FindBlockEnd(const QChar* s, int n, int position)
{
    if (position == n)
        return position;
    int lastLf = 0;
    bool onlyBlanks = false;
    for (int p = qMax(position, 1); p <= n; ++p) {
        const QChar c = s[p - 1];
        if (c == u'\n') {
            if (lastLf && onlyBlanks)
                return lastLf;
            lastLf = p;
            onlyBlanks = true;
        } else if (!IsTrimBlank(c)) {
            onlyBlanks = false;
        }
    }
    return n;
}

} // namespace

QString GetBlockAtCursor(const QString& text, int position, int& start, int& start2, int& end)
{
    if (text.isEmpty()) {
        start = start2 = end = position;
        return QString();
    }
    const int n = int(text.size());
    if (position < 0 || position > n)
        return QString();
    const int b = FindBlockStart(text.constData(), position);
    const int e = FindBlockEnd(text.constData(), n, position);
    start = start2 = b;
    end = e;
    return text.mid(b, e - b + 1);
}
