// Global temporary tables on the demo instance, through the database layer: the definition is
// everyone's, the rows are each session's own and last as the table says.
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/SqlContract.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {
// A statement of one of two sessions, with the rows it gives ("" for none asked) or Oracle's
// error (with its text, when given). "begin", "commit" and "rollback" are the session's own calls; "reconnect" ends the
// session and logs on anew.
struct Step {
    int session;
    const char* sql;
    const char* rows = "";
    int error = 0;
};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

void DropTables(const OraDatabasePtr& db)
{
    DropAll(db, {"drop table gt_child", "drop table gt_a purge", "drop table gt_b purge", "drop table gt_perm", "drop table gt_src"});
}

void RunCase(const Case& c)
{
    SCOPED_TRACE(c.what);
    std::array<OraDatabasePtr, 2> db{Logon(), Logon()};
    DropTables(db[0]);
    db[0]->ExecuteSQL(QStringLiteral("create table gt_src (id number, name varchar2(10))"));
    db[0]->ExecuteSQL(QStringLiteral("insert into gt_src select level, 'n' || level from dual connect by level <= 3"));
    for (const Step& s : c.steps) {
        SCOPED_TRACE(s.sql);
        OraDatabasePtr& d = db[s.session];
        const QString sql = QString::fromUtf8(s.sql);
        QString got, text;
        const int code = ErrorCode(
            [&] {
                if (sql == QLatin1String("begin"))
                    d->Session()->BeginTrans();
                else if (sql == QLatin1String("commit"))
                    d->Session()->CommitTrans();
                else if (sql == QLatin1String("rollback"))
                    d->Session()->Rollback();
                else if (sql == QLatin1String("reconnect"))
                    d = Logon();
                else if (sql.startsWith(QLatin1String("select")))
                    got = JoinedRows(d, sql);
                else
                    d->ExecuteSQL(sql);
            },
            &text);
        EXPECT_EQ(code, s.error) << text.toStdString();
        // an error's step may name its whole text
        if (!s.error) {
            EXPECT_EQ(got, QString::fromUtf8(s.rows));
        } else if (s.rows) {
            EXPECT_EQ(text, QString::fromUtf8(s.rows));
        }
    }
    for (OraDatabasePtr& d : db)
        DropAll(d, {"truncate table gt_a", "truncate table gt_b"});
    DropTables(db[0]);
}
} // namespace

TEST(EmbeddedTempTables, RowsArePrivateToTheSessionAndLastAsDeclared)
{
    const Case cases[] = {
        {"ON COMMIT DELETE ROWS is the default: the rows last the transaction, another session sees none",
         {{0, "create global temporary table gt_a (id number primary key, v varchar2(10))"},
          {0, "begin"},
          {0, "insert into gt_a values (1, 'x')"},
          {0, "insert into gt_a (id, v) select id, name from gt_src where id > 1"},
          {0, "select count(*), max(v) from gt_a", "3|x"},
          {1, "select count(*) from gt_a", "0"},
          {1, "begin"},
          {1, "insert into gt_a values (1, 'mine')"},
          {1, "select v from gt_a", "mine"},
          {0, "commit"},
          {0, "select count(*) from gt_a", "0"},
          {1, "select v from gt_a", "mine"},
          {1, "rollback"},
          {1, "select count(*) from gt_a", "0"}}},
        {"sessions that named other tables before the table was made, or before it was made again as a "
         "permanent one, find it as it is now",
         {{0, "select count(*) from gt_src", "3"},
          {1, "select count(*) from gt_src", "3"},
          {0, "create global temporary table gt_b (id number) on commit preserve rows"},
          {0, "insert into gt_b values (5)"},
          {1, "insert into gt_b values (1)"},
          {1, "select id from gt_b", "1"},
          {0, "select id from gt_b", "5"},
          {1, "truncate table gt_b"},
          {0, "truncate table gt_b"},
          {0, "drop table gt_b purge"},
          {0, "create table gt_b (id number)"},
          {0, "insert into gt_b values (7)"},
          {0, "commit"},
          {1, "select id from gt_b", "7"},
          {0, "select id from gt_b", "7"}}},
        {"a statement that commits itself leaves no rows of a DELETE ROWS table",
         {{0, "create global temporary table gt_a (id number) on commit delete rows"},
          {0, "insert into gt_a values (1)"},
          {0, "select count(*) from gt_a", "0"},
          // a block is one statement: its rows are there until it ends
          {0, "declare n number; begin insert into gt_a values (2); select count(*) into n from gt_a;"
              " insert into gt_src values (n, 'count'); end;"},
          {0, "select id from gt_src where name = 'count'", "1"},
          {0, "select count(*) from gt_a", "0"}}},
        {"DDL commits: the transaction's rows of a DELETE ROWS table go",
         {{0, "create global temporary table gt_a (id number)"},
          {0, "begin"},
          {0, "insert into gt_a values (1)"},
          {0, "create table gt_perm (id number)"},
          {0, "select count(*) from gt_a", "0"}}},
        {"ON COMMIT PRESERVE ROWS: the rows outlast the commit, not a rollback, and end with the session",
         {{0, "create global temporary table gt_b (id number, v varchar2(5)) on commit preserve rows"},
          {0, "begin"},
          {0, "insert into gt_b values (1, 'a')"},
          {0, "commit"},
          {0, "begin"},
          {0, "insert into gt_b values (2, 'b')"},
          {0, "rollback"},
          {0, "select id from gt_b", "1"},
          // a change of the rows kept is the transaction's too
          {0, "begin"},
          {0, "update gt_b set v = 'x'"},
          {0, "select v from gt_b", "x"},
          {0, "delete from gt_b"},
          {0, "select count(*) from gt_b", "0"},
          {0, "rollback"},
          {0, "select id || v from gt_b", "1a"},
          {1, "insert into gt_b values (5, 'c')"},
          {1, "insert into gt_b values (6, 'd')"},
          {1, "select sum(id) from gt_b", "11"},
          {0, "select sum(id) from gt_b", "1"},
          {0, "reconnect"},
          {0, "select count(*) from gt_b", "0"},
          {1, "select count(*) from gt_b", "2"}}},
        {"a rollback that takes back the session's first use of the table leaves it usable",
         {{0, "create global temporary table gt_b (id number) on commit preserve rows"},
          {0, "begin"},
          {0, "insert into gt_b values (1)"},
          {0, "rollback"},
          {0, "insert into gt_b values (2)"},
          {0, "select id from gt_b", "2"}}},
        {"TRUNCATE, UPDATE, DELETE and MERGE reach the session's own rows only",
         {{0, "create global temporary table gt_b (id number, v varchar2(5)) on commit preserve rows"},
          {0, "insert into gt_b select id, name from gt_src"},
          {1, "insert into gt_b values (9, 'z')"},
          {0, "update gt_b t set t.v = 'u' where t.id = (select max(id) from gt_b)"},
          {0, "delete from demo.gt_b where id = 1"},
          {0, "merge into gt_b g using (select 9 id from dual union all select 2 from dual) s on (g.id = s.id)"
              " when matched then update set v = 'm' when not matched then insert values (s.id, 'new')"},
          {0, "select listagg(b.id || b.v, ',') within group (order by b.id) from gt_b b left join gt_src s on s.id = b.id",
           "2m,3u,9new"},
          {1, "select id || v from gt_b", "9z"},
          {1, "truncate table gt_b"},
          {1, "select count(*) from gt_b", "0"},
          {0, "select count(*) from gt_b", "3"}}},
        {"the keys and indexes hold within the session's rows",
         {{0, "create global temporary table gt_b (id number constraint gt_b_pk primary key, v varchar2(5) not null)"
              " on commit preserve rows"},
          {0, "create unique index gt_b_v on gt_b (v)"},
          {0, "insert into gt_b values (1, 'a')"},
          {1, "insert into gt_b values (1, 'a')"},
          {0, "insert into gt_b values (1, 'b')", "ORA-00001: unique constraint (DEMO.GT_B_PK) violated", 1},
          {0, "insert into gt_b values (2, 'a')", "ORA-00001: unique constraint (DEMO.GT_B_V) violated", 1},
          {0, "insert into gt_b values (3, null)", "ORA-01400: cannot insert NULL into (\"DEMO\".\"GT_B\".\"V\")", 1400},
          {0, "update gt_b set v = null", "ORA-01407: cannot update (\"DEMO\".\"GT_B\".\"V\") to NULL", 1407},
          {0, "select count(*) from gt_b", "1"}}},
        {"AS a query: the rows stay only with PRESERVE ROWS",
         {{0, "create global temporary table gt_b on commit preserve rows as select * from gt_src where id < 3"},
          {0, "select listagg(name, ',') within group (order by id) from gt_b", "n1,n2"},
          {1, "select count(*) from gt_b", "0"},
          {0, "create global temporary table gt_a as select * from gt_src"},
          {0, "select count(*) from gt_a", "0"},
          {0, "begin"},
          {0, "insert into gt_a select * from gt_src"},
          {0, "select count(*) from gt_a", "3"},
          {0, "rollback"},
          {0, "select count(*) from gt_a", "0"}}},
    };
    for (const Case& c : cases)
        RunCase(c);
}

TEST(EmbeddedTempTables, TheDefinitionIsASchemaObjectWithTheServersLimits)
{
    const Case cases[] = {
        {"the dictionary tells a temporary table and how long its rows last",
         {{0, "create global temporary table gt_a (id number)"},
          {0, "create global temporary table gt_b (id number) on commit preserve rows"},
          {0, "create table gt_perm (id number)"},
          {1, "select table_name, temporary, duration from user_tables where table_name like 'GT\\_%' escape '\\' order by 1",
           "GT_A|Y|SYS$TRANSACTION;GT_B|Y|SYS$SESSION;GT_PERM|N|~;GT_SRC|N|~"},
          {1, "select object_name, temporary from user_objects where object_name in ('GT_A', 'GT_PERM') order by 1", "GT_A|Y;GT_PERM|N"},
          {0, "select dbms_metadata.get_ddl('TABLE', 'GT_B') from dual",
           "\n  CREATE GLOBAL TEMPORARY TABLE \"DEMO\".\"GT_B\" \n   (\t\"ID\" NUMBER\n   ) ON COMMIT PRESERVE ROWS "}}},
        {"no foreign key to or from a temporary table, no partitions",
         {{0, "create global temporary table gt_a (id number primary key)"},
          {0, "create table gt_perm (id number primary key)"},
          {0, "create global temporary table gt_b (id number references gt_perm)", nullptr, 14455},
          {0, "create global temporary table gt_b (id number, constraint gt_b_fk foreign key (id) references gt_perm (id))", nullptr, 14455},
          {0, "create table gt_child (id number references gt_a)", nullptr, 14455},
          {0, "alter table gt_perm add constraint gt_perm_fk foreign key (id) references gt_a (id)", nullptr, 14455},
          {0, "alter table gt_a add constraint gt_a_fk foreign key (id) references gt_perm (id)", nullptr, 14455},
          {0, "create global temporary table gt_b (id number) partition by range (id) (partition p1 values less than (10))", nullptr, 14451},
          {0, "create global temporary table gt_b (id number) on commit keep rows", nullptr, 905},
          // what the demo does not run on them yet
          {0, "create or replace trigger gt_a_t before insert on gt_a for each row begin null; end;", nullptr, 3001},
          {0, "create view gt_v as select * from gt_a", nullptr, 3001},
          {0, "select count(*) from user_tables where table_name = 'GT_B'", "0"}}},
        {"DDL waits for no session: rows held anywhere refuse it",
         {{0, "create global temporary table gt_a (id number)"},
          {1, "begin"},
          {1, "insert into gt_a values (1)"},
          {0, "drop table gt_a", nullptr, 14452},
          {0, "alter table gt_a add (v varchar2(5))", nullptr, 14450},
          {0, "create index gt_a_i on gt_a (id)", nullptr, 14452},
          {1, "commit"},
          {0, "alter table gt_a add (v varchar2(5))"},
          {1, "insert into gt_a values (2, 'new')"},
          {1, "select count(*) from gt_a", "0"},
          {1, "begin"},
          {1, "insert into gt_a (id, v) values (2, 'new')"},
          {1, "select id || v from gt_a", "2new"},
          {1, "rollback"},
          {0, "drop table gt_a"},
          {0, "select count(*) from user_tables where table_name = 'GT_A'", "0"},
          {0, "select count(*) from user_recyclebin where original_name = 'GT_A'", "0"},
          {1, "select count(*) from gt_a", nullptr, 942}}},
        {"a session's own PRESERVE ROWS hold the table until TRUNCATE lets go",
         {{0, "create global temporary table gt_b (id number) on commit preserve rows"},
          {0, "insert into gt_b values (1)"},
          {0, "drop table gt_b", nullptr, 14452},
          {0, "delete from gt_b"},
          {0, "drop table gt_b", nullptr, 14452},
          {0, "truncate table gt_b"},
          {0, "drop table gt_b"},
          // the name is free for a table of another kind, whose rows every session sees
          {0, "create table gt_b (id number)"},
          {0, "insert into gt_b values (7)"},
          {1, "select id from gt_b", "7"},
          {0, "drop table gt_b purge"}}},
    };
    for (const Case& c : cases)
        RunCase(c);
}
