// The demo instance, reached the way the programs reach it: alias DEMO, logon, SQL.
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/OraSqlStmt.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "platform/WorkerThread.h"
#include "support/ora/LobSample.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {
OraDatabasePtr Logon(const QString& credentials = QStringLiteral("demo/demo"), OraSessionPtr s = nullptr)
{
    if (!s)
        s = OraSession::Create();
    return s->OpenDatabase(QStringLiteral("DEMO"), credentials);
}

QString First(const OraDatabasePtr& db, const QString& sql)
{
    auto dyn = db->CreateDynaset(sql, OraDyn::ReadOnly);
    return dyn->IsEOF() ? QStringLiteral("<none>") : dyn->Fields()[0].Value().ToInvariantString();
}

int ErrorCode(const std::function<void()>& f)
{
    try {
        f();
    } catch (const OraError& e) {
        return e.ServerCode();
    }
    return 0;
}
} // namespace

TEST(Embedded, LogonErrorsAreOracles)
{
    struct Case {
        const char* connect;
        const char* credentials;
        int code;
    } cases[] = {
        {"DEMO", "demo/demo", 0},
        {"demo", "DEMO/demo", 0},
        {"DEMO", "demo/wrong", 1017},
        {"DEMO", "nobody/demo", 1017},
        {"DEMO", "scott/tiger", 28001},
        {"NOSUCHALIAS", "demo/demo", 12154},
        {"(DESCRIPTION=(ADDRESS=(PROTOCOL=embedded))(CONNECT_DATA=(SERVICE_NAME=OTHER)))", "demo/demo", 12514},
    };
    for (const Case& c : cases) {
        auto s = OraSession::Create();
        const int code = ErrorCode([&] { s->OpenDatabase(QString::fromUtf8(c.connect), QString::fromUtf8(c.credentials)); });
        EXPECT_EQ(code, c.code) << c.connect << " " << c.credentials;
        if (c.code) {
            EXPECT_TRUE(s->LastServerErrText().startsWith(QStringLiteral("ORA-%1").arg(c.code, 5, 10, QLatin1Char('0'))));
        }
    }
}

TEST(Embedded, ExpiredPasswordCanBeChangedThenUsed)
{
    auto s = OraSession::Create();
    EXPECT_EQ(ErrorCode([&] { s->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("scott/tiger")); }), 28001);
    EXPECT_EQ(ErrorCode([&] { s->ChangePassword(QStringLiteral("DEMO"), QStringLiteral("scott"), QStringLiteral("bad"), QStringLiteral("x")); }), 1017);
    s->ChangePassword(QStringLiteral("DEMO"), QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("lion/@1"));
    EXPECT_NO_THROW(s->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("scott/lion/@1")));
}

TEST(Embedded, DialectAndFunctions)
{
    auto db = Logon();
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"select dummy from dual", "X"},
        {"select nvl(null, 'a') from dual", "a"},
        {"select nvl2(1, 'y', 'n') from sys.dual", "y"},
        {"select decode(2, 1, 'one', 2, 'two', 'other') from dual", "two"},
        {"select decode(null, null, 'null matches', 'no') from dual", "null matches"},
        {"select to_char(to_date('2024-03-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS'), 'DD.MM.YYYY HH24:MI') from dual", "05.03.2024 14:07"},
        {"select to_number('42') + 1 from dual", "43"},
        {"select trunc(7.9) from dual", "7"},
        {"select substr('abcdef', 0, 2) from dual", "ab"},
        {"select substr('abcdef', -2) from dual", "ef"},
        {"select instr('a,b,c', ',', 1, 2) from dual", "4"},
        {"select lpad('7', 3, '0') || rpad('x', 3, '.') from dual", "007x.."},
        {"select initcap('hello wORLD') from dual", "Hello World"},
        {"select user from dual", "DEMO"},
        {"select emp_id from employees where emp_id > 104 and rownum <= 3 order by emp_id", "105"},
        {"select last_name from demo.employees where emp_id = 100", "KING"},
        {"select count(*) from (select dept_id from departments minus select dept_id from employees)", "1"},
        {"select count(*) from employees where last_name like 'k%'", "0"},
        {"select emp_seq.nextval from dual", "200"},
        {"select demo.emp_seq.nextval from dual", "201"},
        {"select count(*) from v$session where username = 'DEMO'", "1"},
        {"select s.username from v$session s, v$mystat m where s.sid = m.sid and s.serial# > 0 and rownum <= 1", "DEMO"},
        {"select banner from v$version where rownum = 1", "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production"},
        {"select q'[it's]' from dual", "it's"},
        {"select nvl(length(''), -1) from dual", "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(First(db, QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql << " " << db->LastServerErrText().toStdString();
}

TEST(Embedded, DictionaryViewsDescribeTheSampleSchema)
{
    auto db = Logon();
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"select count(*) from user_tables where table_name in ('EMPLOYEES', 'DEPARTMENTS', 'AUDIT_LOG')", "3"},
        {"select object_type from all_objects where owner = 'DEMO' and object_name = 'EMP_DETAILS'", "VIEW"},
        {"select object_type from user_objects where object_name = 'RAISE_SALARY'", "PROCEDURE"},
        {"select count(*) from user_objects where object_name = 'EMP_SEQ' and object_type = 'SEQUENCE'", "1"},
        {"select data_type || ' ' || data_length || ' ' || data_precision || ' ' || data_scale || ' ' || nullable"
         " from user_tab_columns where table_name = 'EMPLOYEES' and column_name = 'SALARY'", "NUMBER 22 8 2 Y"},
        {"select data_type || ' ' || data_length || ' ' || nullable from all_tab_columns"
         " where owner = 'DEMO' and table_name = 'EMPLOYEES' and column_name = 'LAST_NAME'", "VARCHAR2 25 N"},
        {"select comments from user_tab_comments where table_name = 'EMPLOYEES'", "Employees and their salaries"},
        {"select comments from user_col_comments where table_name = 'EMPLOYEES' and column_name = 'MANAGER_ID'", "The employee's manager"},
        {"select count(*) from user_ind_columns where index_name = 'EMP_NAME_IX'", "2"},
        {"select uniqueness from user_indexes where index_name = 'EMP_DEPT_IX'", "NONUNIQUE"},
        {"select count(*) from user_constraints where table_name = 'EMPLOYEES' and constraint_type = 'R'", "2"},
        {"select column_name from user_cons_columns where constraint_name ="
         " (select constraint_name from user_constraints where table_name = 'DEPARTMENTS' and constraint_type = 'P')", "DEPT_ID"},
        {"select count(*) from user_source where name = 'DEPT_TOTAL' and type = 'FUNCTION'", "6"},
        {"select listagg(trigger_name, ',') within group (order by trigger_name) from user_triggers where table_name = 'EMPLOYEES'",
         "EMP_NEW_KEY,EMP_SALARY_AUDIT"},
        {"select increment_by from user_sequences where sequence_name = 'EMP_SEQ'", "1"},
        {"select account_status from user_users", "OPEN"},
        {"select count(*) from all_tables where owner = 'SYSTEM'", "1"},
        {"select granted_role from user_role_privs where granted_role = 'CONNECT'", "CONNECT"},
        {"select instance_name from v$instance", "DEMO"},
        {"select value from v$parameter where name = 'db_name'", "DEMO"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(First(db, QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql << " " << db->LastServerErrText().toStdString();
    // DBA views are for DBA users only.
    EXPECT_EQ(ErrorCode([&] { db->CreateDynaset(QStringLiteral("select * from dba_users")); }), 942);
    EXPECT_EQ(First(Logon(QStringLiteral("system/manager")), QStringLiteral("select count(*) from dba_users")), QStringLiteral("3"));
}

TEST(Embedded, UnsupportedThingsFailWithOraclesText)
{
    auto db = Logon();
    struct Case {
        const char* sql;
        int code;
    } cases[] = {
        {"select * from no_such_table", 942},
        {"select no_such_column from employees", 904},
        {"select no_such_function(1) from dual", 904},
        {"begin dbms_scheduler.run_job('NIGHTLY'); end;", 6550},
        {"declare x number; begin x := 'abc'; end;", 6502},
        {"select * from employees where", 936},
        {"insert into departments values (10, 'DUP', 'X')", 1},
        {"insert into employees (emp_id, hire_date) values (1, sysdate)", 1400},
        {"insert into employees (emp_id, last_name, hire_date, dept_id) values (1, 'X', sysdate, 99)", 2291},
        {"select * from employees where emp_id = :unbound", 1008},
        {"select count(*) from employees@far", 12154}, // no other database to reach
        {"grant create session to system", 1031}, // DEMO holds it through CONNECT, not to pass on
        {"alter system kill session '1,2'", 1031},
    };
    for (const Case& c : cases) {
        db->LastServerErrReset();
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QString::fromUtf8(c.sql)); }), c.code) << c.sql << " " << db->LastServerErrText().toStdString();
        EXPECT_FALSE(db->LastServerErrText().isEmpty()) << c.sql;
    }
}

TEST(Embedded, TypeCodesSizesAndValues)
{
    auto db = Logon();
    auto dyn = db->CreateDynaset(QStringLiteral("select emp_id, last_name, hire_date, job, salary, notes, photo from employees where emp_id = 100"));
    OraFields& f = dyn->Fields();
    const int codes[] = {2, 1, 12, 96, 2, 112, 113};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(f[i].OraIDataType(), codes[i]) << f[i].Name().toStdString();
    EXPECT_EQ(f[1].OraMaxSize(), 25);
    EXPECT_EQ(f[4].Precision(), 8);
    EXPECT_EQ(f[4].Scale(), 2);
    EXPECT_EQ(f[QStringLiteral("HIRE_DATE")].Value().ToDateTime(), QDateTime(QDate(2015, 11, 17), QTime(0, 0)));
    EXPECT_EQ(f[3].Value().ToString(), QStringLiteral("PRESIDENT")); // CHAR(10), trailing blanks stripped
    EXPECT_EQ(f[5].Value().Lob()->ReadAllText(), QStringLiteral("Founder"));
    EXPECT_TRUE(f[6].Value().IsNull());
    EXPECT_EQ(f[4].Value().ToDouble(), 5000.0);
}

TEST(Embedded, ColumnHeadingsAreCapitalsUnlessQuoted)
{
    auto db = Logon();
    auto dyn = db->CreateDynaset(
        QStringLiteral("select count(*), max(salary) top, min(salary) \"Low\", last_name from employees group by last_name"));
    QStringList names;
    for (int i = 0; i < dyn->Fields().count(); ++i)
        names << dyn->Fields()[i].Name();
    EXPECT_EQ(names, (QStringList{"COUNT(*)", "TOP", "Low", "LAST_NAME"}));
}

TEST(Embedded, TransactionsCommitRollbackAndReleaseRollsBack)
{
    auto session = OraSession::Create();
    auto db = Logon(QStringLiteral("demo/demo"), session);
    auto other = Logon();
    const QString count = QStringLiteral("select count(*) from departments");
    session->BeginTrans();
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("insert into departments values (50, 'NEW', 'X')")), 1);
    session->ResetTrans();
    EXPECT_EQ(First(other, count), QStringLiteral("4"));
    session->BeginTrans();
    db->ExecuteSQL(QStringLiteral("insert into departments values (50, 'NEW', 'X')"));
    session->CommitTrans();
    EXPECT_EQ(First(other, count), QStringLiteral("5"));
    session->BeginTrans();
    db->ExecuteSQL(QStringLiteral("delete from departments where dept_id = 50"));
    db.reset(); // never committed because the window closed
    EXPECT_EQ(First(other, count), QStringLiteral("5"));
    // Outside a transaction every statement commits.
    auto plain = Logon();
    plain->ExecuteSQL(QStringLiteral("delete from departments where dept_id = 50"));
    EXPECT_EQ(First(other, count), QStringLiteral("4"));
}

TEST(Embedded, RollbackToASavepointKeepsTheWorkBeforeIt)
{
    auto session = OraSession::Create();
    auto db = Logon(QStringLiteral("demo/demo"), session);
    const QString count = QStringLiteral("select count(*) from departments");
    session->BeginTrans();
    db->ExecuteSQL(QStringLiteral("insert into departments values (60, 'A', 'X')"));
    db->ExecuteSQL(QStringLiteral("savepoint s1"));
    db->ExecuteSQL(QStringLiteral("insert into departments values (61, 'B', 'X')"));
    db->ExecuteSQL(QStringLiteral("rollback to savepoint s1"));
    EXPECT_EQ(First(db, count), QStringLiteral("5"));
    db->ExecuteSQL(QStringLiteral("insert into departments values (62, 'C', 'X')"));
    db->ExecuteSQL(QStringLiteral("ROLLBACK WORK TO S1"));
    EXPECT_EQ(First(db, count), QStringLiteral("5"));
    // A comment in front is no reason to roll the whole transaction back.
    db->ExecuteSQL(QStringLiteral("insert into departments values (63, 'D', 'X')"));
    db->ExecuteSQL(QStringLiteral("-- the last one goes\n/* again */ rollback to s1"));
    EXPECT_EQ(First(db, count), QStringLiteral("5"));
    try {
        db->ExecuteSQL(QStringLiteral("rollback to nosuch"));
        ADD_FAILURE() << "no error";
    } catch (const OraError& e) {
        EXPECT_TRUE(e.Description().startsWith(QStringLiteral("ORA-01086"))) << e.Description();
    }
    EXPECT_EQ(First(db, count), QStringLiteral("5"));
    session->ResetTrans();
    EXPECT_EQ(First(db, count), QStringLiteral("4"));
}

TEST(Embedded, ASavepointSetAgainMovesToWhereItIsSetAgain)
{
    auto session = OraSession::Create();
    auto db = Logon(QStringLiteral("demo/demo"), session);
    const QString count = QStringLiteral("select count(*) from departments");
    session->BeginTrans();
    db->ExecuteSQL(QStringLiteral("savepoint a"));
    db->ExecuteSQL(QStringLiteral("insert into departments values (60, 'A', 'X')"));
    // Set again and again as a loop does: each one replaces the last.
    for (int i = 61; i <= 63; ++i) {
        db->ExecuteSQL(QStringLiteral("savepoint b"));
        db->ExecuteSQL(QStringLiteral("insert into departments values (%1, 'B%1', 'X')").arg(i));
    }
    db->ExecuteSQL(QStringLiteral("rollback to b"));
    EXPECT_EQ(First(db, count), QStringLiteral("7"));
    db->ExecuteSQL(QStringLiteral("rollback to b")); // it stays after a rollback to it
    EXPECT_EQ(First(db, count), QStringLiteral("7"));
    // A set again after another: the other stays, and a rollback to it ends the later one.
    db->ExecuteSQL(QStringLiteral("savepoint a"));
    db->ExecuteSQL(QStringLiteral("insert into departments values (64, 'C', 'X')"));
    db->ExecuteSQL(QStringLiteral("rollback to b"));
    EXPECT_EQ(First(db, count), QStringLiteral("7"));
    EXPECT_THROW(db->ExecuteSQL(QStringLiteral("rollback to a")), OraError);
    session->ResetTrans();
    EXPECT_EQ(First(db, count), QStringLiteral("4"));
}

TEST(Embedded, ServerOutputAndModule)
{
    auto db = Logon();
    db->ExecuteSQL(QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE( buffer_size=>10000000 );  END; "));
    db->Parameters().Add(QStringLiteral("who"), OraValue(QStringLiteral("you")), OraParamDir::Input);
    db->ExecuteSQL(QStringLiteral("begin dbms_output.put_line('hello ' || :who); dbms_output.put_line(''); dbms_output.put_line(1+1); end;"));
    db->Parameters().Add(QStringLiteral("status"), OraValue(10), OraParamDir::InputOutput, OraType::Number);
    db->Parameters().AddTable(QStringLiteral("buffer"), OraParamDir::Output, OraType::Varchar2, 10, 255);
    db->ExecuteSQL(QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINES(:buffer, :status);  END; "));
    const OraParameter& buffer = db->Parameters()[QStringLiteral("buffer")];
    ASSERT_EQ(db->Parameters()[QStringLiteral("status")].Value().ToInt64(), 3);
    EXPECT_EQ(buffer.ElementValue(0).ToString(), QStringLiteral("hello you"));
    EXPECT_TRUE(buffer.ElementValue(1).ToString().isEmpty());
    EXPECT_EQ(buffer.ElementValue(2).ToString(), QStringLiteral("2"));
    db->Parameters().Remove(QStringLiteral("status"));
    db->Parameters().Remove(QStringLiteral("buffer"));
    db->Parameters().Add(QStringLiteral("status"), OraValue(0), OraParamDir::Output, OraType::Number);
    db->Parameters().Add(QStringLiteral("buffer"), OraValue(0), OraParamDir::Output, OraType::Varchar2);
    db->ExecuteSQL(QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINE(:buffer, :status);  END; "));
    EXPECT_EQ(db->Parameters()[QStringLiteral("status")].Value().ToInt64(), 1);

    db->Parameters().Add(QStringLiteral("module"), OraValue(QStringLiteral("Trelvic")), OraParamDir::Input);
    db->Parameters().Add(QStringLiteral("action"), OraValue(QStringLiteral("SQL")), OraParamDir::Input);
    db->ExecuteSQL(QStringLiteral("BEGIN DBMS_APPLICATION_INFO.SET_MODULE (:module, :action);  END; "));
    EXPECT_EQ(First(db, QStringLiteral("select module || '/' || action from v$session where sid = (select sid from v$mystat where rownum <=1)")),
              QStringLiteral("Trelvic/SQL"));
}

// A block is checked whole before any of it runs: output written ahead of the statement the
// compiler rejects never reaches the buffer, and the error names that statement's line and column.
TEST(Embedded, ABlockThatDoesNotCompileRunsNothing)
{
    auto db = Logon();
    db->ExecuteSQL(QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(20000); END;"));
    db->Parameters().Add(QStringLiteral("n"), OraValue(5), OraParamDir::InputOutput, OraType::Number);
    db->Parameters().Add(QStringLiteral("c"), OraValue(), OraParamDir::Output, OraType::Varchar2);
    const struct {
        const char* block;
        const char* error;
    } cases[] = {
        {"BEGIN\n  DBMS_OUTPUT.PUT_LINE('x');\n  raise_wages(1, 10);\nEND;",
         "ORA-06550: line 3, column 3:\nPLS-00201: identifier 'RAISE_WAGES' must be declared\n"
         "ORA-06550: line 3, column 3:\nPL/SQL: Statement ignored"},
        {"BEGIN DBMS_OUTPUT.PUT_LINE('x'); :n := 1; DBMS_OUTPUT.PUT_LINE('a', 'b'); END;",
         "ORA-06550: line 1, column 43:\nPLS-00306: wrong number or types of arguments in call to 'PUT_LINE'\n"
         "ORA-06550: line 1, column 43:\nPL/SQL: Statement ignored"},
        {"BEGIN\r\n\t:n := 2;\r\n\tOPEN :c FOR SELECT 1 FROM dual;\r\nEND;",
         "ORA-06550: line 3, column 7:\nPLS-00382: expression is of wrong type\n"
         "ORA-06550: line 3, column 2:\nPL/SQL: Statement ignored"},
    };
    for (const auto& c : cases) {
        QString error;
        try {
            db->ExecuteSQL(QString::fromUtf8(c.block));
        } catch (const OraError& e) {
            error = e.Description();
        }
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.block;
        EXPECT_EQ(db->Parameters()[QStringLiteral("n")].Value().ToInt64(), 5) << c.block;
    }
    db->Parameters().Add(QStringLiteral("status"), OraValue(10), OraParamDir::InputOutput, OraType::Number);
    db->Parameters().AddTable(QStringLiteral("buffer"), OraParamDir::Output, OraType::Varchar2, 10, 255);
    db->ExecuteSQL(QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINES(:buffer, :status); END;"));
    EXPECT_EQ(db->Parameters()[QStringLiteral("status")].Value().ToInt64(), 0);
}

// What an assignment writes must suit the bind: a text that is no number fails at run time.
TEST(Embedded, AssigningATextToANumberBind)
{
    auto db = Logon();
    db->Parameters().Add(QStringLiteral("n"), OraValue(5), OraParamDir::InputOutput, OraType::Number);
    db->ExecuteSQL(QStringLiteral("BEGIN :n := ' 42 '; END;"));
    EXPECT_EQ(db->Parameters()[QStringLiteral("n")].Value().GetKind(), OraValue::Kind::Integer);
    EXPECT_EQ(db->Parameters()[QStringLiteral("n")].Value().ToInt64(), 42);
    QString error;
    try {
        db->ExecuteSQL(QStringLiteral("BEGIN\n  :n := 'abc';\nEND;"));
    } catch (const OraError& e) {
        error = e.Description();
    }
    EXPECT_EQ(error, QStringLiteral("ORA-06502: PL/SQL: numeric or value error: character to number conversion error\n"
                                    "ORA-06512: at line 2"));
}

TEST(Embedded, KillSessionEndsTheOtherSession)
{
    auto victim = Logon();
    const QString sid = First(victim, QStringLiteral("select sid from v$mystat where rownum <=1"));
    const QString serial = First(victim, QStringLiteral("select serial# from v$session where sid=") + sid);
    auto dba = Logon(QStringLiteral("system/manager"));
    dba->ExecuteSQL(QStringLiteral("ALTER SYSTEM KILL SESSION  '") + sid + QLatin1Char(',') + serial + QLatin1Char('\''));
    EXPECT_EQ(ErrorCode([&] { victim->ExecuteSQL(QStringLiteral("select 1 from dual")); }), 28);
    EXPECT_EQ(ErrorCode([&] { dba->ExecuteSQL(QStringLiteral("ALTER SYSTEM KILL SESSION  '") + sid + QLatin1Char(',') + serial + QLatin1Char('\'')); }), 30);
}

TEST(Embedded, UpdatableDynasetWritesByRowid)
{
    auto session = OraSession::Create();
    auto db = Logon(QStringLiteral("demo/demo"), session);
    session->BeginTrans();
    auto dyn = db->CreateDynaset(QStringLiteral("select * from departments where dept_id >= 30 order by dept_id"));
    ASSERT_TRUE(dyn->Updatable());
    EXPECT_EQ(dyn->Fields().Count(), 3); // the ROWID stays hidden
    dyn->Edit();
    dyn->Fields()[QStringLiteral("LOCATION")].SetValue(OraValue(QStringLiteral("MIAMI")));
    dyn->Update();
    EXPECT_EQ(dyn->Fields()[2].Value().ToString(), QStringLiteral("MIAMI"));
    dyn->MoveNext();
    dyn->Delete();
    dyn->AddNew();
    dyn->Fields()[0].SetValue(OraValue(60));
    dyn->Fields()[1].SetValue(OraValue(QStringLiteral("LEGAL")));
    dyn->Update();
    session->CommitTrans();
    EXPECT_EQ(First(db, QStringLiteral("select location from departments where dept_id = 30")), QStringLiteral("MIAMI"));
    EXPECT_EQ(First(db, QStringLiteral("select count(*) from departments where dept_id = 40")), QStringLiteral("0"));
    EXPECT_EQ(First(db, QStringLiteral("select name from departments where dept_id = 60")), QStringLiteral("LEGAL"));

    auto ro = db->CreateDynaset(QStringLiteral("select * from departments"), OraDyn::ReadOnly);
    EXPECT_FALSE(ro->Updatable());
    EXPECT_THROW(ro->Edit(), OraError);
    auto joined = db->CreateDynaset(QStringLiteral("select e.last_name, d.name from employees e, departments d where e.dept_id = d.dept_id"));
    EXPECT_FALSE(joined->Updatable());
}

// A change through a result writes the column each select item selects, whatever heading
// it goes by; an item that is no column of the table is read-only, as through a view.
TEST(Embedded, WriteBackGoesToTheColumnTheItemSelects)
{
    auto db = Logon();
    db->ExecuteSQL(QStringLiteral("create table wb (id number, first_name varchar2(20), last_name varchar2(20),"
                                  " salary number, ts timestamp)"));
    const QString row = QStringLiteral("select id || ' ' || first_name || ' ' || last_name || ' ' || salary from wb");
    struct Case {
        const char* query;
        int field;
        const char* value;
        const char* after; // the row afterwards; the row as it was when the change is refused
        int refused;       // the server's code
    } cases[] = {
        {"select first_name as last_name from wb", 0, "Bo", "1 Bo Lee 100", 0},
        {"select first_name last_name, last_name first_name from wb", 1, "Xu", "1 Ann Xu 100", 0},
        {"select w.salary pay from wb w", 0, "7", "1 Ann Lee 7", 0},
        {"select * from wb", 3, "8", "1 Ann Lee 8", 0},
        {"select upper(first_name) first_name, salary from wb", 1, "9", "1 Ann Lee 9", 0},
        {"select id, salary*12 salary from wb", 1, "5", "1 Ann Lee 100", 1733},
        {"select id, first_name || ' ' || last_name from wb", 1, "Al Bo", "1 Ann Lee 100", 1733},
        {"select 0 id, salary from wb", 0, "2", "1 Ann Lee 100", 1733},
        {"select 0 id, salary from wb", 1, "3", "1 Ann Lee 3", 0},
    };
    for (const Case& c : cases) {
        db->ExecuteSQL(QStringLiteral("delete from wb"));
        db->ExecuteSQL(QStringLiteral("insert into wb (id, first_name, last_name, salary) values (1, 'Ann', 'Lee', 100)"));
        auto dyn = db->CreateDynaset(QString::fromLatin1(c.query));
        ASSERT_TRUE(dyn->Updatable()) << c.query;
        EXPECT_EQ(dyn->ColumnUpdatable(c.field), c.refused == 0) << c.query;
        dyn->Edit();
        EXPECT_EQ(ErrorCode([&] {
                      dyn->Fields()[c.field].SetValue(OraValue(QString::fromLatin1(c.value)));
                      dyn->Update();
                  }),
                  c.refused)
            << c.query;
        dyn->CancelUpdate();
        EXPECT_EQ(First(db, row), QString::fromLatin1(c.after)) << c.query;
    }

    // A date-time read back after the write is read from its column, not its heading.
    auto stamped = db->CreateDynaset(QStringLiteral("select ts as stamp from wb"));
    stamped->Edit();
    stamped->Fields()[0].SetValue(OraValue(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))));
    EXPECT_NO_THROW(stamped->Update());
    EXPECT_EQ(First(db, QStringLiteral("select to_char(ts, 'YYYY-MM-DD HH24:MI:SS') from wb")), QStringLiteral("2024-03-05 10:20:30"));

    // A record added through aliases fills the columns the items select.
    auto added = db->CreateDynaset(QStringLiteral("select first_name as last_name, last_name as first_name, id, 0 zero from wb"));
    added->AddNew();
    added->Fields()[0].SetValue(OraValue(QStringLiteral("F")));
    added->Fields()[1].SetValue(OraValue(QStringLiteral("L")));
    added->Fields()[2].SetValue(OraValue(2));
    EXPECT_EQ(ErrorCode([&] { added->Fields()[3].SetValue(OraValue(1)); }), 1733);
    added->Update();
    EXPECT_EQ(First(db, QStringLiteral("select first_name || last_name from wb where id = 2")), QStringLiteral("FL"));

    // Rows that are not one table's rows, each once, have nothing to write to.
    for (const char* sql : {"select salary*12 salary from wb", "select distinct salary from wb", "select count(*) from wb",
                            "select salary from wb group by salary", "select salary from wb union all select salary from wb",
                            "with x as (select * from wb) select * from x", "select max(salary) from wb"}) {
        auto dyn = db->CreateDynaset(QString::fromLatin1(sql));
        EXPECT_FALSE(dyn->Updatable()) << sql;
        EXPECT_THROW(dyn->Edit(), OraError) << sql;
    }
}

// A table without a key: the change finds its row by ROWID, so one of two equal rows changes.
TEST(Embedded, OneOfTwoEqualRowsChanges)
{
    auto db = Logon();
    db->ExecuteSQL(QStringLiteral("create table twins (a number, b varchar2(5))"));
    db->ExecuteSQL(QStringLiteral("insert into twins values (1, 'x')"));
    db->ExecuteSQL(QStringLiteral("insert into twins values (1, 'x')"));
    auto dyn = db->CreateDynaset(QStringLiteral("select a, b from twins"));
    ASSERT_TRUE(dyn->Updatable());
    dyn->MoveTo(2);
    dyn->Edit();
    dyn->Fields()[1].SetValue(OraValue(QStringLiteral("y")));
    dyn->Update();
    EXPECT_EQ(First(db, QStringLiteral("select count(*) from twins where b = 'y'")), QStringLiteral("1"));
    dyn->MoveTo(1);
    dyn->Delete();
    EXPECT_EQ(First(db, QStringLiteral("select count(*) || b from twins group by b")), QStringLiteral("1y"));
}

TEST(Embedded, OpenedOnAWorkerUsedOnTheUiThread)
{
    auto session = OraSession::Create();
    OraDatabasePtr db;
    OraDynasetPtr dyn;
    QString error;
    WorkerThread worker;
    ASSERT_TRUE(worker.Run([&] {
        try {
            db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
            dyn = db->CreateDynaset(QStringLiteral("select emp_id from employees order by emp_id"));
        } catch (const OraError& e) {
            error = e.Description();
        }
    }));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(dyn->RecordCount(), 12);
    EXPECT_EQ(First(db, QStringLiteral("select count(*) from departments")), QStringLiteral("4"));
}

TEST(Embedded, NonBlockingStatementRunsAndCanBeCancelled)
{
    auto db = Logon();
    auto stmt = db->CreateSql(QStringLiteral("select count(*) from (with c(n) as (select 1 from dual union all select n + 1 from c"
                                             " where n < 200000000) select n from c)"),
                              OraSqlOpt::FailOnError | OraSqlOpt::NonBlocking);
    EXPECT_EQ(stmt->NonBlockingState(), OraSqlState::StillExecuting);
    stmt->Cancel();
    QElapsedTimer t;
    t.start();
    int code = 0;
    while (t.elapsed() < 20000) {
        try {
            if (stmt->NonBlockingState() != OraSqlState::StillExecuting)
                break;
        } catch (const OraError& e) {
            code = e.ServerCode();
            break;
        }
    }
    EXPECT_EQ(code, 1013);
    auto quick = db->CreateSql(QStringLiteral("update departments set location = location"), OraSqlOpt::NonBlocking);
    while (quick->NonBlockingState() == OraSqlState::StillExecuting) {
    }
    EXPECT_EQ(quick->RecordCount(), 4);
}

// The server undoes only a cancelled statement; the engine beneath the demo drops the whole
// transaction when a write is stopped. The session must say so and go on in a transaction.
TEST(Embedded, ACancelledWriteInATransactionSaysWhatBecameOfTheWork)
{
    auto session = OraSession::Create();
    auto db = Logon(QStringLiteral("demo/demo"), session);
    auto other = Logon();
    db->ExecuteSQL(QStringLiteral("create table kept (id number)"));
    const QString slow = QStringLiteral("(select count(*) from employees a, employees b, employees c, employees d, employees e,"
                                        " employees f, employees g, employees h, employees i)");
    const auto cancelled = [&](const QString& sql) {
        auto stmt = db->CreateSql(sql, OraSqlOpt::FailOnError | OraSqlOpt::NonBlocking);
        QElapsedTimer t;
        t.start();
        // A cancel that comes before the statement reaches the instance never lets it run.
        while (t.elapsed() < 300 && stmt->NonBlockingState() == OraSqlState::StillExecuting)
            QThread::msleep(10);
        stmt->Cancel();
        while (t.elapsed() < 20000) {
            try {
                if (stmt->NonBlockingState() != OraSqlState::StillExecuting)
                    return QStringLiteral("<finished>");
            } catch (const OraError& e) {
                return e.Description();
            }
        }
        return QStringLiteral("<still running>");
    };
    const QString write = QStringLiteral("update kept set id = id where id < ") + slow;
    const struct {
        QString sql;
        bool lost;
        bool commit;
        bool openResult; // the session holds a partly fetched result meanwhile
    } cases[] = {
        {QStringLiteral("select * from ") + slow, false, true, false},
        {write, true, false, false},
        {write, true, true, false},
        {write, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.left(20).toStdString() + (c.commit ? " commit" : " rollback") + (c.openResult ? " open" : ""));
        session->BeginTrans();
        db->ExecuteSQL(QStringLiteral("insert into kept values (1)"));
        OraDynasetPtr open;
        if (c.openResult) {
            open = db->CreateDynaset(QStringLiteral("select a.emp_id from employees a, employees b, employees c"), OraDyn::ReadOnly);
            ASSERT_FALSE(open->IsEOF());
        }
        const QString error = cancelled(c.sql);
        open.reset();
        EXPECT_TRUE(error.startsWith(QStringLiteral("ORA-01013: user requested cancel of current operation"))) << error.toStdString();
        EXPECT_EQ(error.contains(QStringLiteral("\nORA-02091: transaction rolled back")), c.lost) << error.toStdString();
        EXPECT_EQ(First(db, QStringLiteral("select count(*) from kept")), c.lost ? QStringLiteral("0") : QStringLiteral("1"));
        // What follows belongs to a transaction again: nobody else sees it before the commit.
        EXPECT_TRUE(session->InTransaction());
        db->ExecuteSQL(QStringLiteral("insert into kept values (2)"));
        EXPECT_EQ(First(other, QStringLiteral("select count(*) from kept")), QStringLiteral("0"));
        c.commit ? session->CommitTrans() : session->ResetTrans();
        QStringList ids;
        for (auto rows = other->CreateDynaset(QStringLiteral("select id from kept order by id"), OraDyn::ReadOnly); !rows->IsEOF();
             rows->MoveNext())
            ids << rows->Fields()[0].Value().ToInvariantString();
        const QStringList expected = !c.commit ? QStringList() : c.lost ? QStringList{"2"} : QStringList{"1", "2"};
        EXPECT_EQ(ids, expected);
        other->ExecuteSQL(QStringLiteral("delete from kept"));
    }
}

TEST(Embedded, OlderServerVersionCanBePlayed)
{
    EmbeddedInstance::Get().SetVersion(QStringLiteral("10.2.0.4.0"));
    auto db = Logon();
    EXPECT_TRUE(db->RDBMSVersion().contains(QStringLiteral("Release 10.2.0.4.0")));
    EXPECT_TRUE(First(db, QStringLiteral("select banner from v$version where rownum <= 1")).contains(QStringLiteral("10g")));
    EmbeddedInstance::Get().SetVersion(QStringLiteral("19.0.0.0.0"));
}

TEST(Embedded, APartlyFetchedResultBlocksNeitherWritesNorLogons)
{
    auto reader = Logon();
    // More rows than one batch, so the query stays open in the middle of its result.
    auto dyn = reader->CreateDynaset(QStringLiteral("select a.emp_id from employees a, employees b, employees c"), OraDyn::ReadOnly);
    ASSERT_FALSE(dyn->IsEOF());
    auto catalogReader = Logon();
    auto source = catalogReader->CreateDynaset(QStringLiteral("select a.line from all_source a, all_source b"), OraDyn::ReadOnly);
    ASSERT_FALSE(source->IsEOF());

    QElapsedTimer t;
    t.start();
    auto writer = Logon();
    EXPECT_EQ(writer->ExecuteSQL(QStringLiteral("update departments set location = 'X' where dept_id = 10")), 1);
    EXPECT_NO_THROW(writer->ExecuteSQL(QStringLiteral("create sequence wal_seq")));
    EXPECT_NO_THROW(Logon(QStringLiteral("system/manager")));
    EXPECT_LT(t.elapsed(), 3000);
    // The reader still sees the rows as they were when its query began.
    EXPECT_EQ(dyn->RecordCount(), 12 * 12 * 12);
}

TEST(Embedded, StatementsOracleDoesNotKnowAreRefused)
{
    auto session = OraSession::Create();
    auto db = Logon(QStringLiteral("demo/demo"), session);
    session->BeginTrans();
    db->ExecuteSQL(QStringLiteral("insert into departments values (70, 'T', 'X')"));
    struct Case {
        const char* sql;
        int code;
    } cases[] = {
        {"end", 900},
        {"END TRANSACTION", 900},
        {"pragma journal_mode = delete", 900},
        {"vacuum", 900},
        {"attach database 'x.db' as x", 900},
        {"detach database tvkcat", 900},
        {"reindex", 900},
        {"replace into departments values (71, 'U', 'Y')", 900},
        {"values (1)", 900},
        {"create temp view tv as select 1 x from dual", 901},
        {"create temporary table tt (x number)", 901},
        {"create virtual table vt using fts5(x)", 901},
        {"create table if not exists departments (x number)", 922},
        {"create index if not exists ix on departments (name)", 969},
        {"drop table if exists nosuch", 933},
        {"insert or replace into departments values (10, 'A', 'B')", 925},
        {"insert or ignore into departments values (10, 'A', 'B')", 925},
        {"update or replace departments set name = 'x'", 903},
        {"insert into departments values (72, 'A', 'B') on conflict do nothing", 933},
        {"insert into departments values (73, 'A', 'B') returning dept_id", 925},
        {"select * from departments limit 1", 933},
        {"select * from departments indexed by x", 933},
        {"select * from departments where dept_id == 10", 936},
        {"select * from departments where name glob 'S*'", 920},
        {"select 1", 923},
        {"select 1 from dual union select 2", 923},
        {"select \"abc\" from dual", 904},
        {"select typeof(1) from dual", 904},
        {"select ifnull(null, 1) from dual", 904},
        {"select group_concat(name) from departments", 904},
        {"select * from sqlite_master", 942},
        {"select * from tvkcat.users", 942},
        {"create table wr (x number primary key) without rowid", 922},
        {"create table ai (x integer primary key autoincrement)", 907},
        {"create table st (x number) strict", 922},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QString::fromUtf8(c.sql)); }), c.code) << c.sql;
    // None of them ended the transaction, nor made anything.
    session->ResetTrans();
    EXPECT_EQ(First(db, QStringLiteral("select count(*) from departments where dept_id >= 70")), QStringLiteral("0"));
    EXPECT_EQ(First(db, QStringLiteral("select count(*) from user_objects where object_name in ('TV', 'TT', 'VT', 'WR', 'AI', 'ST')")),
              QStringLiteral("0"));
    // The Oracle forms near them still run.
    EXPECT_EQ(First(db, QStringLiteral("select count(*) from (select * from departments where rownum <= 2)")), QStringLiteral("2"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("create table total (x varchar2(10))")); }), 0);
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("insert into total (x) values ('a')")); }), 0);
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("create global temporary table gt2 (x number)")); }), 0);
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("create private temporary table ora$ptt_gt2 (x number)")); }), 3001);
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("select \"abc\" from dual")); }), 904);
    EXPECT_EQ(db->LastServerErrText(), QStringLiteral("ORA-00904: \"abc\": invalid identifier"));
}

TEST(Embedded, ACommitThatFailsOnADeferredConstraintRollsBackAndSaysSo)
{
    auto session = OraSession::Create();
    auto db = Logon(QStringLiteral("demo/demo"), session);
    db->ExecuteSQL(QStringLiteral("create table par (id number primary key)"));
    db->ExecuteSQL(QStringLiteral("create table chi (id number, constraint chi_fk foreign key (id) references par (id)"
                                  " deferrable initially deferred)"));
    for (const char* commit : {"session", "statement"}) {
        session->BeginTrans();
        db->ExecuteSQL(QStringLiteral("insert into chi values (1)"));
        try {
            if (QLatin1String(commit) == QLatin1String("session"))
                session->CommitTrans();
            else
                db->ExecuteSQL(QStringLiteral("commit"));
            ADD_FAILURE() << commit << ": the commit succeeded";
        } catch (const OraError& e) {
            EXPECT_TRUE(e.Description().startsWith(QStringLiteral("ORA-02091: transaction rolled back\nORA-02291")))
                << commit << " " << e.Description().toStdString();
        }
        EXPECT_EQ(First(db, QStringLiteral("select count(*) from chi")), QStringLiteral("0")) << commit;
        // The session still works inside a transaction: what follows is not committed by itself.
        EXPECT_TRUE(session->InTransaction()) << commit;
        db->ExecuteSQL(QStringLiteral("insert into par values (2)"));
        EXPECT_EQ(First(Logon(), QStringLiteral("select count(*) from par")), QStringLiteral("0")) << commit;
        session->ResetTrans();
        EXPECT_EQ(First(db, QStringLiteral("select count(*) from par")), QStringLiteral("0")) << commit;
    }
}

TEST(Embedded, AKilledSessionCannotCommit)
{
    auto session = OraSession::Create();
    auto victim = Logon(QStringLiteral("demo/demo"), session);
    const QString sid = First(victim, QStringLiteral("select sid from v$mystat where rownum <=1"));
    const QString serial = First(victim, QStringLiteral("select serial# from v$session where sid=") + sid);
    session->BeginTrans();
    victim->ExecuteSQL(QStringLiteral("insert into departments values (80, 'K', 'X')"));
    Logon(QStringLiteral("system/manager"))->ExecuteSQL(QStringLiteral("alter system kill session '%1,%2'").arg(sid, serial));
    EXPECT_EQ(ErrorCode([&] { session->CommitTrans(); }), 28);
    // The session is gone once it has been told.
    EXPECT_EQ(ErrorCode([&] { victim->ExecuteSQL(QStringLiteral("commit")); }), 1012);
    victim.reset();
    EXPECT_EQ(First(Logon(), QStringLiteral("select count(*) from departments where dept_id = 80")), QStringLiteral("0"));
}

TEST(Embedded, AnAddedRowCanBeEditedAndDeletedAndLostRowsAreErrors)
{
    auto db = Logon();
    auto dyn = db->CreateDynaset(QStringLiteral("select * from departments order by dept_id"));
    dyn->MoveLast();
    dyn->AddNew();
    dyn->Fields()[0].SetValue(OraValue(90));
    dyn->Fields()[1].SetValue(OraValue(QStringLiteral("ADDED")));
    dyn->Update();
    ASSERT_EQ(dyn->Fields()[0].Value().ToInt64(), 90);
    dyn->Edit();
    dyn->Fields()[2].SetValue(OraValue(QStringLiteral("ROME")));
    dyn->Update();
    EXPECT_EQ(First(db, QStringLiteral("select location from departments where dept_id = 90")), QStringLiteral("ROME"));
    dyn->Delete();
    EXPECT_EQ(First(db, QStringLiteral("select count(*) from departments where dept_id = 90")), QStringLiteral("0"));

    // Another session removes the row under the dynaset: neither an edit nor a delete of it succeeds.
    Logon()->ExecuteSQL(QStringLiteral("insert into departments values (95, 'GONE', 'X')"));
    auto stale = db->CreateDynaset(QStringLiteral("select * from departments where dept_id = 95"));
    Logon()->ExecuteSQL(QStringLiteral("delete from departments where dept_id = 95"));
    const QString lost = QStringLiteral("the row was changed or deleted by another session");
    try {
        stale->Edit();
        stale->Fields()[2].SetValue(OraValue(QStringLiteral("LOST")));
        stale->Update();
        ADD_FAILURE() << "the update of a deleted row succeeded";
    } catch (const OraError& e) {
        EXPECT_TRUE(e.Description().contains(lost)) << e.Description();
    }
    stale->CancelUpdate();
    try {
        stale->Delete();
        ADD_FAILURE() << "the delete of a deleted row succeeded";
    } catch (const OraError& e) {
        EXPECT_TRUE(e.Description().contains(lost)) << e.Description();
    }
}

TEST(Embedded, AGridOverTheUsersTableNamedWithItsOwnerWritesBack)
{
    auto db = Logon();
    struct Case {
        const char* sql;
        int empId;
    };
    const Case cases[] = {
        {"select * from DEMO.EMPLOYEES order by emp_id", 100},
        {"select * from demo.employees where emp_id = 103", 103},
        {"select e.* from demo.employees e where e.emp_id = 104", 104},
        {"select emp_id, email from \"DEMO\".\"EMPLOYEES\" where emp_id = 105", 105},
        {"select demo.employees.* from demo.employees where demo.employees.emp_id = 106", 106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        auto dyn = db->CreateDynaset(QString::fromLatin1(c.sql));
        ASSERT_TRUE(dyn->Updatable());
        ASSERT_EQ(dyn->Fields()[QStringLiteral("EMP_ID")].Value().ToInt64(), c.empId);
        dyn->Edit();
        // each row its own address: EMAIL has a unique index
        const QString email = QStringLiteral("owner%1@example.com").arg(c.empId);
        dyn->Fields()[QStringLiteral("EMAIL")].SetValue(OraValue(email));
        dyn->Update();
        EXPECT_EQ(First(db, QStringLiteral("select email from employees where emp_id = %1").arg(c.empId)), email);
    }

    // A row added through such a grid, then changed and removed through it.
    auto dyn = db->CreateDynaset(QStringLiteral("select * from DEMO.DEPARTMENTS where dept_id > 10"));
    ASSERT_TRUE(dyn->Updatable());
    dyn->AddNew();
    dyn->Fields()[0].SetValue(OraValue(91));
    dyn->Fields()[1].SetValue(OraValue(QStringLiteral("OWNED")));
    dyn->Update();
    EXPECT_EQ(First(db, QStringLiteral("select name from departments where dept_id = 91")), QStringLiteral("OWNED"));
    dyn->Edit();
    dyn->Fields()[2].SetValue(OraValue(QStringLiteral("OSLO")));
    dyn->Update();
    EXPECT_EQ(First(db, QStringLiteral("select location from departments where dept_id = 91")), QStringLiteral("OSLO"));
    dyn->Delete();
    EXPECT_EQ(First(db, QStringLiteral("select count(*) from departments where dept_id = 91")), QStringLiteral("0"));
}

TEST(Embedded, ReplacedViewsCommentsAndNamesInUse)
{
    auto db = Logon();
    db->ExecuteSQL(QStringLiteral("create or replace view dept_names as select name from departments"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("create or replace view dept_names as select nosuch from departments")); }), 904);
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("create or replace view dept_names as select name from nosuch")); }), 942);
    EXPECT_EQ(First(db, QStringLiteral("select count(*) from dept_names")), QStringLiteral("4"));

    struct Case {
        const char* sql;
        int code;
    } cases[] = {
        {"comment on table nosuch is 'x'", 942},
        {"comment on column nosuch.x is 'x'", 942},
        {"comment on column employees.nosuch is 'x'", 904},
        {"comment on table employees is 'People'", 0},
        {"create sequence employees", 955},
        {"create table emp_seq (x number)", 955},
        {"create view raise_salary as select 1 x from dual", 955},
        {"create table raise_salary (x number)", 955},
        {"create procedure departments as begin null; end;", 955},
        {"create or replace function emp_details return number is begin return 1; end;", 955},
        {"create or replace view employees as select 1 x from dual", 955},
        {"create table demo.dept_names (x number)", 955},
        {"create or replace procedure raise_salary(p number) is begin null; end;", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QString::fromUtf8(c.sql)); }), c.code) << c.sql << " " << db->LastServerErrText().toStdString();
    EXPECT_EQ(First(db, QStringLiteral("select comments from user_tab_comments where table_name = 'EMPLOYEES'")), QStringLiteral("People"));
}

TEST(Embedded, StoredCodeIsCheckedBeforeItIsCalledValid)
{
    auto db = Logon();
    struct Case {
        const char* name;
        const char* type;
        const char* sql;
        int line; // 0 with no error: valid
        int position;
        const char* error;
    } cases[] = {
        {"P_OK", "PROCEDURE",
         "create or replace procedure p_ok (n number) is\n  v varchar2(10) := 'it''s';\nbegin\n"
         "  if n > 0 then\n    for i in 1 .. n loop\n      v := case when i > 1 then 'x' else q'[end;]' end;\n    end loop;\n"
         "  elsif n < 0 then\n    null; -- end if\n  end if;\n  case n when 1 then null; else null; end case;\n"
         "  begin null; exception when others then null; end;\nend p_ok;",
         0, 0, ""},
        {"F_OK", "FUNCTION", "create function f_ok return number as begin return 1; end;", 0, 0, ""},
        {"PKG_OK", "PACKAGE", "create package pkg_ok as\n  procedure a(x number);\n  function b return number;\nend pkg_ok;", 0, 0, ""},
        {"PKG_OK", "PACKAGE BODY",
         "create package body pkg_ok as\n  procedure a(x number) is begin null; end a;\n"
         "  function b return number is begin return 2; end;\nbegin\n  null;\nend pkg_ok;",
         0, 0, ""},
        {"T_OK", "TYPE", "create type t_ok as object (a number, b varchar2(10));", 0, 0, ""},
        {"P_NOENDIF", "PROCEDURE", "create procedure p_noendif is\nbegin\n  if 1 = 1 then\n    null;\nend;", 5, 4,
         "PLS-00103: Encountered the symbol \";\""},
        {"P_NOEND", "PROCEDURE", "create procedure p_noend is\nbegin\n  null;\n", 3, 8,
         "PLS-00103: Encountered the symbol \"end-of-file\""},
        {"P_LOOP", "PROCEDURE", "create procedure p_loop is\nbegin\n  loop\n    null;\n  end if;\nend;", 5, 7,
         "PLS-00103: Encountered the symbol \"IF\""},
        {"P_QUOTE", "PROCEDURE", "create procedure p_quote is\nbegin\n  dbms_output.put_line('open);\nend;", 3, 24,
         "PLS-00103: Encountered the symbol \"end-of-file\""},
        {"P_COMMENT", "PROCEDURE", "create procedure p_comment is\nbegin\n  null; /* open\nend;", 3, 9,
         "PLS-00103: Encountered the symbol \"end-of-file\""},
        {"P_NAME", "PROCEDURE", "create procedure p_name is\nbegin\n  null;\nend p_other;", 4, 5,
         "PLS-00113: END identifier 'P_OTHER' must match 'P_NAME'"},
        {"F_NORETURN", "FUNCTION", "create function f_noreturn is\nbegin\n  return 1;\nend;", 1, 21,
         "PLS-00103: Encountered the symbol \"IS\""},
        {"P_HEADER", "PROCEDURE", "create procedure p_header\nbegin\n  null;\nend;", 2, 1,
         "PLS-00103: Encountered the symbol \"BEGIN\""},
        {"PKG_BAD", "PACKAGE BODY", "create package body pkg_bad as\n  procedure a is\n  begin\n    null;\nend pkg_bad;", 5, 5,
         "PLS-00113: END identifier 'PKG_BAD' must match 'A'"},
        {"P_NOSEMI", "PROCEDURE", "create procedure p_nosemi is\nbegin\n  update employees set salary = 1 where emp_id = 2\nend;",
         4, 1, "PLS-00103: Encountered the symbol \"END\" when expecting one of the following:\n\n   ;"},
        {"P_EMPTY", "PROCEDURE", "create procedure p_empty is\nbegin\nend;", 3, 1, "PLS-00103: Encountered the symbol \"END\""},
        {"F_CASE", "FUNCTION", "create function f_case return number is\nbegin\n  return case when 1 = 1 then 1 else 2 end;\nend;",
         0, 0, ""},
        {"PKG_ALONE", "PACKAGE BODY", "create package body pkg_alone as\n  procedure a is begin null; end;\nend pkg_alone;", 0, 0,
         "PLS-00304: cannot compile body of 'PKG_ALONE' without its specification"},
        {"P_PAREN", "PROCEDURE", "create procedure p_paren is\n  x number;\nbegin\n  x := abs(1;\nend;", 4, 13,
         "PLS-00103: Encountered the symbol \";\" when expecting one of the following:\n\n   ) ,"},
        {"P_CLOSE", "PROCEDURE", "create procedure p_close is\n  x number;\nbegin\n  x := abs(1));\nend;", 4, 14,
         "PLS-00103: Encountered the symbol \")\""},
        {"PKG_PAREN", "PACKAGE", "create package pkg_paren as\n  procedure a(x number;\nend;", 2, 23,
         "PLS-00103: Encountered the symbol \";\""},
        {"P_SLASH", "PROCEDURE", "create procedure p_slash is\nbegin\n  null;\nend;\n/", 5, 1,
         "PLS-00103: Encountered the symbol \"/\""},
        {"P_QNAME", "PROCEDURE", "create procedure p_qname is\nbegin\n  \"abc := 1;\nend;", 3, 3,
         "PLS-00103: Encountered the symbol \"end-of-file\""},
        {"T_M", "TYPE", "create type t_m as object (a number, member function f return number);", 0, 0, ""},
        {"T_M", "TYPE BODY", "create type body t_m as\n  member function f return number is\n  begin\n    return a;\n  end;\nend;",
         0, 0, ""},
        {"T_ALONE", "TYPE BODY", "create type body t_alone as\n  member function f return number is begin return 1; end;\nend;", 0,
         0, "PLS-00304: cannot compile body of 'T_ALONE' without its specification"},
    };
    for (const Case& c : cases) {
        db->LastServerErrReset();
        EXPECT_NO_THROW(db->ExecuteSQL(QString::fromUtf8(c.sql))) << c.name;
        const QString warning = db->LastServerErrText();
        const QString where = QStringLiteral(" from user_objects where object_name = '%1' and object_type = '%2'").arg(c.name, c.type);
        const bool valid = !*c.error;
        EXPECT_EQ(First(db, QStringLiteral("select status") + where), QLatin1String(valid ? "VALID" : "INVALID")) << c.name;
        const QString errors = QStringLiteral("select line || ':' || position || ' ' || text from user_errors where name = '%1' and type = '%2'")
                                   .arg(c.name, c.type);
        if (!valid) {
            EXPECT_TRUE(warning.startsWith(QStringLiteral("ORA-24344"))) << c.name << warning.toStdString();
            EXPECT_TRUE(First(db, errors).startsWith(QStringLiteral("%1:%2 %3").arg(c.line).arg(c.position).arg(QString::fromUtf8(c.error))))
                << c.name << " " << First(db, errors).toStdString();
        } else {
            EXPECT_TRUE(warning.isEmpty()) << c.name << warning.toStdString();
            EXPECT_EQ(First(db, errors), QStringLiteral("<none>")) << c.name;
        }
    }
    // Mended code is valid again and its errors are gone.
    db->ExecuteSQL(QStringLiteral("create or replace procedure p_name is\nbegin\n  null;\nend p_name;"));
    EXPECT_EQ(First(db, QStringLiteral("select status from user_objects where object_name = 'P_NAME'")), QStringLiteral("VALID"));
    EXPECT_EQ(First(db, QStringLiteral("select count(*) from user_errors where name = 'P_NAME'")), QStringLiteral("0"));

    // owner.name creates the unit in that owner's schema.
    auto dba = Logon(QStringLiteral("system/manager"));
    dba->ExecuteSQL(QStringLiteral("create procedure demo.p_owned is begin null; end;"));
    EXPECT_EQ(First(db, QStringLiteral("select status from user_objects where object_name = 'P_OWNED'")), QStringLiteral("VALID"));
    EXPECT_EQ(First(dba, QStringLiteral("select count(*) from user_objects where object_name = 'P_OWNED'")), QStringLiteral("0"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("create procedure system.p_x is begin null; end;")); }), 1031);
}

TEST(Embedded, QuotedPlaceholdersAndTheRowCountOfDdl)
{
    auto db = Logon();
    db->Parameters().Add(QStringLiteral("Dept Name"), OraValue(QStringLiteral("SALES")), OraParamDir::Input);
    db->Parameters().Add(QStringLiteral("id"), OraValue(30), OraParamDir::Input);
    EXPECT_EQ(First(db, QStringLiteral("select dept_id from departments where name = :\"Dept Name\"")), QStringLiteral("30"))
        << db->LastServerErrText().toStdString();
    EXPECT_EQ(First(db, QStringLiteral("select name from departments where dept_id = :\"id\" and name = :\"Dept Name\"")),
              QStringLiteral("SALES"));

    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("update departments set location = location")), 4);
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("create table ddl_rows (x number)")), 0);
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("update departments set location = location")), 4);
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("create or replace view ddl_view as select * from ddl_rows")), 0);
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("drop table ddl_rows")), 0);
}

TEST(Embedded, AFolderMadeFromAnotherSeedIsMadeAgainAndTheOldOneKept)
{
    auto db = Logon();
    db->ExecuteSQL(QStringLiteral("create table made_before (x number)"));
    db.reset();
    EmbeddedInstance& instance = EmbeddedInstance::Get();
    {
        QFile mark(instance.SeedMarkFile());
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly | QIODevice::Truncate));
        mark.write("an older seed");
    }
    instance.Reset(); // as a new start of the program
    auto renewed = Logon();
    EXPECT_EQ(ErrorCode([&] { renewed->ExecuteSQL(QStringLiteral("select * from made_before")); }), 942);
    EXPECT_EQ(First(renewed, QStringLiteral("select count(*) from departments")), QStringLiteral("4"));
    const QFileInfo folder(instance.Folder());
    const QStringList aside = folder.dir().entryList({folder.fileName() + QStringLiteral(".old-*")}, QDir::Dirs);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QFile::exists(folder.dir().filePath(aside[0]) + QStringLiteral("/DEMO.db")));
    instance.Reset();
    Logon(); // the same seed again: nothing is moved
    EXPECT_EQ(folder.dir().entryList({folder.fileName() + QStringLiteral(".old-*")}, QDir::Dirs).size(), 1);
}

TEST(Embedded, TheSeedsTriggerReadsAsOracleAndRuns)
{
    auto db = Logon();
    const QString body = First(db, QStringLiteral("select trigger_body from user_triggers where trigger_name = 'EMP_SALARY_AUDIT'"));
    EXPECT_TRUE(body.startsWith(QStringLiteral("BEGIN"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral(":NEW.SALARY")) && body.contains(QStringLiteral("SYSDATE"))) << body.toStdString();
    EXPECT_EQ(First(db, QStringLiteral("select text from user_source where name = 'EMP_SALARY_AUDIT' and line = 1")),
              QStringLiteral("TRIGGER EMP_SALARY_AUDIT\n"));
    EXPECT_EQ(First(db, QStringLiteral("select status from user_objects where object_name = 'EMP_SALARY_AUDIT'")), QStringLiteral("VALID"));
    EXPECT_EQ(First(db, QStringLiteral("select status from user_objects where object_name = 'EMP_API' and object_type = 'PACKAGE BODY'")),
              QStringLiteral("VALID"));

    db->ExecuteSQL(QStringLiteral("update employees set salary = salary + 1 where emp_id = 100"));
    EXPECT_EQ(First(db, QStringLiteral("select old_salary || '>' || new_salary from audit_log where emp_id = 100")), QStringLiteral("5000>5001"));
    EXPECT_NE(First(db, QStringLiteral("select count(*) from audit_log where changed_at is not null")), QStringLiteral("0"));

    // A trigger of the user's: replaced, dropped, and one with errors kept invalid.
    db->ExecuteSQL(QStringLiteral("create or replace trigger dept_upper after insert on departments for each row\n"
                                  "begin\n  insert into audit_log (log_id, emp_id) values (audit_seq.nextval, :new.dept_id);\nend;"));
    db->ExecuteSQL(QStringLiteral("insert into departments values (55, 'NEW', 'X')"));
    EXPECT_EQ(First(db, QStringLiteral("select count(*) from audit_log where emp_id = 55")), QStringLiteral("1"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("create trigger dept_upper after delete on departments begin null; end;")); }), 4081);
    db->ExecuteSQL(QStringLiteral("drop trigger dept_upper"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("drop trigger dept_upper")); }), 4080);
    db->LastServerErrReset();
    db->ExecuteSQL(QStringLiteral("create trigger dept_bad after delete on departments for each row\nbegin\n  if 1 = 1 then null;\nend;"));
    EXPECT_TRUE(db->LastServerErrText().startsWith(QStringLiteral("ORA-24344")));
    EXPECT_EQ(First(db, QStringLiteral("select status from user_objects where object_name = 'DEPT_BAD'")), QStringLiteral("INVALID"));
    // The dictionary lists every trigger, the invalid one too, with what its header says.
    auto triggers = db->CreateDynaset(QStringLiteral(
        "select trigger_name || ' ' || trigger_type || ' ' || triggering_event || ' ' || table_owner || '.' || table_name"
        " from user_triggers order by trigger_name"));
    QStringList listed;
    for (; !triggers->IsEOF(); triggers->MoveNext())
        listed << triggers->Fields()[0].Value().ToString();
    EXPECT_EQ(listed, (QStringList{"DEPT_BAD AFTER EACH ROW DELETE DEMO.DEPARTMENTS", "EMP_NEW_KEY BEFORE EACH ROW INSERT DEMO.EMPLOYEES",
                                   "EMP_SALARY_AUDIT AFTER EACH ROW UPDATE DEMO.EMPLOYEES"}));
    // As on the server, what would fire an invalid trigger fails, and works again once it is gone.
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("delete from departments where dept_id = 55")); }), 4098);
    EXPECT_EQ(db->LastServerErrText(), QStringLiteral("ORA-04098: trigger 'DEMO.DEPT_BAD' is invalid and failed re-validation"));
    db->ExecuteSQL(QStringLiteral("drop trigger dept_bad"));
    // A disabled trigger never fires, an invalid one neither.
    db->ExecuteSQL(QStringLiteral("create trigger dept_off before delete on departments for each row disable\nbegin\n  if 1 = 1 then null;\nend;"));
    EXPECT_EQ(First(db, QStringLiteral("select status || ' ' || trigger_type from user_triggers where trigger_name = 'DEPT_OFF'")),
              QStringLiteral("DISABLED BEFORE EACH ROW"));
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("delete from departments where dept_id = 55")), 1);
    db->ExecuteSQL(QStringLiteral("drop trigger dept_off"));
}

TEST(Embedded, TriggersOfOtherSchemasAndCompoundTriggers)
{
    auto db = Logon();
    auto dba = Logon(QStringLiteral("system/manager"));
    const char* logDept = " after insert on %1departments for each row begin insert into audit_log (log_id, emp_id) values (audit_seq.nextval, :new.dept_id); end;";
    struct Case {
        OraDatabasePtr* by;
        QString sql;
        int code;
    } cases[] = {
        {&db, QStringLiteral("create trigger system.t_x") + QString::fromLatin1(logDept).arg(QString()), 1031},
        {&db, QStringLiteral("create trigger t_y after insert on system.help_notes for each row begin null; end;"), 1031},
        {&dba, QStringLiteral("create trigger demo.t_own") + QString::fromLatin1(logDept).arg(QStringLiteral("demo.")), 0},
        {&db, QStringLiteral("create or replace trigger t_comp for insert on departments compound trigger\n"
                             "  before statement is begin null; end before statement;\nend t_comp;"), 0},
        {&db, QStringLiteral("create or replace trigger t_comp_bad for insert on departments compound trigger\n"
                             "  before statement is begin null; end before each row;\nend t_comp_bad;"), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorCode([&] { (*c.by)->ExecuteSQL(c.sql); }), c.code) << c.sql.toStdString() << " " << (*c.by)->LastServerErrText().toStdString();
    // The DBA's trigger lives in DEMO's schema and fires there, with DEMO's sequence.
    EXPECT_EQ(First(db, QStringLiteral("select table_owner || '.' || table_name from user_triggers where trigger_name = 'T_OWN'")),
              QStringLiteral("DEMO.DEPARTMENTS"));
    EXPECT_EQ(First(dba, QStringLiteral("select count(*) from user_triggers")), QStringLiteral("0"));
    db->ExecuteSQL(QStringLiteral("drop trigger t_comp_bad"));
    db->ExecuteSQL(QStringLiteral("insert into departments values (56, 'OWNED', 'X')"));
    EXPECT_EQ(First(db, QStringLiteral("select count(*) from audit_log where emp_id = 56")), QStringLiteral("1"));
    dba->ExecuteSQL(QStringLiteral("drop trigger demo.t_own"));
    EXPECT_EQ(First(db, QStringLiteral("select count(*) from user_triggers where trigger_name = 'T_OWN'")), QStringLiteral("0"));
    // A compound trigger is checked section by section: the end of a section names its own timing point.
    EXPECT_EQ(First(db, QStringLiteral("select status from user_objects where object_name = 'T_COMP'")), QStringLiteral("VALID"));
    db->ExecuteSQL(QStringLiteral("drop trigger t_comp"));
    db->ExecuteSQL(QStringLiteral("create or replace trigger t_comp_bad for insert on departments compound trigger\n"
                                  "  before statement is begin null; end before each row;\nend t_comp_bad;"));
    EXPECT_EQ(First(db, QStringLiteral("select status from user_objects where object_name = 'T_COMP_BAD'")), QStringLiteral("INVALID"));
    EXPECT_EQ(First(db, QStringLiteral("select line || ':' || position from user_errors where name = 'T_COMP_BAD'")), QStringLiteral("2:46"));
}

TEST(Embedded, StoredCodeIsDroppedWithItsDictionaryRows)
{
    auto db = Logon();
    auto dba = Logon(QStringLiteral("system/manager"));
    db->ExecuteSQL(QStringLiteral("create procedure p_drop is begin null; end;"));
    db->ExecuteSQL(QStringLiteral("create procedure p_bad is begin if 1 = 1 then null; end;")); // stored with its errors
    db->ExecuteSQL(QStringLiteral("create type t_drop as object (a number)"));
    db->ExecuteSQL(QStringLiteral("create type body t_drop as member function f return number is begin return 1; end; end;"));
    dba->ExecuteSQL(QStringLiteral("create procedure p_system is begin null; end;"));
    struct Case {
        const char* sql;
        int code;
        const char* gone;    // name whose dictionary rows are gone after the statement
        const char* kept;    // object_type that stays under that name, or none
    } cases[] = {
        {"drop procedure p_drop", 0, "P_DROP", nullptr},
        {"drop procedure p_drop", 4043, nullptr, nullptr},
        {"drop function raise_salary", 4043, nullptr, nullptr}, // a procedure, not a function
        {"drop procedure \"P_BAD\"", 0, "P_BAD", nullptr},
        {"drop package body emp_api", 0, nullptr, "PACKAGE"},
        {"drop package emp_api", 0, "EMP_API", nullptr},
        {"drop type t_drop force", 0, "T_DROP", nullptr},
        {"drop function dept_total validate", 933, nullptr, nullptr},
        {"drop procedure system.p_system", 1031, nullptr, nullptr},
        {"drop procedure nobody.p_x", 4043, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QString::fromUtf8(c.sql)); }), c.code) << c.sql << " " << db->LastServerErrText().toStdString();
        if (c.gone) {
            for (const char* view : {"user_objects where object_name", "user_source where name", "user_errors where name"}) {
                EXPECT_EQ(First(db, QStringLiteral("select count(*) from %1 = '%2'").arg(QString::fromLatin1(view), QString::fromUtf8(c.gone))),
                          QStringLiteral("0")) << c.sql << " " << view;
            }
        }
        if (c.kept) {
            EXPECT_EQ(First(db, QStringLiteral("select object_type from user_objects where object_name = 'EMP_API'")), QString::fromUtf8(c.kept));
        }
    }
    EXPECT_EQ(db->LastServerErrText(), QStringLiteral("ORA-04043: object NOBODY.P_X does not exist"));
    // A DBA drops another user's code.
    dba->ExecuteSQL(QStringLiteral("drop function demo.dept_total"));
    EXPECT_EQ(First(db, QStringLiteral("select count(*) from user_objects where object_name = 'DEPT_TOTAL'")), QStringLiteral("0"));
}

TEST(Embedded, TheSeedReadsAsOracleSql)
{
    QFile f(EmbeddedInstance::SeedFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString seed = QString::fromUtf8(f.readAll());
    // Dates as Oracle reads them whatever the session's date format; no clause of the demo's own.
    const QRegularExpression bareDate(QStringLiteral("(?<!TO_DATE\\()(?<!DATE )'\\d{4}-\\d{2}-\\d{2}"));
    EXPECT_FALSE(bareDate.match(seed).hasMatch()) << bareDate.match(seed).captured(0).toStdString();
    const QRegularExpression notOracle(QStringLiteral("IDENTIFIED BY \\S+ DBA|^CONNECT \\w+\\s*$"),
                                       QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    EXPECT_FALSE(notOracle.match(seed).hasMatch()) << notOracle.match(seed).captured(0).toStdString();

    auto db = Logon();
    EXPECT_EQ(First(db, QStringLiteral("select to_char(hire_date, 'YYYY-MM-DD HH24:MI:SS') from employees where emp_id = 100")),
              QStringLiteral("2015-11-17 00:00:00"));
    EXPECT_EQ(First(Logon(QStringLiteral("system/manager")), QStringLiteral("select granted_role from dba_role_privs where grantee = 'SYSTEM' and granted_role = 'DBA'")),
              QStringLiteral("DBA"));
}

TEST(Embedded, ArrayBindsRunDmlOncePerElement)
{
    auto db = Logon();
    OraParameter& ids = db->Parameters().AddTable(QStringLiteral("ids"), OraParamDir::Input, OraType::Number, 3);
    OraParameter& names = db->Parameters().AddTable(QStringLiteral("names"), OraParamDir::Input, OraType::Varchar2, 3, 20);
    const char* const departments[] = {"PRESS", "LAB", "YARD"};
    for (int i = 0; i < 3; ++i) {
        ids.SetElementValue(i, OraValue(70 + i));
        names.SetElementValue(i, OraValue(QString::fromLatin1(departments[i])));
    }
    db->Parameters().Add(QStringLiteral("loc"), OraValue(QStringLiteral("OSLO")), OraParamDir::Input);
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("insert into departments (dept_id, name, location) values (:ids, :names, :loc)")), 3)
        << db->LastServerErrText().toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(First(db, QStringLiteral("select name from departments where dept_id = %1 and location = 'OSLO'").arg(70 + i)),
                  QString::fromLatin1(departments[i]));
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("delete from departments where dept_id = :ids")), 3);
    EXPECT_EQ(ErrorCode([&] { db->CreateDynaset(QStringLiteral("select * from departments where dept_id = :ids")); }), 1484);
    // An element that fails stops the statement with the server's error.
    ids.SetElementValue(1, OraValue(10)); // the key of a department that exists
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("insert into departments (dept_id, name) values (:ids, :names)")); }), 1);
}

TEST(Embedded, LobsAreReadOnDemandInPieces)
{
    auto db = Logon();
    db->ExecuteSQL(QStringLiteral("create table lob_notes (id number, note clob, pic blob)"));
    const QString text = LobSampleText();
    const QByteArray bytes = LobSampleBytes();
    db->Parameters().Add(QStringLiteral("note"), OraValue(text), OraParamDir::Input, OraType::Clob);
    db->Parameters().Add(QStringLiteral("pic"), OraValue::FromRaw(bytes), OraParamDir::Input, OraType::Blob);
    db->ExecuteSQL(QStringLiteral("insert into lob_notes values (1, :note, :pic)"));
    db->ExecuteSQL(QStringLiteral("insert into lob_notes values (2, null, null)"));

    db->ExecuteSQL(QStringLiteral("create table lob_tags (id number, tag varchar2(10))"));
    db->ExecuteSQL(QStringLiteral("insert into lob_tags values (1, 'one')"));
    db->ExecuteSQL(QStringLiteral("insert into lob_tags values (2, 'two')"));
    const char* queries[] = {"select id, note, pic from lob_notes order by id", "select n.* from lob_notes n order by n.id",
                             "select l.id, l.note, l.pic from lob_notes l, dual order by 1",
                             "select t.tag, n.note, pic from lob_tags t join lob_notes n on n.id = t.id order by t.id",
                             "select t.id, n.note as note, n.pic from lob_tags t left join lob_notes n on n.id = t.id and n.note is not null"
                             " order by t.id"};
    for (const char* sql : queries) {
        auto dyn = db->CreateDynaset(QString::fromLatin1(sql), OraDyn::ReadOnly);
        ASSERT_EQ(dyn->Fields().Count(), 3) << sql;
        const auto note = dyn->Fields()[1].Value().Lob();
        const auto pic = dyn->Fields()[2].Value().Lob();
        ASSERT_TRUE(note && pic) << sql;
        EXPECT_EQ(note->Size(), text.size()) << sql;
        EXPECT_EQ(pic->Size(), bytes.size()) << sql;
        EXPECT_EQ(note->ReadText(5, 4), text.mid(5, 4)) << sql;
        EXPECT_EQ(note->ReadText(7, 4), text.mid(8, 4)) << sql; // a pair begun before the offset is left out,
        EXPECT_EQ(note->ReadText(8, 3), text.mid(8, 4)) << sql; // one begun in the piece goes whole
        EXPECT_EQ(note->ReadAllText(), text) << sql;
        EXPECT_EQ(note->ReadText(4, 2), text.mid(4, 2)) << sql; // back to the start after the end
        EXPECT_EQ(pic->ReadAll(), bytes) << sql;
        EXPECT_EQ(pic->Read(149998, 10), bytes.right(2)) << sql;
        EXPECT_EQ(ErrorCode([&] { note->WriteText(0, QStringLiteral("x")); }), 22920) << sql;
        dyn->MoveNext();
        EXPECT_TRUE(dyn->Fields()[1].Value().IsNull()) << sql;
        EXPECT_TRUE(dyn->Fields()[2].Value().IsNull()) << sql;
    }

    // The content stays on the server, for a join too: a value read after its session ended
    // has none to give.
    QVector<std::shared_ptr<OraLob>> notes;
    for (const char* sql : queries) {
        auto dyn = db->CreateDynaset(QString::fromLatin1(sql), OraDyn::ReadOnly);
        notes << dyn->Fields()[1].Value().Lob();
    }
    db.reset();
    for (int i = 0; i < notes.size(); ++i)
        EXPECT_EQ(ErrorCode([&] { notes[i]->ReadText(0, 10); }), 3114) << queries[i];
}

TEST(Embedded, AnUpdatableDynasetChangesALobItReadOnDemand)
{
    auto session = OraSession::Create();
    auto db = Logon(QStringLiteral("demo/demo"), session);
    auto dyn = db->CreateDynaset(QStringLiteral("select emp_id, notes from employees where emp_id = 100"));
    ASSERT_TRUE(dyn->Updatable());
    EXPECT_EQ(dyn->Fields()[1].Value().Lob()->ReadAllText(), QStringLiteral("Founder"));
    dyn->Edit();
    dyn->Fields()[1].SetValue(OraValue(QStringLiteral("Founder and chair")));
    dyn->Update();
    EXPECT_EQ(dyn->Fields()[1].Value().Lob()->ReadAllText(), QStringLiteral("Founder and chair"));
    EXPECT_EQ(First(db, QStringLiteral("select length(notes) from employees where emp_id = 100")), QStringLiteral("17"));
}

TEST(Embedded, ValuesTakenFromAResultWithoutCacheOutliveItsBatches)
{
    auto db = Logon();
    db->ExecuteSQL(QStringLiteral("create table many_rows (n number, t varchar2(40), c char(6))"));
    db->ExecuteSQL(QStringLiteral("insert into many_rows with k(i) as (select 1 from dual union all select i + 1 from k where i < 3000)"
                                  " select i, 'Gr\u00FC\u00DFe ' || i, 'c' || mod(i, 10) from k"));
    auto dyn = db->CreateDynaset(QStringLiteral("select n, t, c, n * 0.5 from many_rows order by n"), OraDyn::ReadOnly | OraDyn::NoCache);
    const OraValue first = dyn->Fields()[1].Value();
    qint64 rows = 0;
    for (; !dyn->IsEOF(); dyn->MoveNext()) {
        ++rows;
        ASSERT_EQ(dyn->Fields()[0].Value().ToInt64(), rows);
        ASSERT_EQ(dyn->Fields()[1].Value().ToString(), QStringLiteral("Gr\u00FC\u00DFe %1").arg(rows));
        ASSERT_EQ(dyn->Fields()[2].Value().ToString(), QStringLiteral("c%1").arg(rows % 10)); // CHAR without its blanks
        ASSERT_EQ(dyn->Fields()[3].Value().ToDouble(), rows / 2.0);
    }
    EXPECT_EQ(rows, 3000);
    EXPECT_EQ(first.ToString(), QStringLiteral("Gr\u00FC\u00DFe 1"));
}

TEST(Embedded, ADeletedRowKeepsTheOtherRowsAtTheirPositions)
{
    auto db = Logon();
    db->ExecuteSQL(QStringLiteral("create table positions (id number primary key, s varchar2(10))"));
    for (int i = 1; i <= 5; ++i)
        db->ExecuteSQL(QStringLiteral("insert into positions (id, s) values (%1, 'r%1')").arg(i));
    auto dyn = db->CreateDynaset(QStringLiteral("select id, s from positions order by id"));
    ASSERT_EQ(dyn->RecordCount(), 5);
    dyn->MoveTo(2);
    dyn->Delete();
    EXPECT_EQ(dyn->RecordCount(), 5);
    dyn->MoveTo(3);
    EXPECT_EQ(dyn->RowPosition(), 3);
    EXPECT_EQ(dyn->Fields()[0].Value().ToString(), QStringLiteral("3"));
    dyn->MoveTo(4);
    dyn->Edit();
    dyn->Fields()[1].SetValue(OraValue(QStringLiteral("four")));
    dyn->Update();
    EXPECT_EQ(First(db, QStringLiteral("select s from positions where id = 4")), QStringLiteral("four"));
    EXPECT_EQ(First(db, QStringLiteral("select count(*) from positions where id = 2")), QStringLiteral("0"));

    // Moving steps over the gap; going to the deleted number lands on the next row.
    dyn->MoveTo(1);
    dyn->MoveNext();
    EXPECT_EQ(dyn->RowPosition(), 3);
    dyn->MovePrevious();
    EXPECT_EQ(dyn->RowPosition(), 1);
    dyn->MoveTo(2);
    EXPECT_EQ(dyn->RowPosition(), 3);
    dyn->MoveLast();
    dyn->Delete();
    EXPECT_TRUE(dyn->IsEOF());
    dyn->MoveLast();
    EXPECT_EQ(dyn->RowPosition(), 4);
}
