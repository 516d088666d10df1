#include "schema/tools/ObjectSearchSql.h"

#include <QStringList>

namespace {
const QString kBreak = QStringLiteral("\r\n");
const QString kUnion = QStringLiteral(" union ") + kBreak;
// The type and owner conditions of a listing: matched literally below a root.
const QString kTypeOwner =
    QStringLiteral("o.object_type like :type escape '\\' and o.owner like :owner escape '\\' ");

QString Joined(const QStringList& parts)
{
    QString sql;
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            sql += kUnion;
        sql += parts[i] + kBreak;
    }
    return sql;
}
} // namespace

QString ObjectSearchSql::NamePattern(const Search& s)
{
    switch (s.match) {
    case StartWith: return s.text + QLatin1Char('%');
    case EndBy: return QLatin1Char('%') + s.text;
    case Exactly: return s.text;
    default: return QLatin1Char('%') + s.text + QLatin1Char('%');
    }
}

QString ObjectSearchSql::SourcePattern(const Search& s) { return QLatin1Char('%') + s.text + QLatin1Char('%'); }

QString ObjectSearchSql::Escaped(const QString& value)
{
    QString out;
    out.reserve(value.size() + 4);
    for (QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('%'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString ObjectSearchSql::ListColumns()
{
    return QStringLiteral(" o.OWNER , o.OBJECT_NAME, o.SUBOBJECT_NAME, o.OBJECT_TYPE, o.CREATED, o.LAST_DDL_TIME, "
                          "o.STATUS , o.OBJECT_ID");
}

PanelQuery ObjectSearchSql::TreeQuery(const Search& s, bool byType)
{
    PanelQuery q;
    q.binds = {{QStringLiteral("object_name"), NamePattern(s)}, {QStringLiteral("source_text"), SourcePattern(s)}};
    if (s.text.isEmpty()) {
        q.sql = byType ? QStringLiteral(" select distinct object_type, owner from all_objects order by 1,2")
                       : QStringLiteral(" select distinct owner, object_type from all_objects order by 1,2");
        return q;
    }
    const Criteria& c = s.criteria;
    QStringList parts;
    if (c.objectName)
        parts << (byType ? QStringLiteral(" select distinct object_type, owner from all_objects where object_name like :object_name ")
                         : QStringLiteral(" select distinct owner, object_type from all_objects where object_name like :object_name "));
    if (c.tableColumns)
        parts << (byType ? QStringLiteral(" select distinct o.object_type, o.owner from all_tab_columns c, all_objects o where  c.owner = o.owner and c.table_name = o.object_name and c.column_name like :object_name ")
                         : QStringLiteral(" select distinct  o.owner , o.object_type from all_tab_columns c, all_objects o where  c.owner = o.owner and c.table_name = o.object_name and c.column_name like :object_name "));
    if (c.indexColumns)
        parts << (byType ? QStringLiteral(" select distinct o.object_type, o.owner from all_ind_columns c, all_objects o where  c.index_owner = o.owner and c.index_name = o.object_name and c.column_name like :object_name ")
                         : QStringLiteral(" select distinct  o.owner , o.object_type  from all_ind_columns c, all_objects o where  c.index_owner = o.owner and c.index_name = o.object_name and c.column_name like :object_name "));
    if (c.constraintColumns)
        parts << (byType ? QStringLiteral(" select distinct o.object_type, o.owner from all_cons_columns c, all_objects o  where  c.owner = o.owner and c.constraint_name = o.object_name and c.column_name like :object_name ")
                         : QStringLiteral(" select distinct  o.owner, o.object_type from all_cons_columns c, all_objects o  where  c.owner = o.owner and c.constraint_name = o.object_name and c.column_name like :object_name "));
    if (c.source)
        parts << (byType ? QStringLiteral(" select distinct type, owner from all_source where text like :source_text ")
                         : QStringLiteral(" select distinct owner, type from all_source where text like :source_text "));
    q.sql = Joined(parts) + QStringLiteral(" order by 1,2");
    return q;
}

ObjectSearchSql::Listing ObjectSearchSql::NodeListing(const Search& s, const Node& node)
{
    Listing l;
    const QString select = QStringLiteral(" select ") + ListColumns();
    if (s.text.isEmpty()) {
        l.query.sql = select + QStringLiteral("  from all_objects o where ") + kTypeOwner + QStringLiteral(" ");
    } else {
        const Criteria& c = s.criteria;
        QStringList parts;
        if (c.objectName)
            parts << select + QStringLiteral(" from all_objects o where  ") + kTypeOwner +
                         QStringLiteral("and o.object_name like :object_name ");
        if (c.tableColumns)
            parts << select + QStringLiteral(" from all_tab_columns c, all_objects o where  c.owner = o.owner and c.table_name = o.object_name and c.column_name like :object_name and ") + kTypeOwner;
        if (c.indexColumns)
            parts << select + QStringLiteral(" from all_ind_columns c, all_objects o where  c.index_owner = o.owner and c.index_name = o.object_name and c.column_name like :object_name and ") + kTypeOwner;
        if (c.constraintColumns)
            parts << select + QStringLiteral(" from all_cons_columns c, all_objects o  where  c.owner = o.owner and c.constraint_name = o.object_name and c.column_name like :object_name and ") + kTypeOwner;
        if (c.source)
            parts << select + QStringLiteral(" from all_source c, all_objects o  where c.owner = o.owner and c.name = o.object_name and c.type = o.object_type and text like :source_text and ") + kTypeOwner;
        l.query.sql = Joined(parts);
    }
    QString type = QStringLiteral("%"), owner = QStringLiteral("%");
    const QString root = node.byType ? QStringLiteral("[By Object Type]") : QStringLiteral("[By Schema]");
    l.heading = root;
    if (node.level == 1) {
        (node.byType ? type : owner) = Escaped(node.text);
        l.heading += QStringLiteral(" - [") + node.text + QLatin1Char(']');
    } else if (node.level >= 2) {
        type = Escaped(node.byType ? node.parent : node.text);
        owner = Escaped(node.byType ? node.text : node.parent);
        l.heading += QStringLiteral(" - [") + node.parent + QStringLiteral("] - [") + node.text + QLatin1Char(']');
    }
    l.query.sql += node.byType ? QStringLiteral(" order by 4,1,2 ") : QStringLiteral(" order by 1,4,2 ");
    l.query.binds = {{QStringLiteral("object_name"), NamePattern(s)},
                     {QStringLiteral("source_text"), SourcePattern(s)},
                     {QStringLiteral("type"), type},
                     {QStringLiteral("owner"), owner}};
    return l;
}

PanelQuery ObjectSearchSql::DetailQuery(const QString& objectId)
{
    return {QStringLiteral(" select * from all_objects where object_id=:object_id "),
            {{QStringLiteral("object_id"), objectId}}};
}

PanelQuery ObjectSearchSql::DdlQuery(const QString& type, const QString& name, const QString& owner)
{
    return {QStringLiteral("SELECT DBMS_METADATA.GET_DDL(:type,:object_name,:owner) from dual"),
            {{QStringLiteral("type"), type}, {QStringLiteral("object_name"), name}, {QStringLiteral("owner"), owner}}};
}

PanelQuery ObjectSearchSql::ViewTextQuery(const QString& owner, const QString& name)
{
    return {QStringLiteral(" select text from sys.view$ v1 where exists (select u.name, o.name, v.textlength, v.text "
                           "from sys.obj$ o, sys.view$ v, sys.user$ u  where o.obj# = v.obj#   and o.owner# = u.user#  "
                           "and v1.obj# = v.obj# and u.name =:owner and o.name=:name) "),
            {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}}};
}
