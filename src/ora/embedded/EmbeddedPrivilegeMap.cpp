#include "ora/embedded/EmbeddedPrivilegeMap.h"

#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedPrivileges.h"

#include <QHash>
#include <QStringList>

namespace {
struct Known {
    const char* name;
    int number;
};

// The server's own numbers of the privileges its early releases had.
const Known kKnown[] = {
    {"ALTER SYSTEM", -3}, {"AUDIT SYSTEM", -4}, {"CREATE SESSION", -5}, {"ALTER SESSION", -6}, {"RESTRICTED SESSION", -7},
    {"CREATE TABLESPACE", -10}, {"ALTER TABLESPACE", -11}, {"MANAGE TABLESPACE", -12}, {"DROP TABLESPACE", -13},
    {"UNLIMITED TABLESPACE", -15}, {"CREATE USER", -20}, {"BECOME USER", -21}, {"ALTER USER", -22}, {"DROP USER", -23},
    {"CREATE ROLLBACK SEGMENT", -30}, {"ALTER ROLLBACK SEGMENT", -31}, {"DROP ROLLBACK SEGMENT", -32}, {"CREATE TABLE", -40},
    {"CREATE ANY TABLE", -41}, {"ALTER ANY TABLE", -42}, {"BACKUP ANY TABLE", -43}, {"DROP ANY TABLE", -44},
    {"LOCK ANY TABLE", -45}, {"COMMENT ANY TABLE", -46}, {"SELECT ANY TABLE", -47}, {"INSERT ANY TABLE", -48},
    {"UPDATE ANY TABLE", -49}, {"DELETE ANY TABLE", -50}, {"CREATE CLUSTER", -60}, {"CREATE ANY CLUSTER", -61},
    {"ALTER ANY CLUSTER", -62}, {"DROP ANY CLUSTER", -63}, {"CREATE ANY INDEX", -71}, {"ALTER ANY INDEX", -72},
    {"DROP ANY INDEX", -73}, {"CREATE SYNONYM", -80}, {"CREATE ANY SYNONYM", -81}, {"DROP ANY SYNONYM", -82}, {"SYSDBA", -83},
    {"SYSOPER", -84}, {"CREATE PUBLIC SYNONYM", -85}, {"DROP PUBLIC SYNONYM", -86}, {"CREATE VIEW", -90},
    {"CREATE ANY VIEW", -91}, {"DROP ANY VIEW", -92}, {"CREATE SEQUENCE", -105}, {"CREATE ANY SEQUENCE", -106},
    {"ALTER ANY SEQUENCE", -107}, {"DROP ANY SEQUENCE", -108}, {"SELECT ANY SEQUENCE", -109}, {"CREATE DATABASE LINK", -115},
    {"CREATE PUBLIC DATABASE LINK", -120}, {"DROP PUBLIC DATABASE LINK", -121}, {"CREATE ROLE", -125}, {"DROP ANY ROLE", -126},
    {"GRANT ANY ROLE", -127}, {"ALTER ANY ROLE", -128}, {"AUDIT ANY", -130}, {"ALTER DATABASE", -135},
    {"FORCE TRANSACTION", -138}, {"FORCE ANY TRANSACTION", -139}, {"CREATE PROCEDURE", -140}, {"CREATE ANY PROCEDURE", -141},
    {"ALTER ANY PROCEDURE", -142}, {"DROP ANY PROCEDURE", -143}, {"EXECUTE ANY PROCEDURE", -144}, {"CREATE TRIGGER", -151},
    {"CREATE ANY TRIGGER", -152}, {"ALTER ANY TRIGGER", -153}, {"DROP ANY TRIGGER", -154}, {"CREATE PROFILE", -160},
    {"ALTER PROFILE", -161}, {"DROP PROFILE", -162}, {"ALTER RESOURCE COST", -163}, {"ANALYZE ANY", -165},
    {"GRANT ANY PRIVILEGE", -167}, {"CREATE MATERIALIZED VIEW", -172}, {"CREATE ANY MATERIALIZED VIEW", -173},
    {"ALTER ANY MATERIALIZED VIEW", -174}, {"DROP ANY MATERIALIZED VIEW", -175}, {"CREATE ANY DIRECTORY", -177},
    {"DROP ANY DIRECTORY", -178}, {"CREATE TYPE", -180}, {"CREATE ANY TYPE", -181}, {"ALTER ANY TYPE", -182},
    {"DROP ANY TYPE", -183}, {"EXECUTE ANY TYPE", -184},
};

const QHash<QString, qint64>& Numbers()
{
    static const QHash<QString, qint64> numbers = [] {
        QHash<QString, qint64> out;
        for (const Known& k : kKnown)
            out.insert(QLatin1String(k.name), k.number);
        qint64 next = -1001;
        for (const QString& p : EmbeddedPrivileges::SystemPrivileges())
            if (!out.contains(p))
                out.insert(p, next--);
        return out;
    }();
    return numbers;
}
} // namespace

qint64 EmbeddedPrivilegeMap::Number(const QString& privilege)
{
    return Numbers().value(privilege, 0);
}

QString EmbeddedPrivilegeMap::ViewStatement()
{
    QStringList rows;
    for (const QString& p : EmbeddedPrivileges::SystemPrivileges())
        rows << QStringLiteral("(%1, %2)").arg(Number(p)).arg(SqlQuote::Literal(p));
    return QStringLiteral("CREATE TEMP VIEW \"SYSTEM_PRIVILEGE_MAP\" AS SELECT column1 AS PRIVILEGE, column2 AS NAME, 0 AS PROPERTY"
                          " FROM (VALUES %1)").arg(rows.join(u','));
}
