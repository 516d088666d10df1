#include "checks/SqlTokenSequence.h"

#include "common/SqlTokenizer.h"

namespace {

// 0-based index past the literal that opens at i with quote q.
qsizetype QuotedEnd(const QString& s, qsizetype i, QChar q)
{
    qsizetype j = i + 1;
    while (j < s.size()) {
        if (s.at(j) == q) {
            if (j + 1 < s.size() && s.at(j + 1) == q) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return s.size();
}

// 0-based index past a q-quoted literal whose identifier run starts at i, or -1.
qsizetype QQuotedEnd(const QString& s, qsizetype i)
{
    qsizetype k = i;
    if (k < s.size() && (s.at(k) == u'n' || s.at(k) == u'N'))
        ++k;
    if (k + 2 >= s.size() || (s.at(k) != u'q' && s.at(k) != u'Q') || s.at(k + 1) != u'\'' ||
        IsBlankChar(s.at(k + 2)))
        return -1;
    QChar close = s.at(k + 2);
    switch (close.unicode()) {
    case u'[': close = u']'; break;
    case u'{': close = u'}'; break;
    case u'(': close = u')'; break;
    case u'<': close = u'>'; break;
    default: break;
    }
    const qsizetype at = s.indexOf(QString(close) + u'\'', k + 3);
    return at < 0 ? s.size() : at + 2;
}

} // namespace

QStringList SqlTokenSequence::Of(const QString& text)
{
    QStringList out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        qsizetype end;
        if (c == u'\'' || c == u'"') {
            end = QuotedEnd(text, i, c);
        } else if ((end = QQuotedEnd(text, i)) < 0) {
            bool isComment = false;
            end = SQLTokenEnd(text, qint32(i + 1), isComment);
        }
        if (!IsBlankChar(c))
            out << text.mid(i, end - i);
        i = end;
    }
    return out;
}
