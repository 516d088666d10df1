// More users than the engine attaches databases to one connection: every logon works and every
// schema stays reachable, by name, through a grant and in the dictionary.
#include "support/ora/DemoQueries.h"
#include "support/ora/SqlContract.h"

#include <gtest/gtest.h>

TEST(EmbeddedManySchemas, EveryUserLogsOnAndEverySchemaIsReached)
{
    // Thirteen users with the seed's: more than the ten files one connection attaches.
    {
        auto system = Logon(QStringLiteral("system/manager"));
        for (int i = 1; i <= 10; ++i) {
            system->ExecuteSQL(QStringLiteral("create user u%1 identified by p%1").arg(i));
            system->ExecuteSQL(QStringLiteral("grant connect, resource to u%1").arg(i));
        }
    }
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        auto db = Logon(QStringLiteral("u%1/p%1").arg(i));
        db->ExecuteSQL(QStringLiteral("create table t%1 (id number constraint t%1_pk primary key, v varchar2(5))").arg(i));
        db->ExecuteSQL(QStringLiteral("insert into t%1 values (%1, 'u%1')").arg(i));
        db->ExecuteSQL(QStringLiteral("grant select on t%1 to demo").arg(i));
        EXPECT_EQ(Rows(db, QStringLiteral("select user from dual")), QStringList{QStringLiteral("U%1").arg(i)});
    }
    auto demo = Logon();
    auto system = Logon(QStringLiteral("system/manager"));
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(JoinedRows(demo, QStringLiteral("select v from u%1.t%1").arg(i)), QStringLiteral("u%1").arg(i));
        EXPECT_EQ(JoinedRows(system, QStringLiteral("select constraint_name || ':' || index_name from dba_constraints where owner = 'U%1'").arg(i)),
                  QStringLiteral("T%1_PK:T%1_PK").arg(i));
    }
    // The dictionary lists every schema at once; a statement may read several of them.
    EXPECT_EQ(JoinedRows(system, QStringLiteral("select count(distinct owner) from dba_tables where owner like 'U%'")), QStringLiteral("10"));
    EXPECT_EQ(JoinedRows(system, QStringLiteral("select count(*) from dba_tab_columns where owner like 'U%'")), QStringLiteral("20"));
    EXPECT_EQ(JoinedRows(demo, QStringLiteral("select sum(a.id + b.id + c.id) from u8.t8 a, u9.t9 b, u10.t10 c")), QStringLiteral("27"));
    // Rows and keys of the last schemas change as any others'.
    system->ExecuteSQL(QStringLiteral("insert into u10.t10 values (11, 'x')"));
    system->ExecuteSQL(QStringLiteral("alter table u10.t10 add constraint t10_uk unique (v)"));
    EXPECT_EQ(ErrorCode([&] { system->ExecuteSQL(QStringLiteral("insert into u10.t10 values (12, 'x')")); }), 1);
    EXPECT_EQ(JoinedRows(system, QStringLiteral("select listagg(constraint_name, ',') within group (order by constraint_name)"
                                                " from dba_constraints where owner = 'U10'")),
              QStringLiteral("T10_PK,T10_UK"));
    EXPECT_EQ(JoinedRows(demo, QStringLiteral("select count(*) from u10.t10")), QStringLiteral("2"));
}
