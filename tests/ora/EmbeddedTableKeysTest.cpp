// Constraints of tables that exist, identity columns and many schemas on the demo instance,
// through the database layer: each line the statements and the result Oracle gives, or the
// number of Oracle's error.
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/SqlContract.h"

#include <gtest/gtest.h>

namespace {
// A parent of three rows (one with a NULL note) and a child of three, one without a parent.
void Tables(const OraDatabasePtr& db)
{
    DropAll(db, {"drop table kc cascade constraints", "drop table kp cascade constraints", "drop table kn"});
    for (const char* s : {"create table kp (id number, code varchar2(5), note varchar2(10))", "insert into kp values (1, 'a', 'x')",
                          "insert into kp values (2, 'b', 'y')", "insert into kp values (3, 'c', null)",
                          "create table kc (id number, pid number, q number)", "insert into kc values (10, 1, 5)",
                          "insert into kc values (11, 2, 6)", "insert into kc values (12, null, 7)"})
        db->ExecuteSQL(QString::fromLatin1(s));
}

} // namespace

TEST(EmbeddedTableKeys, KeysAddedToTablesThatHoldRows)
{
    const SqlLine lines[] = {
        // a key with its index, named as the statement or the server names it
        {"alter table kp add constraint kp_pk primary key (id);; select constraint_type || ':' || status || ':' || validated || ':'"
         " || index_name || ':' || generated from user_constraints where table_name = 'KP'", "P:ENABLED:VALIDATED:KP_PK:USER NAME"},
        {"alter table kp add primary key (id);; select i.uniqueness || ':' || c.column_name || ':' || k.generated from user_indexes i"
         " join user_ind_columns c on c.index_name = i.index_name join user_constraints k on k.index_name = i.index_name"
         " where i.table_name = 'KP'", "UNIQUE:ID:GENERATED NAME"},
        {"alter table kp add constraint kp_pk primary key (id);; select column_name || position from user_cons_columns"
         " where constraint_name = 'KP_PK'", "ID1"},
        {"alter table kp add constraint kp_pk primary key (id);; insert into kp values (1, 'z', null)", nullptr, 1},
        {"alter table kp add constraint kp_pk primary key (id);; insert into kp values (null, 'z', null)", nullptr, 1400},
        {"alter table kp add (constraint kp_pk primary key (id), constraint kp_uk unique (code));;"
         " select listagg(constraint_name, ',') within group (order by constraint_name) from user_constraints where table_name = 'KP'",
         "KP_PK,KP_UK"},
        // the rows there must fit it, and so must the table's other keys and the schema's names
        {"insert into kp values (1, 'd', null);; alter table kp add primary key (id)", nullptr, 2437},
        {"insert into kp values (null, 'd', null);; alter table kp add primary key (id)", nullptr, 1449},
        {"update kp set code = 'a';; alter table kp add unique (code)", nullptr, 2299},
        // NULL beside equal values is a duplicate, all NULL is none
        {"insert into kp values (4, 'c', null);; alter table kp add unique (code, note)", nullptr, 2299},
        {"insert into kp values (4, null, null);; insert into kp values (5, null, null);; alter table kp add unique (code, note);;"
         " select count(*) from user_constraints where table_name = 'KP'", "1"},
        {"update kp set code = 'a';; create unique index kp_ux on kp (code)", nullptr, 1452},
        {"alter table kp add primary key (zz)", nullptr, 904},
        {"alter table kp add primary key (id);; alter table kp add primary key (code)", nullptr, 2260},
        {"alter table kp add primary key (id);; alter table kp add unique (id)", nullptr, 2261},
        {"alter table kp add constraint k_x unique (code);; alter table kc add constraint k_x unique (id)", nullptr, 2264},
    };
    auto db = Logon();
    RunLines(db, lines, Last::QueryIfSelect, [&] { Tables(db); });
}

TEST(EmbeddedTableKeys, DeferrableKeysAddedToTablesThatHoldRows)
{
    const SqlLine lines[] = {
        // a deferrable key is found by a plain index of its name
        {"alter table kp add constraint kp_pk primary key (id) deferrable;; select c.deferrable || ':' || c.deferred || ':'"
         " || c.index_name || ':' || i.uniqueness from user_constraints c join user_indexes i on i.index_name = c.index_name"
         " where c.constraint_name = 'KP_PK'", "DEFERRABLE:IMMEDIATE:KP_PK:NONUNIQUE"},
        {"alter table kp add constraint kp_pk primary key (id) deferrable;; insert into kp values (1, 'z', null)", nullptr, 1},
        {"alter table kp add constraint kp_pk primary key (id) deferrable;; drop index kp_pk", nullptr, 2429},
        {"alter table kp add constraint kp_pk primary key (id) deferrable;; insert into kp values (null, 'z', null)", nullptr, 1400},
        {"alter table kp add constraint kp_u unique (code, note) deferrable;; insert into kp values (4, 'c', null)", nullptr, 1},
        {"alter table kp add constraint kp_u unique (code, note) deferrable;; insert into kp values (4, null, null);;"
         " insert into kp values (5, null, null);; update kp set code = 'q' where id = 4;; select count(*) from kp", "5"},
        {"insert into kp values (1, 'd', null);; alter table kp add primary key (id) deferrable", nullptr, 2437},
        // a foreign key to it is held beside the engine's own
        {"alter table kp add constraint kp_pk primary key (id) deferrable;; alter table kc add foreign key (pid) references kp;;"
         " insert into kc values (13, 9, 1)", nullptr, 2291},
        {"alter table kp add constraint kp_pk primary key (id) deferrable;; alter table kc add constraint kc_fk foreign key (pid)"
         " references kp on delete cascade;; delete from kp where id = 1;; select count(*) from kc", "2"},
        {"alter table kp add constraint kp_pk primary key (id) deferrable;; alter table kc add foreign key (pid) references kp deferrable",
         nullptr, 3001},
        // a deferrable CHECK holds each row at once, or waits for the commit
        {"alter table kp add constraint kp_c check (id < 10) deferrable;; insert into kp values (10, 'z', null)", nullptr, 2290},
        {"alter table kp add constraint kp_c check (id < 10) deferrable;; update kp set id = 11 where id = 1", nullptr, 2290},
        {"alter table kp add constraint kp_c check (id < 3) deferrable", nullptr, 2293},
        {"alter table kp add constraint kp_c check (id < 10) deferrable initially deferred;; select search_condition || ':'"
         " || deferrable || ':' || deferred || ':' || index_name from user_constraints where constraint_name = 'KP_C'",
         "id < 10:DEFERRABLE:DEFERRED:"},
        {"alter table kp add constraint kp_c check (id < 10) deferrable;; alter table kp drop constraint kp_c;;"
         " insert into kp values (10, 'z', null);; select count(*) from kp", "4"},
        // a deferrable NOT NULL is not the demo's, in CREATE TABLE either, where the words that
        // change nothing are taken
        {"create table kn (id number not null deferrable)", nullptr, 3001},
        {"create table kn (id number unique not deferrable, v number, constraint kn_c check (v > 0) not deferrable initially immediate);;"
         " select listagg(constraint_type || ':' || deferrable, ',') within group (order by constraint_type) from user_constraints"
         " where table_name = 'KN'", "C:NOT DEFERRABLE,U:NOT DEFERRABLE"},
        // SET CONSTRAINTS ALL takes a deferrable foreign key added to a table that holds rows
        {"set constraints all deferred;; set constraint all immediate", ""},
        {"alter table kp add primary key (id);; alter table kc add foreign key (pid) references kp deferrable;;"
         " set constraints all deferred", ""},
        {"alter table kp add primary key (id);; alter table kc add foreign key (pid) references kp deferrable initially deferred;;"
         " set constraints all deferred;; set constraints all immediate", ""},
        {"set constraints all later", nullptr, 933},
    };
    auto db = Logon();
    RunLines(db, lines, Last::QueryIfSelect, [&] { Tables(db); });
}

TEST(EmbeddedTableKeys, ForeignKeysAddedToTablesThatHoldRows)
{
    const SqlLine lines[] = {
        // a foreign key, with what a parent's delete does to its children
        {"alter table kp add constraint kp_pk primary key (id);; alter table kc add constraint kc_fk foreign key (pid) references kp;;"
         " select r_constraint_name || ':' || delete_rule || ':' || deferrable || ':' || deferred || ':' || validated"
         " from user_constraints where constraint_name = 'KC_FK'", "KP_PK:NO ACTION:NOT DEFERRABLE:IMMEDIATE:VALIDATED"},
        {"alter table kp add constraint kp_pk primary key (id);; alter table kc add constraint kc_fk foreign key (pid) references kp;;"
         " delete from kp where id = 1", nullptr, 2292},
        {"alter table kp add constraint kp_pk primary key (id);; alter table kc add constraint kc_fk foreign key (pid) references kp;;"
         " insert into kc values (13, 9, 1)", nullptr, 2291},
        {"alter table kp add primary key (id);; alter table kc add foreign key (pid) references kp (id) on delete cascade;;"
         " delete from kp where id = 1;; select listagg(id, ',') within group (order by id) from kc", "11,12"},
        {"alter table kp add primary key (id);; alter table kc add foreign key (pid) references kp on delete set null;;"
         " delete from kp where id = 1;; select count(*) from kc where pid is null", "2"},
        {"alter table kp add primary key (id);; alter table kc add constraint kc_fk foreign key (pid) references kp"
         " deferrable initially deferred;; select deferrable || ':' || deferred from user_constraints where constraint_name = 'KC_FK'",
         "DEFERRABLE:DEFERRED"},
        {"alter table kc add foreign key (pid) references kp", nullptr, 2268},
        {"alter table kp add primary key (id);; insert into kc values (13, 9, 1);; alter table kc add foreign key (pid) references kp",
         nullptr, 2298},
        {"alter table kp add primary key (id);; alter table kc add foreign key (pid, q) references kp", nullptr, 2256},
        {"alter table kp add primary key (id);; alter table kc add foreign key (pid) references kp (note)", nullptr, 2270},
        {"alter table kp add unique (code);; alter table kc add foreign key (pid) references kp (code)", nullptr, 2267},
        {"alter table kp add primary key (id);; alter table kc add foreign key (pid) references kx", nullptr, 942},
        {"alter table kp add primary key (id);; alter table kc add constraint kc_fk foreign key (pid) references kp"
         " initially deferred not deferrable", nullptr, 2447},
        // NOVALIDATE leaves the rows there unchecked, and checks the new ones
        {"alter table kp add primary key (id);; insert into kc values (13, 9, 1);; alter table kc add constraint kc_fk"
         " foreign key (pid) references kp enable novalidate;; select status || ':' || validated from user_constraints"
         " where constraint_name = 'KC_FK'", "ENABLED:NOT VALIDATED"},
        {"alter table kp add primary key (id);; alter table kc add constraint kc_fk foreign key (pid) references kp novalidate;;"
         " insert into kc values (13, 9, 1)", nullptr, 2291},
    };
    auto db = Logon();
    RunLines(db, lines, Last::QueryIfSelect, [&] { Tables(db); });
}

TEST(EmbeddedTableKeys, ConstraintsDroppedDisabledEnabledAndRenamed)
{
    const SqlLine lines[] = {
        {"alter table kp add constraint kp_pk primary key (id);; alter table kp drop constraint kp_pk;;"
         " select count(*) from user_constraints where table_name = 'KP' union all select count(*) from user_indexes"
         " where table_name = 'KP'", "0;0"},
        {"alter table kp add constraint kp_pk primary key (id);; alter table kp drop primary key keep index;;"
         " select index_name || ':' || uniqueness from user_indexes where table_name = 'KP'", "KP_PK:UNIQUE"},
        {"alter table kp add constraint kp_pk primary key (id);; drop index kp_pk", nullptr, 2429},
        {"alter table kp drop primary key", nullptr, 2441},
        {"alter table kp drop unique (code)", nullptr, 2442},
        {"alter table kp drop constraint nosuch", nullptr, 2443},
        // a key that foreign keys refer to goes with them only
        {"alter table kp add primary key (id);; alter table kc add foreign key (pid) references kp;; alter table kp drop primary key",
         nullptr, 2273},
        {"alter table kp add primary key (id);; alter table kc add foreign key (pid) references kp;;"
         " alter table kp drop primary key cascade;; insert into kc values (13, 9, 1);;"
         " select count(*) from user_constraints where table_name in ('KP', 'KC')", "0"},
        // a made-up name stays when another key goes before it
        {"alter table kp add primary key (id);; alter table kp add unique (code);;"
         " create table kn as select constraint_name n from user_constraints where table_name = 'KP' and constraint_type = 'U';;"
         " alter table kp drop primary key;; select count(*) from user_constraints c, kn where c.constraint_name = kn.n", "1"},
        {"alter table kp add primary key (id);; alter table kp add constraint kp_uk unique (code);; alter table kp drop primary key;;"
         " insert into kp values (9, 'a', null)", nullptr, 1},
        // MODIFY ... NULL takes a NOT NULL away; a key's column keeps its own
        {"alter table kp modify code not null;; alter table kp modify code null;;"
         " select nullable from user_tab_columns where table_name = 'KP' and column_name = 'CODE'", "Y"},
        {"alter table kp modify (code not null, note null)", nullptr, 1451},
        {"alter table kp add primary key (id);; alter table kp modify id null", nullptr, 1451},
    };
    auto db = Logon();
    RunLines(db, lines, Last::QueryIfSelect, [&] { Tables(db); });
}

TEST(EmbeddedTableKeys, ConstraintsDisabledEnabledAndRenamed)
{
    const SqlLine lines[] = {
        // disabled, a key has no index and takes duplicates, which it refuses again when enabled
        {"alter table kp add constraint kp_pk primary key (id) disable;; insert into kp values (1, 'd', null);;"
         " select status || ':' || validated || ':' || nvl(index_name, '-') from user_constraints where constraint_name = 'KP_PK'",
         "DISABLED:NOT VALIDATED:-"},
        {"alter table kp add constraint kp_pk primary key (id) disable;; select column_name || position from user_cons_columns"
         " where constraint_name = 'KP_PK'", "ID1"},
        {"alter table kp add constraint kp_pk primary key (id);; alter table kp disable constraint kp_pk;;"
         " insert into kp values (1, 'd', null);; alter table kp enable constraint kp_pk", nullptr, 2437},
        {"alter table kp add constraint kp_pk primary key (id);; alter table kp disable primary key;;"
         " alter table kp enable primary key;; select status || ':' || index_name from user_constraints where table_name = 'KP'",
         "ENABLED:KP_PK"},
        {"alter table kp add constraint kp_pk primary key (id);; alter table kc add constraint kc_fk foreign key (pid) references kp;;"
         " alter table kp disable constraint kp_pk", nullptr, 2297},
        {"alter table kp add constraint kp_pk primary key (id);; alter table kc add constraint kc_fk foreign key (pid) references kp;;"
         " alter table kp disable constraint kp_pk cascade;; select listagg(constraint_name || ':' || status, ',') within group"
         " (order by constraint_name) from user_constraints where table_name in ('KP', 'KC')", "KC_FK:DISABLED,KP_PK:DISABLED"},
        {"alter table kp add constraint kp_pk primary key (id);; alter table kc add constraint kc_fk foreign key (pid) references kp;;"
         " alter table kp disable constraint kp_pk cascade;; alter table kc enable constraint kc_fk", nullptr, 2270},
        {"alter table kp add constraint kp_pk primary key (id);; alter table kc add constraint kc_fk foreign key (pid) references kp;;"
         " alter table kp disable constraint kp_pk cascade;; alter table kp enable constraint kp_pk;;"
         " alter table kc enable constraint kc_fk;; delete from kp where id = 1", nullptr, 2292},
        // a CHECK disabled and validated keeps the rows as they are; one enabled checks them
        {"alter table kc add constraint kc_q check (q > 0);; alter table kc disable validate constraint kc_q;;"
         " insert into kc values (1, 1, 1)", nullptr, 25128},
        {"alter table kc add constraint kc_q check (q > 5) disable;; alter table kc enable constraint kc_q", nullptr, 2293},
        {"alter table kc add constraint kc_q check (q > 5) disable;; alter table kc enable novalidate constraint kc_q;;"
         " select status || ':' || validated || ':' || search_condition from user_constraints where constraint_name = 'KC_Q'",
         "ENABLED:NOT VALIDATED:q > 5"},
        {"alter table kc add constraint kc_q check (q > 5) disable;; alter table kc modify constraint kc_q enable novalidate;;"
         " insert into kc values (1, 1, 1)", nullptr, 2290},
        {"alter table kp enable constraint nosuch", nullptr, 2430},
        {"alter table kp disable constraint nosuch", nullptr, 2431},
        {"alter table kp disable primary key", nullptr, 2433},
        // a renamed key's index keeps its name, and the errors name the key as it is now
        {"alter table kp add constraint kp_pk primary key (id);; alter table kp rename constraint kp_pk to kp_key;;"
         " select constraint_name || ':' || index_name from user_constraints where table_name = 'KP'", "KP_KEY:KP_PK"},
        {"alter table kp add constraint kp_pk primary key (id);; alter table kp rename constraint kp_pk to kp_key;;"
         " select index_name from user_indexes where table_name = 'KP'", "KP_PK"},
        {"alter table kp rename constraint nosuch to x", nullptr, 23292},
        {"alter table kp add constraint kp_pk primary key (id);; alter table kp add constraint kp_uk unique (code);;"
         " alter table kp rename constraint kp_pk to kp_uk", nullptr, 2264},
        // a parent dropped with CASCADE CONSTRAINTS takes its children's foreign keys, enabled or not
        {"alter table kp add primary key (id);; alter table kc add foreign key (pid) references kp;; drop table kp", nullptr, 2449},
        {"alter table kp add primary key (id);; alter table kc add foreign key (pid) references kp disable;; drop table kp", nullptr, 2449},
        {"alter table kp add primary key (id);; alter table kc add foreign key (pid) references kp;; drop table kp cascade constraints;;"
         " insert into kc values (13, 9, 1);; select count(*) from user_constraints where table_name = 'KC'", "0"},
    };
    auto db = Logon();
    RunLines(db, lines, Last::QueryIfSelect, [&] { Tables(db); });
}

TEST(EmbeddedTableKeys, ADeferredForeignKeyIsCheckedAtCommit)
{
    auto db = Logon();
    Tables(db);
    db->ExecuteSQL(QStringLiteral("alter table kp add primary key (id)"));
    db->ExecuteSQL(QStringLiteral("alter table kc add constraint kc_fk foreign key (pid) references kp deferrable initially deferred"));
    QString text;
    // A child may wait for its parent until the commit.
    db->Session()->BeginTrans();
    db->ExecuteSQL(QStringLiteral("insert into kc values (13, 4, 1)"));
    db->ExecuteSQL(QStringLiteral("insert into kp values (4, 'd', null)"));
    db->Session()->CommitTrans();
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select count(*) from kc where pid = 4")), QStringLiteral("1"));
    // One that never comes rolls the transaction back.
    db->Session()->BeginTrans();
    db->ExecuteSQL(QStringLiteral("insert into kc values (14, 9, 1)"));
    db->ExecuteSQL(QStringLiteral("insert into kp values (5, 'e', null)"));
    EXPECT_EQ(ErrorCode([&] { db->Session()->CommitTrans(); }, &text), 2091);
    EXPECT_EQ(text, QStringLiteral("ORA-02091: transaction rolled back\nORA-02291: integrity constraint (DEMO.KC_FK) violated - parent key not found"));
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select count(*) from kc where id = 14 union all select count(*) from kp where id = 5")),
              QStringLiteral("0;0"));
    // A parent deleted under its children fails there as a child record found.
    db->Session()->BeginTrans();
    db->ExecuteSQL(QStringLiteral("delete from kp where id = 1"));
    EXPECT_EQ(ErrorCode([&] { db->Session()->CommitTrans(); }, &text), 2091);
    EXPECT_TRUE(text.endsWith(QStringLiteral("ORA-02292: integrity constraint (DEMO.KC_FK) violated - child record found"))) << text.toStdString();
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select count(*) from kp where id = 1")), QStringLiteral("1"));
    // Outside a transaction each statement commits, and fails that way. (The session keeps
    // its transaction after a failed commit, for a retry.)
    db->Session()->ResetTrans();
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("insert into kc values (15, 9, 1)")); }, &text), 2091);
    EXPECT_TRUE(text.endsWith(QStringLiteral("violated - parent key not found"))) << text.toStdString();
}

TEST(EmbeddedTableKeys, AKeyAddedToAFullTableKeepsItsRowsIndexesTriggersAndGrants)
{
    {
        auto system = Logon(QStringLiteral("system/manager"));
        system->ExecuteSQL(QStringLiteral("create user ku identified by ku"));
        system->ExecuteSQL(QStringLiteral("grant create session to ku"));
    }
    auto db = Logon();
    DropAll(db, {"drop table kt", "drop table kt_log"});
    for (const char* s :
         {"create table kt (id number, grp number, name varchar2(20))", "create table kt_log (id number)",
          "insert into kt with n(i) as (select 1 from dual union all select i + 1 from n where i < 100000)"
          " select i, mod(i, 100), 'row ' || i from n",
          "create index kt_grp on kt (grp)", "create trigger kt_ai after insert on kt for each row begin insert into kt_log values (:new.id); end;",
          "grant select on kt to ku"})
        db->ExecuteSQL(QString::fromLatin1(s));
    const auto state = [&] {
        return JoinedRows(db, QStringLiteral("select (select count(*) from kt) || ':' || (select sum(id) from kt) || ':'"
                                             " || (select listagg(index_name, ',') within group (order by index_name) from user_indexes where table_name = 'KT')"
                                             " || ':' || (select count(*) from user_triggers where table_name = 'KT')"
                                             " || ':' || (select count(*) from user_tab_privs where table_name = 'KT' and grantee = 'KU')"
                                             " || ':' || (select count(*) from user_constraints where table_name = 'KT') from dual"));
    };
    const QString before = state();
    EXPECT_EQ(before, QStringLiteral("100000:5000050000:KT_GRP:1:1:0"));

    // A key the rows break leaves all as it was.
    db->ExecuteSQL(QStringLiteral("update kt set id = 1 where id = 100000"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("alter table kt add constraint kt_pk primary key (id)")); }), 2437);
    EXPECT_EQ(state(), QStringLiteral("100000:4999950001:KT_GRP:1:1:0"));
    db->ExecuteSQL(QStringLiteral("update kt set id = 100000 where name = 'row 100000'"));

    db->ExecuteSQL(QStringLiteral("alter table kt add constraint kt_pk primary key (id)"));
    EXPECT_EQ(state(), QStringLiteral("100000:5000050000:KT_GRP,KT_PK:1:1:1"));
    // The index finds the rows, the trigger still fires, the grant still holds.
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select name from kt where id = 77777")), QStringLiteral("row 77777"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("insert into kt values (5, 0, 'again')")); }), 1);
    db->ExecuteSQL(QStringLiteral("insert into kt values (100001, 1, 'new')"));
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select listagg(id, ',') within group (order by id) from kt_log")), QStringLiteral("100001"));
    auto other = Logon(QStringLiteral("ku/ku"));
    EXPECT_EQ(JoinedRows(other, QStringLiteral("select count(*) from demo.kt where grp = 1")), QStringLiteral("1001"));
}

// CREATE TABLE's constraints with their states go the way ALTER TABLE ... ADD takes them.
TEST(EmbeddedTableKeys, CreateTableTakesConstraintsWithTheirStates)
{
    const char* states = "select listagg(constraint_name || ':' || constraint_type || ':' || status || ':' || validated || ':'"
                         " || deferrable || ':' || deferred || ':' || rely, ',') within group (order by constraint_name)"
                         " from user_constraints where table_name = 'KN' and constraint_name like 'KN%'";
    const std::string q = states;
    const std::string lines[][3] = {
        // out of line, as the Create Table dialog writes them
        {"create table kn (id number, code varchar2(5), v number,"
         " constraint kn_pk primary key(id) deferrable initially deferred rely, constraint kn_u unique(code) disable novalidate,"
         " constraint kn_c check(v > 0) rely disable\r\n validate);; " + q,
         "KN_C:C:DISABLED:VALIDATED:NOT DEFERRABLE:IMMEDIATE:RELY,KN_PK:P:ENABLED:VALIDATED:DEFERRABLE:DEFERRED:RELY,"
         "KN_U:U:DISABLED:NOT VALIDATED:NOT DEFERRABLE:IMMEDIATE:", ""},
        // inline, and beside a foreign key
        {"create table kn (id number constraint kn_pk primary key rely, code varchar2(5) constraint kn_u unique deferrable,"
         " pid number constraint kn_fk references kp (id) disable, v number constraint kn_c check (v > 0) enable novalidate);; " + q,
         "KN_C:C:ENABLED:NOT VALIDATED:NOT DEFERRABLE:IMMEDIATE:,KN_FK:R:DISABLED:NOT VALIDATED:NOT DEFERRABLE:IMMEDIATE:,"
         "KN_PK:P:ENABLED:VALIDATED:NOT DEFERRABLE:IMMEDIATE:RELY,KN_U:U:ENABLED:VALIDATED:DEFERRABLE:IMMEDIATE:", ""},
        {"create table kn (v number constraint kn_c check (v > 0) deferrable initially deferred);; " + q,
         "KN_C:C:ENABLED:VALIDATED:DEFERRABLE:DEFERRED:", ""},
        {"create table kn (id number, constraint kn_pk primary key (id) rely);; alter table kn modify constraint kn_pk norely;; " + q,
         "KN_PK:P:ENABLED:VALIDATED:NOT DEFERRABLE:IMMEDIATE:", ""},
        // a deferrable key disabled, enabled again and renamed keeps its deferral; its index its name
        {"create table kn (id number, constraint kn_pk primary key (id) deferrable initially deferred);;"
         " alter table kn disable constraint kn_pk;; " + q, "KN_PK:P:DISABLED:NOT VALIDATED:DEFERRABLE:DEFERRED:", ""},
        {"create table kn (id number, constraint kn_pk primary key (id) deferrable initially deferred);;"
         " alter table kn disable constraint kn_pk;; alter table kn enable constraint kn_pk;; " + q,
         "KN_PK:P:ENABLED:VALIDATED:DEFERRABLE:DEFERRED:", ""},
        {"create table kn (id number, constraint kn_pk primary key (id) deferrable);; alter table kn rename constraint kn_pk to kn_key;;"
         " select constraint_name || ':' || index_name from user_constraints where table_name = 'KN'", "KN_KEY:KN_PK", ""},
        {"create table kn (id number, constraint kn_pk primary key (id) deferrable);; alter table kn rename constraint kn_pk to kn_key;;"
         " insert into kn values (1);; insert into kn values (1)", "", "1"},
        // a disabled key holds nothing back; a disabled and validated one holds the table still
        {"create table kn (id number, constraint kn_pk primary key (id) disable);; insert into kn values (1);;"
         " insert into kn values (1);; select count(*) from kn", "2", ""},
        {"create table kn (id number, constraint kn_c check (id > 0) disable validate);; insert into kn values (1)", "", "25128"},
        {"create table kn (id number, constraint kn_pk primary key (id) deferrable);; insert into kn values (1);;"
         " insert into kn values (1)", "", "1"},
        // the errors of that path, and the table is not made
        {"create table kn (id number references kp (note))", "", "2270"},
        {"create table kn (id number, constraint kn_fk foreign key (id) references kc)", "", "2268"},
        {"create table kn (id number, constraint kn_pk primary key (id) disable, constraint kn_fk foreign key (id) references kx)",
         "", "942"},
        {"alter table kp add constraint k_x unique (code);; create table kn (id number constraint k_x primary key)", "", "2264"},
        {"create table kn (id number constraint k_y primary key, v number constraint k_y unique)", "", "2264"},
        {"create table kn (id number constraint k_y primary key, v number constraint k_y unique disable)", "", "2264"},
    };
    auto db = Logon();
    for (const auto& line : lines) {
        SCOPED_TRACE(line[0]);
        Tables(db);
        db->ExecuteSQL(QStringLiteral("alter table kp add primary key (id)"));
        const QStringList statements = QString::fromStdString(line[0]).split(QStringLiteral(";; "));
        for (int i = 0; i + 1 < statements.size(); ++i)
            db->ExecuteSQL(statements[i]);
        const QString last = statements.back();
        if (!line[2].empty()) {
            EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(last); }), std::stoi(line[2]));
            EXPECT_EQ(JoinedRows(db, QStringLiteral("select count(*) from user_tables where table_name = 'KN'")),
                      last.startsWith(QLatin1String("create")) ? QStringLiteral("0") : QStringLiteral("1"));
        } else {
            EXPECT_EQ(JoinedRows(db, last), QString::fromStdString(line[1]));
        }
    }
    // Made by a DBA in another user's schema, the table's constraints are made there too.
    Tables(db);
    db->ExecuteSQL(QStringLiteral("alter table kp add primary key (id)"));
    auto system = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("system/manager"));
    system->ExecuteSQL(QStringLiteral("create table demo.kn (id number references demo.kp (id), v number constraint kn_u unique rely)"));
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select listagg(constraint_type || ':' || rely, ',') within group (order by constraint_type)"
                                            " from user_constraints where table_name = 'KN'")),
              QStringLiteral("R:,U:RELY"));
}

TEST(EmbeddedTableKeys, ADeferredKeyIsCheckedAtCommitOnTheRowsTheTransactionWrote)
{
    auto db = Logon();
    Tables(db);
    db->ExecuteSQL(QStringLiteral("create table kn (id number, v varchar2(5), constraint kn_pk primary key (id) deferrable initially deferred)"));
    QString text;
    // Duplicates may stand until the commit.
    db->Session()->BeginTrans();
    db->ExecuteSQL(QStringLiteral("insert into kn values (1, 'a')"));
    db->ExecuteSQL(QStringLiteral("insert into kn values (1, 'b')"));
    db->ExecuteSQL(QStringLiteral("update kn set id = 2 where v = 'b'"));
    db->Session()->CommitTrans();
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select listagg(id, ',') within group (order by id) from kn")), QStringLiteral("1,2"));
    // Ones still there roll the transaction back.
    db->Session()->BeginTrans();
    db->ExecuteSQL(QStringLiteral("insert into kn values (3, 'c')"));
    db->ExecuteSQL(QStringLiteral("insert into kn values (3, 'd')"));
    EXPECT_EQ(ErrorCode([&] { db->Session()->CommitTrans(); }, &text), 2091);
    EXPECT_EQ(text, QStringLiteral("ORA-02091: transaction rolled back\nORA-00001: unique constraint (DEMO.KN_PK) violated"));
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select count(*) from kn")), QStringLiteral("2"));
    // So does a NULL in the primary key, and the rollback forgets the rows it noted.
    db->Session()->BeginTrans();
    db->ExecuteSQL(QStringLiteral("insert into kn values (null, 'e')"));
    EXPECT_EQ(ErrorCode([&] { db->Session()->CommitTrans(); }, &text), 2091);
    EXPECT_TRUE(text.endsWith(QStringLiteral("ORA-01400: cannot insert NULL into (\"DEMO\".\"KN\".\"ID\")"))) << text.toStdString();
    db->Session()->BeginTrans();
    db->ExecuteSQL(QStringLiteral("insert into kn values (1, 'f')"));
    db->Session()->Rollback();
    db->Session()->BeginTrans();
    db->ExecuteSQL(QStringLiteral("insert into kn values (4, 'g')"));
    db->Session()->CommitTrans();
    // Rows a key let in unvalidated stay; a new duplicate of them does not.
    db->ExecuteSQL(QStringLiteral("insert into kp values (1, 'd', null)"));
    db->ExecuteSQL(QStringLiteral("alter table kp add constraint kp_pk primary key (id) deferrable initially deferred novalidate"));
    db->Session()->BeginTrans();
    db->ExecuteSQL(QStringLiteral("insert into kp values (4, 'e', null)"));
    db->Session()->CommitTrans();
    db->Session()->BeginTrans();
    db->ExecuteSQL(QStringLiteral("insert into kp values (2, 'f', null)"));
    EXPECT_EQ(ErrorCode([&] { db->Session()->CommitTrans(); }, &text), 2091);
    EXPECT_TRUE(text.endsWith(QStringLiteral("ORA-00001: unique constraint (DEMO.KP_PK) violated"))) << text.toStdString();
    // A deferred CHECK the same way.
    db->ExecuteSQL(QStringLiteral("alter table kn add constraint kn_c check (v <> 'x') deferrable initially deferred"));
    db->Session()->BeginTrans();
    db->ExecuteSQL(QStringLiteral("insert into kn values (5, 'x')"));
    db->ExecuteSQL(QStringLiteral("update kn set v = 'y' where id = 5"));
    db->ExecuteSQL(QStringLiteral("insert into kn values (6, 'x')"));
    EXPECT_EQ(ErrorCode([&] { db->Session()->CommitTrans(); }, &text), 2091);
    EXPECT_EQ(text, QStringLiteral("ORA-02091: transaction rolled back\nORA-02290: check constraint (DEMO.KN_C) violated"));
    db->ExecuteSQL(QStringLiteral("alter table kn drop constraint kn_c"));
    // Outside a transaction the statement's own commit fails.
    db->Session()->ResetTrans();
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("insert into kn values (4, 'h')")); }, &text), 2091);
    EXPECT_TRUE(text.endsWith(QStringLiteral("ORA-00001: unique constraint (DEMO.KN_PK) violated"))) << text.toStdString();
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select count(*) from kn")), QStringLiteral("3"));
    // Dropped, the key's index goes with it.
    db->ExecuteSQL(QStringLiteral("alter table kn drop primary key"));
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select count(*) from user_indexes where table_name = 'KN'")), QStringLiteral("0"));
}
