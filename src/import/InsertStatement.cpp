#include "import/InsertStatement.h"

#include "common/SqlNames.h"
#include "ora/core/OraBindScanner.h"
#include "ora/core/SqlQuote.h"

#include <QRegularExpression>
#include <QSet>

bool InsertStatement::IsBindName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
    return re.match(name).hasMatch() && !IsReservedWord(name.toUpper());
}

QStringList InsertStatement::BindNamesOf(const QStringList& fields)
{
    QSet<QString> names; // every field's own name, so a generated one never takes it
    for (const QString& f : fields)
        names.insert(f.toUpper());
    QSet<QString> taken;
    QStringList out;
    int generated = 0;
    for (const QString& f : fields) {
        QString name = f;
        if (!IsBindName(f) || taken.contains(f.toUpper())) {
            do
                name = QStringLiteral("IMP_") + QString::number(++generated);
            while (names.contains(name) || taken.contains(name));
        }
        taken.insert(name.toUpper());
        out << name;
    }
    return out;
}

InsertStatement InsertStatement::Build(const QString& schema, const QString& table, const QVector<MappingRow>& rows,
                                       const QStringList& fields)
{
    InsertStatement s;
    s.m_fields = fields;
    s.m_bindNames = BindNamesOf(fields);
    QStringList columns, values;
    for (const MappingRow& r : rows) {
        if (!r.included || (r.source.isEmpty() && r.function.isEmpty()))
            continue;
        columns << SqlQuote::Name(r.destination);
        if (r.source == ColumnMapping::kNullMarker) {
            values << QStringLiteral("NULL");
        } else if (r.source == ColumnMapping::kSysdateMarker) {
            values << QStringLiteral("SYSDATE");
        } else if (!r.function.isEmpty()) {
            values << r.function;
        } else {
            const int field = int(fields.indexOf(r.source));
            values << QLatin1Char(':') + (field >= 0 ? s.m_bindNames[field] : r.source);
        }
    }
    s.m_sql = QStringLiteral("INSERT INTO \r\n    ") + SqlQuote::Name(schema) + QLatin1Char('.') + SqlQuote::Name(table)
              + QStringLiteral("\r\n    (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") \r\nVALUES \r\n    (")
              + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    return s;
}

QVector<int> InsertStatement::BoundFields() const
{
    QSet<QString> placeholders;
    for (const QString& n : OraBindScanner::Names(m_sql))
        placeholders.insert(n.toUpper());
    QVector<int> out;
    for (int i = 0; i < m_bindNames.size(); ++i)
        if (placeholders.contains(m_bindNames[i].toUpper()))
            out << i;
    return out;
}

QString InsertStatement::ShowText() const
{
    QString out = m_sql;
    bool first = true;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_bindNames[i] == m_fields[i])
            continue;
        out += first ? QStringLiteral("\r\n\r\n") : QStringLiteral("\r\n");
        first = false;
        out += QStringLiteral("-- :") + m_bindNames[i] + QStringLiteral(" is the source field ") + SqlQuote::Name(m_fields[i]);
    }
    return out;
}
