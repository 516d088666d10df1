#include "dba/plan/PlanSql.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTime>

namespace PlanSql {

namespace {
const char* const kSelectList = "SELECT id, parent_id, operation, options, object_name Name, optimizer,";
} // namespace

QString PlanTableQuery()
{
    return QLatin1String(kSelectList)
           + QLatin1String(" cost , cardinality, bytes, object_owner, object_name, partition_start, partition_stop ")
           + QLatin1String(" FROM plan_table WHERE statement_id = :stid ORDER BY id");
}

QString CachedPlanQuery()
{
    return QLatin1String(kSelectList)
           + QLatin1String(" cost , cardinality, bytes, object_owner, object_name, partition_start, partition_stop, child_number ")
           + QLatin1String(" FROM  v$SQL_PLAN WHERE address =:stid  and child_number = (select max(child_number) from  v$SQL_PLAN WHERE address =:stid) ORDER BY child_number desc, id");
}

QString CachedChildPlanQuery()
{
    return QLatin1String(kSelectList)
           + QLatin1String(" cost , cardinality, bytes, object_owner, object_name, partition_start, partition_stop, child_number ")
           + QLatin1String(" FROM  v$SQL_PLAN WHERE address =:stid  and child_number = :cnum ORDER BY child_number desc, id");
}

QString TableStatsPlanTableQuery()
{
    return QStringLiteral("select distinct p.OBJECT_OWNER, p.OBJECT_NAME, p.OPTIONS, t.LAST_ANALYZED ")
           + QStringLiteral(", t.NUM_ROWS, t.BLOCKS, t.EMPTY_BLOCKS, t.AVG_SPACE, t.CHAIN_CNT, t.AVG_ROW_LEN, p.operation ")
           + QStringLiteral("from plan_table p , all_tables t ")
           + QStringLiteral("where p.object_owner is not null and (p.operation = 'TABLE ACCESS'  or p.operation = 'MAT_VIEW REWRITE ACCESS' ) ")
           + QStringLiteral("and p.object_owner = t.owner and p.object_name = t.table_name and p.statement_id=:pid order by 1,2 ");
}

QString TableStatsCachedQuery()
{
    return QStringLiteral("select distinct p.OBJECT_OWNER, p.OBJECT_NAME, p.OPTIONS, t.LAST_ANALYZED ")
           + QStringLiteral(", t.NUM_ROWS, t.BLOCKS, t.EMPTY_BLOCKS, t.AVG_SPACE, t.CHAIN_CNT, t.AVG_ROW_LEN, p.operation ")
           + QStringLiteral("from v$SQL_PLAN p , all_tables t ")
           + QStringLiteral("where p.object_owner is not null and (p.operation = 'TABLE ACCESS'  or p.operation = 'MAT_VIEW REWRITE ACCESS' ) ")
           + QStringLiteral("and p.object_owner = t.owner and p.object_name = t.table_name and p.address=:pid order by 1,2 ");
}

QString IndexStatsPlanTableQuery()
{
    return QStringLiteral("select distinct p.OBJECT_OWNER, p.OBJECT_NAME,p.OPTIONS, i.LAST_ANALYZED,i.INDEX_TYPE, i.NUM_ROWS, ")
           + QStringLiteral("i.DISTINCT_KEYS, i.BLEVEL, i.LEAF_BLOCKS, i.AVG_LEAF_BLOCKS_PER_KEY, ")
           + QStringLiteral("i.AVG_DATA_BLOCKS_PER_KEY, i.CLUSTERING_FACTOR from plan_table p, all_indexes i  ")
           + QStringLiteral("where p.object_owner is not null and p.operation = 'INDEX' ")
           + QStringLiteral("and i.owner = p.object_owner and i.index_name = p.object_name and statement_id = :pid order by 1,2 ");
}

QString IndexStatsCachedQuery()
{
    return QStringLiteral("select distinct p.OBJECT_OWNER, p.OBJECT_NAME,p.OPTIONS, i.LAST_ANALYZED,i.INDEX_TYPE, i.NUM_ROWS, ")
           + QStringLiteral("i.DISTINCT_KEYS, i.BLEVEL, i.LEAF_BLOCKS, i.AVG_LEAF_BLOCKS_PER_KEY, ")
           + QStringLiteral("i.AVG_DATA_BLOCKS_PER_KEY, i.CLUSTERING_FACTOR from  v$SQL_PLAN p, all_indexes i  ")
           + QStringLiteral("where p.object_owner is not null and p.operation = 'INDEX' ")
           + QStringLiteral("and i.owner = p.object_owner and i.index_name = p.object_name and p.address = :pid order by 1,2 ");
}

QString StatementIdFrom(int number, float secondsSinceMidnight)
{
    // The clock value with up to seven significant digits, as a single-precision number prints.
    QString clock = QLocale().toString(double(secondsSinceMidnight), 'g', 7);
    clock.remove(QLocale().groupSeparator());
    return QString::number(number) + clock;
}

QString NewStatementId()
{
    const int n = int(QRandomGenerator::global()->generateDouble() * 10000) + 1;
    const float secs = float(QTime(0, 0).msecsTo(QTime::currentTime())) / 1000.0f;
    return StatementIdFrom(n, secs);
}

QString DeleteStatement(const QString& statementId)
{
    return QStringLiteral("DELETE FROM plan_table WHERE statement_id = '") + statementId + QLatin1Char('\'');
}

QString ExplainStatement(const QString& statementId, const QString& preparedSql)
{
    return QStringLiteral("EXPLAIN plan SET STATEMENT_ID = '") + statementId + QStringLiteral("' FOR ") + preparedSql;
}

QString PrepareStatement(const QString& sql)
{
    QString s = sql;
    while (!s.isEmpty() && (s.endsWith(QLatin1Char('\r')) || s.endsWith(QLatin1Char('\n'))))
        s.chop(1);
    int a = 0, b = s.size();
    while (a < b && s[a] == QLatin1Char(' '))
        ++a;
    while (b > a && s[b - 1] == QLatin1Char(' '))
        --b;
    s = s.mid(a, b - a);
    if (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    return s;
}

QString PlanTableMissingText()
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Plan table doesn't exist !") + crlf + crlf
           + QStringLiteral("The explain plan process stores data in the PLAN_TABLE. This table can be located in the "
                            "current schema or a shared schema and is created using in SQL*Plus as follows: ")
           + crlf + crlf + QStringLiteral("SQL> @%ORACLE_HOME%\\rdbms\\admin\\utlxplan.sql") + crlf + QStringLiteral("OR")
           + crlf + QStringLiteral("SQL> @$ORACLE_HOME\\rdbms\\admin\\utlxplan.sql") + crlf + crlf
           + QStringLiteral("SQL> GRANT select, insert, update, delete ON plan_table TO public;") + crlf + crlf
           + QStringLiteral("SQL> CREATE PUBLIC SYNONYM plan_table FOR plan_table;") + crlf;
}

bool IsNoStatementAddress(const QString& address)
{
    if (address.isEmpty())
        return false;
    for (QChar c : address)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

} // namespace PlanSql
