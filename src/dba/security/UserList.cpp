#include "dba/security/UserList.h"

#include <algorithm>

QStringList UserList::Columns(bool role, bool detailed)
{
    if (role)
        return detailed ? QStringList{"Role", "Authentication", "Tag"} : QStringList{"Role", "Tag"};
    if (!detailed)
        return {"Username", "Tag"};
    return {"Username", "Status", "Default Tablespace", "Temp Tablespace", "Lock Date", "Expiry Date", "Create Date", "Tag"};
}

bool UserList::IsDateColumn(const QString& c)
{
    return c == QLatin1String("Lock Date") || c == QLatin1String("Expiry Date") || c == QLatin1String("Create Date");
}

QString UserList::Query(bool role, bool detailed)
{
    if (role)
        return QStringLiteral("select * from dba_roles where role like :object order by 1 ");
    if (!detailed)
        return QStringLiteral("select USERNAME,  ACCOUNT_STATUS  from dba_users  where username like :object order by 1 ");
    return QStringLiteral("select USERNAME,  ACCOUNT_STATUS , DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, ")
         + QStringLiteral("  LOCK_DATE , EXPIRY_DATE , CREATED from dba_users   where username like :object  order by 1 ");
}

QString UserList::Pattern(const QString& filter) { return u'%' + filter.trimmed() + u'%'; }

QString UserList::IconKey(bool role, const QString& v)
{
    if (role)
        return v == QLatin1String("YES") ? QStringLiteral("ROLEP") : QStringLiteral("ROLE");
    const bool expired = v.contains(QLatin1String("EXPIRED"));
    const bool locked = v.contains(QLatin1String("LOCKED"));
    if (expired && locked)
        return QStringLiteral("USEREL");
    if (locked)
        return QStringLiteral("USERL");
    if (expired)
        return QStringLiteral("USERE");
    return QStringLiteral("USER");
}

QVector<UserList::Row> UserList::Rows(bool role, bool detailed, const QStringList& fields, const QVector<QStringList>& values)
{
    const auto field = [&fields](const QStringList& row, const char* name) {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return row.value(i);
        return QString();
    };
    QVector<Row> out;
    out.reserve(values.size());
    for (const QStringList& v : values) {
        Row r;
        const QString name = v.value(0);
        if (role) {
            // by name where the server names it: later releases put ROLE_ID second
            const bool named = std::any_of(fields.cbegin(), fields.cend(), [](const QString& f) {
                return f.compare(QLatin1String("PASSWORD_REQUIRED"), Qt::CaseInsensitive) == 0;
            });
            const QString required = named ? field(v, "PASSWORD_REQUIRED") : v.value(1);
            r.icon = IconKey(true, required);
            r.cells << name;
            if (detailed)
                r.cells << required;
        } else {
            const QString status = field(v, "ACCOUNT_STATUS");
            r.icon = IconKey(false, status);
            r.cells << name;
            if (detailed)
                r.cells << status << field(v, "DEFAULT_TABLESPACE") << field(v, "TEMPORARY_TABLESPACE") << field(v, "LOCK_DATE")
                        << field(v, "EXPIRY_DATE") << field(v, "CREATED");
        }
        r.cells << name;
        out << r;
    }
    return out;
}

QString UserList::TabList(const QStringList& names)
{
    QString s;
    for (const QString& n : names)
        s += n + u'\t';
    return s;
}
