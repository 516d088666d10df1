// What the demo instance's triggers do, through the database layer: the order Oracle fires
// them in, :NEW written by a BEFORE row trigger, WHEN, errors that undo their statement, the
// mutating table, INSTEAD OF, and the dictionary's view of them. The answers come from
// Oracle's PL/SQL Language Reference (PL/SQL Triggers).
#include "ora/OraDatabase.h"
#include "ora/core/OraError.h"
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

namespace {
void Quietly(const OraDatabasePtr& db, std::initializer_list<const char*> statements)
{
    for (const char* s : statements) {
        try {
            db->ExecuteSQL(QLatin1String(s));
        } catch (const OraError&) {
        }
    }
}

QString Failure(const OraDatabasePtr& db, const QString& sql)
{
    try {
        db->ExecuteSQL(sql);
    } catch (const OraError& e) {
        return e.Description();
    }
    return QString();
}

// A table of its own, with a log the triggers write and the sequences they draw from.
void MakeTables(const OraDatabasePtr& db)
{
    Quietly(db, {"drop table trg_t", "drop table trg_log", "drop sequence trg_seq", "drop sequence trg_key", "drop view trg_v"});
    db->ExecuteSQL(QStringLiteral("create table trg_t (id number(6) not null, v number(4), note varchar2(30))"));
    db->ExecuteSQL(QStringLiteral("create table trg_log (seq number, what varchar2(80))"));
    db->ExecuteSQL(QStringLiteral("create sequence trg_seq"));
    db->ExecuteSQL(QStringLiteral("create sequence trg_key start with 100"));
}

QStringList Log(const OraDatabasePtr& db)
{
    return Rows(db, QStringLiteral("select what from trg_log order by seq"));
}
} // namespace

TEST(EmbeddedPlsqlTrigger, FireInOracleOrderAndWriteTheRowTheyLeave)
{
    auto db = Logon();
    MakeTables(db);
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_as after insert or update on trg_t\n"
                                  "begin insert into trg_log values (trg_seq.nextval, 'after statement'); end;"));
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_bs before insert or update on trg_t\n"
                                  "declare\n  w varchar2(1);\nbegin\n  if inserting then w := 'I'; elsif updating then w := 'U'; end if;\n"
                                  "  insert into trg_log values (trg_seq.nextval, 'before statement ' || w);\nend;"));
    // Takes a key from the sequence and writes the note in capitals, only for positive values.
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_br before insert or update on trg_t for each row\n"
                                  "when (new.v > 0)\n"
                                  "begin\n  if inserting then\n    :new.id := trg_key.nextval;\n  end if;\n"
                                  "  :new.note := upper(:new.note);\nend;"));
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_ar after insert or update of v on trg_t\n"
                                  "referencing old as o new as n for each row\n"
                                  "declare\n  w varchar2(5);\nbegin\n  if updating('NOTE') then w := ' note'; end if;\n"
                                  "  insert into trg_log values (trg_seq.nextval, 'after row ' || :o.v || '>' || :n.v || ' ' || :n.note || w);\nend;"));

    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("insert into trg_t (v, note) select 1, 'a' from dual union all select 2, 'b' from dual")), 2);
    EXPECT_EQ(Rows(db, "select id || ' ' || v || ' ' || note from trg_t order by id"), (QStringList{"100 1 A", "101 2 B"}));
    EXPECT_EQ(Log(db), (QStringList{"before statement I", "after row >1 A", "after row >2 B", "after statement"}));
    // PRECEDES belongs to reverse crossedition triggers: a plain trigger saying it is not made.
    EXPECT_EQ(Failure(db, "create trigger trg_p before insert on trg_t for each row precedes trg_br begin null; end;"),
              "ORA-25025: cannot specify PRECEDES clause");
    EXPECT_EQ(Rows(db, "select count(*) from user_objects where object_name = 'TRG_P'"), QStringList{"0"});

    // WHEN keeps the row trigger out: the row is written as the statement gave it.
    db->ExecuteSQL(QStringLiteral("insert into trg_t values (5, -1, 'low')"));
    EXPECT_EQ(Rows(db, "select note from trg_t where id = 5"), QStringList{"low"});

    // UPDATE OF: a statement that sets no listed column leaves the row trigger out.
    db->ExecuteSQL(QStringLiteral("delete from trg_log"));
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("update trg_t set v = v + 10 where id = 100")), 1);
    db->ExecuteSQL(QStringLiteral("update trg_t set note = 'x' where id = 101"));
    EXPECT_EQ(Log(db), (QStringList{"before statement U", "after row 1>11 A", "after statement", "before statement U", "after statement"}));
    EXPECT_EQ(Rows(db, "select note from trg_t where id = 101"), QStringList{"X"});

    // DML of a PL/SQL block fires them as well.
    db->ExecuteSQL(QStringLiteral("delete from trg_log"));
    db->ExecuteSQL(QStringLiteral("begin update trg_t set v = 3, note = 'y' where id = 101; dbms_output.put_line(sql%rowcount); end;"));
    EXPECT_EQ(Log(db), (QStringList{"before statement U", "after row 2>3 Y note", "after statement"}));
    // So does each element of a FORALL, which then runs the statement once per element.
    db->ExecuteSQL(QStringLiteral("delete from trg_log"));
    db->ExecuteSQL(QStringLiteral("declare type n_t is table of number; v n_t := n_t(8, 9);\n"
                                  "begin forall i in 1 .. v.count update trg_t set v = v(i) where id = 101; end;"));
    EXPECT_EQ(Log(db), (QStringList{"before statement U", "after row 3>8 Y", "after statement", "before statement U", "after row 8>9 Y",
                                    "after statement"}));

    // A disabled trigger does not fire; enabled again, it does.
    db->ExecuteSQL(QStringLiteral("alter trigger trg_br disable"));
    db->ExecuteSQL(QStringLiteral("insert into trg_t values (7, 4, 'lower')"));
    EXPECT_EQ(Rows(db, "select note from trg_t where id = 7"), QStringList{"lower"});
    EXPECT_EQ(Rows(db, "select status from user_triggers where trigger_name = 'TRG_BR'"), QStringList{"DISABLED"});
    db->ExecuteSQL(QStringLiteral("alter trigger trg_br enable"));
    db->ExecuteSQL(QStringLiteral("update trg_t set v = 5 where id = 7"));
    EXPECT_EQ(Rows(db, "select note from trg_t where id = 7"), QStringList{"LOWER"});

    EXPECT_EQ(Rows(db, "select trigger_type || '|' || triggering_event || '|' || when_clause || '|' || status"
                       " from user_triggers where trigger_name = 'TRG_BR'"),
              QStringList{"BEFORE EACH ROW|INSERT OR UPDATE|new.v > 0|ENABLED"});
    EXPECT_EQ(Rows(db, "select trigger_name || ': ' || referencing_names from user_triggers where trigger_name in ('TRG_AR', 'TRG_BR')"
                       " order by trigger_name"),
              (QStringList{"TRG_AR: REFERENCING NEW AS N OLD AS O", "TRG_BR: REFERENCING NEW AS NEW OLD AS OLD"}));
    // The table's triggers go with it, from every view of the dictionary.
    db->ExecuteSQL(QStringLiteral("drop table trg_t"));
    const char* left[] = {"select count(*) from user_triggers where trigger_name like 'TRG\\_%' escape '\\'",
                          "select count(*) from user_objects where object_name like 'TRG\\_%' escape '\\' and object_type = 'TRIGGER'",
                          "select count(*) from user_source where name like 'TRG\\_%' escape '\\'"};
    for (const char* q : left)
        EXPECT_EQ(Rows(db, QString::fromLatin1(q)), QStringList{"0"}) << q;
    Quietly(db, {"drop table trg_t", "drop table trg_log", "drop sequence trg_seq", "drop sequence trg_key"});
}

TEST(EmbeddedPlsqlTrigger, AnErrorUndoesTheWholeStatementAndNamesItsTrigger)
{
    auto db = Logon();
    MakeTables(db);
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_ar after insert on trg_t for each row\n"
                                  "begin insert into trg_log values (trg_seq.nextval, 'row ' || :new.id); end;"));
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_check before insert on trg_t for each row\n"
                                  "begin\n  if :new.v < 0 then\n    raise_application_error(-20001, 'no negatives');\n  end if;\nend;"));
    EXPECT_EQ(Failure(db, "insert into trg_t select 1, 1, null from dual union all select 2, -1, null from dual"),
              "ORA-20001: no negatives\nORA-06512: at \"DEMO.TRG_CHECK\", line 3\n"
              "ORA-04088: error during execution of trigger 'DEMO.TRG_CHECK'");
    // The first row and what its trigger wrote went with the statement.
    EXPECT_EQ(Rows(db, "select count(*) from trg_t"), QStringList{"0"});
    EXPECT_EQ(Rows(db, "select count(*) from trg_log"), QStringList{"0"});

    // A row trigger that reads its own table.
    db->ExecuteSQL(QStringLiteral("insert into trg_t values (1, 1, null)"));
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_count after update on trg_t for each row\n"
                                  "declare\n  n number;\nbegin\n  select count(*) into n from trg_t;\nend;"));
    EXPECT_EQ(Failure(db, "update trg_t set v = 2"),
              "ORA-04091: table DEMO.TRG_T is mutating, trigger/function may not see it\n"
              "ORA-06512: at \"DEMO.TRG_COUNT\", line 4\nORA-04088: error during execution of trigger 'DEMO.TRG_COUNT'");
    EXPECT_EQ(Rows(db, "select v from trg_t"), QStringList{"1"});
    // Every way of reading or writing it: cursors, dynamic SQL, MERGE.
    const char* reads[] = {
        "for r in (select id from trg_t) loop n := r.id; end loop;",
        "open c; fetch c into n; close c;",
        "execute immediate 'select count(*) from trg_t' into n;",
        "execute immediate 'delete from trg_t where id = 0';",
        "merge into trg_t t using (select 9 id from dual) s on (t.id = s.id) when not matched then insert (id) values (s.id);",
    };
    for (const char* read : reads) {
        SCOPED_TRACE(read);
        db->ExecuteSQL(QStringLiteral("create or replace trigger trg_count after update on trg_t for each row\n"
                                      "declare\n  n number;\n  cursor c is select id from trg_t;\nbegin\n  %1\nend;")
                           .arg(QLatin1String(read)));
        EXPECT_TRUE(Failure(db, "update trg_t set v = 2").startsWith(QLatin1String("ORA-04091: table DEMO.TRG_T is mutating")));
        EXPECT_EQ(Rows(db, "select v from trg_t"), QStringList{"1"});
    }
    // Dynamic DDL commits, which no trigger may; the statement stays whole.
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_count before update on trg_t for each row\n"
                                  "begin execute immediate 'create table trg_made (n number)'; end;"));
    EXPECT_EQ(Failure(db, "update trg_t set v = 2"),
              "ORA-04092: cannot COMMIT in a trigger\nORA-06512: at \"DEMO.TRG_COUNT\", line 1\n"
              "ORA-04088: error during execution of trigger 'DEMO.TRG_COUNT'");
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_count before update on trg_t for each row\n"
                                  "begin execute immediate 'rollback'; end;"));
    EXPECT_TRUE(Failure(db, "update trg_t set v = 2").startsWith(QLatin1String("ORA-04092: cannot ROLLBACK in a trigger\n")));
    EXPECT_EQ(Rows(db, "select count(*) from user_tables where table_name = 'TRG_MADE'"), QStringList{"0"});
    EXPECT_EQ(Rows(db, "select v from trg_t"), QStringList{"1"});
    db->ExecuteSQL(QStringLiteral("drop trigger trg_count"));
    db->ExecuteSQL(QStringLiteral("update trg_t set v = 2"));
    EXPECT_EQ(Rows(db, "select v from trg_t"), QStringList{"2"});

    // What the server refuses to create at all.
    struct Refused {
        const char* sql;
        const char* error;
    };
    const Refused refused[] = {
        {"create or replace trigger trg_bad after insert on trg_t for each row begin :new.v := 1; end;",
         "ORA-04084: cannot change NEW values for this trigger type"},
        {"create or replace trigger trg_bad before update on trg_t for each row begin :old.v := 1; end;",
         "ORA-04085: cannot change the value of an OLD reference variable"},
        {"create or replace trigger trg_bad before insert on trg_t begin insert into trg_log values (:new.v, null); end;",
         "ORA-04082: NEW or OLD references not allowed in table level triggers"},
        // The instance fires no triggers on the schema's own events.
        {"create or replace trigger trg_bad after logon on schema begin null; end;", "ORA-01031: insufficient privileges"},
        // WHEN reads the row's columns by NEW and OLD, without a colon.
        {"create or replace trigger trg_bad before insert on trg_t for each row when (new.nope > 0) begin null; end;",
         "ORA-04076: invalid NEW or OLD specification"},
        {"create or replace trigger trg_bad before insert on trg_t for each row when (:new.v > 0) begin null; end;",
         "ORA-25000: invalid use of bind variable in trigger WHEN clause"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.sql);
        EXPECT_EQ(Failure(db, QString::fromUtf8(r.sql)), QString::fromUtf8(r.error));
    }
    EXPECT_EQ(Rows(db, "select count(*) from user_objects where object_name = 'TRG_BAD'"), QStringList{"0"});
    Quietly(db, {"drop table trg_t", "drop table trg_log", "drop sequence trg_seq", "drop sequence trg_key"});
}

TEST(EmbeddedPlsqlTrigger, AnInvalidTriggerIsStoredWithItsErrorsAndStopsItsStatements)
{
    auto db = Logon();
    MakeTables(db);
    db->LastServerErrReset();
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_broken before insert on trg_t for each row\n"
                                  "begin\n  :new.v := no_such_function(:new.id);\n  :new.nope := 1;\nend;"));
    EXPECT_EQ(db->LastServerErr(), 24344);
    EXPECT_EQ(Rows(db, "select status from user_objects where object_name = 'TRG_BROKEN'"), QStringList{"INVALID"});
    EXPECT_EQ(Rows(db, "select line || '/' || position || ' ' || text from user_errors where name = 'TRG_BROKEN' order by sequence"),
              (QStringList{"2/3 PL/SQL: Statement ignored", "2/13 PLS-00201: identifier 'NO_SUCH_FUNCTION' must be declared",
                           "3/3 PLS-00049: bad bind variable 'NEW.NOPE'"}));
    EXPECT_EQ(Failure(db, "insert into trg_t values (1, 1, null)"),
              "ORA-04098: trigger 'DEMO.TRG_BROKEN' is invalid and failed re-validation");
    // Mended, ALTER TRIGGER ... COMPILE is not needed: CREATE OR REPLACE makes it valid.
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_broken before insert on trg_t for each row\n"
                                  "begin\n  :new.v := nvl(:new.v, 0) + 1;\nend;"));
    db->ExecuteSQL(QStringLiteral("alter trigger trg_broken compile"));
    EXPECT_EQ(Rows(db, "select status from user_objects where object_name = 'TRG_BROKEN'"), QStringList{"VALID"});
    db->ExecuteSQL(QStringLiteral("insert into trg_t values (1, 1, null)"));
    EXPECT_EQ(Rows(db, "select v from trg_t"), QStringList{"2"});
    Quietly(db, {"drop table trg_t", "drop table trg_log", "drop sequence trg_seq", "drop sequence trg_key"});
}

// A compound trigger's sections share its variables for one statement: rows gathered after
// each row are written after the statement, which may read the table the rows went to.
TEST(EmbeddedPlsqlTrigger, ACompoundTriggersSectionsShareTheirStatementsState)
{
    auto db = Logon();
    MakeTables(db);
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_c for insert or update on trg_t compound trigger\n"
                                  "  type ids_t is table of number index by pls_integer;\n  ids ids_t;\n  seen pls_integer := 0;\n"
                                  "  before each row is begin :new.note := upper(:new.note); end before each row;\n"
                                  "  after each row is begin seen := seen + 1; ids(seen) := :new.id; end after each row;\n"
                                  "  after statement is\n    total number;\n  begin\n    select count(*) into total from trg_t;\n"
                                  "    insert into trg_log values (trg_seq.nextval, seen || ' rows, first ' || ids(1) || ', table ' || total);\n"
                                  "  end after statement;\nend trg_c;"));
    EXPECT_EQ(Rows(db, "select status from user_objects where object_name = 'TRG_C'"), QStringList{"VALID"});
    EXPECT_EQ(Rows(db, "select trigger_type || ' ' || triggering_event from user_triggers where trigger_name = 'TRG_C'"),
              QStringList{"COMPOUND INSERT OR UPDATE"});
    db->ExecuteSQL(QStringLiteral("insert into trg_t (id, v, note) select 1, 1, 'a' from dual union all select 2, 2, 'b' from dual"));
    db->ExecuteSQL(QStringLiteral("update trg_t set v = v + 1 where id = 2"));
    EXPECT_EQ(Log(db), (QStringList{"2 rows, first 1, table 2", "1 rows, first 2, table 2"}));
    EXPECT_EQ(Rows(db, "select note from trg_t order by id"), (QStringList{"A", "B"}));
    // :NEW belongs to the row sections; only BEFORE EACH ROW may change it.
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_c2 for insert on trg_t compound trigger\n"
                                  "  before statement is begin :new.v := 1; end before statement;\nend;"));
    EXPECT_EQ(Rows(db, "select line || '/' || position || ' ' || text from user_errors where name = 'TRG_C2'"),
              QStringList{"2/29 PLS-00679: trigger binds not allowed in before/after statement section"});
    EXPECT_EQ(Failure(db, "create or replace trigger trg_c3 for insert on trg_t compound trigger\n"
                          "  after each row is begin :new.v := 1; end after each row;\nend;"),
              "ORA-04084: cannot change NEW values for this trigger type");
    Quietly(db, {"drop table trg_t", "drop table trg_log", "drop sequence trg_seq", "drop sequence trg_key"});
}

TEST(EmbeddedPlsqlTrigger, InsteadOfTriggersWriteThroughAView)
{
    auto db = Logon();
    MakeTables(db);
    db->ExecuteSQL(QStringLiteral("create view trg_v as select t.id, t.v, l.what from trg_t t join trg_log l on l.seq = t.id"));
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_io instead of insert on trg_v\n"
                                  "begin\n  insert into trg_t values (:new.id, :new.v, null);\n"
                                  "  insert into trg_log values (:new.id, :new.what);\nend;"));
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("insert into trg_v values (3, 30, 'three')")), 1);
    EXPECT_EQ(Rows(db, "select id || ' ' || v || ' ' || what from trg_v"), QStringList{"3 30 three"});
    // No trigger takes a DELETE: the join view refuses it as before.
    EXPECT_TRUE(Failure(db, "delete from trg_v").startsWith(QLatin1String("ORA-01752")));
    // A compound trigger on a view: its INSTEAD OF EACH ROW section runs for each row, its
    // variables kept across the statement's rows.
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("insert into trg_v values (4, 40, 'four')")), 1);
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_cv for update on trg_v compound trigger\n"
                                  "  n pls_integer := 0;\n"
                                  "  instead of each row is begin\n    n := n + 1;\n"
                                  "    update trg_t set v = :new.v + 100 * n where id = :old.id;\n  end instead of each row;\nend;"));
    EXPECT_EQ(Rows(db, "select status from user_objects where object_name = 'TRG_CV'"), QStringList{"VALID"});
    EXPECT_EQ(Rows(db, "select trigger_type || ' ' || base_object_type from user_triggers where trigger_name = 'TRG_CV'"),
              QStringList{"COMPOUND VIEW"});
    EXPECT_EQ(Rows(db, "select before_statement || before_row || after_row || after_statement || instead_of_row || crossedition"
                       " from user_triggers where trigger_name in ('TRG_CV', 'TRG_IO') order by trigger_name"),
              (QStringList{"NONONONOYESNO", "NONONONOYESNO"}));
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("update trg_v set v = v + 1")), 2);
    EXPECT_EQ(Rows(db, "select sum(v) from trg_t"), QStringList{"372"});
    EXPECT_EQ(Failure(db, "create or replace trigger trg_cv2 for insert on trg_v compound trigger\n"
                          "  instead of each row is begin :new.v := 1; end instead of each row;\nend;"),
              "ORA-04084: cannot change NEW values for this trigger type");
    Quietly(db, {"drop view trg_v", "drop table trg_t", "drop table trg_log", "drop sequence trg_seq", "drop sequence trg_key"});
}

// DELETE row triggers see :OLD and DELETING; MERGE fires the INSERT and UPDATE triggers of
// the rows it inserts and updates; a trigger's error undoes a DML statement run from PL/SQL
// as it does the client's, and the block may handle it.
TEST(EmbeddedPlsqlTrigger, DeleteMergeAndPlsqlDmlFireTheirTriggers)
{
    auto db = Logon();
    MakeTables(db);
    db->ExecuteSQL(QStringLiteral("insert into trg_t values (1, 10, 'a')"));
    db->ExecuteSQL(QStringLiteral("insert into trg_t values (2, 20, 'b')"));
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_row after insert or update or delete on trg_t for each row\n"
                                  "declare\n  w varchar2(40);\nbegin\n"
                                  "  w := case when inserting then 'ins ' || :new.id when updating then 'upd ' || :old.v || '>' || :new.v\n"
                                  "         when deleting then 'del ' || :old.id || ' ' || :old.note || ' ' || nvl(to_char(:new.id), '-') end;\n"
                                  "  insert into trg_log values (trg_seq.nextval, w);\nend;"));
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("delete from trg_t where id = 2")), 1);
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("merge into trg_t t using (select 1 id, 11 v from dual union all select 3, 30 from dual) s\n"
                                            "on (t.id = s.id) when matched then update set t.v = s.v\n"
                                            "when not matched then insert (id, v) values (s.id, s.v)")),
              2);
    EXPECT_EQ(Log(db), (QStringList{"del 2 b -", "upd 10>11", "ins 3"}));

    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_check before update on trg_t for each row\n"
                                  "begin if :new.v > 200 then raise_application_error(-20002, 'too big'); end if; end;"));
    const QString block = QStringLiteral("declare e varchar2(80); begin update trg_t set v = v * 10; exception when others then"
                                         " e := sqlerrm; insert into trg_log values (trg_seq.nextval, e); end;");
    db->ExecuteSQL(block);
    // Neither row changed, nor did the row trigger's log of the first one stay.
    EXPECT_EQ(Rows(db, "select id || ' ' || v from trg_t order by id"), (QStringList{"1 11", "3 30"}));
    EXPECT_EQ(Log(db), (QStringList{"del 2 b -", "upd 10>11", "ins 3", "ORA-20002: too big"}));
    // A trigger whose body is a CALL of a procedure.
    db->ExecuteSQL(QStringLiteral("drop trigger trg_row"));
    db->ExecuteSQL(QStringLiteral("create or replace procedure trg_note (p number) is\n"
                                  "begin insert into trg_log values (trg_seq.nextval, 'call ' || p); end;"));
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_call after insert on trg_t for each row\ncall trg_note(:new.id)"));
    EXPECT_EQ(Rows(db, "select status || ' ' || action_type from user_triggers where trigger_name = 'TRG_CALL'"),
              QStringList{"ENABLED CALL"});
    db->ExecuteSQL(QStringLiteral("insert into trg_t values (5, 50, null)"));
    EXPECT_EQ(Log(db).value(4), QStringLiteral("call 5"));
    Quietly(db, {"drop procedure trg_note", "drop table trg_t", "drop table trg_log", "drop sequence trg_seq", "drop sequence trg_key"});
}

// MERGE fires the statement triggers of each action it holds, matched rows or not, and the
// row triggers of each row it writes, also a trigger on the columns its update sets.
TEST(EmbeddedPlsqlTrigger, MergeFiresTheTriggersOfEachOfItsActions)
{
    auto db = Logon();
    MakeTables(db);
    db->ExecuteSQL(QStringLiteral("insert into trg_t values (1, 10, 'a')"));
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_stmt before insert or update or delete on trg_t\n"
                                  "declare\n  w varchar2(20);\nbegin\n"
                                  "  if inserting then w := 'before insert'; elsif updating then w := 'before update'; else w := 'before delete'; end if;\n"
                                  "  insert into trg_log values (trg_seq.nextval, w);\nend;"));
    EXPECT_EQ(Rows(db, "select line || ' ' || text from user_errors where name = 'TRG_STMT'"), QStringList());
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_audit after update of v on trg_t for each row\n"
                                  "begin insert into trg_log values (trg_seq.nextval, 'audit ' || :old.v || '>' || :new.v); end;"));
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_ins after insert on trg_t for each row\n"
                                  "begin insert into trg_log values (trg_seq.nextval, 'row ' || :new.id); end;"));
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("merge into trg_t t using (select 1 id, 11 v from dual union all select 3, 30 from dual) s\n"
                                            "on (t.id = s.id) when matched then update set t.v = s.v\n"
                                            "when not matched then insert (t.id, t.v) values (s.id, s.v)")),
              2);
    EXPECT_EQ(Log(db), (QStringList{"before update", "audit 10>11", "before insert", "row 3"}));
    // No row matched, none inserted: each action's statement trigger all the same.
    db->ExecuteSQL(QStringLiteral("delete from trg_log"));
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("merge into trg_t t using (select 9 id, 1 v from dual where 1 = 0) s on (t.id = s.id)\n"
                                            "when matched then update set v = s.v when not matched then insert (id, v) values (s.id, s.v)")),
              0);
    EXPECT_EQ(Log(db), (QStringList{"before update", "before insert"}));
    Quietly(db, {"drop table trg_t", "drop table trg_log", "drop sequence trg_seq", "drop sequence trg_key"});
}

// INSTEAD OF only on a view, BEFORE and AFTER only on a table, for simple triggers and for
// a compound trigger's sections alike; a refused trigger is not stored.
TEST(EmbeddedPlsqlTrigger, ATriggersTimingMustSuitItsTableOrView)
{
    auto db = Logon();
    MakeTables(db);
    db->ExecuteSQL(QStringLiteral("create view trg_v as select id, v from trg_t"));
    const QString onView = QStringLiteral("ORA-25001: cannot create this trigger type on this type of view");
    const QString onTable = QStringLiteral("ORA-25002: cannot create INSTEAD OF triggers on tables");
    const struct {
        const char* sql;
        const QString& error;
    } cases[] = {
        {"create trigger trg_x before insert on trg_v for each row begin null; end;", onView},
        {"create trigger trg_x after update on trg_v begin null; end;", onView},
        {"create trigger trg_x instead of insert on trg_t for each row begin null; end;", onTable},
        {"create trigger trg_x for insert on trg_t compound trigger\n"
         "  before statement is begin null; end before statement;\n"
         "  instead of each row is begin null; end instead of each row;\nend;",
         onTable},
        {"create trigger trg_x for insert on trg_v compound trigger\n"
         "  instead of each row is begin null; end instead of each row;\n"
         "  after statement is begin null; end after statement;\nend;",
         onView},
        {"create trigger trg_x for delete on trg_v compound trigger\n"
         "  before each row is begin null; end before each row;\nend;",
         onView},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Failure(db, QString::fromLatin1(c.sql)), c.error) << c.sql;
        EXPECT_EQ(Rows(db, "select count(*) from user_objects where object_name = 'TRG_X'"), QStringList{"0"}) << c.sql;
    }
    // What each may have is made.
    db->ExecuteSQL(QStringLiteral("create trigger trg_x for insert on trg_t compound trigger\n"
                                  "  before statement is begin null; end before statement;\n"
                                  "  after each row is begin null; end after each row;\nend;"));
    EXPECT_EQ(Failure(db, "create trigger trg_y instead of delete on trg_v for each row when (old.v > 0) begin null; end;"),
              "ORA-25004: WHEN clause is not allowed in INSTEAD OF triggers");
    db->ExecuteSQL(QStringLiteral("create trigger trg_y instead of delete on trg_v begin null; end;"));
    // The dictionary names the events in its own order.
    db->ExecuteSQL(QStringLiteral("create trigger trg_z before delete or insert on trg_t begin null; end;"));
    EXPECT_EQ(Rows(db, "select triggering_event from user_triggers where trigger_name = 'TRG_Z'"), QStringList{"INSERT OR DELETE"});
    EXPECT_EQ(Rows(db, "select trigger_name || ' ' || status from user_triggers where trigger_name in ('TRG_X', 'TRG_Y')"
                       " order by 1"),
              (QStringList{"TRG_X ENABLED", "TRG_Y ENABLED"}));
    // The timing points each fires at, as the dictionary shows them.
    EXPECT_EQ(Rows(db, "select trigger_name || ' ' || before_statement || ' ' || before_row || ' ' || after_row || ' '"
                       " || after_statement || ' ' || instead_of_row from user_triggers where trigger_name in ('TRG_X', 'TRG_Z')"
                       " order by 1"),
              (QStringList{"TRG_X YES NO YES NO NO", "TRG_Z YES NO NO NO NO"}));
    Quietly(db, {"drop view trg_v", "drop table trg_t", "drop table trg_log", "drop sequence trg_seq", "drop sequence trg_key"});
}

TEST(EmbeddedPlsqlTrigger, TheSeedsTriggersGiveAKeyAndLogASalaryChange)
{
    auto db = Logon();
    db->Session()->BeginTrans();
    // EMP_NEW_KEY: an employee without a key takes the next of EMP_SEQ (which starts at 200).
    db->ExecuteSQL(QStringLiteral("insert into employees (last_name, hire_date) values ('TRIGGERED', sysdate)"));
    const QString key = Rows(db, "select emp_id from employees where last_name = 'TRIGGERED'").value(0);
    EXPECT_GE(key.toInt(), 200) << key.toStdString();
    EXPECT_EQ(Rows(db, "select count(*) from employees where emp_id = " + key), QStringList{"1"});
    const QString before = Rows(db, "select count(*) from audit_log where emp_id = 104").value(0);
    db->ExecuteSQL(QStringLiteral("update employees set salary = salary + 1 where emp_id = 104"));
    EXPECT_EQ(Rows(db, "select count(*) - " + before + " from audit_log where emp_id = 104"), QStringList{"1"});
    EXPECT_EQ(Rows(db, "select new_salary - old_salary from audit_log where emp_id = 104 and log_id = (select max(log_id) from audit_log)"),
              QStringList{"1"});
    db->Session()->Rollback();
}

TEST(EmbeddedPlsqlTrigger, ATriggerReadsItsOwnersSchemaWhoeverFiresIt)
{
    // Fired first by its owner, then by another user: its sequence and table are the owner's
    // both times, not the ones of the user who fired it.
    struct Firing {
        const char* credentials;
        const char* table;
    } const firings[] = {{"demo/demo", "employees"}, {"system/manager", "demo.employees"}, {"demo/demo", "employees"}};
    for (const Firing& f : firings) {
        auto db = Logon(f.credentials);
        db->Session()->BeginTrans();
        const QString before = Rows(db, "select count(*) from demo.audit_log where emp_id = 104").value(0);
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("update %1 set salary = salary + 1 where emp_id = 104").arg(f.table)); }), 0)
            << f.credentials;
        EXPECT_EQ(Rows(db, "select count(*) - " + before + " from demo.audit_log where emp_id = 104"), QStringList{"1"}) << f.credentials;
        db->Session()->Rollback();
    }
}

TEST(EmbeddedPlsqlTrigger, AGridWriteBackFiresTheRowTriggers)
{
    auto db = Logon();
    MakeTables(db);
    db->ExecuteSQL(QStringLiteral("insert into trg_t values (1, 1, 'a')"));
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_br before update on trg_t for each row\n"
                                  "begin :new.note := upper(:new.note); end;"));
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_ar after update on trg_t for each row\n"
                                  "begin insert into trg_log values (trg_seq.nextval, :old.note || '>' || :new.note); end;"));
    auto dyn = db->CreateDynaset(QStringLiteral("select * from trg_t"));
    ASSERT_TRUE(dyn->Updatable());
    dyn->Edit();
    dyn->Fields()[QStringLiteral("NOTE")].SetValue(OraValue(QStringLiteral("changed")));
    // The row the trigger wrote in place of the grid's counts as the one the grid changed.
    dyn->Update();
    EXPECT_EQ(Rows(db, "select note from trg_t"), QStringList{"CHANGED"});
    EXPECT_EQ(Log(db), QStringList{"a>CHANGED"});
    // A row added without its key, which a BEFORE INSERT trigger gives it: the grid still
    // finds the row it added (its ROWID comes back) and edits and deletes it.
    db->ExecuteSQL(QStringLiteral("create or replace trigger trg_key_br before insert on trg_t for each row\n"
                                  "begin :new.id := trg_key.nextval; end;"));
    dyn->AddNew();
    dyn->Fields()[QStringLiteral("V")].SetValue(OraValue(7));
    dyn->Update();
    EXPECT_EQ(Rows(db, "select id || ' ' || v from trg_t where v = 7"), QStringList{"100 7"});
    dyn->Edit();
    dyn->Fields()[QStringLiteral("NOTE")].SetValue(OraValue(QStringLiteral("new")));
    dyn->Update();
    EXPECT_EQ(Rows(db, "select id || ' ' || note from trg_t where v = 7"), QStringList{"100 NEW"});
    dyn->Delete();
    EXPECT_EQ(Rows(db, "select count(*) from trg_t where v = 7"), QStringList{"0"});
    // The same RETURNING from PL/SQL gets the key the trigger gave.
    db->Parameters().Add(QStringLiteral("k"), OraValue(), OraParamDir::Output, OraType::Number);
    db->ExecuteSQL(QStringLiteral("begin insert into trg_t (v) values (8) returning id into :k; end;"));
    EXPECT_EQ(db->Parameters()[QStringLiteral("k")].Value().ToString(), QStringLiteral("101"));
    db->Parameters().Remove(QStringLiteral("k"));
    Quietly(db, {"drop table trg_t", "drop table trg_log", "drop sequence trg_seq", "drop sequence trg_key"});
}

// A row trigger whose statement fires triggers of another table leaves the next trigger of
// its own row knowing the columns its statement sets: the first row's UPDATE OF trigger fires.
TEST(EmbeddedPlsqlTrigger, AnUpdateOfTriggerFiresAfterATriggerThatRanAStatementOfItsOwn)
{
    auto db = Logon();
    Quietly(db, {"drop table trn_a", "drop table trn_b", "drop table trn_log"});
    for (const char* sql : {"create table trn_a (id number, c varchar2(10))", "create table trn_b (id number)",
                            "create table trn_log (m varchar2(40))",
                            "create trigger trn_b_row after insert on trn_b for each row\nbegin insert into trn_log values ('b' || :new.id); end;",
                            "create trigger trn_a_row after update on trn_a for each row\nbegin insert into trn_b values (:new.id); end;",
                            "create trigger trn_a_of after update of c on trn_a for each row\nbegin insert into trn_log values ('c' || :new.id); end;",
                            "insert into trn_a values (1, 'x')", "insert into trn_a values (2, 'y')"})
        db->ExecuteSQL(QLatin1String(sql));
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("update trn_a set c = c || '!'")), 2);
    EXPECT_EQ(Rows(db, "select m from trn_log order by m"), (QStringList{"b1", "b2", "c1", "c2"}));
    Quietly(db, {"drop table trn_a", "drop table trn_b", "drop table trn_log"});
}
