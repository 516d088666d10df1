#include "import/FieldNames.h"

#include <QSet>

QStringList FieldNames::FromHeader(const QStringList& header, int columns)
{
    QStringList names;
    QSet<QString> taken;
    const int n = qMax(columns, int(header.size()));
    for (int i = 0; i < n; ++i) {
        QString name = i < header.size() ? header[i].trimmed() : QString();
        if (name.isEmpty())
            name = QStringLiteral("F") + QString::number(i + 1);
        QString unique = name;
        for (int k = 2; taken.contains(unique.toUpper()); ++k)
            unique = name + QLatin1Char('_') + QString::number(k);
        taken.insert(unique.toUpper());
        names << unique;
    }
    return names;
}
