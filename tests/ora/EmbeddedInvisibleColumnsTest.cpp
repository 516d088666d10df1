// INVISIBLE columns on the demo instance, through the database layer: each line the
// statements and the rows Oracle gives, or the number of Oracle's error.
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/SqlContract.h"

#include <gtest/gtest.h>

namespace {
// h is invisible between two visible columns.
void InvisibleTable(const OraDatabasePtr& db)
{
    DropAll(db, {"drop view fw", "drop table fq", "drop table fc", "drop table fi"});
    for (const char* s : {"create table fi (id number, h number invisible, v varchar2(5))", "insert into fi (id, h, v) values (1, 10, 'a')"})
        db->ExecuteSQL(QString::fromLatin1(s));
}

const char* kShownColumns = "select listagg(column_name || ':' || hidden_column || ':' || nvl(to_char(column_id), '-'), ',')"
                       " within group (order by column_name) from user_tab_cols where table_name = 'FI'";
// The order the columns were made in, invisible ones counted, whatever COLUMN_ID says.
const char* kInternalIds = "select listagg(column_name || ':' || internal_column_id || ':' || nvl(to_char(column_id), '-'), ',')"
                           " within group (order by internal_column_id) from user_tab_cols where table_name = 'FI'";
} // namespace

TEST(EmbeddedInvisibleColumns, StarAndInsertWithoutColumnsLeaveThemOutNamedTheyWork)
{
    const SqlLine lines[] = {
        {"select * from fi", "1|a"},
        {"select t.* from fi t", "1|a"},
        {"select * from fi a, fi b", "1|a|1|a"},
        {"select id, h, v from fi", "1|10|a"},
        {"select h from fi where h = 10", "10"},
        {"update fi set h = 11 where h = 10;; select h from fi", "11"},
        {"insert into fi values (2, 'b');; select id || ':' || nvl(to_char(h), '-') || ':' || v from fi where id = 2", "2:-:b"},
        {"insert into fi values (2, 20, 'b')", nullptr, 913},
        {"insert into fi (id, h, v) values (2, 20, 'b');; select sum(h) from fi", "30"},
        {"insert into fi select * from fi;; select count(*) from fi where h is null", "1"},
        {"merge into fi t using (select 3 id, 'c' v from dual) s on (t.id = s.id) when not matched then insert values (s.id, s.v);;"
         " select id || v from fi where id = 3", "3c"},
        {"insert all into fi values (4, 'd') select * from dual;; select id || v from fi where id = 4", "4d"},
        {"create view fw as select * from fi;; select * from fw", "1|a"},
        // the engine would list them there
        {"select * from fi join fi b using (id)", nullptr, 3001},
        {"select * from fi natural join fi b", nullptr, 3001},
        {"create table fc as select * from fi;; select * from fc", "1|a"},
        // the table's DDL keeps them
        {"select case when dbms_metadata.get_ddl('TABLE', 'FI') like '%\"H\" NUMBER INVISIBLE%' then 'Y' else 'N' end from dual", "Y"},
        // a quoted name keeps its case
        {"create table fq (id number, \"Low\" number invisible);; insert into fq (id, \"Low\") values (1, 2);;"
         " select * from fq", "1"},
        {"create table fq (id number, \"Low\" number invisible);; select hidden_column from user_tab_cols where table_name = 'FQ' and column_name = 'Low'", "YES"},
    };
    auto db = Logon();
    RunLines(db, lines, Last::QueryIfSelect, [&] { InvisibleTable(db); });
    DropAll(db, {"drop view fw", "drop table fq", "drop table fc", "drop table fi"});
}

TEST(EmbeddedInvisibleColumns, TheDictionaryListsThemApartAndVisibleAgainTheyComeLast)
{
    const auto with = [](const char* before) { return QByteArray(before) + kShownColumns; };
    const QByteArray made = with(""), shown = with("alter table fi modify (h visible);; "), hidden = with("alter table fi modify id invisible;; ");
    const QByteArray added = with("alter table fi add (k number invisible, w number);; ");
    const QByteArray later = with("alter table fi modify (h visible);; alter table fi add (k number);; ");
    const QByteArray mixed = with("alter table fi modify (v varchar2(9) invisible);; ");
    const QByteArray owner = with("alter table demo.fi modify (h visible, v invisible);; ");
    const auto ids = [](const char* before) { return QByteArray(before) + kInternalIds; };
    const QByteArray idsMade = ids(""), idsShown = ids("alter table fi modify (h visible);; ");
    const QByteArray idsAdded = ids("alter table fi add (k number invisible, w number);; ");
    const SqlLine lines[] = {
        {made.constData(), "H:YES:-,ID:NO:1,V:NO:2"},
        {idsMade.constData(), "ID:1:1,H:2:-,V:3:2"},
        {idsShown.constData(), "ID:1:1,H:2:3,V:3:2"},
        {idsAdded.constData(), "ID:1:1,H:2:-,V:3:2,K:4:-,W:5:3"},
        {"select internal_column_id from all_tab_cols where owner = 'DEMO' and table_name = 'FI' and column_name = 'V'", "3"},
        {"select listagg(column_name, ',') within group (order by column_id) from user_tab_columns where table_name = 'FI'", "ID,V"},
        {shown.constData(), "H:NO:3,ID:NO:1,V:NO:2"},
        {"alter table fi modify (h visible);; select * from fi", "1|a|10"},
        {"alter table fi modify (h visible);; insert into fi values (2, 'b', 20);; select sum(h) from fi", "30"},
        {hidden.constData(), "H:YES:-,ID:YES:-,V:NO:1"},
        {"alter table fi modify id invisible;; select * from fi", "a"},
        {added.constData(), "H:YES:-,ID:NO:1,K:YES:-,V:NO:2,W:NO:3"},
        {"alter table fi add k number invisible;; select * from fi", "1|a"},
        {later.constData(), "H:NO:3,ID:NO:1,K:NO:4,V:NO:2"},
        {"alter table fi modify (h visible);; alter table fi add (k number);; select * from fi", "1|a|10|~"},
        // another change beside it is made too
        {mixed.constData(), "H:YES:-,ID:NO:1,V:YES:-"},
        {"alter table fi modify (v varchar2(9) invisible);; select data_length from user_tab_cols where table_name = 'FI' and column_name = 'V'", "9"},
        {owner.constData(), "H:NO:2,ID:NO:1,V:YES:-"},
        // visible twice, or invisible twice, changes nothing
        {"alter table fi modify (v visible, h invisible);; select * from fi", "1|a"},
        {"alter table fi modify (id invisible);; alter table fi modify (v invisible)", nullptr, 54039},
        {"alter table fi modify (id invisible, v invisible)", nullptr, 54039},
        {"alter table fi modify (nope invisible)", nullptr, 904},
        {"alter table nope modify (v invisible)", nullptr, 942},
        // a column renamed stays invisible, one dropped and added again is visible, as is a table renamed
        {"alter table fi rename column h to g;; select * from fi", "1|a"},
        {"alter table fi rename column h to g;; select hidden_column from user_tab_cols where table_name = 'FI' and column_name = 'G'", "YES"},
        {"alter table fi drop column h;; alter table fi add h number;; select * from fi", "1|a|~"},
        {"alter table fi rename to fq;; select * from fq", "1|a"},
        {"alter table fi rename to fq;; create table fi (id number, h number, v number);; select count(*) from user_tab_cols"
         " where table_name = 'FI' and hidden_column = 'YES'", "0"},
        {"drop table fi;; create table fi (id number, h number);; select * from fi", ""},
        {"drop table fi;; create table fi (id number, h number);; select count(*) from user_tab_cols where table_name = 'FI' and hidden_column = 'YES'", "0"},
    };
    auto db = Logon();
    RunLines(db, lines, Last::QueryIfSelect, [&] { InvisibleTable(db); });
    DropAll(db, {"drop view fw", "drop table fq", "drop table fc", "drop table fi"});
}

TEST(EmbeddedInvisibleColumns, ATableOfInvisibleColumnsOnlyIsNotMade)
{
    auto db = Logon();
    DropAll(db, {"drop table fc"});
    QString text;
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("create table fc (a number invisible, b number invisible)")); }, &text), 54039);
    EXPECT_EQ(text, QStringLiteral("ORA-54039: table must have at least one column that is not invisible"));
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select count(*) from user_tables where table_name = 'FC'")), QStringLiteral("0"));
    // nor is a part of a MODIFY that fails
    InvisibleTable(db);
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("alter table fi modify (id invisible, v invisible)")); }), 54039);
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select * from fi")), QStringLiteral("1|a"));
    DropAll(db, {"drop table fi"});
}

TEST(EmbeddedInvisibleColumns, AnotherSessionSeesTheChangeAtItsNextStatement)
{
    auto db = Logon();
    InvisibleTable(db);
    auto other = Logon();
    EXPECT_EQ(JoinedRows(other, QStringLiteral("select * from fi")), QStringLiteral("1|a"));
    db->ExecuteSQL(QStringLiteral("alter table fi modify (h visible)"));
    EXPECT_EQ(JoinedRows(other, QStringLiteral("select * from fi")), QStringLiteral("1|a|10"));
    db->ExecuteSQL(QStringLiteral("alter table fi modify (v invisible)"));
    EXPECT_EQ(JoinedRows(other, QStringLiteral("select * from fi")), QStringLiteral("1|10"));
    other->ExecuteSQL(QStringLiteral("insert into fi values (2, 20)"));
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select id, h, nvl(v, '-') from fi where id = 2")), QStringLiteral("2|20|-"));
    DropAll(db, {"drop table fi"});
}

// A star the instance lists by name heads each column with Oracle's name: an unquoted one in
// capitals however it was typed, a quoted one as written.
TEST(EmbeddedInvisibleColumns, TheColumnsAStarListsAreHeadedWithOraclesNames)
{
    auto db = Logon();
    DropAll(db, {"drop table fh", "drop table fm"});
    db->ExecuteSQL("create table fh (id number, h number invisible, \"lc\" number, MiX number)");
    db->ExecuteSQL("create table fm (sym varchar2(5), day number, price number)");
    const struct {
        const char* sql;
        const char* headings;
    } cases[] = {
        {"select * from fh", "ID|lc|MIX"},
        {"select t.* from fh t", "ID|lc|MIX"},
        {"select x.* from (select * from fh) x", "ID|lc|MIX"},
        {"select * from fm match_recognize (partition by sym order by day measures classifier() as c all rows per match"
         " pattern (s) define s as 1 = 1)", "SYM|DAY|C|PRICE"},
        {"select * from fm match_recognize (partition by sym order by day measures classifier() as c one row per match"
         " pattern (s) define s as 1 = 1)", "SYM|C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const OraDynasetPtr rows = db->CreateDynaset(QString::fromLatin1(c.sql), 4);
        QStringList headings;
        for (int i = 0; i < rows->Fields().Count(); ++i)
            headings << rows->Fields()[i].Name();
        EXPECT_EQ(headings.join(u'|'), QString::fromLatin1(c.headings));
    }
    DropAll(db, {"drop table fh", "drop table fm"});
}
