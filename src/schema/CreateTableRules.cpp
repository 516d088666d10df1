#include "schema/CreateTableRules.h"

const QStringList& CreateTableRules::DataTypes()
{
    static const QStringList types{"VARCHAR2", "CHAR", "NVARCHAR2", "NCHAR", "NUMBER", "DATE", "LONG", "RAW", "LONG RAW",
                                   "ROWID", "BLOB", "CLOB", "NCLOB", "BFILE", "UROWID", "FLOAT", "XMLTYPE"};
    return types;
}

const QStringList& CreateTableRules::ConstraintTypes()
{
    static const QStringList types{"UNIQUE", "PRIMARY", "FOREIGN", "CHECK"};
    return types;
}

QString CreateTableRules::Typed(int column, const QString& cell, QChar c, const QString& datatype)
{
    static const QStringList sized{"FLOAT", "RAW", "NUMBER", "NVARCHAR2", "NCHAR", "VARCHAR2", "CHAR"};
    if (c.unicode() < 32)
        return cell;
    switch (column) {
    case Name:
        return cell + c.toUpper();
    case Size:
        return ((c >= u'0' && c <= u'9') || c == u'.') && sized.contains(datatype) ? cell + c : cell;
    case Scale:
        return datatype == QLatin1String("NUMBER") ? cell + c : cell;
    case NotNull:
        if (c == u'Y' || c == u'y')
            return QStringLiteral("Yes");
        if (c == u'N' || c == u'n')
            return QStringLiteral("No");
        return c == u' ' ? QString() : cell;
    case Default:
        return cell + c;
    default:
        return cell; // data types are chosen in the picker
    }
}

std::pair<QString, QString> CreateTableRules::TypeDefaults(const QString& t)
{
    if (t == QLatin1String("CHAR") || t == QLatin1String("NCHAR") || t == QLatin1String("VARCHAR2")
        || t == QLatin1String("NVARCHAR2") || t == QLatin1String("RAW"))
        return {QStringLiteral("10"), QString()};
    if (t == QLatin1String("NUMBER"))
        return {QStringLiteral("0"), QStringLiteral("0")};
    if (t == QLatin1String("FLOAT"))
        return {QStringLiteral("0"), QString()};
    return {};
}

QString CreateTableRules::Toggled(const QString& flag)
{
    return flag == QLatin1String("Yes") ? QString() : QStringLiteral("Yes");
}

bool CreateTableRules::Applies(int column, const QString& type)
{
    switch (column) {
    case RefSchema:
    case RefTable:
    case Cascade:
        return type == QLatin1String("FOREIGN");
    case Check:
        return type == QLatin1String("CHECK");
    default:
        return true;
    }
}

void CreateTableRules::ChooseType(TableConstraint& row, const QString& type)
{
    const QString name = row.name.isEmpty() ? QStringLiteral("<SYSTEM>") : row.name;
    row = TableConstraint();
    row.name = name;
    row.type = type;
}

QString& CreateTableRules::Cell(TableConstraint& r, int column)
{
    switch (column) {
    case ConName: return r.name;
    case ConType: return r.type;
    case Disable: return r.disable;
    case RefSchema: return r.refSchema;
    case RefTable: return r.refTable;
    case Cascade: return r.cascade;
    case Check: return r.checkCondition;
    case Deferrable: return r.deferrable;
    case InitiallyDeferred: return r.initiallyDeferred;
    case NoValidate: return r.noValidate;
    default: return r.rely;
    }
}

QString CreateTableRules::ToggleFlag(TableConstraint& r, int column)
{
    switch (column) {
    case Disable:
        r.disable = Toggled(r.disable);
        if (!r.disable.isEmpty())
            r.rely.clear();
        return QString();
    case Cascade:
        if (r.type == QLatin1String("FOREIGN"))
            r.cascade = Toggled(r.cascade);
        return QString();
    case Deferrable:
    case InitiallyDeferred:
    case NoValidate:
        Cell(r, column) = Toggled(Cell(r, column));
        return QString();
    case Rely:
        if (r.rely.isEmpty() && r.disable == QLatin1String("Yes"))
            return QStringLiteral("Constraint must be enabled for the constraint to be enforced.");
        r.rely = Toggled(r.rely);
        return QString();
    default:
        return QString();
    }
}
