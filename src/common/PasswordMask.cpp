#include "common/PasswordMask.h"

#include "common/TextTrim.h"

#include <QRegularExpression>

namespace {
int SkipBlanks(const QString& t, int i)
{
    while (i < t.size() && IsTrimBlank(t.at(i)))
        ++i;
    return i;
}
int WordEnd(const QString& t, int i)
{
    while (i < t.size() && !IsTrimBlank(t.at(i)))
        ++i;
    return i;
}
} // namespace

const QString& PasswordMask::Stars()
{
    static const QString s = QStringLiteral("********");
    return s;
}

QString PasswordMask::Mask(const QString& statement)
{
    QString out = statement;
    // CONNECT user/password@server
    int i = SkipBlanks(out, 0);
    int e = WordEnd(out, i);
    const QString first = out.mid(i, e - i).toUpper();
    if (first == QLatin1String("CONNECT") || first == QLatin1String("CONN")) {
        const int ws = SkipBlanks(out, e);
        const int we = WordEnd(out, ws);
        const int slash = int(out.indexOf(QLatin1Char('/'), ws));
        if (slash >= 0 && slash < we) {
            int at = int(out.indexOf(QLatin1Char('@'), slash + 1));
            if (at < 0 || at > we)
                at = we;
            out.replace(slash + 1, at - slash - 1, Stars());
        }
    }
    // IDENTIFIED BY password [REPLACE old]
    static const QRegularExpression by(
        QStringLiteral("\\bIDENTIFIED\\s+BY\\s+(\"[^\"]*\"?|[^\\s;]+)(\\s+REPLACE\\s+(\"[^\"]*\"?|[^\\s;]+))?"),
        QRegularExpression::CaseInsensitiveOption);
    // a quoted password keeps its quotes, so the shown statement reads as the sent one
    QVector<QPair<int, int>> spans;
    const auto keep = [&out, &spans](int start, int length) {
        if (length > 0 && out.at(start) == u'"') {
            ++start;
            --length;
            if (length > 0 && out.at(start + length - 1) == u'"')
                --length;
        }
        spans.append({start, length});
    };
    auto it = by.globalMatch(out);
    while (it.hasNext()) {
        const auto m = it.next();
        keep(int(m.capturedStart(1)), int(m.capturedLength(1)));
        if (m.capturedStart(3) >= 0)
            keep(int(m.capturedStart(3)), int(m.capturedLength(3)));
    }
    for (int k = spans.size() - 1; k >= 0; --k)
        out.replace(spans[k].first, spans[k].second, Stars());
    return out;
}
