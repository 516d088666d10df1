#include "common/SqlNames.h"
#include "ora/core/SqlQuote.h"

#include <QRegularExpression>

QString QuoteIfNotPlain(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$#]*$"));
    if (plain.match(name).hasMatch())
        return name;
    return SqlQuote::Name(name);
}
