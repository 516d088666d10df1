#include "ora/embedded/EmbeddedSequenceOptions.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"

#include <QRegularExpression>

namespace {

// Each option with the value it takes: a word the server does not know, or a value that is
// missing or no integer, refuses the statement rather than falling back to a default.
void CheckWords(const QString& opts)
{
    static const QStringList bare{QStringLiteral("NOMAXVALUE"), QStringLiteral("NOMINVALUE"), QStringLiteral("CYCLE"),
                                  QStringLiteral("NOCYCLE"),    QStringLiteral("NOCACHE"),    QStringLiteral("ORDER"),
                                  QStringLiteral("NOORDER")};
    static const QRegularExpression integer(QStringLiteral("^-?\\d+$"));
    const QStringList words = opts.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const auto invalidOption = [] { return OraError::Server(922, QStringLiteral("missing or invalid option")); };
    for (int i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        if (bare.contains(w))
            continue;
        if (w == QLatin1String("INCREMENT") || w == QLatin1String("START")) {
            if (words.value(++i) != (w == QLatin1String("START") ? QLatin1String("WITH") : QLatin1String("BY")))
                throw invalidOption();
        } else if (w != QLatin1String("MAXVALUE") && w != QLatin1String("MINVALUE") && w != QLatin1String("CACHE")) {
            throw invalidOption();
        }
        if (!integer.match(words.value(++i)).hasMatch())
            throw OraError::Server(1722, QStringLiteral("invalid number"));
    }
}

} // namespace

EmbeddedSequenceOptions EmbeddedSequenceOptions::Parse(const QString& opts)
{
    CheckWords(opts);
    const auto option = [&](const char* re) { return QRegularExpression(QString::fromLatin1(re)).match(opts).captured(1); };
    const auto flag = [&](const char* word) {
        return QRegularExpression(QStringLiteral("(^|\\s)%1\\b").arg(QLatin1String(word))).match(opts).hasMatch();
    };
    EmbeddedSequenceOptions o;
    const QString incText = option("INCREMENT\\s+BY\\s+(-?\\d+)");
    o.increment = incText.isEmpty() ? 1 : incText.toLongLong();
    if (o.increment == 0)
        throw OraError::Server(4002, QStringLiteral("INCREMENT must be a non-zero integer"));
    // The server's defaults: ascending 1 to 28 nines, descending 27 nines below zero to -1.
    const bool up = o.increment > 0;
    const QString minText = option("\\bMINVALUE\\s+(-?\\d+)");
    const QString maxText = option("\\bMAXVALUE\\s+(-?\\d+)");
    o.min = *EmbeddedNumber::Parse(!minText.isEmpty() ? minText : up ? QStringLiteral("1") : QStringLiteral("-999999999999999999999999999"));
    o.max = *EmbeddedNumber::Parse(!maxText.isEmpty() ? maxText : up ? QStringLiteral("9999999999999999999999999999") : QStringLiteral("-1"));
    if (!(o.min < o.max))
        throw OraError::Server(4004, QStringLiteral("MINVALUE must be less than MAXVALUE"));
    const QString startText = option("START\\s+WITH\\s+(-?\\d+)");
    o.start = !startText.isEmpty() ? *EmbeddedNumber::Parse(startText) : up ? o.min : o.max;
    if (o.start < o.min)
        throw OraError::Server(4006, QStringLiteral("START WITH cannot be less than MINVALUE"));
    if (o.max < o.start)
        throw OraError::Server(4008, QStringLiteral("START WITH cannot be more than MAXVALUE"));
    o.cycle = flag("CYCLE");
    o.order = flag("ORDER");
    const QString cacheText = option("(?:^|\\s)CACHE\\s+(\\d+)");
    o.cache = flag("NOCACHE") ? 0 : cacheText.isEmpty() ? 20 : cacheText.toLongLong();
    if (o.cache == 1)
        throw OraError::Server(4010, QStringLiteral("the number of values to CACHE must be greater than 1"));
    if (o.cycle && o.cache > 0 && !(EmbeddedNumber(o.cache) * EmbeddedNumber(qAbs(o.increment)) < o.max - o.min))
        throw OraError::Server(4013, QStringLiteral("number to CACHE must be less than one cycle"));
    if (!o.start.ToInt64())
        throw OraError::Server(1426, QStringLiteral("numeric overflow"));
    return o;
}

QString EmbeddedSequenceOptions::CreateStatements(const QString& owner, const QString& name, qint64 taken) const
{
    // LAST_NUMBER is the end of the block of values cached: the start until one is taken.
    const qint64 first = *start.ToInt64();
    const qint64 next = first + taken * increment;
    return QStringLiteral("INSERT INTO tvkcat.sequences VALUES (%1, %2, '%3', '%4', %5, '%6', '%7', %8, %9, %10, %10);"
                          " INSERT INTO tvkcat.objects VALUES (%1, %2, 'SEQUENCE', 'VALID', datetime('now','localtime'))")
        .arg(SqlQuote::Literal(owner), SqlQuote::Literal(name), min.ToString(), max.ToString())
        .arg(increment)
        .arg(cycle ? QLatin1Char('Y') : QLatin1Char('N'))
        .arg(order ? QLatin1Char('Y') : QLatin1Char('N'))
        .arg(cache)
        .arg(first)
        .arg(next);
}
