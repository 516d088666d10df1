#include "schema/TableColumnRow.h"

QStringList TableColumnRow::FromDictionary(const QStringList& f)
{
    const QString type = f.value(1);
    QString size = f.value(2), scale;
    if (type == QLatin1String("NUMBER")) {
        size = f.value(3);
        scale = f.value(4);
    } else if (type == QLatin1String("FLOAT")) {
        size = f.value(3);
    }
    return {f.value(0), type, size, scale, f.value(5) == QLatin1String("Y") ? QString() : QStringLiteral("Yes"), f.value(6)};
}

void TableColumnRow::TypeDefaults(const QString& type, QString& size, QString& scale)
{
    const QString t = type.toUpper();
    size.clear();
    scale.clear();
    if (t == QLatin1String("CHAR") || t == QLatin1String("NCHAR") || t == QLatin1String("VARCHAR2") || t == QLatin1String("NVARCHAR2")
        || t == QLatin1String("RAW")) {
        size = QStringLiteral("10");
    } else if (t == QLatin1String("NUMBER")) {
        size = scale = QStringLiteral("0");
    } else if (t == QLatin1String("FLOAT")) {
        size = QStringLiteral("0");
    }
}

QStringList TableColumnRow::DataTypes()
{
    return {QStringLiteral("DATE"),  QStringLiteral("VARCHAR2"), QStringLiteral("CHAR"),     QStringLiteral("NCHAR"),
            QStringLiteral("NVARCHAR2"), QStringLiteral("NUMBER"), QStringLiteral("LONG"),  QStringLiteral("RAW"),
            QStringLiteral("LONG RAW"), QStringLiteral("ROWID"),  QStringLiteral("BLOB"),     QStringLiteral("CLOB"),
            QStringLiteral("NCLOB"), QStringLiteral("BFILE"),    QStringLiteral("UROWID"),   QStringLiteral("FLOAT"),
            QStringLiteral("XMLTYPE")};
}
