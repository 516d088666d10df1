#include "import/ColumnMapping.h"

QStringList ColumnMapping::ByOrder(int columns, const QStringList& fields)
{
    QStringList out;
    for (int i = 0; i < columns; ++i)
        out << fields.value(i);
    return out;
}

QStringList ColumnMapping::ByName(const QStringList& destinations, const QStringList& fields)
{
    QStringList out;
    for (const QString& d : destinations) {
        QString match;
        for (const QString& f : fields)
            if (f.toUpper() == d.toUpper()) {
                match = f;
                break;
            }
        out << match;
    }
    return out;
}
