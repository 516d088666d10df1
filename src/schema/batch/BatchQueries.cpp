#include "schema/batch/BatchQueries.h"

namespace {
PanelQuery Fixed(const char* sql)
{
    return PanelQuery{QString::fromLatin1(sql), {}};
}

PanelQuery OfOwner(const char* sql, const QString& owner)
{
    return PanelQuery{QString::fromLatin1(sql), {{QStringLiteral("owner"), owner}}};
}
} // namespace

bool BatchQueries::HasSchema(const QString& type)
{
    static const QStringList global{QStringLiteral("USER"),    QStringLiteral("TABLESPACE"), QStringLiteral("ROLLBACK SEGMENT"),
                                    QStringLiteral("REDO LOG GROUP"), QStringLiteral("OUTLINE"), QStringLiteral("PROFILE"),
                                    QStringLiteral("ROLE")};
    return !global.contains(type);
}

PanelQuery BatchQueries::Objects(const QString& type, const QString& schema, const QString& user)
{
    if (type == QLatin1String("USER"))
        return Fixed("select username from sys.all_users order by 1");
    if (type == QLatin1String("TABLESPACE"))
        return Fixed("select tablespace_name  from dba_tablespaces order by 1");
    if (type == QLatin1String("ROLLBACK SEGMENT"))
        return Fixed("select  segment_name  from DBA_ROLLBACK_SEGS order by 1");
    if (type == QLatin1String("REDO LOG GROUP"))
        return Fixed("select distinct group# from v$logfile order by 1");
    if (type == QLatin1String("OUTLINE"))
        return OfOwner("select name from dba_outlines where owner=:owner order by 1", schema.isEmpty() ? user : schema);
    if (type == QLatin1String("PROFILE"))
        return Fixed("select  distinct profile  from DBA_PROFILES order by 1");
    if (type == QLatin1String("ROLE"))
        return Fixed("select  role  from dba_roles order by 1");
    if (type == QLatin1String("DIMENSION"))
        return OfOwner("select dimension_name from dba_dimensions where owner=:owner order by 1", schema);
    if (type == QLatin1String("CONSTRAINT"))
        return OfOwner("select constraint_name from all_constraints where owner=:owner order by 1", schema);
    if (type == QLatin1String("MATERIALIZED VIEW LOG"))
        return OfOwner("select master from all_mview_logs where log_owner=:owner order by 1", schema);
    if (type == QLatin1String("DATABASE LINK"))
        return OfOwner("select  db_link  from all_db_links where  owner=:owner", schema);
    return PanelQuery{QStringLiteral("select  object_name from sys.all_objects where owner=:owner and object_type=:type"),
                      {{QStringLiteral("owner"), schema}, {QStringLiteral("type"), type}}};
}

QString BatchQueries::Schemas()
{
    return QStringLiteral("select username from sys.all_users order by 1");
}

PanelQuery BatchQueries::ConstraintTable(const QString& schema, const QString& constraint)
{
    return PanelQuery{QStringLiteral("select table_name  from all_constraints where owner=:cOwner and constraint_name =:cName"),
                      {{QStringLiteral("cOwner"), schema}, {QStringLiteral("cName"), constraint}}};
}
