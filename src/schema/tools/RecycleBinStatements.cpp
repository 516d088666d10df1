#include "schema/tools/RecycleBinStatements.h"

#include "ora/core/SqlQuote.h"

#include <QStringList>

namespace {
const char* const kKinds[] = {"TABLE",   "INDEX",      "VIEW",     "PROCEDURE", "FUNCTION",
                              "PACKAGE", "TRIGGER", "CONSTRAINT", "SEQUENCE", "SYNONYM"};
const QString kEnd = QStringLiteral(";\r\n");
} // namespace

QString RecycleBinStatements::UserQuery()
{
    return QStringLiteral(
        "select r.ORIGINAL_NAME, r.TYPE, r.CREATETIME, r.DROPTIME, r.SPACE, r.CAN_UNDROP, r.CAN_PURGE, "
        "o.ORIGINAL_NAME BASE_NAME, r.OBJECT_NAME from USER_RECYCLEBIN r, USER_RECYCLEBIN o "
        "where o.PURGE_OBJECT (+) = r.BASE_OBJECT and r.ORIGINAL_NAME like :name_pattern order by r.ORIGINAL_NAME");
}

QString RecycleBinStatements::DbaQuery()
{
    return QStringLiteral(
        "select r.OWNER, r.ORIGINAL_NAME, r.TYPE, r.CREATETIME, r.DROPTIME, r.SPACE, s.TABLESPACE_NAME, "
        "r.CAN_UNDROP, r.CAN_PURGE, o.ORIGINAL_NAME BASE_NAME, r.OBJECT_NAME "
        "from DBA_RECYCLEBIN r, DBA_RECYCLEBIN o, DBA_SEGMENTS s "
        "where o.OWNER (+) = r.OWNER and o.PURGE_OBJECT (+) = r.BASE_OBJECT "
        "and s.OWNER (+) = r.OWNER and s.SEGMENT_NAME (+) = r.OBJECT_NAME "
        "and r.ORIGINAL_NAME like :name_pattern order by r.OWNER, r.ORIGINAL_NAME");
}

QString RecycleBinStatements::Pattern(const QString& filter)
{
    return QLatin1Char('%') + filter + QLatin1Char('%');
}

QString RecycleBinStatements::Named(const Row& row, bool dbaTab)
{
    const QString name = SqlQuote::Name(row.recycleName);
    return dbaTab ? SqlQuote::Name(row.owner) + QLatin1Char('.') + name : name;
}

RecycleBinStatements::Request RecycleBinStatements::Reinstate(const QVector<Row>& rows, bool dbaTab)
{
    Request r;
    for (const Row& row : rows)
        if (row.type == QLatin1String("TABLE"))
            r.statements += QStringLiteral(" FLASHBACK TABLE ") + Named(row, dbaTab) + QStringLiteral(" TO BEFORE DROP ") + kEnd;
    if (!r.statements.isEmpty())
        r.question = QStringLiteral("Reinstate selected tables ?");
    return r;
}

RecycleBinStatements::Request RecycleBinStatements::DropPermanently(const QVector<Row>& rows, bool dbaTab)
{
    Request r;
    for (const Row& row : rows)
        r.statements += QStringLiteral("PURGE ") + row.type + QLatin1Char(' ') + Named(row, dbaTab) + kEnd;
    if (!r.statements.isEmpty())
        r.question = QStringLiteral("Drop selected objects permanently ?");
    return r;
}

RecycleBinStatements::Request RecycleBinStatements::PurgeBin(bool dbaTab)
{
    if (dbaTab)
        return {QStringLiteral("PURGE DBA_RECYCLEBIN"), QStringLiteral("Clear all objects in recycle bin ?")};
    return {QStringLiteral("PURGE RECYCLEBIN"), QStringLiteral("Clear my recycle bin ?")};
}

int RecycleBinStatements::IconIndex(const QString& type)
{
    for (int i = 0; i < 10; ++i)
        if (type == QLatin1String(kKinds[i]))
            return i + 1;
    return 1;
}

QString RecycleBinStatements::IconKey(const QString& type)
{
    return QString::fromLatin1(kKinds[IconIndex(type) - 1]);
}
