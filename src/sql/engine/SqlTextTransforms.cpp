#include "sql/engine/SqlTextTransforms.h"

namespace {
// Where a character stands: inside a literal, a quoted name or a comment, or outside.
struct Scanner {
    bool inSingle = false, inDouble = false, inBlock = false, inLine = false;

    // Updates the state for position i; true when the character there is outside.
    bool Step(const QString& t, int i)
    {
        const QChar c = t.at(i);
        const QChar n = i + 1 < t.size() ? t.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') && !inLine && !inBlock && !inDouble)
            inSingle = !inSingle;
        if (c == QLatin1Char('"') && !inLine && !inBlock && !inSingle)
            inDouble = !inDouble;
        if (c == QLatin1Char('-') && n == QLatin1Char('-') && !inSingle && !inDouble && !inBlock)
            inLine = true;
        if (c == QLatin1Char('\r') || (c == QLatin1Char('\n') && !inSingle && !inDouble && !inBlock))
            inLine = false;
        if (c == QLatin1Char('/') && n == QLatin1Char('*') && !inLine && !inSingle && !inDouble)
            inBlock = true;
        if (c == QLatin1Char('*') && n == QLatin1Char('/') && !inLine && !inSingle && !inDouble)
            inBlock = false;
        return !(inSingle || inDouble || inBlock || inLine);
    }
};
} // namespace

QString SqlTextTransforms::ChangeCase(const QString& block, bool lower)
{
    QString out;
    out.reserve(block.size());
    Scanner s;
    for (int i = 0; i < block.size(); ++i) {
        const QChar c = block.at(i);
        if (s.Step(block, i))
            out += lower ? c.toLower() : c.toUpper();
        else
            out += c;
    }
    return out;
}

QString SqlTextTransforms::MergeToLine(const QString& block)
{
    QString out;
    out.reserve(block.size() + 2);
    Scanner s;
    QChar previous;
    for (int i = 0; i < block.size(); ++i) {
        const QChar c = block.at(i);
        const bool outside = s.Step(block, i);
        const QChar d = (c == QLatin1Char('\r') || c == QLatin1Char('\n')) ? QLatin1Char(' ') : c;
        if (!outside || !(d == QLatin1Char(' ') && previous == QLatin1Char(' ')))
            out += d;
        previous = d;
    }
    return out + QStringLiteral("\r\n");
}
