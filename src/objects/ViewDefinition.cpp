#include "objects/ViewDefinition.h"

#include "common/SqlNames.h"
#include "objects/ObjOtherQueries.h"
#include "objects/StoredSource.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QVector<QPair<QString, QString>> OwnerName(const QString& owner, const QString& name)
{
    return {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}};
}
} // namespace

QString ViewDefinition::CommentLine(const QString& owner, const QString& name)
{
    return QStringLiteral("-- VIEW: ") + owner + u'.' + name + kCrLf;
}

QString ViewDefinition::Statement(const QString& owner, const QString& name, const QStringList& columns, const QString& text)
{
    QString head = QStringLiteral("CREATE OR REPLACE VIEW ") + QuoteIfNotPlain(owner) + u'.' + QuoteIfNotPlain(name);
    QStringList quoted;
    for (const QString& c : columns)
        if (!c.isEmpty())
            quoted << QuoteIfNotPlain(c);
    if (!quoted.isEmpty())
        head += kCrLf + u'(' + quoted.join(QStringLiteral(", ")) + u')' + kCrLf;
    // a lone CR ends its line too: dropped, it could pull the next line into a -- comment
    return head + QStringLiteral(" AS") + kCrLf + StoredSource::NormalizeLineEnds(text) + kCrLf;
}

QString ViewDefinition::Block(const QString& owner, const QString& name, const QStringList& columns, const QString& text)
{
    return CommentLine(owner, name) + Statement(owner, name, columns, text) + kCrLf;
}

PanelQuery ViewDefinition::TextQuery(const QString& owner, const QString& name)
{
    return {QStringLiteral("select text from all_views where owner=:owner and view_name= :name "), OwnerName(owner, name)};
}

PanelQuery ViewDefinition::BaseTextQuery(const QString& owner, const QString& name)
{
    return {QStringLiteral(" select text from sys.view$ v1 where exists (select u.name, o.name, v.textlength, v.text from sys.obj$ o, "
                           "sys.view$ v, sys.user$ u ")
                + QStringLiteral(" where o.obj# = v.obj#   and o.owner# = u.user#  and v1.obj# = v.obj# and u.name =:owner and "
                                 "o.name=:name) "),
            OwnerName(owner, name)};
}

PanelQuery ViewDefinition::ColumnNamesQuery(const QString& owner, const QString& name)
{
    return {QStringLiteral("SELECT column_name FROM all_tab_columns WHERE owner = :owner AND table_name = :name ORDER BY column_id"),
            OwnerName(owner, name)};
}

PanelQuery ViewDefinition::ColumnsQuery(const QString& owner, const QString& name)
{
    return {QStringLiteral("select COLUMN_ID \"Id\", COLUMN_NAME \"Name\", DATA_TYPE \"Datatype\", "
                           "DECODE(CHAR_COL_DECL_LENGTH,NULL,DATA_LENGTH,CHAR_COL_DECL_LENGTH) \"Size\", DATA_PRECISION \"Precision\", "
                           "DATA_SCALE \"Scale\", NULLABLE \"Nullable?\" ")
                + QStringLiteral("  from all_tab_columns where owner=:owner and table_name =:name  order by  COLUMN_ID "),
            OwnerName(owner, name)};
}

QStringList ViewDefinition::ColumnCells(const QStringList& row)
{
    QStringList cells = row.mid(0, 6);
    while (cells.size() < 6)
        cells << QString();
    const QString nullable = row.value(6).toUpper();
    cells << (nullable == QLatin1String("Y") || nullable == QLatin1String("YES") ? QStringLiteral("0") : QStringLiteral("1"));
    return cells;
}

QString ViewDefinition::DataSelect(const QString& owner, const QString& name)
{
    return QStringLiteral("select * from ") + ObjOtherQueries::Quoted(owner) + u'.' + ObjOtherQueries::Quoted(name);
}

int ViewDefinition::EditorPosition(const QString& text, const QString& statement, int statementPos)
{
    const int start = int(text.indexOf(statement.section(u'\n', 0, 0)));
    if (start < 0)
        return 0;
    int at = start;
    for (int counted = 0; counted < statementPos && at < text.size(); ++at)
        if (!(text.at(at) == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n'))
            ++counted;
    return at;
}
