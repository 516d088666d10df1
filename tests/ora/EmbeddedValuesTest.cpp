// Oracle's values on the demo instance, through the database layer: each line a statement
// and the result or error number the server's documentation gives for it.
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"

#include <QDateTime>
#include <QtGlobal>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ctime>

namespace {
OraDatabasePtr Logon(OraSessionPtr s = nullptr)
{
    if (!s)
        s = OraSession::Create();
    return s->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
}

// The first value as text (blanks kept), or "ORA-NNNNN" when the statement fails.
QString Answer(const OraDatabasePtr& db, const QString& sql)
{
    try {
        auto dyn = db->CreateDynaset(sql, OraDyn::ReadOnly | OraDyn::NoBlankStrip);
        return dyn->IsEOF() ? QStringLiteral("<none>") : dyn->Fields()[0].Value().ToInvariantString();
    } catch (const OraError& e) {
        return QStringLiteral("ORA-%1").arg(e.ServerCode(), 5, 10, QLatin1Char('0'));
    }
}
QString Execute(const OraDatabasePtr& db, const QString& sql)
{
    try {
        db->ExecuteSQL(sql);
        return QString();
    } catch (const OraError& e) {
        return QStringLiteral("ORA-%1").arg(e.ServerCode(), 5, 10, QLatin1Char('0'));
    }
}

struct Line {
    const char* sql;
    const char* answer;
};
void Check(const OraDatabasePtr& db, std::initializer_list<Line> lines)
{
    for (const Line& l : lines)
        EXPECT_EQ(Answer(db, QString::fromUtf8(l.sql)), QString::fromUtf8(l.answer)) << l.sql;
}
// Here the answer is "" when the statement runs.
void CheckExecute(const OraDatabasePtr& db, std::initializer_list<Line> lines)
{
    for (const Line& l : lines)
        EXPECT_EQ(Execute(db, QString::fromUtf8(l.sql)), QString::fromUtf8(l.answer)) << l.sql;
}
} // namespace

TEST(EmbeddedValues, NumbersRoundAndPrintAsOracles)
{
    Check(Logon(), {
        {"select round(1234.5678, -2) from dual", "1200"},
        {"select round(1234.5678, 2) from dual", "1234.57"},
        {"select trunc(1234.5678, -2) from dual", "1200"},
        {"select round(-2.5) from dual", "-3"},
        {"select round(15.193, -1) from dual", "20"},
        {"select to_char(0.5) from dual", ".5"},
        {"select to_char(-0.5) from dual", "-.5"},
        {"select to_char(3.0) from dual", "3"},
        {"select 3.0 from dual", "3"},
        {"select round(2.25, 1) from dual", "2.3"},
    });
}

TEST(EmbeddedValues, DatesAreDatesEndToEnd)
{
    auto db = Logon();
    Check(db, {
        {"select to_char(date '2024-05-17', 'YYYY-MM-DD HH24:MI:SS') from dual", "2024-05-17 00:00:00"},
        {"select date '2024-02-30' from dual", "ORA-01839"},
        {"select date '17-05-2024' from dual", "ORA-01861"},
        {"select to_char(timestamp '2024-05-17 10:11:12.5', 'HH24:MI:SS.FF3') from dual", "10:11:12.500"},
        {"select to_char(date '2024-12-03', 'MON') from dual", "DEC"},
        {"select to_char(date '2024-12-03', 'Mon') from dual", "Dec"},
        {"select to_char(date '2024-12-03', 'mon') from dual", "dec"},
        {"select to_char(date '2024-12-03', 'Month DD') from dual", "December  03"},
        {"select to_char(date '2024-12-03', 'FMMonth DD') from dual", "December 3"},
        {"select to_char(date '2024-12-03', 'Day') from dual", "Tuesday  "},
        {"select to_char(date '2024-12-03') from dual", "03-DEC-24"},
        {"select to_char(to_date('17-MAY-49', 'DD-MON-RR'), 'YYYY') from dual", "2049"},
        {"select to_char(to_date('17-MAY-50', 'DD-MON-RR'), 'YYYY') from dual", "1950"},
        {"select to_char(to_date('03.12.2024 14:05', 'DD.MM.YYYY HH24:MI'), 'YYYY-MM-DD HH24:MI:SS') from dual", "2024-12-03 14:05:00"},
        {"select to_date('2024-05-17 10', 'YYYY-MM-DD') from dual", "ORA-01830"},
        {"select to_date('2024-13-01', 'YYYY-MM-DD') from dual", "ORA-01843"},
        {"select to_date('2023-02-29', 'YYYY-MM-DD') from dual", "ORA-01839"},
        {"select to_date('2024/05/17x', 'YYYY/MM/DD\"y\"') from dual", "ORA-01861"},
        {"select to_char(add_months(date '2024-01-31', 1), 'YYYY-MM-DD') from dual", "2024-02-29"},
        {"select to_char(add_months(date '2024-02-29', 12), 'YYYY-MM-DD') from dual", "2025-02-28"},
        {"select to_char(add_months(date '2024-04-30', 1), 'YYYY-MM-DD') from dual", "2024-05-31"},
        {"select to_char(add_months(date '2024-03-15', -3), 'YYYY-MM-DD') from dual", "2023-12-15"},
        {"select months_between(date '2024-03-31', date '2024-02-29') from dual", "1"},
        {"select months_between(date '2024-03-15', date '2024-01-15') from dual", "2"},
        {"select round(months_between(date '1995-02-02', date '1995-01-01'), 8) from dual", "1.03225806"},
        {"select to_char(last_day(date '2024-02-10'), 'YYYY-MM-DD') from dual", "2024-02-29"},
        {"select to_char(next_day(date '2024-05-17', 'MONDAY'), 'YYYY-MM-DD') from dual", "2024-05-20"},
        {"select to_char(next_day(date '2024-05-20', 'mon'), 'YYYY-MM-DD') from dual", "2024-05-27"},
        {"select next_day(date '2024-05-20', 'XYZ') from dual", "ORA-01846"},
        {"select to_char(trunc(date '2024-05-17', 'MM'), 'YYYY-MM-DD') from dual", "2024-05-01"},
        {"select to_char(round(date '2024-07-01', 'YYYY'), 'YYYY-MM-DD') from dual", "2025-01-01"},
        {"select extract(year from date '2024-05-17') from dual", "2024"},
        {"select extract(month from date '2024-05-17') from dual", "5"},
        {"select extract(second from timestamp '2024-05-17 10:11:12.25') from dual", "12.25"},
        {"select extract(hour from date '2024-05-17') from dual", "ORA-30076"},
        {"select to_char(sysdate, 'YYYY') from dual", QString::number(QDate::currentDate().year()).toUtf8().constData()},
        {"select concat('on ', last_day(date '2024-02-10')) from dual", "on 29-FEB-24"},
    });
    // A DATE expression fetches as a DATE.
    auto dyn = db->CreateDynaset(QStringLiteral("select add_months(date '2024-01-31', 1), sysdate from dual"), OraDyn::ReadOnly);
    EXPECT_EQ(dyn->Fields()[0].OraIDataType(), OraType::Date);
    EXPECT_EQ(dyn->Fields()[0].Value().ToDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    EXPECT_EQ(dyn->Fields()[1].OraIDataType(), OraType::Date);
    EXPECT_LT(qAbs(dyn->Fields()[1].Value().ToDateTime().secsTo(QDateTime::currentDateTime())), 5);
}

TEST(EmbeddedValues, SequencesStandOutsideTheTransaction)
{
    auto session = OraSession::Create();
    auto db = Logon(session);
    Execute(db, QStringLiteral("drop sequence vt_seq"));
    ASSERT_EQ(Execute(db, QStringLiteral("create sequence vt_seq start with 5")), QString());
    Check(db, {
        {"select vt_seq.currval from dual", "ORA-08002"},
        {"select sequence_name || ' ' || min_value || ' ' || max_value || ' ' || last_number from user_sequences"
         " where sequence_name = 'VT_SEQ'", "VT_SEQ 1 9999999999999999999999999999 5"},
    });
    session->BeginTrans();
    EXPECT_EQ(Answer(db, QStringLiteral("select vt_seq.nextval from dual")), QStringLiteral("5"));
    session->ResetTrans();
    // The value taken stays taken.
    EXPECT_EQ(Answer(db, QStringLiteral("select vt_seq.nextval from dual")), QStringLiteral("6"));
    EXPECT_EQ(Answer(db, QStringLiteral("select vt_seq.currval from dual")), QStringLiteral("6"));
    // CURRVAL is this session's: another session has none yet.
    auto other = Logon();
    EXPECT_EQ(Answer(other, QStringLiteral("select vt_seq.currval from dual")), QStringLiteral("ORA-08002"));
    EXPECT_EQ(Answer(other, QStringLiteral("select vt_seq.nextval from dual")), QStringLiteral("7"));
    EXPECT_EQ(Answer(db, QStringLiteral("select vt_seq.currval from dual")), QStringLiteral("6"));

    Execute(db, QStringLiteral("drop sequence vt_two"));
    Execute(db, QStringLiteral("drop sequence vt_ring"));
    ASSERT_EQ(Execute(db, QStringLiteral("create sequence vt_two maxvalue 2")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create sequence vt_ring minvalue 1 maxvalue 2 cycle nocache")), QString());
    Check(db, {
        {"select vt_two.nextval from dual", "1"},
        {"select vt_two.nextval from dual", "2"},
        {"select vt_two.nextval from dual", "ORA-08004"},
        {"select vt_two.currval from dual", "2"},
        {"select vt_ring.nextval from dual", "1"},
        {"select vt_ring.nextval from dual", "2"},
        {"select vt_ring.nextval from dual", "1"},
        {"select nosuch_seq.nextval from dual", "ORA-02289"},
    });
}

TEST(EmbeddedValues, TheSequenceDictionaryShowsTheCachedBlock)
{
    auto db = Logon();
    for (const char* s : {"vt_block", "vt_plain", "vt_down", "vt_from7", "vt_bad"})
        Execute(db, QStringLiteral("drop sequence %1").arg(QLatin1String(s)));
    ASSERT_EQ(Execute(db, QStringLiteral("create sequence vt_block start with 10 increment by 5")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create sequence vt_plain nocache order cycle maxvalue 100")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create sequence vt_down increment by -1")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create sequence vt_from7 minvalue 7 cache 5")), QString());
    const char* figures = "select min_value || ' ' || max_value || ' ' || increment_by || ' ' || cycle_flag || order_flag"
                          " || ' ' || cache_size || ' ' || last_number from user_sequences where sequence_name = ";
    const auto of = [&](const char* name) { return QString::fromUtf8(figures) + QLatin1Char('\'') + QLatin1String(name) + QLatin1Char('\''); };
    // A fresh sequence shows its start; the first NEXTVAL writes the end of a block of CACHE values.
    EXPECT_EQ(Answer(db, of("VT_BLOCK")), QStringLiteral("1 9999999999999999999999999999 5 NN 20 10"));
    EXPECT_EQ(Answer(db, QStringLiteral("select vt_block.nextval from dual")), QStringLiteral("10"));
    EXPECT_EQ(Answer(db, of("VT_BLOCK")), QStringLiteral("1 9999999999999999999999999999 5 NN 20 110"));
    EXPECT_EQ(Answer(db, QStringLiteral("select vt_block.nextval from dual")), QStringLiteral("15"));
    EXPECT_EQ(Answer(db, of("VT_BLOCK")), QStringLiteral("1 9999999999999999999999999999 5 NN 20 110"));
    // Without a cache the disk holds the next value.
    EXPECT_EQ(Answer(db, QStringLiteral("select vt_plain.nextval from dual")), QStringLiteral("1"));
    EXPECT_EQ(Answer(db, of("VT_PLAIN")), QStringLiteral("1 100 1 YY 0 2"));
    // A descending sequence starts at its maximum, -1.
    EXPECT_EQ(Answer(db, of("VT_DOWN")), QStringLiteral("-999999999999999999999999999 -1 -1 NN 20 -1"));
    EXPECT_EQ(Answer(db, QStringLiteral("select vt_down.nextval from dual")), QStringLiteral("-1"));
    EXPECT_EQ(Answer(db, QStringLiteral("select last_number from user_sequences where sequence_name = 'VT_DOWN'")),
              QStringLiteral("-21"));
    EXPECT_EQ(Answer(db, QStringLiteral("select vt_from7.nextval from dual")), QStringLiteral("7"));
    EXPECT_EQ(Answer(db, of("VT_FROM7")), QStringLiteral("7 9999999999999999999999999999 1 NN 5 12"));

    // MAX_VALUE counts as a number with its 28 digits kept; a maximum that fits fetches as a NUMBER.
    EXPECT_EQ(Answer(db, QStringLiteral("select max_value - 1 from all_sequences where sequence_name = 'VT_BLOCK'")),
              QStringLiteral("9999999999999999999999999998"));
    auto dyn = db->CreateDynaset(QStringLiteral("select max_value from all_sequences where sequence_name = 'VT_PLAIN'"),
                                 OraDyn::ReadOnly);
    EXPECT_EQ(dyn->Fields()[0].OraIDataType(), OraType::Number);

    // DBMS_METADATA writes the value on disk as the start, and the cache as created.
    EXPECT_EQ(Answer(db, QStringLiteral("select dbms_metadata.get_ddl('SEQUENCE', 'VT_PLAIN') from dual")).trimmed(),
              QStringLiteral("CREATE SEQUENCE  \"DEMO\".\"VT_PLAIN\"  MINVALUE 1 MAXVALUE 100 INCREMENT BY 1 START WITH 2"
                             " NOCACHE  ORDER  CYCLE  NOKEEP  NOSCALE  GLOBAL"));

    struct Case {
        const char* options;
        const char* error;
    } cases[] = {
        {"increment by 0", "ORA-04002"},
        {"minvalue 5 maxvalue 5", "ORA-04004"},
        {"minvalue 5 start with 4", "ORA-04006"},
        {"maxvalue 5 start with 6", "ORA-04008"},
        {"cache 1", "ORA-04010"},
        {"maxvalue 10 cycle", "ORA-04013"},
        // a value left empty or mistyped in a form is refused, never replaced by the default
        {"increment by  start with 1", "ORA-01722"},
        {"maxvalue 9999 nocycle cache   noorder", "ORA-01722"},
        {"maxvalue abc", "ORA-01722"},
        {"cache", "ORA-01722"},
        {"increment 5", "ORA-00922"},
        {"cache 10 foo", "ORA-00922"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Execute(db, QStringLiteral("create sequence vt_bad %1").arg(QLatin1String(c.options))), QLatin1String(c.error))
            << c.options;
    EXPECT_EQ(Answer(db, QStringLiteral("select count(*) from user_objects where object_name = 'VT_BAD'")), QStringLiteral("0"));
    // a sequence shares its name space with the schema's tables, views and synonyms
    EXPECT_EQ(Execute(db, QStringLiteral("create sequence employees")), QStringLiteral("ORA-00955"));
    EXPECT_EQ(Execute(db, QStringLiteral("create sequence \"DEMO\".\"EMPLOYEES\" nocache")), QStringLiteral("ORA-00955"));
    EXPECT_EQ(Answer(db, QStringLiteral("select count(*) from user_objects where object_name = 'EMPLOYEES'")), QStringLiteral("1"));
}

TEST(EmbeddedValues, ColumnRulesAndConstraintsAsOracleChecksThem)
{
    auto db = Logon();
    for (const char* t : {"vt_child", "vt_parent", "vt_pair", "vt_rules", "vt_float", "vt_sizes"})
        Execute(db, QStringLiteral("drop table %1").arg(QLatin1String(t)));
    // A VARCHAR2's length in characters or in bytes.
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_sizes (c varchar2(3 char), b varchar2(3 byte))")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_float (f float)")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_rules (id integer primary key, n number(4), p number(5,2),"
                                         " v varchar2(5), c char(3))")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_pair (a number, b number, constraint vt_pair_uk unique (a, b))")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_parent (id number primary key)")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_child (id number primary key, parent_id number references vt_parent (id))")),
              QString());
    CheckExecute(db, {
        {"insert into vt_rules (n) values (1)", "ORA-01400"},
        {"insert into vt_rules (id, n) values (null, 1)", "ORA-01400"},
        {"insert into vt_rules (id, n) values (1, 'abc')", "ORA-01722"},
        {"insert into vt_rules (id, n) values (2, 12345)", "ORA-01438"},
        {"insert into vt_rules (id, n) values (2, -9999.4)", ""},
        {"insert into vt_rules (id, p) values (3, 999.995)", "ORA-01438"},
        {"insert into vt_rules (id, p) values (3, 999.994)", ""},
        {"insert into vt_rules (id, v) values (4, 'abcdef')", "ORA-12899"},
        {"insert into vt_rules (id, v) values (4, 'abcde')", ""},
        {"insert into vt_rules (id, c) values (5, 'abcd')", "ORA-12899"},
        {"insert into vt_rules (id, c) values (5, 'abc')", ""},
        {"insert into vt_rules (id, v) values (6, 'äöü')", "ORA-12899"}, // six bytes
        {"insert into vt_rules (id, n) values (7, '12')", ""},
        {"update vt_rules set n = 'x' where id = 7", "ORA-01722"},
        {"update vt_rules set n = 10000 where id = 7", "ORA-01438"},
        {"insert into vt_pair values (1, null)", ""},
        {"insert into vt_pair values (1, null)", "ORA-00001"},
        {"insert into vt_pair values (null, 1)", ""},
        {"insert into vt_pair values (null, null)", ""},
        {"insert into vt_pair values (null, null)", ""},
        {"insert into vt_pair values (1, 2)", ""},
        {"insert into vt_pair values (1, 2)", "ORA-00001"},
        {"update vt_pair set b = null where b = 2", "ORA-00001"},
        {"insert into vt_parent values (1)", ""},
        {"insert into vt_child values (1, 1)", ""},
        {"insert into vt_child values (2, 9)", "ORA-02291"},
        {"delete from vt_parent where id = 1", "ORA-02292"},
        {"update vt_parent set id = 2 where id = 1", "ORA-02292"},
        {"update vt_child set parent_id = 9 where id = 1", "ORA-02291"},
        {"insert into vt_sizes values ('äöü', 'abc')", ""},
        {"insert into vt_sizes values ('abcd', 'abc')", "ORA-12899"},
        {"insert into vt_sizes values ('abc', 'äöü')", "ORA-12899"},
    });
    // The message names the child's key.
    const QString childKey = Answer(db, QStringLiteral("select constraint_name from user_constraints where table_name = 'VT_CHILD'"
                                                       " and constraint_type = 'R'"));
    EXPECT_TRUE(childKey.startsWith(QStringLiteral("SYS_C"))) << childKey.toStdString();
    Execute(db, QStringLiteral("delete from vt_parent"));
    EXPECT_EQ(db->LastServerErrText(),
              QStringLiteral("ORA-02292: integrity constraint (DEMO.%1) violated - child record found").arg(childKey));
    Check(db, {
        {"select n from vt_rules where id = 7", "12"},
        {"select count(*) from vt_rules", "5"},
        {"select nvl(data_precision, -1) || '/' || data_scale from user_tab_columns where table_name = 'VT_RULES'"
         " and column_name = 'ID'", "-1/0"},
        {"select data_precision || '/' || data_scale from user_tab_columns where table_name = 'VT_RULES' and column_name = 'P'", "5/2"},
        {"select nvl(data_precision, -1) || '/' || nvl(data_scale, -1) from user_tab_columns where table_name = 'VT_PAIR'"
         " and column_name = 'A'", "-1/-1"},
        {"select data_type || ' ' || data_precision || ' ' || nvl(data_scale, -1) from user_tab_columns"
         " where table_name = 'VT_FLOAT' and column_name = 'F'", "FLOAT 126 -1"},
        {"select data_type || ' ' || char_length from user_tab_columns where table_name = 'VT_SIZES' and column_name = 'C'",
         "VARCHAR2 3"},
    });
}

TEST(EmbeddedValues, TheDictionaryNamesKeysAsTheServerDoes)
{
    auto db = Logon();
    for (const char* t : {"vt_view", "vt_gone", "vt_names", "vt_named"})
        Execute(db, QStringLiteral("drop table %1").arg(QLatin1String(t)));
    Execute(db, QStringLiteral("drop view vt_view"));
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_names (id number primary key, code varchar2(5) unique,"
                                         " qty number not null check (qty > 0))")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_named (id number, constraint vt_named_pk primary key (id))")), QString());
    Check(db, {
        // Unnamed keys are SYS_C and seven digits, and their indexes carry the same names.
        {"select count(*) from user_constraints where table_name = 'VT_NAMES' and constraint_name like 'SYS\\_C_______' escape '\\'", "4"},
        {"select count(*) from user_constraints c join user_indexes i on i.index_name = c.index_name"
         " where c.table_name = 'VT_NAMES' and c.constraint_type in ('P', 'U')", "2"},
        {"select count(*) from user_indexes where table_name = 'VT_NAMES' and index_name like 'SQLITE%'", "0"},
        {"select count(*) from user_constraints where table_name = 'VT_NAMES' and constraint_type = 'C'", "2"},
        {"select generated from user_constraints where table_name = 'VT_NAMES' and constraint_type = 'P'", "GENERATED NAME"},
        {"select constraint_name || ' ' || generated || ' ' || index_name from user_constraints where table_name = 'VT_NAMED'",
         "VT_NAMED_PK USER NAME VT_NAMED_PK"},
        {"select column_name from user_cons_columns where constraint_name = 'VT_NAMED_PK'", "ID"},
    });
    // The message names the key that was violated.
    const QString unique = Answer(db, QStringLiteral("select constraint_name from user_constraints where table_name = 'VT_NAMES'"
                                                     " and constraint_type = 'U'"));
    Execute(db, QStringLiteral("insert into vt_names values (1, 'a', 1)"));
    try {
        db->ExecuteSQL(QStringLiteral("insert into vt_names values (2, 'a', 1)"));
        ADD_FAILURE() << "a duplicate was taken";
    } catch (const OraError& e) {
        EXPECT_EQ(e.Description(), QStringLiteral("ORA-00001: unique constraint (DEMO.%1) violated").arg(unique));
    }
    Execute(db, QStringLiteral("insert into vt_named values (1)"));
    EXPECT_EQ(Execute(db, QStringLiteral("insert into vt_named values (1)")), QStringLiteral("ORA-00001"));
    EXPECT_TRUE(db->LastServerErrText().contains(QStringLiteral("(DEMO.VT_NAMED_PK)"))) << db->LastServerErrText().toStdString();

    // A view whose table is gone fails with ORA-04063 and is INVALID.
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_gone (x number)")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create view vt_view as select x from vt_gone")), QString());
    EXPECT_EQ(Answer(db, QStringLiteral("select status from user_objects where object_name = 'VT_VIEW'")), QStringLiteral("VALID"));
    ASSERT_EQ(Execute(db, QStringLiteral("drop table vt_gone")), QString());
    Check(db, {
        {"select * from vt_view", "ORA-04063"},
        {"select status from user_objects where object_name = 'VT_VIEW'", "INVALID"},
        {"select * from vt_gone", "ORA-00942"},
    });
}

TEST(EmbeddedValues, WrittenValuesTakeTheColumnsScaleAndLength)
{
    auto db = Logon();
    for (const char* t : {"vt_fit", "vt_fit_src"})
        Execute(db, QStringLiteral("drop table %1").arg(QLatin1String(t)));
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_fit (id number, a number(9, 2), b number(9), c number(7, -2),"
                                         " d number(9, 1), e number(6), ch char(5), v varchar2(5))")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_fit_src (id number, x number, s varchar2(5))")), QString());
    CheckExecute(db, {
        // The figures of the server's own NUMBER(p, s) examples.
        {"insert into vt_fit (id, a, b, c, d, ch, v) values (1, 7456123.89, 7456123.89, 7456123.89, 7456123.89, 'ab', 'ab')", ""},
        {"insert into vt_fit (id, e) values (2, 7456123.89)", "ORA-01438"},
        {"insert into vt_fit_src values (3, 1.005, 'x')", ""},
        {"insert into vt_fit (id, a, ch) select id, x, s from vt_fit_src", ""},
        {"insert into vt_fit values (4, 0.125, 0.5, 149.99, -0.05, null, 'abcde', 'ab')", ""},
        {"update vt_fit set a = a / 3, ch = 'q' where id = 4", ""},
        {"merge into vt_fit t using vt_fit_src s on (t.id = s.id) when matched then update set t.d = s.x * 100"
         " when not matched then insert (id, a) values (s.id, s.x)", ""},
    });
    Check(db, {
        {"select a || '/' || b || '/' || c || '/' || d from vt_fit where id = 1", "7456123.89/7456124/7456100/7456123.9"},
        {"select '[' || ch || '][' || v || ']' from vt_fit where id = 1", "[ab   ][ab]"},
        {"select length(ch) from vt_fit where id = 1", "5"},
        {"select a || '/' || ch || '/' || d from vt_fit where id = 3", "1.01/x    /100.5"},
        {"select a || '/' || b || '/' || c || '/' || d || '/' || ch from vt_fit where id = 4", ".04/1/100/-.1/q    "},
        // A padded CHAR equals its text with blanks added.
        {"select count(*) from vt_fit where ch = 'ab   '", "1"},
    });
}

TEST(EmbeddedValues, NumbersKeepThirtyEightDigits)
{
    Check(Logon(), {
        {"select 12345678901234567890123456789012345678 from dual", "12345678901234567890123456789012345678"},
        {"select 12345678901234567890123 + 1 from dual", "12345678901234567890124"},
        {"select 0.1234567890123456789 * 10 from dual", "1.234567890123456789"},
        {"select 0.1 + 0.2 from dual", ".3"},
        {"select count(*) from dual where 0.1 + 0.2 = 0.3", "1"},
        // Numbers past 15 digits compare as numbers, not as texts.
        {"select count(*) from dual where 99999999999999999999 + 1 > 9", "1"},
        {"select count(*) from dual where -123456789012345678901 * 1 < 0", "1"},
        {"select count(*) from dual where 12345678901234567890123 + 1 = 12345678901234567890124", "1"},
        {"select count(*) from dual where 12345678901234567890123 + 1 = 12345678901234567890125", "0"},
        {"select count(*) from dual where 9223372036854775807 < 9223372036854775808", "1"},
        {"select count(*) from dual where (select 1/3 from dual) < 1", "1"},
        {"select count(*) from dual where 1 > (select 1/3 from dual)", "1"},
    });
    // A long result fetches as a NUMBER.
    auto dyn = Logon()->CreateDynaset(QStringLiteral("select 12345678901234567890123 + 1 from dual"), OraDyn::ReadOnly);
    EXPECT_EQ(dyn->Fields()[0].OraIDataType(), OraType::Number);
    EXPECT_TRUE(dyn->Fields()[0].Value().IsNumber());
}

TEST(EmbeddedValues, TextMeetsADateByTheSessionsDateFormat)
{
    auto db = Logon();
    Execute(db, QStringLiteral("drop table vt_when"));
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_when (d date, t varchar2(20))")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("insert into vt_when values (date '2024-05-17', '2024-05-17 00:00:00')")), QString());
    Check(db, {
        {"select count(*) from vt_when where d = '17-MAY-24'", "1"},
        {"select count(*) from vt_when where d > '01-JAN-24'", "1"},
        {"select count(*) from vt_when where d between '01-MAY-24' and '31-MAY-24'", "1"},
        {"select count(*) from vt_when where d in ('16-MAY-24', '17-MAY-24')", "1"},
        // DD-MON-RR reads 20 as the day, then 24- as no month.
        {"select count(*) from vt_when where d = '2024-05-17'", "ORA-01843"},
        {"select count(*) from vt_when where d = '17-MAY-24 10:00'", "ORA-01830"},
        // A VARCHAR2 holding a date's text is a text: no DATE, no number.
        {"select count(*) from vt_when where d = t", "ORA-01843"},
        {"select t + 1 from vt_when", "ORA-01722"},
        {"select '5' + 1 from dual", "6"},
    });
}

TEST(EmbeddedValues, NumberColumnsKeepThirtyEightDigits)
{
    auto db = Logon();
    Execute(db, QStringLiteral("drop table vt_wide"));
    Execute(db, QStringLiteral("drop sequence vt_wide_seq"));
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_wide (id number, n number, p number(5, 2), constraint vt_wide_uk unique (n))")),
              QString());
    CheckExecute(db, {
        {"insert into vt_wide (id, n) values (1, 12345678901234567890123456789012345678)", ""},
        {"insert into vt_wide (id, n) values (2, -12345678901234567890.5)", ""},
        {"insert into vt_wide (id, n) values (3, 5)", ""},
        {"insert into vt_wide (id, n) values (4, 0.1)", ""},
        {"insert into vt_wide (id, n) values (5, 0.2)", ""},
        {"insert into vt_wide (id, n) values (6, 12345678901234567890123456789012345677)", ""},
        {"insert into vt_wide (id, n) values (7, -3)", ""},
        {"insert into vt_wide (id, n) values (8, 0.12345678901234567891)", ""},
        // A text written to a NUMBER keeps its digits too.
        {"insert into vt_wide (id, n) values (9, '98765432109876543210987')", ""},
        // The unique key sees a long value's twin, written or computed.
        {"insert into vt_wide (id, n) values (10, 12345678901234567890123456789012345678)", "ORA-00001"},
        {"update vt_wide set n = n + 1 where id = 6", "ORA-00001"},
        {"insert into vt_wide (id, p) values (11, 123.456)", ""},
        {"insert into vt_wide (id, p) values (12, 1234.5)", "ORA-01438"},
    });
    Check(db, {
        {"select n from vt_wide where id = 1", "12345678901234567890123456789012345678"},
        {"select n from vt_wide where id = 9", "98765432109876543210987"},
        {"select 'n=' || n from vt_wide where id = 2", "n=-12345678901234567890.5"},
        {"select p from vt_wide where id = 11", "123.46"},
        {"select count(*) from vt_wide where n = 12345678901234567890123456789012345678", "1"},
        {"select count(*) from vt_wide where n > 5", "3"},
        {"select count(*) from vt_wide where n < 0", "2"},
        {"select count(*) from vt_wide where n < 0.2", "4"},
        {"select count(*) from vt_wide where n between -12345678901234567891 and -4", "1"},
        {"select count(*) from vt_wide where n not between 0.1 and 0.2", "6"},
        // Long values sort among the short ones and the negatives.
        {"select id from vt_wide where n is not null order by n", "2"},
        {"select id from vt_wide order by n desc nulls last", "1"},
        {"select id from vt_wide where n > 0 order by n offset 1 rows fetch next 1 rows only", "8"},
        {"select id from vt_wide where n > 0 order by n offset 3 rows fetch next 1 rows only", "3"},
        {"select n, id from vt_wide where n < 1 order by 1 desc", ".2"},
        {"select n * 1 as m from vt_wide where n < 1 order by m desc", ".2"},
        {"select max(n) from vt_wide", "12345678901234567890123456789012345678"},
        {"select min(n) from vt_wide", "-12345678901234567890.5"},
        {"select min(n) from vt_wide where id > 2", "-3"},
        {"select sum(n) from vt_wide where id in (4, 5)", ".3"},
        {"select sum(n) from vt_wide where id in (1, 7)", "12345678901234567890123456789012345675"},
        {"select sum(n) from vt_wide where id in (2, 7)", "-12345678901234567893.5"},
        {"select avg(n) from vt_wide where id in (3, 7)", "1"},
        {"select avg(n) from vt_wide where id in (4, 5, 8)", ".14115226300411522630333333333333333333"},
        {"select sum(x) from (select 0.1 x from dual union all select 0.2 from dual)", ".3"},
        {"select count(*) from vt_wide where id in (4, 5) having sum(n) = 0.3", "2"},
        {"select mod(n, 10) from vt_wide where id = 1", "8"},
        {"select greatest(n, 5) from vt_wide where id = 2", "5"},
        {"select listagg(id, ',') within group (order by n) from vt_wide where n > 0", "4,8,5,3,9,6,1"},
        // Over a window, and over a frame that moves past a long value.
        {"select m from (select id, max(n) over () m from vt_wide) where id = 3", "12345678901234567890123456789012345678"},
        {"select m from (select id, min(n) over (order by id rows between 1 preceding and current row) m from vt_wide) where id = 3",
         "-12345678901234567890.5"},
        {"select m from (select id, min(n) over (order by id rows between 1 preceding and current row) m from vt_wide) where id = 4",
         ".1"},
        {"select s from (select id, sum(n) over (order by id rows between 1 preceding and current row) s from vt_wide) where id = 5",
         ".3"},
        // Functions read a long value as the number it is, text functions as the server prints it.
        {"select substr(n, 1, 5) || '/' || length(n) || '/' || trim(n) from vt_wide where id = 2", "-1234/23/-12345678901234567890.5"},
        {"select abs(n) || '/' || sign(n) || '/' || ceil(n) || '/' || floor(n) from vt_wide where id = 2",
         "12345678901234567890.5/-1/-12345678901234567890/-12345678901234567891"},
        {"select round(n, -30) from vt_wide where id = 1", "12345679000000000000000000000000000000"},
        {"select count(*) from vt_wide where n like '1234567890123456789%'", "2"},
        {"select decode(n, 12345678901234567890123456789012345678, 'y', 'n') from vt_wide where id = 1", "y"},
        {"select to_number(to_char(n)) - n from vt_wide where id = 1", "0"},
        {"select cast(n as number(38, -30)) from vt_wide where id = 1", "12345679000000000000000000000000000000"},
        {"select cast(n as varchar2(40)) from vt_wide where id = 2", "-12345678901234567890.5"},
        {"select cast('abc' as number) from dual", "ORA-01722"},
        {"select cast(n as number(5)) from vt_wide where id = 1", "ORA-01438"},
        {"select count(*) from vt_wide where n > all (5, 0.2)", "3"},
        {"select count(*) from vt_wide where n < any (select n from vt_wide where id in (2, 7))", "1"},
        {"select count(*) from vt_wide where n >= all (select n from vt_wide where n is not null)", "1"},
    });
    // A long value and a default sequence's MAX_VALUE fetch as NUMBERs with their digits.
    ASSERT_EQ(Execute(db, QStringLiteral("create sequence vt_wide_seq")), QString());
    for (const char* sql : {"select n from vt_wide where id = 1",
                            "select max_value from user_sequences where sequence_name = 'VT_WIDE_SEQ'"}) {
        auto dyn = db->CreateDynaset(QString::fromUtf8(sql), OraDyn::ReadOnly);
        EXPECT_EQ(dyn->Fields()[0].OraIDataType(), OraType::Number) << sql;
        EXPECT_TRUE(dyn->Fields()[0].Value().IsNumber()) << sql;
    }
    EXPECT_EQ(Answer(db, QStringLiteral("select max_value from user_sequences where sequence_name = 'VT_WIDE_SEQ'")),
              QStringLiteral("9999999999999999999999999999"));

    // A grid writes an edited number back as its text; the column keeps every digit.
    auto edit = db->CreateDynaset(QStringLiteral("select id, n from vt_wide where id = 3"));
    ASSERT_TRUE(edit->Updatable());
    edit->Edit();
    edit->Fields()[1].SetValue(OraValue(QStringLiteral("-0.000012345678901234567890123")));
    edit->Update();
    EXPECT_EQ(Answer(db, QStringLiteral("select n from vt_wide where id = 3")), QStringLiteral("-.000012345678901234567890123"));
}

TEST(EmbeddedValues, TheSessionsDateFormatConvertsEveryDate)
{
    auto db = Logon();
    Execute(db, QStringLiteral("drop table vt_nls"));
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_nls (id number, d date, t varchar2(30))")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("insert into vt_nls values (1, date '2024-05-17', '17-MAY-24')")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("insert into vt_nls values (2, null, '2024-05-17 00:00:00')")), QString());
    // A DATE function given a VARCHAR2 reads it by the session's format; TRUNC and ROUND of a
    // text are the number's.
    Check(db, {
        {"select value from nls_session_parameters where parameter = 'NLS_DATE_FORMAT'", "DD-MON-RR"},
        {"select to_char(add_months(t, 1), 'YYYY-MM-DD') from vt_nls where id = 1", "2024-06-17"},
        {"select to_char(last_day(t), 'YYYY-MM-DD') from vt_nls where id = 1", "2024-05-31"},
        {"select to_char(next_day(t, 'FRIDAY'), 'YYYY-MM-DD') from vt_nls where id = 1", "2024-05-24"},
        {"select months_between(t, date '2024-04-17') from vt_nls where id = 1", "1"},
        {"select to_char(trunc(t, 'MM'), 'YYYY-MM-DD') from vt_nls where id = 1", "2024-05-01"},
        {"select trunc(t) from vt_nls where id = 1", "ORA-01722"},
        {"select to_char(add_months(t, 1), 'YYYY-MM-DD') from vt_nls where id = 2", "ORA-01843"},
        {"select last_day(t) from vt_nls where id = 2", "ORA-01843"},
        {"select to_date(t) from vt_nls where id = 2", "ORA-01843"},
        {"select last_day('17-MAY-24 10:00') from dual", "ORA-01830"},
        // NVL's and GREATEST's other values take the first one's type.
        {"select to_char(nvl(d, '01-JAN-24'), 'YYYY-MM-DD') from vt_nls where id = 2", "2024-01-01"},
        {"select to_char(greatest(date '2024-01-01', '05-JAN-24'), 'YYYY-MM-DD') from dual", "2024-01-05"},
        {"select nvl(d, 'bad') from vt_nls where id = 2", "ORA-01858"},
    });

    ASSERT_EQ(Execute(db, QStringLiteral("alter session set nls_date_format = 'YYYY-MM-DD HH24:MI'")), QString());
    // Not a date format: the one in force stays.
    EXPECT_EQ(Execute(db, QStringLiteral("alter session set nls_date_format = 'XYZ'")), QStringLiteral("ORA-01821"));
    EXPECT_EQ(Execute(db, QStringLiteral("alter session set nls_date_format = 'HH24:MI:SS.FF'")), QStringLiteral("ORA-01821"));
    ASSERT_EQ(Execute(db, QStringLiteral("insert into vt_nls (id, d) values (3, '2024-07-04 12:30')")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("insert into vt_nls (id, t) values (4, date '2024-08-01')")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("insert into vt_nls (id, t) select 5, d from vt_nls where id = 1")), QString());
    Check(db, {
        {"select value from nls_session_parameters where parameter = 'NLS_DATE_FORMAT'", "YYYY-MM-DD HH24:MI"},
        {"select value from v$nls_parameters where parameter = 'NLS_DATE_FORMAT'", "YYYY-MM-DD HH24:MI"},
        {"select to_char(d) from vt_nls where id = 1", "2024-05-17 00:00"},
        {"select 'on ' || d from vt_nls where id = 1", "on 2024-05-17 00:00"},
        {"select substr(d, 1, 7) from vt_nls where id = 1", "2024-05"},
        {"select to_char(to_date('2024-06-01 10:30'), 'DD.MM.YYYY HH24:MI') from dual", "01.06.2024 10:30"},
        {"select count(*) from vt_nls where d = '2024-05-17 00:00'", "1"},
        {"select to_char(add_months('2024-01-31 08:00', 1), 'DD.MM.YYYY HH24:MI') from dual", "29.02.2024 08:00"},
        {"select to_char(d, 'DD.MM.YYYY HH24:MI') from vt_nls where id = 3", "04.07.2024 12:30"},
        {"select t from vt_nls where id = 4", "2024-08-01 00:00"},
        {"select t from vt_nls where id = 5", "2024-05-17 00:00"},
    });
    EXPECT_EQ(Execute(db, QStringLiteral("insert into vt_nls (id, d) values (6, 'abc')")), QStringLiteral("ORA-01858"));

    // Another session keeps its own, starting at DD-MON-RR.
    Check(Logon(), {
        {"select to_char(date '2024-05-17') from dual", "17-MAY-24"},
        {"select value from nls_session_parameters where parameter = 'NLS_DATE_FORMAT'", "DD-MON-RR"},
    });
    EXPECT_EQ(Answer(db, QStringLiteral("select to_char(date '2024-05-17') from dual")), QStringLiteral("2024-05-17 00:00"));

    // A text bound for a DATE converts by it too.
    db->Parameters().Add(QStringLiteral("d"), OraValue(QStringLiteral("2024-09-30 18:45")), OraParamDir::Input, OraType::Date);
    EXPECT_EQ(Execute(db, QStringLiteral("insert into vt_nls (id, d) values (7, :d)")), QString());
    db->Parameters().Remove(QStringLiteral("d"));
    EXPECT_EQ(Answer(db, QStringLiteral("select to_char(d, 'DD.MM.YYYY HH24:MI') from vt_nls where id = 7")),
              QStringLiteral("30.09.2024 18:45"));
    // A DATE bound is that date, whatever the format.
    db->Parameters().Add(QStringLiteral("w"), OraValue(QDateTime(QDate(2024, 9, 30), QTime(18, 45))), OraParamDir::Input);
    EXPECT_EQ(Answer(db, QStringLiteral("select id from vt_nls where d = :w")), QStringLiteral("7"));
    db->Parameters().Remove(QStringLiteral("w"));

    // The timestamp format is the session's own as well.
    EXPECT_EQ(Execute(db, QStringLiteral("alter session set nls_timestamp_format = 'DD.MM.YYYY HH24:MI:SS.FF3'")), QString());
    EXPECT_EQ(Execute(db, QStringLiteral("alter session set nls_timestamp_format = 'HH24:MI TZH'")), QStringLiteral("ORA-01821"));
    Check(db, {
        {"select to_char(timestamp '2024-05-17 10:11:12.5') from dual", "17.05.2024 10:11:12.500"},
        {"select to_char(to_timestamp('01.02.2024 03:04:05.6'), 'YYYY-MM-DD HH24:MI:SS.FF2') from dual", "2024-02-01 03:04:05.60"},
        {"select value from nls_session_parameters where parameter = 'NLS_TIMESTAMP_FORMAT'", "DD.MM.YYYY HH24:MI:SS.FF3"},
    });

    // Quoted text in the format must be met.
    ASSERT_EQ(Execute(db, QStringLiteral("alter session set nls_date_format = 'DD.MM.YYYY \"at\" HH24:MI'")), QString());
    Check(db, {
        {"select to_char(last_day('03.02.2024 at 10:00')) from dual", "29.02.2024 at 10:00"},
        {"select last_day('03.02.2024 on 10:00') from dual", "ORA-01861"},
    });
}

TEST(EmbeddedValues, ATableOnBothSidesOfAForeignKeyFailsOnTheSideItChanges)
{
    auto db = Logon();
    for (const char* t : {"vt_leaf", "vt_mid", "vt_root", "vt_emp"})
        Execute(db, QStringLiteral("drop table %1").arg(QLatin1String(t)));
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_root (id number primary key)")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_mid (id number primary key, root_id number references vt_root (id))")),
              QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_leaf (id number primary key, mid_id number references vt_mid (id))")),
              QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_emp (id number primary key, mgr number references vt_emp (id))")),
              QString());
    for (const char* sql : {"insert into vt_root values (1)", "insert into vt_mid values (10, 1)", "insert into vt_leaf values (100, 10)",
                            "insert into vt_emp values (1, null)", "insert into vt_emp values (2, 1)"})
        ASSERT_EQ(Execute(db, QLatin1String(sql)), QString()) << sql;
    const auto key = [&](const char* table) {
        return Answer(db, QStringLiteral("select constraint_name from user_constraints where table_name = '%1' and constraint_type = 'R'")
                              .arg(QLatin1String(table)));
    };
    const QString child = QStringLiteral("child record found"), parent = QStringLiteral("parent key not found");
    struct Case {
        const char* sql;
        const char* error;
        const char* keyOf; // the table whose foreign key the message names
        const QString& text;
    } cases[] = {
        {"update vt_mid set id = 11 where id = 10", "ORA-02292", "VT_LEAF", child},
        {"delete from vt_mid where id = 10", "ORA-02292", "VT_LEAF", child},
        {"update vt_mid set root_id = 9 where id = 10", "ORA-02291", "VT_MID", parent},
        {"insert into vt_mid values (12, 9)", "ORA-02291", "VT_MID", parent},
        {"update vt_emp set id = 5 where id = 1", "ORA-02292", "VT_EMP", child},
        {"update vt_emp set mgr = 7 where id = 2", "ORA-02291", "VT_EMP", parent},
        {"delete from vt_emp where id = 1", "ORA-02292", "VT_EMP", child},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Execute(db, QLatin1String(c.sql)), QLatin1String(c.error)) << c.sql;
        const QString text = db->LastServerErrText();
        EXPECT_EQ(text, QStringLiteral("%1: integrity constraint (DEMO.%2) violated - %3")
                                               .arg(QLatin1String(c.error), key(c.keyOf), c.text)) << c.sql;
    }
    EXPECT_EQ(Answer(db, QStringLiteral("select count(*) from vt_mid where id = 10 and root_id = 1")), QStringLiteral("1"));
}

TEST(EmbeddedValues, CharacterLengthsCountCharactersAndTheDictionaryBytes)
{
    auto db = Logon();
    Execute(db, QStringLiteral("drop table vt_chars"));
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_chars (a varchar2(10 char), b varchar2(10 byte), c varchar2(10),"
                                         " d char(3 char), e char(2), f nvarchar2(5), g number, h date)")), QString());
    // An AL32UTF8 database: 4 bytes a character, 2 in the national set.
    struct Column {
        const char* name;
        const char* figures; // DATA_TYPE DATA_LENGTH CHAR_LENGTH CHAR_USED
    } columns[] = {
        {"A", "VARCHAR2 40 10 C"}, {"B", "VARCHAR2 10 10 B"}, {"C", "VARCHAR2 10 10 B"}, {"D", "CHAR 12 3 C"},
        {"E", "CHAR 2 2 B"},       {"F", "NVARCHAR2 10 5 C"}, {"G", "NUMBER 22 0 -"},    {"H", "DATE 7 0 -"},
    };
    for (const Column& c : columns)
        EXPECT_EQ(Answer(db, QStringLiteral("select data_type || ' ' || data_length || ' ' || char_length || ' ' || nvl(char_used, '-')"
                                            " from user_tab_columns where table_name = 'VT_CHARS' and column_name = '%1'")
                                 .arg(QLatin1String(c.name))),
                  QLatin1String(c.figures))
            << c.name;

    struct Write {
        const char* sql;
        const char* error; // the server's whole message; "" when it runs
    } writes[] = {
        {"insert into vt_chars (a, d) values ('😀😀😀😀😀😀😀😀😀😀', 'äöü')", ""},
        {"insert into vt_chars (a) values ('😀😀😀😀😀😀😀😀😀😀😀')",
         "ORA-12899: value too large for column \"DEMO\".\"VT_CHARS\".\"A\" (actual: 11, maximum: 10)"},
        {"insert into vt_chars (d) values ('äöüx')",
         "ORA-12899: value too large for column \"DEMO\".\"VT_CHARS\".\"D\" (actual: 4, maximum: 3)"},
        {"update vt_chars set d = 'abcd'", "ORA-12899: value too large for column \"DEMO\".\"VT_CHARS\".\"D\" (actual: 4, maximum: 3)"},
        {"insert into vt_chars (b) values ('äöüäö')", ""},
        {"insert into vt_chars (b) values ('äöüäöx')",
         "ORA-12899: value too large for column \"DEMO\".\"VT_CHARS\".\"B\" (actual: 11, maximum: 10)"},
        {"insert into vt_chars (d) values ('é')", ""},
    };
    for (const Write& w : writes) {
        Execute(db, QString::fromUtf8(w.sql));
        EXPECT_EQ(db->LastServerErrText(), QString::fromUtf8(w.error)) << w.sql;
    }
    Check(db, {
        {"select length(a) || ' ' || length(d) from vt_chars where b is null and d = 'äöü'", "10 3"},
        {"select '[' || d || ']' from vt_chars where d like 'é%'", "[é  ]"},
    });
}

TEST(EmbeddedValues, AForeignKeyKeepsTheNameItWasGiven)
{
    auto db = Logon();
    for (const char* t : {"vt_fk", "vt_fk_parent"})
        Execute(db, QStringLiteral("drop table %1").arg(QLatin1String(t)));
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_fk_parent (id number primary key, code number constraint vt_fk_code unique)")),
              QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_fk (a number constraint vt_fk_a references vt_fk_parent (id),"
                                         " b number references vt_fk_parent (id), c number,"
                                         " constraint vt_fk_c foreign key (c) references vt_fk_parent (code))")), QString());
    Check(db, {
        {"select listagg(c.constraint_name || ' ' || c.generated || ' ' || k.column_name, ', ')"
         " within group (order by k.column_name) from user_constraints c join user_cons_columns k"
         " on k.constraint_name = c.constraint_name where c.table_name = 'VT_FK' and c.constraint_type = 'R'"
         " and c.constraint_name not like 'SYS%'", "VT_FK_A USER NAME A, VT_FK_C USER NAME C"},
        {"select count(*) from user_constraints where table_name = 'VT_FK' and constraint_type = 'R'"
         " and constraint_name like 'SYS\\_C_______' escape '\\' and generated = 'GENERATED NAME'", "1"},
    });
    // A key on a unique key's columns refers to that key.
    EXPECT_EQ(Answer(db, QStringLiteral("select r_constraint_name from user_constraints where constraint_name = 'VT_FK_C'")),
              QStringLiteral("VT_FK_CODE"));
    EXPECT_EQ(Execute(db, QStringLiteral("insert into vt_fk (c) values (1)")), QStringLiteral("ORA-02291"));
    EXPECT_EQ(db->LastServerErrText(), QStringLiteral("ORA-02291: integrity constraint (DEMO.VT_FK_C) violated - parent key not found"));
    ASSERT_EQ(Execute(db, QStringLiteral("insert into vt_fk_parent values (1, 5)")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("insert into vt_fk (c) values (5)")), QString());
    EXPECT_EQ(Execute(db, QStringLiteral("update vt_fk_parent set code = 6")), QStringLiteral("ORA-02292"));
    EXPECT_EQ(db->LastServerErrText(), QStringLiteral("ORA-02292: integrity constraint (DEMO.VT_FK_C) violated - child record found"));
}

TEST(EmbeddedValues, ATableMadeFromAQueryTakesTheTypesOfItsColumns)
{
    auto db = Logon();
    for (const char* t : {"vt_ctas_emp", "vt_ctas_expr", "vt_ctas_empty", "vt_ctas_named", "vt_ctas_with", "vt_ctas_bad"})
        Execute(db, QStringLiteral("drop table %1").arg(QLatin1String(t)));
    for (const char* sql : {
             "create table vt_ctas_emp as select * from employees",
             "create table vt_ctas_expr as select emp_id, 'abc' lit, salary * 2 dbl, hire_date + 1 next_day,"
             " trunc(hire_date, 'MM') month_start, cast(salary / 3 as number(10, 1)) c, first_name || ' ' || last_name full_name"
             " from employees",
             "create table vt_ctas_empty as (select emp_id, hire_date from employees where 1 = 0)",
             "create table vt_ctas_named (id constraint vt_ctas_named_pk primary key, hired) as select emp_id, hire_date from employees",
             "create table vt_ctas_with as with x as (select emp_id, hire_date - 1 d from employees) select * from x",
         })
        ASSERT_EQ(Execute(db, QLatin1String(sql)), QString()) << sql << ' ' << db->LastServerErrText().toStdString();

    // A column selected as it stands keeps its type and the NOT NULL written for it (not the
    // one its primary key implies); an expression's column takes the expression's type.
    struct Column {
        const char* table;
        const char* column;
        const char* figures; // DATA_TYPE DATA_LENGTH DATA_PRECISION DATA_SCALE NULLABLE
    } columns[] = {
        {"VT_CTAS_EMP", "EMP_ID", "NUMBER 22 6 0 Y"},        {"VT_CTAS_EMP", "LAST_NAME", "VARCHAR2 25 - - N"},
        {"VT_CTAS_EMP", "HIRE_DATE", "DATE 7 - - N"},        {"VT_CTAS_EMP", "JOB", "CHAR 10 - - Y"},
        {"VT_CTAS_EMP", "SALARY", "NUMBER 22 8 2 Y"},        {"VT_CTAS_EMP", "NOTES", "CLOB 4000 - - Y"},
        {"VT_CTAS_EXPR", "LIT", "CHAR 3 - - Y"},             {"VT_CTAS_EXPR", "DBL", "NUMBER 22 - - Y"},
        {"VT_CTAS_EXPR", "NEXT_DAY", "DATE 7 - - Y"},        {"VT_CTAS_EXPR", "MONTH_START", "DATE 7 - - Y"},
        {"VT_CTAS_EXPR", "C", "NUMBER 22 10 1 Y"},           {"VT_CTAS_EXPR", "FULL_NAME", "VARCHAR2 46 - - Y"},
        {"VT_CTAS_EMPTY", "EMP_ID", "NUMBER 22 6 0 Y"},      {"VT_CTAS_EMPTY", "HIRE_DATE", "DATE 7 - - N"},
        {"VT_CTAS_NAMED", "ID", "NUMBER 22 6 0 N"},          {"VT_CTAS_NAMED", "HIRED", "DATE 7 - - N"},
        {"VT_CTAS_WITH", "D", "DATE 7 - - Y"},
    };
    for (const Column& c : columns)
        EXPECT_EQ(Answer(db, QStringLiteral("select data_type || ' ' || data_length || ' ' || nvl(to_char(data_precision), '-') || ' '"
                                            " || nvl(to_char(data_scale), '-') || ' ' || nullable from user_tab_columns"
                                            " where table_name = '%1' and column_name = '%2'")
                                 .arg(QLatin1String(c.table), QLatin1String(c.column))),
                  QLatin1String(c.figures))
            << c.table << '.' << c.column;

    Check(db, {
        {"select count(*) from vt_ctas_emp", "12"},
        {"select count(*) from (select emp_id, last_name, hire_date, job, salary from employees"
         " minus select emp_id, last_name, hire_date, job, salary from vt_ctas_emp)", "0"},
        {"select to_char(notes) from vt_ctas_emp where emp_id = 100", "Founder"},
        {"select count(*) from vt_ctas_empty", "0"},
        {"select to_char(next_day, 'YYYY-MM-DD') from vt_ctas_expr where emp_id = 100", "2015-11-18"},
        {"select 'e=' || next_day from vt_ctas_expr where emp_id = 100", "e=18-NOV-15"},
        {"select emp_id from vt_ctas_expr where next_day = date '2015-11-18'", "100"},
        {"select c.next_day - e.hire_date from vt_ctas_expr c join employees e on e.emp_id = c.emp_id where c.emp_id = 100", "1"},
        {"select to_char(month_start, 'YYYY-MM-DD') from vt_ctas_expr where emp_id = 100", "2015-11-01"},
        {"select '[' || lit || '] ' || dbl || ' ' || c || ' ' || full_name from vt_ctas_expr where emp_id = 100",
         "[abc] 10000 1666.7 Ada KING"},
        {"select constraint_type from user_constraints where constraint_name = 'VT_CTAS_NAMED_PK'", "P"},
        {"select to_char(d, 'YYYY-MM-DD') from vt_ctas_with where emp_id = 100", "2015-11-16"},
    });
    auto dyn = db->CreateDynaset(QStringLiteral("select next_day, hire_date from vt_ctas_expr c join vt_ctas_emp e using (emp_id)"
                                                " where emp_id = 100"), OraDyn::ReadOnly);
    EXPECT_EQ(dyn->Fields()[0].OraIDataType(), OraType::Date);
    EXPECT_EQ(dyn->Fields()[0].Value().ToDateTime(), QDateTime(QDate(2015, 11, 18), QTime(0, 0)));
    EXPECT_EQ(dyn->Fields()[1].OraIDataType(), OraType::Date);

    // The query's rows are read once: a sequence in it moves by one a row.
    Execute(db, QStringLiteral("drop table vt_ctas_seq"));
    const qint64 before = Answer(db, QStringLiteral("select emp_seq.nextval from dual")).toLongLong();
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_ctas_seq as select emp_seq.nextval id from employees where emp_id = 100")),
              QString());
    EXPECT_EQ(Answer(db, QStringLiteral("select id from vt_ctas_seq")), QString::number(before + 1));

    // Rows written later meet the columns' rules.
    struct Write {
        const char* sql;
        const char* error; // "" when it runs
    } writes[] = {
        {"insert into vt_ctas_expr (emp_id, lit, c) values (1, 'x', 1.25)", ""},
        {"insert into vt_ctas_expr (emp_id, lit) values (2, 'abcd')", "ORA-12899"},
        {"insert into vt_ctas_emp (emp_id, last_name, hire_date) values (1, null, sysdate)", "ORA-01400"},
        {"insert into vt_ctas_empty (emp_id) values (1234567)", "ORA-01438"},
    };
    for (const Write& w : writes)
        EXPECT_EQ(Execute(db, QLatin1String(w.sql)), QLatin1String(w.error)) << w.sql;
    EXPECT_EQ(Answer(db, QStringLiteral("select '[' || lit || '] ' || c from vt_ctas_expr where emp_id = 1")), QStringLiteral("[x  ] 1.3"));

    // A table the statement cannot make as asked is not made at all.
    struct Refused {
        const char* sql;
        const char* error;
    } refused[] = {
        {"create table vt_ctas_bad as select hire_date + 1 from employees", "ORA-00998"},
        {"create table vt_ctas_bad as select sysdate from dual", "ORA-00998"},
        {"create table vt_ctas_bad as select null x from dual", "ORA-01723"},
        {"create table vt_ctas_bad (a) as select emp_id, hire_date from employees", "ORA-01730"},
        {"create table vt_ctas_bad (a number) as select emp_id from employees", "ORA-01773"},
        {"create table vt_ctas_bad as select emp_id from vt_no_such_table", "ORA-00942"},
        {"create table vt_ctas_bad as select :x a from dual", "ORA-01027"},
        // Department 40 has no employees: its row breaks the NOT NULL LAST_NAME brings along.
        {"create table vt_ctas_bad as select d.dept_id, e.last_name from departments d left join employees e"
         " on e.dept_id = d.dept_id", "ORA-01400"},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(Execute(db, QLatin1String(r.sql)), QLatin1String(r.error)) << r.sql;
        EXPECT_EQ(Answer(db, QStringLiteral("select count(*) from user_tables where table_name = 'VT_CTAS_BAD'")), QStringLiteral("0"))
            << r.sql;
    }
}

TEST(EmbeddedValues, AColumnMayFollowATableConstraint)
{
    auto db = Logon();
    Execute(db, QStringLiteral("drop table vt_mixed"));
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_mixed (a number, constraint vt_mixed_pk primary key (a), b varchar2(5),"
                                         " constraint vt_mixed_b check (b <> 'x'))")),
              QString());
    Check(db, {
        {"select listagg(column_name || ' ' || data_type || ' ' || data_length, ', ') within group (order by column_id)"
         " from user_tab_columns where table_name = 'VT_MIXED'", "A NUMBER 22, B VARCHAR2 5"},
        {"select listagg(constraint_name || ' ' || constraint_type, ', ') within group (order by constraint_name)"
         " from user_constraints where table_name = 'VT_MIXED'", "VT_MIXED_B C, VT_MIXED_PK P"},
    });
    ASSERT_EQ(Execute(db, QStringLiteral("insert into vt_mixed values (1, 'a')")), QString());
    EXPECT_EQ(Execute(db, QStringLiteral("insert into vt_mixed values (1, 'b')")), QStringLiteral("ORA-00001"));
    EXPECT_EQ(Execute(db, QStringLiteral("insert into vt_mixed values (2, 'x')")), QStringLiteral("ORA-02290"));
    EXPECT_EQ(Execute(db, QStringLiteral("insert into vt_mixed values (3, 'abcdef')")), QStringLiteral("ORA-12899"));
}

TEST(EmbeddedValues, LongNumbersInChecksCompoundQueriesAndDefaults)
{
    auto db = Logon();
    Execute(db, QStringLiteral("drop table vt_long"));
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_long (id number, c number check (c < 100000000000000000000),"
                                         " d number default 123456789012345678901234567890,"
                                         " q number(5) constraint vt_long_q check (q between -5 and 5),"
                                         " s varchar2(3) check (s in ('a', 'b')))")),
              QString());
    CheckExecute(db, {
        {"insert into vt_long (id, c) values (1, -100000000000000000001)", ""},
        {"insert into vt_long (id, c) values (2, 100000000000000000000)", "ORA-02290"},
        {"insert into vt_long (id, c) values (3, 99999999999999999999.5)", ""},
        {"insert into vt_long (id, c) values (4, 5)", ""},
        {"update vt_long set c = c + 1 where id = 3", "ORA-02290"},
        // Checks of short values and of text are the engine's own, as before.
        {"insert into vt_long (id, q) values (5, 6)", "ORA-02290"},
        {"insert into vt_long (id, q) values (6, -5)", ""},
        {"insert into vt_long (id, s) values (7, 'c')", "ORA-02290"},
        {"insert into vt_long (id, s) values (8, 'a')", ""},
        // A column added with its CHECK.
        {"alter table vt_long add (k number check (k > -100000000000000000000))", ""},
        {"insert into vt_long (id, k) values (9, 100000000000000000001)", ""},
        {"insert into vt_long (id, k) values (10, -100000000000000000001)", "ORA-02290"},
    });
    Check(db, {
        {"select listagg(search_condition, '; ') within group (order by search_condition) from user_constraints"
         " where table_name = 'VT_LONG' and constraint_type = 'C'",
         "c < 100000000000000000000; k > -100000000000000000000; q between -5 and 5; s in ('a', 'b')"},
        {"select d from vt_long where id = 1", "123456789012345678901234567890"},
        {"select data_default from user_tab_columns where table_name = 'VT_LONG' and column_name = 'D'",
         "123456789012345678901234567890"},
        // A compound query, ROLLUP and CUBE sort long values among the short ones.
        {"select c from vt_long where c is not null union all select 7 from dual order by 1", "-100000000000000000001"},
        {"select c from vt_long where c is not null union select 7 from dual order by 1 offset 1 rows fetch next 1 rows only", "5"},
        {"select c x from vt_long where c is not null minus select 7 from dual order by x desc", "99999999999999999999.5"},
        {"select c from vt_long intersect select c from vt_long where id > 1 order by 1", "5"},
        {"select sum(c) from vt_long where c is not null group by rollup (id) order by 1", "-100000000000000000001"},
        {"select sum(c) from vt_long where c is not null group by cube (id) order by 1 offset 1 rows fetch next 1 rows only", "3.5"},
        {"select id, sum(c) from vt_long where c is not null group by grouping sets ((id), ()) order by sum(c)", "1"},
        {"select * from vt_long where id = 4 union all select * from vt_long where id = 1 order by c", "1"},
        {"select x from (select c x from vt_long where c is not null union select 7 from dual order by 1 fetch first 2 rows only)"
         " order by x desc",
         "5"},
        {"with x as (select c from vt_long where c is not null union select 7 from dual order by 1 fetch first 1 rows only)"
         " select * from x",
         "-100000000000000000001"},
        {"with y as (select 1 a from dual) select c from vt_long where c is not null union select a from y order by 1",
         "-100000000000000000001"},
    });
    // The sorted compound shows the columns and headings of its first query.
    auto dyn = db->CreateDynaset(QStringLiteral("select c, id \"x\", c + 1 from vt_long union select 7, 9, 1 from dual order by c"),
                                 OraDyn::ReadOnly);
    ASSERT_EQ(dyn->Fields().Count(), 3);
    EXPECT_EQ(dyn->Fields()[0].Name(), QStringLiteral("C"));
    EXPECT_EQ(dyn->Fields()[1].Name(), QStringLiteral("x"));
    EXPECT_EQ(dyn->Fields()[2].Name(), QStringLiteral("C+1"));
    EXPECT_EQ(dyn->Fields()[0].Value().ToInvariantString(), QStringLiteral("-100000000000000000001"));
}

TEST(EmbeddedValues, ADefaultIsKeptAsItsColumnKeepsAWrittenValue)
{
    auto db = Logon();
    Execute(db, QStringLiteral("drop table vt_dflt"));
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_dflt (id number, n number(5,2) default 1.234, c char(5) default 'ab',"
                                         " big number(3) default 123456, v varchar2(2) default 'abc')")),
              QString());
    CheckExecute(db, {
        {"insert into vt_dflt (id, big, v) values (1, 1, 'a')", ""},
        {"insert into vt_dflt (id, v) values (2, 'a')", "ORA-01438"},
        {"insert into vt_dflt (id, big) values (3, 1)", "ORA-12899"},
        {"insert into vt_dflt (id, n, c, big, v) values (4, default, default, 2, 'b')", ""},
        {"alter table vt_dflt modify (big default 12.6)", ""},
        {"alter table vt_dflt add (r number(4,1) default 2.25, p char(3) default 'x')", ""},
        {"insert into vt_dflt (id, v) values (5, 'c')", ""},
    });
    Check(db, {
        {"select n from vt_dflt where id = 1", "1.23"},
        {"select '[' || c || ']' from vt_dflt where id = 1", "[ab   ]"},
        {"select n || '[' || c || ']' from vt_dflt where id = 4", "1.23[ab   ]"},
        {"select count(*) from vt_dflt", "3"},
        {"select big || ' ' || r || ' [' || p || ']' from vt_dflt where id = 5", "13 2.3 [x  ]"},
        {"select r || ' [' || p || ']' from vt_dflt where id = 1", "2.3 [x  ]"},
        {"select listagg(column_name || '=' || data_default, ', ') within group (order by column_id) from user_tab_columns"
         " where table_name = 'VT_DFLT' and column_name <> 'ID'",
         "N=1.234, C='ab', BIG=12.6, V='abc', R=2.25, P='x'"},
    });
}

TEST(EmbeddedValues, OrderedRowLimitedSubqueries)
{
    Check(Logon(), {
        {"select (select last_name from employees order by salary desc fetch first 1 rows only) from dual", "KING"},
        {"select (select last_name from employees order by salary desc offset 0 rows fetch next 1 rows only) from dual", "KING"},
        {"select (select last_name from (select last_name from employees order by salary desc) where rownum = 1) from dual",
         "KING"},
        {"select last_name from (select last_name from employees order by salary desc) where rownum <= 1", "KING"},
        {"select count(*) from employees where salary = (select salary from employees order by salary fetch first 1 rows only)",
         "1"},
        {"select count(*) from employees where salary = (select min(salary) from employees)", "1"},
        {"select count(*) from employees where emp_id in (select emp_id from employees order by salary desc fetch first 3 rows only)",
         "3"},
        // Without a row limit the order has no place in a sub-query that gives a value.
        {"select (select last_name from employees order by salary desc) from dual", "ORA-00907"},
        {"select count(*) from employees where emp_id in (select emp_id from employees order by salary)", "ORA-00907"},
    });
}

TEST(EmbeddedValues, AlterTableAddsACheckTheRowsMeet)
{
    auto db = Logon();
    Execute(db, QStringLiteral("drop table vt_addck"));
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_addck (id number, q number, s varchar2(3))")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("insert into vt_addck values (1, 5, 'a')")), QString());
    CheckExecute(db, {
        // A row there breaks it: refused, and nothing kept.
        {"alter table vt_addck add constraint vt_addck_q check (q > 5)", "ORA-02293"},
        {"insert into vt_addck values (2, 1, 'a')", ""},
        {"alter table vt_addck add check (nosuch > 0)", "ORA-00904"},
        {"alter table vt_addck add constraint vt_addck_q check (q < 10)", ""},
        {"alter table vt_addck add check (s in ('a', 'b'))", ""},
        {"alter table vt_addck add (check (q < 100000000000000000000))", ""},
        {"insert into vt_addck values (3, 10, 'a')", "ORA-02290"},
        {"insert into vt_addck values (4, 1, 'c')", "ORA-02290"},
        {"update vt_addck set q = 9 where id = 1", ""},
    });
    Check(db, {
        {"select listagg(search_condition, '; ') within group (order by search_condition) from user_constraints"
         " where table_name = 'VT_ADDCK' and constraint_type = 'C'",
         "q < 10; q < 100000000000000000000; s in ('a', 'b')"},
        {"select count(*) from user_constraints where table_name = 'VT_ADDCK' and constraint_name like 'SYS_C%'", "2"},
        {"select count(*) from user_constraints where table_name = 'VT_ADDCK' and constraint_name = 'VT_ADDCK_Q'", "1"},
        {"select count(*) from vt_addck", "2"},
    });
    // The message names the constraint, a made-up name too.
    try {
        db->ExecuteSQL(QStringLiteral("alter table vt_addck add check (q > 3)"));
        ADD_FAILURE() << "a row breaks the condition";
    } catch (const OraError& e) {
        EXPECT_TRUE(e.Description().contains(QRegularExpression(QStringLiteral("ORA-02293: cannot validate \\(DEMO\\.SYS_C\\d{7}\\) - check constraint violated"))))
            << e.Description().toStdString();
    }
    // Dropped, a named and a made-up one let the rows they held back in; the others keep their names.
    const QString unnamed = Answer(db, QStringLiteral("select min(constraint_name) from user_constraints where table_name = 'VT_ADDCK'"
                                                      " and search_condition like 's in%'"));
    const QString kept = Answer(db, QStringLiteral("select min(constraint_name) from user_constraints where table_name = 'VT_ADDCK'"
                                                   " and search_condition like 'q < 1000%'"));
    ASSERT_TRUE(unnamed.startsWith(QLatin1String("SYS_C")));
    CheckExecute(db, {
        {"alter table vt_addck drop constraint vt_addck_q", ""},
        {"insert into vt_addck values (5, 50, 'a')", ""},
        {"alter table vt_addck drop constraint vt_addck_q", "ORA-02443"},
    });
    EXPECT_EQ(Execute(db, QStringLiteral("alter table vt_addck drop constraint ") + unnamed), QString());
    EXPECT_EQ(Execute(db, QStringLiteral("insert into vt_addck values (6, 1, 'z')")), QString());
    EXPECT_EQ(Answer(db, QStringLiteral("select listagg(constraint_name, ',') within group (order by constraint_name) from user_constraints"
                                        " where table_name = 'VT_ADDCK'"
                                        " and constraint_type = 'C'")),
              kept);
    // NOT NULL on a column the rows fill, and on one they do not.
    CheckExecute(db, {
        {"alter table vt_addck modify (s not null)", ""},
        {"insert into vt_addck (id, q) values (7, 1)", "ORA-01400"},
        {"alter table vt_addck modify s not null", "ORA-01442"},
        {"insert into vt_addck (id, s) values (8, 'a')", ""},
        {"alter table vt_addck modify (q not null)", "ORA-02296"},
    });
}

TEST(EmbeddedValues, LiteralsCastsAndPseudocolumnsAsOracleTakesThem)
{
    Check(Logon(), {
        {"select 1e-3 from dual", ".001"},
        {"select 1.5e-2 * 2 from dual", ".03"},
        {"select to_char(1e-130) from dual", "1E-130"},
        {"select 2E+3 from dual", "2000"},
        {"select 1e125 * 0 from dual", "0"},
        {"select 1e126 from dual", "ORA-01426"},
        {"select 5 - 1e2 from dual", "-95"},
    });
    // Without an exponent: 127 digits before the point overflow, 126 do not.
    const auto db = Logon();
    const QString zeros = QStringLiteral("0").repeated(125);
    EXPECT_EQ(Answer(db, QStringLiteral("select 1%1 * 0 from dual").arg(zeros)), QStringLiteral("0"));
    EXPECT_EQ(Answer(db, QStringLiteral("select 10%1 * 0 from dual").arg(zeros)), QStringLiteral("ORA-01426"));
}

TEST(EmbeddedValues, NextvalIsTakenOncePerRowWhereTheServerAllowsIt)
{
    auto db = Logon();
    Execute(db, QStringLiteral("drop table vt_sqt"));
    Execute(db, QStringLiteral("drop sequence vt_once"));
    ASSERT_EQ(Execute(db, QStringLiteral("create sequence vt_once")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_sqt (a number, b number)")), QString());
    Check(db, {
        {"select vt_once.currval || '|' || vt_once.nextval || '|' || vt_once.nextval from dual", "1|1|1"},
        {"insert into vt_sqt values (vt_once.nextval, vt_once.nextval)", "<none>"},
        {"insert into vt_sqt select vt_once.nextval, vt_once.nextval from employees where rownum <= 3", "<none>"},
        {"select count(*) || ' ' || count(distinct a) || ' ' || min(a) || ' ' || max(a) from vt_sqt where a = b", "4 4 2 5"},
        {"update vt_sqt set b = vt_once.nextval where a = 2", "<none>"},
        {"select b from vt_sqt where a = 2", "6"},
        // Where the server refuses a sequence number; none of these takes a value.
        {"select vt_once.nextval from dual order by 1", "ORA-02287"},
        {"select distinct vt_once.nextval from dual", "ORA-02287"},
        {"select vt_once.nextval from dual union all select 1 from dual", "ORA-02287"},
        {"select count(vt_once.nextval) from dual", "ORA-02287"},
        {"select a from vt_sqt where a = vt_once.nextval", "ORA-02287"},
        {"select (select vt_once.nextval from dual) from dual", "ORA-02287"},
        {"select n from (select vt_once.nextval n from dual)", "ORA-02287"},
        {"select vt_once.nextval from vt_sqt group by a", "ORA-02287"},
        {"delete from vt_sqt where a = vt_once.currval", "ORA-02287"},
        {"create or replace view vt_sqv as select vt_once.nextval n from dual", "ORA-02287"},
        {"create view vt_sqv as select vt_once.currval n from dual", "ORA-02287"},
        {"select vt_once.nextval from dual", "7"},
    });
}

TEST(EmbeddedValues, RownumLimitsUpdateAndDelete)
{
    auto db = Logon();
    Execute(db, QStringLiteral("drop table vt_rn"));
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_rn (id number, v varchar2(5))")), QString());
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(Execute(db, QStringLiteral("insert into vt_rn values (%1, 'a')").arg(i)), QString());
    struct Step {
        const char* dml;
        qint64 rows;
        const char* after; // the table's rows afterwards
    };
    const Step steps[] = {
        {"update vt_rn set v = 'x' where rownum <= 2", 2, "3 a, 2 x"},
        {"update vt_rn set v = 'y' where v = 'a' and rownum < 2", 1, "2 a, 2 x, 1 y"},
        {"update vt_rn set v = 'z' where rownum > 1", 0, "2 a, 2 x, 1 y"},
        {"delete from vt_rn where rownum = 1", 1, "4 rows"},
        {"delete from vt_rn where v = 'a' and rownum <= 5", 2, "2 rows"},
        {"delete from vt_rn where rownum = 2", 0, "2 rows"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(db->ExecuteSQL(QString::fromUtf8(s.dml)), s.rows) << s.dml;
        const QString shape = QString::fromUtf8(s.after).endsWith(QLatin1String("rows"))
            ? Answer(db, QStringLiteral("select count(*) || ' rows' from vt_rn"))
            : Answer(db, QStringLiteral("select listagg(n || ' ' || v, ', ') within group (order by v) from"
                                        " (select v, count(*) n from vt_rn group by v)"));
        EXPECT_EQ(shape, QString::fromUtf8(s.after)) << s.dml;
    }
}

TEST(EmbeddedValues, CastConvertsAsTheServerDoes)
{
    Check(Logon(), {
        {"select cast('ab' as char(4)) || '|' from dual", "ab  |"},
        {"select cast('ab' as char) from dual", "ORA-25137"},
        {"select cast('abcd' as varchar2(2)) from dual", "ORA-25137"},
        {"select cast(12345 as varchar2(3)) from dual", "ORA-25137"},
        {"select cast(12.5 as varchar2(4)) || '|' from dual", "12.5|"},
        {"select cast('ab' as varchar2(4)) || '|' from dual", "ab|"},
        {"select to_char(cast('17-MAY-24' as date) + 1, 'YYYY-MM-DD') from dual", "2024-05-18"},
        {"select cast('xx' as date) from dual", "ORA-01858"},
        {"select cast(date '2024-05-17' as varchar2(20)) from dual", "17-MAY-24"},
        {"select cast(date '2024-05-17' as varchar2(5)) from dual", "ORA-25137"},
        {"select cast('ABCD' as raw(2)) from dual", "ORA-03001"},
    });
}

TEST(EmbeddedValues, ANumberIsNoDate)
{
    auto db = Logon();
    Execute(db, QStringLiteral("drop table vt_nd"));
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_nd (d date, n number)")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("insert into vt_nd values (date '2024-05-17', 1)")), QString());
    Check(db, {
        {"insert into vt_nd (d) values (12)", "ORA-00932"},
        {"insert into vt_nd (d) select n from vt_nd", "ORA-00932"},
        {"update vt_nd set d = n + 1", "ORA-00932"},
        {"insert into vt_nd (n) values (date '2024-05-17')", "ORA-00932"},
        {"select count(*) || ' ' || to_char(max(d), 'YYYY-MM-DD') from vt_nd", "1 2024-05-17"},
    });
    try {
        db->ExecuteSQL(QStringLiteral("insert into vt_nd (d) values (12)"));
        ADD_FAILURE() << "a number went into a DATE column";
    } catch (const OraError& e) {
        EXPECT_EQ(e.Description(), QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE got NUMBER"));
    }
}

TEST(EmbeddedValues, DateFormatElementsAsTheServerPrintsThem)
{
    Check(Logon(), {
        // 2024-05-07 is a Tuesday in ISO week 19.
        {"select to_char(date '2024-05-07', 'Q') from dual", "2"},
        {"select to_char(date '2024-05-07', 'WW W IW IYYY') from dual", "19 1 19 2024"},
        {"select to_char(date '2024-12-30', 'WW IW IYYY YYYY') from dual", "53 01 2025 2024"},
        {"select to_char(date '2024-05-07', 'J') from dual", "2460438"},
        {"select to_char(date '2024-05-07', 'CC SCC') from dual", "21  21"},
        {"select to_char(date '2000-05-07', 'CC') from dual", "20"},
        {"select to_char(date '2024-05-07', 'BC AD b.c.') from dual", "AD AD a.d."},
        {"select to_char(date '2024-05-07', 'DDTH ddth') from dual", "07TH 07th"},
        {"select to_char(date '2024-05-01', 'fmDDTH') || to_char(date '2024-05-22', 'fmDDTH') || to_char(date '2024-05-13', 'fmDDTH') from dual",
         "1ST22ND13TH"},
        {"select to_char(date '2024-05-07', 'DDSP Ddspth ddsp') from dual", "SEVEN Seventh seven"},
        {"select to_char(date '2024-05-07', 'fmDay, ddth Month') from dual", "Tuesday, 7th May"},
        {"select to_char(date '2024-05-20', 'DDSPTH') from dual", "TWENTIETH"},
        {"select to_char(date '2024-05-07', 'YYYYSP') from dual", "TWO THOUSAND TWENTY-FOUR"},
        {"select to_char(date '2024-05-07', 'Y,YYY') from dual", "2,024"},
        {"select to_char(date '0001-01-01' - 1, 'YYYY BC') from dual", "0001 BC"},
        {"select to_char(date '0001-01-01' - 1, 'SYYYY-MM-DD') from dual", "-0001-12-31"},
        {"select to_char(date '2024-05-07', 'SYYYY') from dual", " 2024"},
        {"select to_char(to_date('2460438', 'J'), 'YYYY-MM-DD') from dual", "2024-05-07"},
        {"select to_char(to_date('2024-05-17', 'FXYYYY-MM-DD'), 'YYYY-MM-DD') from dual", "2024-05-17"},
        {"select to_date('2024-5-17', 'FXYYYY-MM-DD') from dual", "ORA-01862"},
        {"select to_char(to_date('17-MAY-24', 'DD-MM-RR'), 'YYYY-MM-DD') from dual", "2024-05-17"},
        {"select to_char(to_date('2024 BC', 'YYYY BC'), 'SYYYY') from dual", "-2024"},
        {"select to_date('2', 'Q') from dual", "ORA-01820"},
        {"select to_char(date '2024-05-07', 'Q ZZ') from dual", "ORA-01821"},
    });
}

TEST(EmbeddedValues, TheRestOfTheDatetimeElementsAndTheirErrors)
{
    Check(Logon(), {
        // the spelled-out year, Roman months, the locale's short time
        {"select to_char(date '2024-05-07', 'YEAR, Year') from dual", "TWENTY TWENTY-FOUR, Twenty Twenty-Four"},
        {"select to_char(date '1998-05-07', 'year') from dual", "nineteen ninety-eight"},
        {"select to_char(date '2024-05-07', 'FMRM') || to_char(date '2024-12-07', 'FMrm') from dual", "Vxii"},
        {"select to_char(timestamp '2024-05-07 13:45:10', 'TS') from dual", "1:45:10 PM"},
        {"select to_char(timestamp '2024-05-07 13:45:10', 'DS TS') from dual", "05/07/2024 1:45:10 PM"},
        {"select to_char(date '2024-05-07', 'DL TS') from dual", "Tuesday, May 7, 2024 12:00:00 AM"},
        {"select to_char(date '2024-05-07', 'TS YYYY') from dual", "ORA-01821"},
        // FM and FX toggle: each second one turns the first one's effect off again
        {"select to_char(date '2024-05-07', 'fmMonthfm DD') from dual", "May 07"},
        {"select to_char(to_date('2024-5-17', 'FXYYYY-FMMM-DD'), 'YYYY-MM-DD') from dual", "2024-05-17"},
        {"select to_char(to_date('2024-5-17', 'FXFXYYYY-MM-DD'), 'YYYY-MM-DD') from dual", "2024-05-17"},
        {"select to_date('2024/05/17', 'FXYYYY-MM-DD') from dual", "ORA-01861"},
        {"select to_date('2024-05-1', 'FXYYYY-MM-DD') from dual", "ORA-01862"},
        {"select to_date('2024-05', 'FXYYYY-MM-DD') from dual", "ORA-01840"},
        // FX takes no blank the model does not have, around the text either; without it they mean nothing
        {"select to_date('2024-05-17 ', 'FXYYYY-MM-DD') from dual", "ORA-01830"},
        {"select to_timestamp(' 2024-05-17', 'FXYYYY-MM-DD') from dual", "ORA-01858"},
        {"select to_char(to_date(' 2024-05-17 ', 'YYYY-MM-DD'), 'YYYY-MM-DD') || to_char(to_timestamp(' 2024-05-17 ', 'YYYY-MM-DD'), 'DD') from dual",
         "2024-05-1717"},
        // a DATE has no fraction and no zone, a TIMESTAMP no zone
        {"select to_char(date '2024-05-07', 'HH24:MI:SS.FF') from dual", "ORA-01821"},
        {"select to_char(timestamp '2024-05-07 10:00:00', 'TZH') from dual", "ORA-01821"},
        {"select to_char(timestamp '2024-05-07 10:00:00 +02:00', 'TZH:TZM') from dual", "+02:00"},
        // TO_DATE reads the day of the year and Roman months
        {"select to_char(to_date('2024 060', 'YYYY DDD'), 'YYYY-MM-DD') from dual", "2024-02-29"},
        {"select to_char(to_date('XII-2024', 'RM-YYYY'), 'MM') from dual", "12"},
        {"select to_char(to_date('3661', 'SSSSS'), 'HH24:MI:SS') from dual", "01:01:01"},
        {"select to_date('2023 366', 'YYYY DDD') from dual", "ORA-01848"},
        {"select to_date('2024 2024', 'YYYY YYYY') from dual", "ORA-01810"},
        {"select to_date('2024 24', 'YYYY RR') from dual", "ORA-01812"},
        {"select to_date('05 MAY', 'MM MON') from dual", "ORA-01816"},
        {"select to_date('10 10', 'HH HH24') from dual", "ORA-01813"},
        {"select to_date('13 PM', 'HH24 PM') from dual", "ORA-01818"},
        {"select to_date('-2024 BC', 'SYYYY BC') from dual", "ORA-01819"},
        {"select to_date('0000-01-01', 'YYYY-MM-DD') from dual", "ORA-01841"},
        {"select to_date('FOO 2024', 'DY YYYY') from dual", "ORA-01846"},
        {"select to_date('90000', 'SSSSS') from dual", "ORA-01853"},
        {"select to_date('3600 02', 'SSSSS HH24') from dual", "ORA-01836"},
        {"select to_date('2460438 2023', 'J YYYY') from dual", "ORA-01831"},
        {"select to_date('12:00:00.5', 'HH24:MI:SS.FF') from dual", "ORA-01821"},
    });
}

TEST(EmbeddedValues, ConstraintsKeepTheirNamesInTheDictionaryAndTheMessages)
{
    auto db = Logon();
    // The statement's error as the server words it, or the first value.
    const auto said = [&](const char* sql) {
        try {
            db->ExecuteSQL(QString::fromUtf8(sql));
            return QString();
        } catch (const OraError& e) {
            return e.Description();
        }
    };
    struct Case {
        const char* sql;
        const char* said;
    } cases[] = {
        {"create table cn_t (a number constraint cn_t_a_nn not null, b number constraint cn_t_b_ck check (b < 5),"
         " c varchar2(5) not null, d number check (d > 0 and d < a), e varchar2(3))",
         ""},
        {"insert into cn_t (a, b, c) values (1, 9, 'x')", "ORA-02290: check constraint (DEMO.CN_T_B_CK) violated"},
        {"insert into cn_t (a, b, c) values (1, 1, 'x')", ""},
        {"create unique index cn_t_ix on cn_t (c)", ""},
        {"insert into cn_t (a, b, c) values (2, 1, 'x')", "ORA-00001: unique constraint (DEMO.CN_T_IX) violated"},
        {"create table cn_p (id number primary key)", ""},
        {"create table cn_c (id number, pid number constraint cn_c_fk references cn_p)", ""},
        {"drop table cn_p", "ORA-02449: unique/primary keys in table referenced by foreign keys"},
        {"alter table cn_t drop column e", ""},
        {"insert into cn_t (a, b, c) values (3, 1, 'y')", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(said(c.sql), QString::fromUtf8(c.said)) << c.sql;
    // The unnamed CHECK is named in its message as the dictionary names it.
    const QString generated = Answer(db, QStringLiteral("select constraint_name from user_constraints where table_name = 'CN_T'"
                                                        " and search_condition like 'd >%'"));
    EXPECT_TRUE(generated.startsWith(QLatin1String("SYS_C"))) << generated.toStdString();
    EXPECT_EQ(said("insert into cn_t (a, b, c, d) values (4, 1, 'z', 9)"),
              QStringLiteral("ORA-02290: check constraint (DEMO.%1) violated").arg(generated));
    // A condition the instance keeps as its own expression is named all the same.
    EXPECT_EQ(said("alter table cn_t add (f number constraint cn_t_f_ck check (f < 100000000000000000000))"), QString());
    EXPECT_EQ(said("insert into cn_t (a, b, c, f) values (5, 1, 'w', 100000000000000000001)"),
              QStringLiteral("ORA-02290: check constraint (DEMO.CN_T_F_CK) violated"));
    EXPECT_EQ(said("alter table cn_t add (g number check (g < 100000000000000000000))"), QString());
    EXPECT_TRUE(said("insert into cn_t (a, b, c, g) values (6, 1, 'v', 100000000000000000001)")
                    .startsWith(QLatin1String("ORA-02290: check constraint (DEMO.SYS_C")));
    Check(db, {
        {"select listagg(constraint_name, ',') within group (order by constraint_name) from user_constraints"
         " where table_name = 'CN_T' and constraint_name like 'CN%'",
         "CN_T_A_NN,CN_T_B_CK,CN_T_F_CK"},
        {"select listagg(constraint_name || ':' || column_name || ':' || nvl(to_char(position), '-'), ',')"
         " within group (order by column_name) from user_cons_columns where table_name = 'CN_T' and constraint_name like 'CN%'",
         "CN_T_A_NN:A:-,CN_T_B_CK:B:-,CN_T_F_CK:F:-"},
        // The CHECK on D and A lists both; C's NOT NULL lists C.
        {"select count(*) from user_cons_columns where table_name = 'CN_T' and column_name in ('A', 'D')"
         " and constraint_name like 'SYS_C%'",
         "2"},
        {"select count(*) from user_cons_columns where table_name = 'CN_T' and column_name = 'C'", "1"},
    });
    // CASCADE CONSTRAINTS takes the children's keys with the table; the children stay.
    EXPECT_EQ(said("drop table cn_p cascade constraints"), QString());
    Check(db, {{"select count(*) from user_constraints where table_name = 'CN_C'", "0"}});
    EXPECT_EQ(said("insert into cn_c values (1, 99)"), QString());
    EXPECT_EQ(said("drop table cn_c"), QString());
}

TEST(EmbeddedValues, TheAnsiNumberTypesShowAsTheServersOwn)
{
    auto db = Logon();
    ASSERT_EQ(Execute(db, QStringLiteral("create table an_t (c1 decimal(5,2), c2 numeric, c3 smallint, c4 real, c5 double precision,"
                                         " c6 float, c7 integer, c8 dec(7), c9 binary_double, c10 binary_float)")),
              QString());
    Check(db, {
        {"select listagg(column_name || ' ' || data_type || '|' || data_precision || '|' || data_scale || '|' || data_length, ', ')"
         " within group (order by column_id) from user_tab_columns where table_name = 'AN_T'",
         "C1 NUMBER|5|2|22, C2 NUMBER||0|22, C3 NUMBER||0|22, C4 FLOAT|63||22, C5 FLOAT|126||22, C6 FLOAT|126||22,"
         " C7 NUMBER||0|22, C8 NUMBER|7|0|22, C9 BINARY_DOUBLE|||8, C10 BINARY_FLOAT|||4"},
    });
    // The values keep to the declared precision as NUMBER(5, 2) does.
    EXPECT_EQ(Execute(db, QStringLiteral("insert into an_t (c1) values (1234.567)")), QStringLiteral("ORA-01438"));
    EXPECT_EQ(Execute(db, QStringLiteral("insert into an_t (c1, c2, c8) values (123.456, 2.5, 1.5)")), QString());
    Check(db, {{"select c1 || ' ' || c2 || ' ' || c8 from an_t", "123.46 3 2"}});
}

TEST(EmbeddedValues, ColumnChangesPassTheColumnRulesAndInvalidViews)
{
    auto db = Logon();
    struct Case {
        const char* sql;
        const char* error;
    } cases[] = {
        {"create table cd_t (a number(3), b varchar2(5), c char(2), d number)", ""},
        {"create unique index cd_t_ux on cd_t (a, d)", ""},
        {"alter table cd_t drop column b", ""},
        {"insert into cd_t (a, c) values (1, 'x')", ""},
        {"insert into cd_t (a, c) values (1234, 'x')", "ORA-01438"},
        {"create table cd_v (a number)", ""},
        {"create view cd_vv as select * from cd_v", ""},
        {"drop table cd_v", ""},
        {"alter table cd_t rename column c to cc", ""},
        {"alter table cd_t drop column d", ""},
        {"insert into cd_t (a, cc) values (2, 'abc')", "ORA-12899"},
        {"select * from cd_vv", "ORA-04063"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Execute(db, QString::fromUtf8(c.sql)), QString::fromUtf8(c.error)) << c.sql;
    Check(db, {
        {"select cc || '|' from cd_t", "x |"},
        {"select status from user_objects where object_name = 'CD_VV'", "INVALID"},
        // The index on the dropped column went with it.
        {"select count(*) from user_indexes where table_name = 'CD_T'", "0"},
    });
}

TEST(EmbeddedValues, AViewsComputedColumnsDescribeAsItsQueryDoes)
{
    auto db = Logon();
    ASSERT_EQ(Execute(db, QStringLiteral("create table vw_t (a number(5,1), b varchar2(7), c date)")), QString());
    ASSERT_EQ(Execute(db, QStringLiteral("create view vw_v as select a, b, c, a * 2 d, upper(b) e, 'lit' f, sysdate g, c + 1 h from vw_t")),
              QString());
    // Empty first, then with a row: the describe does not follow the values.
    for (const bool withRow : {false, true}) {
        if (withRow) {
            ASSERT_EQ(Execute(db, QStringLiteral("insert into vw_t values (1.5, 'x', date '2024-05-17')")), QString());
        }
        auto dyn = db->CreateDynaset(QStringLiteral("select * from vw_v"), OraDyn::ReadOnly);
        ASSERT_EQ(dyn->Fields().Count(), 8);
        EXPECT_EQ(dyn->Fields()[3].OraIDataType(), OraType::Number) << withRow;
        EXPECT_EQ(dyn->Fields()[6].OraIDataType(), OraType::Date) << withRow;
        EXPECT_EQ(dyn->Fields()[7].OraIDataType(), OraType::Date) << withRow;
    }
    Check(db, {
        {"select listagg(column_name || ' ' || data_type || '|' || data_precision || '|' || data_scale || '|' || data_length, ', ')"
         " within group (order by column_id) from user_tab_columns where table_name = 'VW_V'",
         "A NUMBER|5|1|22, B VARCHAR2|||7, C DATE|||7, D NUMBER|||22, E VARCHAR2|||7, F CHAR|||3, G DATE|||7, H DATE|||7"},
    });
    for (const char* sql : {"select h from vw_v order by h", "select * from (select sysdate g, c + 1 h from vw_t)"}) {
        auto dyn = db->CreateDynaset(QString::fromUtf8(sql), OraDyn::ReadOnly);
        EXPECT_EQ(dyn->Fields()[0].OraIDataType(), OraType::Date) << sql;
    }
}

TEST(EmbeddedValues, TheLocaleDateFormsAsTheAmericanLocaleGivesThem)
{
    auto db = Logon();
    Check(db, {
        {"select to_char(date '2024-05-07', 'DL') from dual", "Tuesday, May 7, 2024"},
        {"select to_char(date '2024-05-07', 'ds') from dual", "05/07/2024"},
    });
}

// A file's texts bound into typed columns, as an import binds them: each kept as the server
// keeps it, or refused with the server's error; a local time zone with a daylight-saving gap
// leaves a DATE's wall clock as written.
TEST(EmbeddedValues, BoundTextsIntoTypedColumnsAsTheServerStoresThem)
{
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    auto db = Logon();
    Execute(db, QStringLiteral("drop table vt_bound"));
    ASSERT_EQ(Execute(db, QStringLiteral("create table vt_bound (n number, p number(7,2), i number(5), c char(4),"
                                         " v varchar2(4 char), d date)")), QString());
    struct Case {
        const char* column;
        const char* value; // the value's expression, :v the bound text
        const char* text;
        const char* stored; // as to_char shows it, or the error
    };
    const Case cases[] = {
        {"p", ":v", "12.5", "12.5"},
        {"p", ":v", "-0.50", "-.5"},
        {"p", ":v", "00012", "12"},
        {"p", ":v", "1.", "1"},
        {"p", ":v", ".5", ".5"},
        {"p", ":v", "12.345", "12.35"},
        {"p", ":v", "99999.994", "99999.99"},
        {"p", ":v", "99999.995", "ORA-01438"},
        {"p", ":v", "123456", "ORA-01438"},
        {"p", ":v", " 7 ", "7"},
        {"p", ":v", "1e3", "1000"},
        {"p", ":v", ".", "ORA-01722"},
        {"p", ":v", "-", "ORA-01722"},
        {"p", ":v", "12,5", "ORA-01722"},
        {"n", ":v", "0.1", ".1"},
        {"n", ":v", "-0", "0"},
        {"n", ":v", "123456789012345", "123456789012345"},
        {"n", ":v", "1234567890123456789", "1234567890123456789"},
        {"n", ":v", "3.14159265358979", "3.14159265358979"},
        {"i", ":v", "-99999", "-99999"},
        {"i", ":v", "123456", "ORA-01438"},
        {"i", ":v", "12.5", "13"},
        {"c", ":v", "ab", "[ab  ]"},
        {"c", ":v", "abcde", "ORA-12899"},
        {"c", ":v", "äöü", "ORA-12899"}, // six bytes
        {"v", ":v", "äöüß", "äöüß"},
        {"v", ":v", "äöüßx", "ORA-12899"},
        {"d", "to_date(:v, 'MM/DD/YYYY')", "03/14/2020", "2020-03-14 00:00:00"},
        {"d", "to_date(:v, 'MM/DD/YYYY')", "3/4/2020", "2020-03-04 00:00:00"},
        {"d", "to_date(:v, 'MM/DD/YYYY')", "13/45/2020", "ORA-01843"},
        {"d", "to_date(:v, 'MM/DD/YYYY')", "02/30/2020", "ORA-01839"},
        {"d", "to_date(:v, 'MM/DD/YYYY')", "02/29/2020", "2020-02-29 00:00:00"},
        {"d", "to_date(:v, 'YYYY-MM-DD HH24:MI:SS')", "2020-03-29 02:30:00", "2020-03-29 02:30:00"},
        {"d", "to_date(:v, 'YYYY-MM-DD HH24:MI:SS')", "2020-03-29 24:00:00", "ORA-01850"},
        {"d", "to_date(:v, 'YYYY-MM-DD HH24:MI:SS')", "2020-3-29 2:30:00", "2020-03-29 02:30:00"},
        {"d", "to_date(:v, 'DD.MM.YYYY')", "31.12.1999", "1999-12-31 00:00:00"},
        {"d", "to_date(:v, 'DD.MM.YYYY')", "00.01.2020", "ORA-01847"},
    };
    for (const Case& k : cases) {
        const QString column = QString::fromLatin1(k.column);
        const QString value = QString::fromUtf8(k.value);
        Execute(db, QStringLiteral("delete from vt_bound"));
        db->Parameters().Remove(QStringLiteral("v"));
        db->Parameters().Add(QStringLiteral("v"), OraValue(QString::fromUtf8(k.text)), OraParamDir::Input);
        QString got = Execute(db, QStringLiteral("insert into vt_bound (%1) values (%2)").arg(column, value));
        if (got.isEmpty()) {
            const QString shown = column == QLatin1String("d")   ? QStringLiteral("to_char(d, 'YYYY-MM-DD HH24:MI:SS')")
                                  : column == QLatin1String("c") ? QStringLiteral("'[' || c || ']'")
                                                                 : QStringLiteral("to_char(%1)").arg(column);
            got = Answer(db, QStringLiteral("select %1 from vt_bound").arg(shown));
        }
        EXPECT_EQ(got, QString::fromUtf8(k.stored)) << k.column << " " << k.text;
    }
    db->Parameters().Remove(QStringLiteral("v"));
    // The column's name in the message of a value too long.
    db->Parameters().Add(QStringLiteral("v"), OraValue(QStringLiteral("abcde")), OraParamDir::Input);
    Execute(db, QStringLiteral("insert into vt_bound (v) values (:v)"));
    EXPECT_EQ(db->LastServerErrText(), QStringLiteral("ORA-12899: value too large for column \"DEMO\".\"VT_BOUND\".\"V\" (actual: 5, maximum: 4)"));
    db->Parameters().Remove(QStringLiteral("v"));
    Execute(db, QStringLiteral("drop table vt_bound"));
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    tzset();
}

// A text where a date function wants a DATE is read in the session's format as the wall clock
// it shows, as a bound DATE is: a local zone's daylight-saving gap does not move it.
TEST(EmbeddedValues, DateFunctionsReadATextArgumentAsItsWallClock)
{
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    auto db = Logon();
    ASSERT_EQ(Execute(db, QStringLiteral("alter session set nls_date_format = 'YYYY-MM-DD HH24:MI:SS'")), QString());
    Check(db, {
        {"select to_char(last_day('2020-03-29 02:30:00'), 'YYYY-MM-DD HH24:MI:SS') from dual", "2020-03-31 02:30:00"},
        {"select to_char(add_months('2020-03-29 02:30:00', 1), 'YYYY-MM-DD HH24:MI:SS') from dual", "2020-04-29 02:30:00"},
        {"select to_char(next_day('2020-03-22 02:30:00', 'SUNDAY'), 'YYYY-MM-DD HH24:MI:SS') from dual", "2020-03-29 02:30:00"},
        {"select to_char(last_day('2020-10-25 02:30:00'), 'YYYY-MM-DD HH24:MI:SS') from dual", "2020-10-31 02:30:00"},
        {"select to_char(last_day('2020-02-30 02:30:00')) from dual", "ORA-01839"},
    });
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    tzset();
}
