#include "dba/plan/PlanIcons.h"

#include <QHash>

QString PlanIconKey(const QString& operation)
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const auto add = [&t](std::initializer_list<const char*> ops, const char* key) {
            for (const char* op : ops)
                t.insert(QLatin1String(op), key ? QLatin1String(key) : QLatin1String(op));
        };
        add({"SORT"}, "ORDER");
        add({"TABLE ACCESS", "FIXED TABLE", "TABLE"}, "TABLE");
        add({"INDEX", "DOMAIN INDEX"}, "INDEX");
        add({"MAT_VIEW", "MAT_VIEW REWRITE ACCESS"}, "MVIEW");
        add({"INTERSECTION", "JOIN", "LOOPS", "UNION", "AND-EQUAL", "HASH JOIN", "MERGE JOIN", "MINUS",
             "CONCATENATION", "INLIST ITERATOR", "NESTED LOOPS", "CONNECT BY"},
            "JOIN");
        add({"FIRST ROW"}, "FIRSTROW");
        add({"PX ITERATOR", "PX COORDINATOR", "PX PARTITION", "PX RECEIVE", "PX SEND"}, "PARALLEL");
        add({"FOR UPDATE", "UPDATE"}, "UPDATE");
        add({"BITMAP", "FILTER", "VIEW", "COUNT", "HASH", "REMOTE", "SEQUENCE"}, nullptr);
        return t;
    }();
    return table.value(operation, QStringLiteral("OTHER"));
}
