// Which units a change makes INVALID on the demo instance, as Oracle 19c judges it: only
// those that use what changed (a column they name or read with the others, a package
// declaration they call or that moved); the rest stay VALID. A unit called while INVALID is
// compiled again first.
#include "ora/OraDatabase.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/PlsqlBlocks.h"
#include "support/ora/SqlContract.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const char* const kDrops[] = {"drop procedure fd_named", "drop procedure fd_row", "drop procedure fd_star", "drop procedure fd_ins",
                              "drop procedure fd_count", "drop procedure fd_call_p", "drop procedure fd_call_f",
                              "drop procedure fd_rec", "drop trigger fd_trg", "drop package fd_pk", "drop table fd_t"};

void Drop(const OraDatabasePtr& db)
{
    for (const char* d : kDrops)
        DropAll(db, {d});
}

// A table and a package, and a unit for each way of using them.
void MakeUnits(const OraDatabasePtr& db)
{
    Drop(db);
    for (const char* sql : {
             "create table fd_t (a number, b varchar2(10), c date)",
             "create package fd_pk is\n  procedure p(x number);\n  function f return number;\n  type r is record (n number);\nend;",
             "create package body fd_pk is\n  procedure p(x number) is begin null; end;\n  function f return number is begin return 1; end;\nend;",
             "create procedure fd_named is\n  n number;\nbegin\n  select count(a) into n from fd_t where b = 'x';\nend;",
             "create procedure fd_row is\n  r fd_t%rowtype;\nbegin\n  null;\nend;",
             "create procedure fd_star is\nbegin\n  for r in (select * from fd_t) loop null; end loop;\nend;",
             "create procedure fd_ins is\nbegin\n  insert into fd_t values (1, 'x', sysdate);\nend;",
             "create procedure fd_count is\n  n number;\nbegin\n  select count(*) into n from fd_t;\nend;",
             "create procedure fd_call_p is\nbegin\n  fd_pk.p(1);\nend;",
             "create procedure fd_call_f is\n  n number;\nbegin\n  n := fd_pk.f;\nend;",
             "create procedure fd_rec is\n  v fd_pk.r;\nbegin\n  v.n := 1;\nend;",
             "create trigger fd_trg before insert on fd_t for each row\nbegin\n  :new.b := upper(:new.b);\nend;",
         })
        db->ExecuteSQL(QString::fromUtf8(sql));
}

QStringList Statuses(const OraDatabasePtr& db)
{
    return Rows(db, "select object_name || ' ' || object_type || ' ' || status from user_objects"
                     " where object_name like 'FD\\_%' escape '\\' and object_type in ('PROCEDURE', 'PACKAGE', 'PACKAGE BODY', 'TRIGGER') order by 1");
}

} // namespace

TEST(EmbeddedFineDependencies, AChangeInvalidatesOnlyTheUnitsThatUseWhatChanged)
{
    auto db = Logon();
    const QString spec = QStringLiteral("create or replace package fd_pk is\n  procedure p(x number);\n  function f return number;\n"
                                        "  type r is record (n number);\n%1end;");
    struct Case {
        QString ddl;
        QStringList invalid; // the rest stay VALID
    };
    const Case cases[] = {
        // A new column: what reads every column, and nothing else.
        {"alter table fd_t add (d number)", {"FD_INS", "FD_ROW", "FD_STAR"}},
        // A column dropped or retyped: what names it, and what reads them all.
        {"alter table fd_t drop column c", {"FD_INS", "FD_ROW", "FD_STAR"}},
        {"alter table fd_t modify (b varchar2(20))", {"FD_INS", "FD_NAMED", "FD_ROW", "FD_STAR", "FD_TRG"}},
        {"alter table fd_t rename column a to a2", {"FD_INS", "FD_NAMED", "FD_ROW", "FD_STAR"}},
        // A change the columns do not see.
        {"alter table fd_t add constraint fd_t_pk primary key (a)", {}},
        // The table gone: everything that used it.
        {"drop table fd_t", {"FD_COUNT", "FD_INS", "FD_NAMED", "FD_ROW", "FD_STAR"}},
        // Declarations added at the end leave the callers VALID; the body is compiled again.
        {spec.arg("  procedure q;\n  type r2 is record (m number);\n"), {"FD_PK PACKAGE BODY"}},
        // A signature changed: its callers only.
        {"create or replace package fd_pk is\n  procedure p(x varchar2);\n  function f return number;\n"
         "  type r is record (n number);\nend;",
         {"FD_CALL_P", "FD_PK PACKAGE BODY"}},
        {"create or replace package fd_pk is\n  procedure p(x number);\n  function f return number;\n"
         "  type r is record (n number, m number);\nend;",
         {"FD_PK PACKAGE BODY", "FD_REC"}},
        // One removed: its callers, and those of what moved up behind it; one added in front:
        // everything behind it moved.
        {spec.arg(QString()).replace("  type r is record (n number);\n", ""), {"FD_PK PACKAGE BODY", "FD_REC"}},
        {"create or replace package fd_pk is\n  procedure p(x number);\n  type r is record (n number);\nend;",
         {"FD_CALL_F", "FD_PK PACKAGE BODY", "FD_REC"}},
        {"create or replace package fd_pk is\n  procedure q;\n  procedure p(x number);\n  function f return number;\n"
         "  type r is record (n number);\nend;",
         {"FD_CALL_F", "FD_CALL_P", "FD_PK PACKAGE BODY", "FD_REC"}},
        // A header that does not compile: every caller.
        {spec.arg("  procedure q(x nosuch_type);\n"), {"FD_CALL_F", "FD_CALL_P", "FD_PK PACKAGE", "FD_PK PACKAGE BODY", "FD_REC"}},
        {"drop package fd_pk", {"FD_CALL_F", "FD_CALL_P", "FD_REC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ddl.toStdString());
        MakeUnits(db);
        const QStringList before = Statuses(db);
        ASSERT_EQ(before.filter(" INVALID").size(), 0) << before.join(u'\n').toStdString();
        db->ExecuteSQL(c.ddl);
        QStringList expected;
        for (const QString& row : before) {
            const QString unit = row.section(u' ', 0, -2);
            if ((c.ddl.startsWith("drop package") && unit.startsWith("FD_PK ")) || (c.ddl.startsWith("drop table") && unit.startsWith("FD_TRG ")))
                continue; // gone
            const bool invalid = c.invalid.contains(unit) || c.invalid.contains(unit.section(u' ', 0, 0));
            expected << unit + (invalid ? " INVALID" : " VALID");
        }
        EXPECT_EQ(Statuses(db), expected);
    }
    Drop(db);
}

// What a change left INVALID is compiled again when it is called: VALID afterwards when that
// succeeds, the caller's error stack and INVALID still when it does not.
TEST(EmbeddedFineDependencies, AnInvalidUnitIsCompiledAgainWhenCalled)
{
    auto db = Logon();
    struct Case {
        const char* ddl;
        const char* call;
        QString result;
        QStringList after; // statuses of FD_PK's body and FD_CALL_P
    };
    const Case cases[] = {
        {"create or replace package fd_pk is\n  procedure p(x number);\n  function f return number;\n"
         "  type r is record (n number);\n  type r2 is record (m number);\nend;",
         "begin fd_call_p; dbms_output.put_line('called'); end;", "called",
         {"FD_CALL_P PROCEDURE VALID", "FD_PK PACKAGE BODY VALID"}},
        // The body no longer matches its header.
        {"create or replace package fd_pk is\n  procedure p(x number, y number);\n  function f return number;\n"
         "  type r is record (n number);\nend;",
         "begin fd_call_p; end;",
         "ORA-06550: line 1, column 7:\nPLS-00905: object DEMO.FD_CALL_P is invalid\nORA-06550: line 1, column 7:\n"
         "PL/SQL: Statement ignored",
         {"FD_CALL_P PROCEDURE INVALID", "FD_PK PACKAGE BODY INVALID"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ddl);
        MakeUnits(db);
        db->ExecuteSQL(QString::fromUtf8(c.ddl));
        EXPECT_EQ(PlsqlBlocks::Run(db, QString::fromUtf8(c.call)), c.result);
        EXPECT_EQ(Statuses(db).filter(QRegularExpression("^FD_CALL_P |^FD_PK PACKAGE BODY ")), c.after);
    }
    Drop(db);
}

// A unit a change left VALID runs against the table as it is now.
TEST(EmbeddedFineDependencies, AUnitLeftValidRunsAgainstTheChangedTable)
{
    auto db = Logon();
    MakeUnits(db);
    db->ExecuteSQL("create or replace procedure fd_named is\n  n number;\nbegin\n  select count(a) into n from fd_t where b = 'X';\n"
                   "  dbms_output.put_line(n);\nend;");
    db->ExecuteSQL("alter table fd_t add (d number default 7)");
    EXPECT_EQ(Statuses(db).filter(QRegularExpression("^FD_NAMED |^FD_TRG ")),
              (QStringList{"FD_NAMED PROCEDURE VALID", "FD_TRG TRIGGER VALID"}));
    db->ExecuteSQL("insert into fd_t (a, b) values (1, 'x')");
    EXPECT_EQ(Rows(db, "select a || b || d from fd_t"), QStringList{"1X7"});
    EXPECT_EQ(PlsqlBlocks::Run(db, "begin fd_named; end;"), "1");
    db->ExecuteSQL("rollback");
    Drop(db);
}
