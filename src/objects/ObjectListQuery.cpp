#include "objects/ObjectListQuery.h"

#include "common/ObjectKinds.h"

#include <QStringList>

QStringList ObjectListQuery::SynonymTypeWords(const QString& answer)
{
    QStringList words;
    const QString t = answer.trimmed();
    if (t.isEmpty() || t == QLatin1String("%"))
        return words;
    // No type word holds a comma: the filter splits typed lists at commas.
    for (QString w : t.split(QLatin1Char(','))) {
        w = w.trimmed();
        if (w.size() >= 2 && w.startsWith(QLatin1Char('\'')) && w.endsWith(QLatin1Char('\'')))
            w = w.mid(1, w.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        if (!w.isEmpty())
            words << w;
    }
    return words;
}

ObjectListQuery ObjectListQuery::Compose(const Request& r)
{
    ObjectListQuery q;
    const QString word = GetObjectTypeName(r.kind);
    const bool newServer = r.majorVersion >= 9;
    QString head, nameColumn, tail;
    bool generalForm = false;
    if (word == QLatin1String("CONSTRAINT")) {
        head = QStringLiteral("select constraint_name,status,LAST_CHANGE,LAST_CHANGE  from all_constraints where owner=:owner ");
        nameColumn = QStringLiteral("constraint_name");
        tail = QStringLiteral(" order by constraint_name");
    } else if (word == QLatin1String("TABLE")) {
        head = QStringLiteral("SELECT T.TABLE_NAME, O.STATUS,O.CREATED, O.LAST_DDL_TIME, T.PARTITIONED  FROM ALL_TABLES T, "
                              "ALL_OBJECTS O WHERE T.OWNER = O.OWNER AND T.TABLE_NAME = O.OBJECT_NAME AND "
                              "O.OBJECT_TYPE ='TABLE' AND T.OWNER =:OWNER");
        nameColumn = QStringLiteral("T.TABLE_NAME");
        tail = QStringLiteral(" order by t.table_name ");
    } else if (word == QLatin1String("INDEX")) {
        head = QStringLiteral("SELECT T.INDEX_NAME, O.STATUS,O.CREATED, O.LAST_DDL_TIME, T.PARTITIONED FROM all_indexes T, "
                              "ALL_OBJECTS O WHERE T.OWNER = O.OWNER AND T.INDEX_NAME = O.OBJECT_NAME AND "
                              "O.OBJECT_TYPE ='INDEX' AND T.OWNER =:OWNER ");
        nameColumn = QStringLiteral("T.INDEX_NAME");
        tail = QStringLiteral(" order by t.index_NAME");
    } else if (word == QLatin1String("MATERIALIZED VIEW LOG")) {
        head = QStringLiteral("SELECT m.log_table, o.STATUS, o.CREATED, o.LAST_DDL_TIME FROM all_OBJECTS o, %1 m  WHERE "
                              "o.owner=:owner AND o.owner=m.log_owner AND o.object_name = m.log_table ")
                   .arg(newServer ? QStringLiteral("all_mview_logs") : QStringLiteral("ALL_SNAPSHOT_LOGS"));
        // The list is ordered by master table, and the condition names the master too.
        nameColumn = QStringLiteral("m.master");
        tail = QStringLiteral(" ORDER BY m.master");
    } else if (word == QLatin1String("MATERIALIZED VIEW") && !newServer) {
        head = QStringLiteral("SELECT o.OBJECT_NAME,o.STATUS,o.CREATED, o.LAST_DDL_TIME FROM all_objects o, all_mviews m  WHERE "
                              "o.owner = :owner and o.owner = m.owner AND o.object_name = m.container_name AND "
                              "o.object_type = 'TABLE'");
        nameColumn = QStringLiteral("o.OBJECT_NAME");
        tail = QStringLiteral(" order by o.object_name");
    } else if (word == QLatin1String("SYNONYM")) {
        head = QStringLiteral("SELECT so.OBJECT_NAME,so.STATUS,so.CREATED, so.LAST_DDL_TIME, o.object_type FROM all_synonyms s, "
                              "all_objects o, all_objects so  WHERE s.table_owner = o.owner AND s.table_name = o.object_name  "
                              "AND s.owner = so.owner AND s.synonym_name = so.object_name  AND o.object_type NOT LIKE "
                              "'%PARTITION' AND o.object_type <> 'PACKAGE BODY' AND so.owner=:owner ");
        nameColumn = QStringLiteral("so.object_name");
        tail = QStringLiteral(" ORDER BY so.OBJECT_NAME ");
    } else {
        head = QStringLiteral("select OBJECT_NAME,STATUS,CREATED, LAST_DDL_TIME  from all_OBJECTS WHERE "
                              "OBJECT_TYPE=:object_type  and owner=:owner ");
        nameColumn = QStringLiteral("object_name");
        tail = QStringLiteral(" order by object_name ");
        generalForm = true;
    }

    q.binds.push_back({QStringLiteral("owner"), r.schema});
    if (generalForm)
        q.binds.push_back({QStringLiteral("object_type"), word});

    QString sql = head;
    if (word == QLatin1String("SYNONYM")) {
        if (r.selectorLayout) {
            sql += QStringLiteral(" AND o.object_type in ('TABLE','VIEW','FUNCTION','PROCEDURE','PACKAGE') ");
        } else {
            const QStringList words = SynonymTypeWords(r.synonymTypes);
            if (!words.isEmpty()) {
                QStringList marks;
                for (int i = 0; i < words.size(); ++i) {
                    marks << QLatin1Char(':') + SynonymTypeBind(i + 1);
                    q.binds.push_back({SynonymTypeBind(i + 1), words[i]});
                }
                sql += QStringLiteral(" AND o.object_type IN (%1) ").arg(marks.join(QStringLiteral(", ")));
            }
        }
    }
    static const QStringList ops = {QStringLiteral("="), QStringLiteral("LIKE"), QStringLiteral("NOT LIKE")};
    const QString op = r.filterOp.trimmed().toUpper();
    if (ops.contains(op)) {
        sql += QStringLiteral(" AND %1 %2 :%3 ").arg(nameColumn, op, FilterBind());
        q.binds.push_back({FilterBind(), r.filterText});
    }
    q.sql = sql + tail;
    return q;
}
