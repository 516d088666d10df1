#include "plsql/StoredCodeText.h"

#include "common/TextTrim.h"
#include "common/clsConcat.h"
#include "objects/StoredSource.h"

QString StoredCodeText::SourceQuery()
{
    const QString cond = QStringLiteral(" and owner=:owner and name = :name ");
    return QStringLiteral("SELECT  LINE, 'CREATE OR REPLACE ' , TEXT FROM all_SOURCE WHERE TYPE = :type AND LINE = 1 ") + cond
        + QStringLiteral(" Union SELECT LINE ,'', TEXT  FROM all_SOURCE WHERE TYPE = :type  AND LINE > 1 ") + cond
        + QStringLiteral(" Union SELECT  999999 ,'', '' FROM all_SOURCE WHERE TYPE = :type AND LINE = 1 ") + cond
        + QStringLiteral(" ORDER BY 1");
}

QString StoredCodeText::ViewColumnsQuery()
{
    return QStringLiteral("SELECT column_name FROM all_tab_columns WHERE owner = :owner AND table_name = :name ORDER BY column_id");
}

QString StoredCodeText::ViewTextQuery()
{
    return QStringLiteral("select 1, '' ,  text from all_views where owner=:owner and view_name=:name ");
}

QString StoredCodeText::ViewFallbackQuery()
{
    return QStringLiteral(" select text from sys.view$ v1 where exists (select u.name, o.name, v.textlength, v.text from "
                          "sys.obj$ o, sys.view$ v, sys.user$ u ")
        + QStringLiteral(" where o.obj# = v.obj#   and o.owner# = u.user#  and v1.obj# = v.obj# and u.name =:owner and "
                         "o.name=:name) ");
}

QString StoredCodeText::ColumnList(const QStringList& names)
{
    QString list;
    for (const QString& n : names) {
        if (n.isEmpty())
            continue;
        list += (list.isEmpty() ? QStringLiteral("(") : QStringLiteral(", ")) + n;
    }
    return list.isEmpty() ? QString() : QStringLiteral("\r\n") + list + QStringLiteral(")\r\n");
}

QString StoredCodeText::ViewText(const QString& owner, const QString& name, const QString& columnList, const QString& text)
{
    return QStringLiteral("CREATE OR REPLACE VIEW ") + owner + QLatin1Char('.') + name + columnList + QStringLiteral(" AS ")
        + QStringLiteral("\r\n") + text;
}

bool StoredCodeText::NeedsViewFallback(const QString& kind, const QString& text)
{
    return kind == QLatin1String("VIEW") && (text.isEmpty() || text.contains(QLatin1String("OIP-04131")));
}

QString StoredCodeText::Build(const QVector<Row>& rows, const QString& kind, const QString& owner, const QString& name,
                              const QString& columnList)
{
    const QString upper = kind.toUpper();
    clsConcat out;
    for (int i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (i > 0) {
            out.SConcat(r.prefix);
            out.SConcat(r.text);
            continue;
        }
        if (StoredSource::IsWrappedSource(r.text))
            return StoredSource::WrappedMark();
        const QString first = upper == QLatin1String("TRIGGER")
            ? r.text
            : StoredSource::QualifyFirstLine(r.text, upper, owner, name.toUpper());
        out.SConcat(r.prefix + QLatin1Char(' ') + first);
    }
    QString text = out.GetString();
    if (upper == QLatin1String("VIEW"))
        text = ViewText(owner, name, columnList, text);
    return StoredSource::NormalizeLineEnds(text);
}
