#include "ora/embedded/EmbeddedTableRights.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedSql.h"

#include <QStringList>

namespace {
QStringList Granted(sqlite3* db, const QString& grantee, const QString& owner, const QString& table)
{
    QStringList out;
    for (const QStringList& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT privilege FROM tvkcat.tab_privs WHERE owner = ?1"
                                                                     " AND upper(table_name) = upper(?2) AND grantee IN (?3, 'PUBLIC')"),
                                                  {owner, table, grantee}))
        out << r.value(0);
    return out;
}

void Require(const QStringList& granted, const char* privilege)
{
    if (granted.isEmpty())
        throw OraError::Server(942, QStringLiteral("table or view does not exist"));
    if (!granted.contains(QLatin1String(privilege)))
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
}
} // namespace

void EmbeddedTableRights::CheckAlter(sqlite3* db, const QString& user, bool dba, const QString& owner, const QString& table)
{
    if (owner == user || dba)
        return;
    if (!EmbeddedSql::Rows(db, QStringLiteral("SELECT 1 FROM tvkcat.sys_privs WHERE grantee IN (?1, 'PUBLIC') AND privilege = 'ALTER ANY TABLE'"),
                           {user})
             .isEmpty())
        return;
    Require(Granted(db, user, owner, table), "ALTER");
}

void EmbeddedTableRights::CheckReferences(sqlite3* db, const QString& childOwner, const QString& owner, const QString& table)
{
    if (childOwner == owner)
        return;
    Require(Granted(db, childOwner, owner, table), "REFERENCES");
}
