#include "BenchTable.h"

#include "ora/OraDatabase.h"

QString BenchTable::Select()
{
    return QStringLiteral("select c1, c2, c3, c4, c5, c6, c7, c8, c9, c10 from bench");
}

void BenchTable::Fill(OraDatabase& db, qint64 rows, const QString& c4, const QString& c8)
{
    db.ExecuteSQL(
        QStringLiteral("create table bench (c1 number, c2 varchar2(30), c3 number(10,2), c4 varchar2(30), c5 number,"
                       " c6 varchar2(30), c7 number, c8 varchar2(30), c9 number, c10 varchar2(30))"));
    db.ExecuteSQL(QStringLiteral("insert into bench with n(i) as (select 1 from dual union all select i + 1 from n "
                                 "where i < %1) select i, 'name ' || i, i * 0.5, %2, mod(i, 1000), 'row', i * 3, %3, -i, "
                                 "'end' from n")
                      .arg(rows)
                      .arg(c4, c8));
}
