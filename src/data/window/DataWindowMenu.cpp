#include "data/window/DataWindowMenu.h"

QStringList DataWindowMenu::Captions(const QString& column, const QString& value)
{
    const QString shown = value.size() > 20 ? value.left(20) + QStringLiteral("...") : value;
    QStringList out;
    for (const QString& prefix : {QStringLiteral("Filter["), QStringLiteral("Fetch,Filter[")}) {
        out << prefix + column + QStringLiteral(" = ") + shown + QLatin1Char(']')
            << prefix + column + QStringLiteral(" >= ") + shown + QLatin1Char(']')
            << prefix + column + QStringLiteral(" <= ") + shown + QLatin1Char(']')
            << prefix + column + QStringLiteral(" IS NULL]") << prefix + column + QStringLiteral(" IS NOT NULL]")
            << QStringLiteral("-");
    }
    out << QStringLiteral("Copy") << QStringLiteral("Export...");
    return out;
}

QStringList DataWindowMenu::IconKeys()
{
    const QString a = QStringLiteral("ADDFILTER"), f = QStringLiteral("FETCHFILTER");
    return {a, a, a, a, a, QString(), f, f, f, f, f, QString(), QStringLiteral("COPY"), QStringLiteral("EXPORT")};
}

DataWindowMenu::Filter DataWindowMenu::Parse(const QString& caption, const QString& column, const QString& fullValue)
{
    Filter f;
    const bool fetch = caption.startsWith(QLatin1String("Fetch,Filter["));
    if (!fetch && !caption.startsWith(QLatin1String("Filter[")))
        return f;
    f.isFilter = true;
    f.fetch = fetch;
    f.value = fullValue;
    // The operator is the one right after the column: a cell text may hold " >= " or
    // "IS NULL" itself.
    QString rest = caption.mid(fetch ? 13 : 7);
    if (rest.startsWith(column))
        rest = rest.mid(column.size());
    if (rest.startsWith(QLatin1String(" IS NULL]"))) {
        f.op = QStringLiteral(" IS NULL ");
        f.value.clear();
    } else if (rest.startsWith(QLatin1String(" IS NOT NULL]"))) {
        f.op = QStringLiteral(" IS NOT NULL ");
        f.value.clear();
    } else if (rest.startsWith(QLatin1String(" >= "))) {
        f.op = QStringLiteral(" >= ");
    } else if (rest.startsWith(QLatin1String(" <= "))) {
        f.op = QStringLiteral(" <= ");
    } else {
        f.op = QStringLiteral(" = ");
    }
    return f;
}
