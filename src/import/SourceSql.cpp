#include "import/SourceSql.h"

#include "common/SqlNames.h"

#include <QRegularExpression>

namespace {

// A name SQL may write bare in any letter case.
bool Bare(const QString& name)
{
    static const QRegularExpression word(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    return word.match(name).hasMatch() && !IsReservedWord(name.toUpper());
}

const QRegularExpression& Shape()
{
    static const QRegularExpression re(QStringLiteral("^\\s*select\\s+(.*?)\\s+from\\s+(\\[[^\\]]+\\]|\"(?:[^\"]|\"\")+\"|[^\\s;]+)\\s*;?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

QString Unwrapped(const QString& ref)
{
    if (ref.startsWith(QLatin1Char('[')) && ref.endsWith(QLatin1Char(']')))
        return ref.mid(1, ref.size() - 2);
    if (ref.size() >= 2 && ref.startsWith(QLatin1Char('"')) && ref.endsWith(QLatin1Char('"')))
        return ref.mid(1, ref.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return ref;
}

} // namespace

QString SourceSql::TableRef(const QString& table, bool brackets)
{
    return brackets ? QLatin1Char('[') + table + QLatin1Char(']') : QuoteIfNotPlain(table);
}

QString SourceSql::FieldRef(const QString& field, bool brackets)
{
    if (brackets)
        return Bare(field) ? field : QLatin1Char('[') + field + QLatin1Char(']');
    return QuoteIfNotPlain(field);
}

QString SourceSql::ProbeQuery(const QString& table, bool brackets)
{
    return QStringLiteral("select * from ") + TableRef(table, brackets);
}

QString SourceSql::Select(const QString& table, const QStringList& fields, bool brackets)
{
    QString list;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            list += QStringLiteral(",\r\n");
        list += QStringLiteral("    ") + FieldRef(fields[i], brackets);
    }
    return QStringLiteral("SELECT \r\n") + list + QStringLiteral("\r\nFROM \r\n    ") + TableRef(table, brackets);
}

QString SourceSql::SingleTable(const QString& query)
{
    const QRegularExpressionMatch m = Shape().match(query);
    return m.hasMatch() ? Unwrapped(m.captured(2)) : QString();
}

bool SourceSql::ReadsWholeTable(const QString& query, const QString& table, const QStringList& fields, bool brackets)
{
    const QRegularExpressionMatch m = Shape().match(query);
    if (!m.hasMatch())
        return false;
    const QString ref = m.captured(2);
    // Names in brackets and bare ones ignore letter case there; double quotes keep it.
    if (ref.startsWith(QLatin1Char('"')) ? Unwrapped(ref) != table : Unwrapped(ref).compare(table, Qt::CaseInsensitive) != 0)
        return false;
    const QString list = m.captured(1).trimmed();
    if (list == QLatin1String("*"))
        return true;
    const QStringList items = list.split(QLatin1Char(','));
    if (items.size() != fields.size())
        return false;
    for (int i = 0; i < items.size(); ++i) {
        const QString item = items[i].trimmed();
        if (item != FieldRef(fields[i], brackets) && !(Bare(fields[i]) && item.compare(fields[i], Qt::CaseInsensitive) == 0))
            return false;
    }
    return true;
}
