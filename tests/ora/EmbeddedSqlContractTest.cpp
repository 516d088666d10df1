// What the demo instance answers to Oracle SQL: each line a statement (or a short sequence,
// separated by ";;") with the result Oracle gives, or the number of Oracle's error. The
// answers come from Oracle's SQL reference; a window that needs more SQL adds its lines.
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"

#include <gtest/gtest.h>

namespace {
OraDatabasePtr Logon()
{
    return OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
}

// A small table of three rows, made anew.
OraDatabasePtr Fixture(OraDatabasePtr db = Logon())
{
    try {
        db->ExecuteSQL(QStringLiteral("drop table ct"));
    } catch (const OraError&) {
    }
    db->ExecuteSQL(QStringLiteral("create table ct (id number, name varchar2(20), note clob)"));
    db->ExecuteSQL(QStringLiteral("insert into ct values (1, 'b', 'one')"));
    db->ExecuteSQL(QStringLiteral("insert into ct values (2, null, 'two')"));
    db->ExecuteSQL(QStringLiteral("insert into ct values (3, 'a', null)"));
    return db;
}

// The rows of a query, values joined by "|" and rows by ";"; NULL as "~".
QString Rows(const OraDatabasePtr& db, const QString& sql)
{
    auto dyn = db->CreateDynaset(sql, OraDyn::ReadOnly);
    QStringList rows;
    for (; !dyn->IsEOF(); dyn->MoveNext()) {
        QStringList values;
        for (int i = 0; i < dyn->Fields().Count(); ++i) {
            const OraValue v = dyn->Fields()[i].Value();
            values << (v.IsNull() ? QStringLiteral("~") : v.ToInvariantString());
        }
        rows << values.join(u'|');
    }
    return rows.join(u';');
}
} // namespace

TEST(EmbeddedSqlContract, OracleAnswersOrOraclesError)
{
    struct Line {
        const char* sql;
        const char* result; // null when the last statement fails
        int error = 0;
    } lines[] = {
        // arithmetic: never integer division, Oracle's rounding
        {"select 7/2 from dual", "3.5"},
        {"select 1/0 from dual", nullptr, 1476},
        {"select -7/2 * 2 from dual", "-7"},
        {"select round(1234.567, -2), trunc(1234.567, -2), round(1234.567, 1) from dual", "1200|1200|1234.6"},
        {"select round(2.5), round(-2.5), trunc(-7.9) from dual", "3|-3|-7"},
        {"select mod(11, 4), mod(-11, 4), mod(5, 0) from dual", "3|-3|5"},
        {"select sign(-3), power(2, 10) from dual", "-1|1024"},
        // numeric functions convert a text argument, and refuse what is out of their domain
        {"select abs(-2.5), abs('-3'), sign('-4'), ceil(-2.5), floor(-2.5), ceil('2.1') from dual", "2.5|3|-1|-2|-3|3"},
        {"select sqrt(16), sqrt('2.25'), exp(0), ln(1), log(10, 100), log(2, 8) from dual", "4|1.5|1|0|2|3"},
        {"select power(2, -1), power(-2, 3), power(4, 0.5) from dual", "0.5|-8|2"},
        {"select abs('x') from dual", nullptr, 1722},
        {"select sign('abc') from dual", nullptr, 1722},
        {"select sqrt(-1) from dual", nullptr, 1428},
        {"select ln(0) from dual", nullptr, 1428},
        {"select log(1, 8) from dual", nullptr, 1428},
        {"select log(2, -8) from dual", nullptr, 1428},
        {"select power(-8, 1/3) from dual", nullptr, 1428},
        {"select abs(sign(null)), sqrt(null) from dual", "~|~"},
        // UPPER, LOWER, LENGTH: every letter, numbers as Oracle prints them, '' is NULL
        {"select upper('été'), lower('ÀB'), upper(0.5), length('añ' || 'b'), length(0.5), length('') from dual",
         "ÉTÉ|àb|.5|3|2|~"},
        {"select to_char(0.5), to_char(3.0), to_char(1/4), 3.0 from dual", ".5|3|.25|3"},
        {"select substr(0.5, 1, 2), instr(0.5, '0'), lpad(-0.25, 5, '*'), replace(1/4, '2', 'x'), translate(0.5, '.', ',') from dual",
         ".5|0|*-.25|.x5|,5"},
        {"select date '2024-03-01' - date '2024-02-01', to_char(date '2024-01-31' + 1, 'YYYY-MM-DD') from dual", "29|2024-02-01"},
        // || treats NULL as empty text and binds as loosely as + and -
        {"select 'a' || null || 'b' from dual", "ab"},
        {"select 'n=' || 7/2 from dual", "n=3.5"},
        {"select 1 + 2 || 'x' from dual", "3x"},
        {"select 'x' || 0.5 from dual", "x.5"},
        {"select 'a' || 1 + 2 from dual", nullptr, 1722},
        // the empty text is NULL, also what text functions give
        {"select length(trim('  ')) from dual", "~"},
        {"select nvl(length(''), -1) from dual", "-1"},
        {"select count(*) from dual where '' is null", "1"},
        {"select user, count(*) from all_users where user_id = uid group by user", "DEMO|1"},
        // text compared with a number converts the text
        {"select count(*) from dual where '10' > 9", "1"},
        {"select count(*) from ct where id = '2'", "1"},
        {"select count(*) from dual where 'abc' = 1", nullptr, 1722},
        // NULLs last ascending, first descending, unless told
        {"select id from ct order by name", "3;1;2"},
        {"select id from ct order by name desc", "2;1;3"},
        {"select id from ct order by name nulls first", "2;3;1"},
        // single-row functions
        {"select substr('abcdef', 2, 3), substr('abcdef', -2), substr('abc', 5) from dual", "bcd|ef|~"},
        {"select instr('abcabc', 'b', 1, 2), instr('abcabc', 'z') from dual", "5|0"},
        {"select lpad('7', 3, '0'), rpad('ab', 5, '*'), lpad('abc', 2) from dual", "007|ab***|ab"},
        {"select trim(both 'x' from 'xxaxx'), trim(leading 'x' from 'xxa'), trim(trailing 'x' from 'axx') from dual", "a|a|a"},
        {"select ltrim('xxyab', 'xy'), rtrim('abyyx', 'xy'), trim('  a  ') from dual", "ab|ab|a"},
        {"select trim('xy' from 'x') from dual", nullptr, 30001},
        {"select replace('abcabc', 'b'), replace('abc', null), replace('abc', 'b', 'XY') from dual", "acac|abc|aXYc"},
        {"select translate('abcd', 'abc', 'x') from dual", "xd"},
        {"select chr(65), ascii('A'), initcap('hello wORLD') from dual", "A|65|Hello World"},
        {"select nvl(null, 'a'), nvl2(null, 'y', 'n'), coalesce(null, null, 3), nullif(1, 1) from dual", "a|n|3|~"},
        {"select decode(3, 1, 'a', 2, 'b', 'z'), decode(null, null, 'n', 'x') from dual", "z|n"},
        {"select greatest(1, 3, 2), least('b', 'a'), greatest(1, null) from dual", "3|a|~"},
        {"select case when 1 = 1 then 'y' else 'n' end, case 2 when 1 then 'one' when 2 then 'two' end from dual", "y|two"},
        // queries: joins, sub-queries, set operators, analytic functions, WITH
        {"select a.id, b.name from ct a join ct b on a.id = b.id where a.id = 1", "1|b"},
        {"select a.id, b.id from ct a left join ct b on b.id = a.id + 1 order by a.id", "1|2;2|3;3|~"},
        {"select id, a.name from ct a join ct b using (id) where id = 3", "3|a"},
        {"select count(*), max(id) from ct natural join (select 3 id, 'a' name from dual)", "1|3"},
        {"select id from ct where id in (select id from ct where id > 1) order by id", "2;3"},
        {"select id from ct c where exists (select 1 from ct d where d.id = c.id + 1) order by 1", "1;2"},
        {"select id, row_number() over (order by id desc) rn from ct order by id", "1|3;2|2;3|1"},
        {"select name from ct where id = 1 union select name from ct where id = 3 order by 1", "a;b"},
        {"select id from ct minus select id from ct where id = 2 order by 1", "1;3"},
        {"with w (x) as (select 1 from dual union all select x + 1 from w where x < 3) select sum(x) from w", "6"},
        {"select (select name from ct where id = 3) from dual", "a"},
        {"select 1 log, 2 partition, 3 sample from dual", "1|2|3"},
        {"select log from (select 1 log from dual) where log = 1", "1"},
        {"select id from ct where rownum <= 2 order by id", "1;2"},
        {"select dept_id, count(*) from employees group by dept_id having count(*) > 100", ""},
        // DML
        {"insert into ct (id, name) values (4, 'd');; select count(*) from ct", "4"},
        {"update ct set name = name || '!' where id = 1;; select name from ct where id = 1", "b!"},
        {"create table ctd (a number, b number default 7);; insert into ctd values (1, default);;"
         " insert into ctd (b, a) values (default, 2);; insert into ctd (b) values (default);; select a, b from ctd order by a", "1|7;2|7;~|7"},
        {"delete from ct where name is null;; select count(*) from ct", "2"},
        {"merge into ct d using (select 1 id, 'x' nm from dual union all select 7, 'y' from dual) s on (d.id = s.id)"
         " when matched then update set d.name = s.nm when not matched then insert (id, name) values (s.id, s.nm);;"
         " select id || name from ct order by id", "1x;2;3a;7y"},
        {"merge into ct d using ct s on (d.id = s.id + 1) when matched then update set d.name = s.name where s.id = 1;;"
         " select nvl(name, '-') from ct order by id", "b;b;a"},
        {"merge into ct d using (select 9 id from dual) s on (d.id = s.id) when not matched then insert values (s.id, 'n', null);;"
         " select count(*) from ct", "4"},
        {"merge into ct d using (select 1 id from dual) s on (d.id = s.id) when not matched then insert (id) values (s.id, 2)",
         nullptr, 913},
        {"merge into ct d using (select 1 id from dual) s on (d.id = s.id) when matched then update set d.id = 5",
         nullptr, 38104},
        {"merge into ct d using (select 1 id from dual) s on (d.id = s.id) when matched then update set name = 'q', id = 5",
         nullptr, 38104},
        // a view's query and CREATE TABLE ... AS keep Oracle's meaning
        {"create view cv1 as select 7/2 x, 'a' || null || 'b' y, id from ct;; select x, y from cv1 where id = 1", "3.5|ab"},
        {"create or replace view cv2 (a, b) as select id / 4, name from ct;; select a, a * 4 from cv2 where b = 'b'", "0.25|1"},
        {"create table cta as select 7/2 x, 1/3 y from dual;; select x, round(y, 5) from cta", "3.5|0.33333"},
        {"create table ctb (a, b) as select id / 2, length('') from ct;; select a from ctb where b is null order by a", "0.5;1;1.5"},
        {"create view cv3 as select 1 from dual limit 1", nullptr, 933},
        {"create table ctc as select nosuch from ct", nullptr, 904},
        // Oracle's rules and their errors
        {"select id, count(*) from ct group by name", nullptr, 979},
        {"select id, count(*) from ct", nullptr, 937},
        {"select sum(id) from ct where sum(id) > 1", nullptr, 934},
        {"select id from ct a, ct b", nullptr, 918},
        {"select name from ct a join ct b using (id)", nullptr, 918},
        {"select a.id from ct a join ct b using (id)", nullptr, 25154},
        {"select b.name from ct a natural join ct b", nullptr, 25155},
        {"select case 1 when '1' then 'y' end from dual", nullptr, 932},
        {"select case id when 1 then 'a' when 'b' then 'c' end from ct", nullptr, 932},
        {"select coalesce(1, 'a') from dual", nullptr, 932},
        {"select coalesce(null, name, 'z'), case name when 'a' then 1 else 0 end from ct where id = 2", "z|0"},
        {"select nosuch from ct", nullptr, 904},
        {"select ct.nosuch from ct", nullptr, 904},
        {"select id x from ct where x = 1", nullptr, 904},
        {"select (select id from ct) from dual", nullptr, 1427},
        {"select id from ct where id in (select id from ct order by id)", nullptr, 907},
        {"select (select max(id) from ct order by 1) from dual", nullptr, 907},
        {"select id from (select id from ct order by id desc) where rownum = 1", "3"},
        {"select id from ct where note = 'one'", nullptr, 932},
        {"select case when 1 = 1 then 1 else 'a' end from dual", nullptr, 932},
        {"select 1 from dual union select 'a' from dual", nullptr, 1790},
        {"select 1, 2 from dual union select 1 from dual", nullptr, 1789},
        {"select (select id, name from ct where id = 1) from dual", nullptr, 913},
        {"select id from ct where id in (select id, name from ct)", nullptr, 913},
        {"select id from ct where (id, name) in (select id from ct)", nullptr, 947},
        {"select id from ct where (id, name) in (select id, name from ct where id > 2)", "3"},
        {"select id, name from ct order by 2, 1", "3|a;1|b;2|~"},
        {"select 1 from dual order by 2", nullptr, 1785},
        {"select id from ct order by 0", nullptr, 1785},
        {"select id from ct union select 1 from dual order by 2", nullptr, 1785},
        {"insert into ct (id, name) values (1)", nullptr, 947},
        {"insert into ct (id) values (1, 2)", nullptr, 913},
        {"insert into ct values (5, 'e')", nullptr, 947},
        // what SQLite would run and Oracle does not
        {"select from dual", nullptr, 936},
        {"select * from ct where", nullptr, 936},
        {"select id from ct where id = ", nullptr, 936},
        {"select date from ct", nullptr, 936},
        {"select 1", nullptr, 923},
        {"select 1 a b from dual", nullptr, 923},
        {"select date '2024-01-01' = 5 from dual", nullptr, 923},
        {"select id > 1 and id < 3 from ct", nullptr, 923},
        {"select name is null from ct", nullptr, 923},
        {"select case when id > 1 then 'y' end, nvl2(name, 1, 0) from ct where id = 2", "y|0"},
        {"select * from ct limit 2", nullptr, 933},
        {"select * from ct order by id limit 2", nullptr, 933},
        {"select \"abc\" from dual", nullptr, 904},
        {"insert into ct (id) values (1), (2)", nullptr, 933},
        {"select * from ct as c", nullptr, 933},
        {"select 7 % 2 from dual", nullptr, 911},
        {"select * from ct except select * from ct", nullptr, 933},
        {"create table dt (id number, date date)", nullptr, 904},
        {"frobnicate ct", nullptr, 900},
    };
    auto db = Logon();
    for (const Line& line : lines) {
        Fixture(db);
        const QStringList steps = QString::fromUtf8(line.sql).split(QStringLiteral(";;"));
        int code = 0;
        QString got;
        try {
            for (int i = 0; i + 1 < steps.size(); ++i)
                db->ExecuteSQL(steps[i].trimmed());
            got = Rows(db, steps.back().trimmed());
        } catch (const OraError& e) {
            code = e.ServerCode();
            got = e.Description();
        }
        if (line.result) {
            EXPECT_EQ(code, 0) << line.sql << ": " << got.toStdString();
            EXPECT_EQ(got, QString::fromUtf8(line.result)) << line.sql;
        } else {
            EXPECT_EQ(code, line.error) << line.sql << ": " << got.toStdString();
            EXPECT_TRUE(got.startsWith(QStringLiteral("ORA-%1: ").arg(line.error, 5, 10, QLatin1Char('0')))) << got.toStdString();
        }
    }
}

TEST(EmbeddedSqlContract, AnErrorPointsIntoTheStatementAsWritten)
{
    auto db = Fixture();
    struct Case {
        const char* sql;
        const char* at; // the text the error's position points to
    } cases[] = {
        {"select id,\n  nosuch from ct", "nosuch"},
        {"select id from ct where id = 1 limit 2", "limit"},
        {"select id from ct\nwhere note = 'one'", "note"},
        {"select id from ct c join ct d on c.id = d.id where id > 1", "id > 1"},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        try {
            db->ExecuteSQL(sql);
            ADD_FAILURE() << c.sql;
        } catch (const OraError& e) {
            ASSERT_GE(e.Position(), 0) << c.sql;
            EXPECT_TRUE(sql.mid(e.Position()).startsWith(QString::fromUtf8(c.at))) << c.sql << " at " << e.Position();
        }
    }
}

TEST(EmbeddedSqlContract, ATranslationIsKeptUntilTheTableChanges)
{
    auto db = Fixture();
    EXPECT_EQ(Rows(db, QStringLiteral("select count(*) from ct where name = 'b'")), QStringLiteral("1"));
    // The same text after the column became a number compares numbers.
    db->ExecuteSQL(QStringLiteral("drop table ct"));
    db->ExecuteSQL(QStringLiteral("create table ct (id number, name number)"));
    db->ExecuteSQL(QStringLiteral("insert into ct values (1, 10)"));
    EXPECT_EQ(Rows(db, QStringLiteral("select count(*) from ct where name = '10.0'")), QStringLiteral("1"));
    try {
        Rows(db, QStringLiteral("select count(*) from ct where name = 'b'"));
        ADD_FAILURE() << "text compared with a number column must convert";
    } catch (const OraError& e) {
        EXPECT_EQ(e.ServerCode(), 1722);
    }
}

TEST(EmbeddedSqlContract, AMergeThatFailsChangesNoRow)
{
    auto db = Fixture();
    try {
        // The update of id 1 runs before the insert fails.
        db->ExecuteSQL(QStringLiteral("merge into ct d using (select 1 id from dual union all select 5 from dual) s on (d.id = s.id)"
                                      " when matched then update set d.name = 'z'"
                                      " when not matched then insert (id, name) values (s.id / 0, 'q')"));
        ADD_FAILURE() << "the insert divides by zero";
    } catch (const OraError& e) {
        EXPECT_EQ(e.ServerCode(), 1476);
    }
    EXPECT_EQ(Rows(db, QStringLiteral("select name from ct where id = 1")), QStringLiteral("b"));
    EXPECT_EQ(Rows(db, QStringLiteral("select count(*) from ct")), QStringLiteral("3"));
}

