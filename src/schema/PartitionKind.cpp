#include "schema/PartitionKind.h"

namespace {
using Spec = PartitionKind::Spec;

Spec MakeKind(bool index, bool sub)
{
    Spec s;
    s.index = index;
    s.sub = sub;
    s.keyColumns = index ? QVector<PartitionKind::Column>{{QStringLiteral("Index Columns"), 3000}}
                         : QVector<PartitionKind::Column>{{QStringLiteral("Table Columns"), 3000}, {QStringLiteral("Data Type"), 2000}};
    if (!index && !sub)
        s.listColumns = {{QStringLiteral("Partition Name"), 2000}, {QStringLiteral("Position"), 1000}, {QStringLiteral("Tablespace"), 2000},
                         {QStringLiteral("Partition Values"), 4000}, {QStringLiteral("Subpartitions"), 1200}};
    else if (!index)
        s.listColumns = {{QStringLiteral("Sub Partition Name"), 3000}, {QStringLiteral("Partition Name"), 2000}, {QStringLiteral("Position"), 1000},
                         {QStringLiteral("Tablespace Values"), 2000}, {QStringLiteral("Partition Values"), 4000}};
    else if (!sub)
        s.listColumns = {{QStringLiteral("Partition Name"), 2000}, {QStringLiteral("Status"), 1000}, {QStringLiteral("Tablespace"), 2000},
                         {QStringLiteral("Partition Values"), 3000}, {QStringLiteral("Subpartitions"), 1200}};
    else
        s.listColumns = {{QStringLiteral("Subpartition Name"), 2000}, {QStringLiteral("Status"), 1000}, {QStringLiteral("Partition Name"), 2000},
                         {QStringLiteral("Position"), 1000}, {QStringLiteral("Tablespace"), 1200}, {QStringLiteral("Partition Values"), 4000}};
    s.locality = index && !sub;
    if (!index) {
        s.shown = {QStringLiteral("new"), QStringLiteral("merge"), QStringLiteral("drop"), QStringLiteral("split")};
        s.hidden = {QStringLiteral("rebuild")};
    } else if (!sub) {
        s.shown = {QStringLiteral("rebuild"), QStringLiteral("drop"), QStringLiteral("split")};
        s.hidden = {QStringLiteral("new"), QStringLiteral("merge")};
    } else {
        s.shown = {QStringLiteral("rebuild")};
        s.hidden = {QStringLiteral("drop"), QStringLiteral("split"), QStringLiteral("new"), QStringLiteral("merge")};
    }
    s.dropDown = !index;
    s.purgeTip = index ? QStringLiteral("Mark selected partition(s) as unusable") : QStringLiteral("Truncate selected partition(s)");
    return s;
}
} // namespace

const PartitionKind::Spec* PartitionKind::For(const QString& kind)
{
    static const Spec table = MakeKind(false, false), tableSub = MakeKind(false, true), index = MakeKind(true, false), indexSub = MakeKind(true, true);
    if (kind == QLatin1String("TABLE"))
        return &table;
    if (kind == QLatin1String("TABLESUB"))
        return &tableSub;
    if (kind == QLatin1String("INDEX"))
        return &index;
    if (kind == QLatin1String("INDEXSUB"))
        return &indexSub;
    return nullptr;
}

const QStringList& PartitionKind::Buttons()
{
    static const QStringList keys{QStringLiteral("new"),  QStringLiteral("drop"),  QStringLiteral("purge"), QStringLiteral("rebuild"),
                                  QStringLiteral("edit"), QStringLiteral("merge"), QStringLiteral("split"), QStringLiteral("read")};
    return keys;
}

QSet<QString> PartitionKind::Disabled(const QString& kind, bool loaded, const QString& method, bool global)
{
    const QSet<QString> all(Buttons().begin(), Buttons().end());
    if (!loaded)
        return all;
    const QString m = method.trimmed();
    if (kind == QLatin1String("TABLE") || kind == QLatin1String("TABLESUB"))
        return m == QLatin1String("HASH") ? QSet<QString>{QStringLiteral("merge"), QStringLiteral("split"), QStringLiteral("drop")} : QSet<QString>{};
    if (kind == QLatin1String("INDEX"))
        return m == QLatin1String("RANGE") && global ? QSet<QString>{} : QSet<QString>{QStringLiteral("drop"), QStringLiteral("split")};
    return {};
}
