#include "dba/security/SecurityNames.h"

QString SecurityNames::Quoted(const QString& text) { return u'"' + text + u'"'; }

QString SecurityNames::InLiteral(const QString& text)
{
    QString t = text;
    return t.replace(u'\'', QStringLiteral("''"));
}

QString SecurityNames::Refusal(const QStringList& names, const QStringList& passwords)
{
    for (const QString& n : names)
        if (n.contains(u'"'))
            return QStringLiteral("The name %1 holds a double quote, which no name can hold.").arg(n.trimmed());
    for (const QString& p : passwords)
        if (p.contains(u'"'))
            return QStringLiteral("The password holds a double quote, which a quoted password cannot hold.");
    return QString();
}
