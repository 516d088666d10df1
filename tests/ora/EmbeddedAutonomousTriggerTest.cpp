// Row and statement triggers with PRAGMA AUTONOMOUS_TRANSACTION on the demo instance: each case
// a statement or block, what the client gets, and the rows the tables hold afterwards, as
// Oracle 19c answers.
#include "ora/OraDatabase.h"
#include "ora/OraParameter.h"
#include "ora/OraParameters.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/PlsqlBlocks.h"
#include "support/ora/SqlContract.h"

#include <gtest/gtest.h>

namespace {
const auto kDrops = {"drop table atr_t", "drop table atr_src", "drop table atr_log", "drop table atr_note", "drop table atr_r",
                     "drop table atr_o", "drop table atr_d", "drop table atr_s", "drop table atr_n"};

// The audit pattern: autonomous row triggers that log each row and commit, beside a trigger of
// the caller's transaction (atr_note) and one that fails a row (atr_boom); and tables whose one
// trigger raises after its commit, leaves work pending, waits for the caller's row, reads its
// own table or sets :NEW.
void MakeTables(const OraDatabasePtr& db)
{
    DropAll(db, kDrops);
    for (const char* sql : {
             "create table atr_t (id number constraint atr_t_pk primary key, c varchar2(20))",
             "create table atr_src (id number, c varchar2(20))",
             "create table atr_log (msg varchar2(100))",
             "create table atr_note (id number)",
             "create table atr_r (id number)",
             "create table atr_o (id number)",
             "create table atr_d (id number, c varchar2(20))",
             "create table atr_s (id number)",
             "create table atr_n (id number, c varchar2(20))",
             "insert into atr_src values (1, 'p')",
             "insert into atr_src values (2, 'q')",
             "insert into atr_src values (3, 'r')",
             "insert into atr_d values (1, 'd')",
             "create trigger atr_bef before insert on atr_t for each row\n"
             "declare pragma autonomous_transaction;\nbegin insert into atr_log values ('b' || :new.id); commit; end;",
             "create trigger atr_aud after insert or update or delete on atr_t for each row\n"
             "declare pragma autonomous_transaction; w varchar2(1);\n"
             "begin\n"
             "  w := case when inserting then 'i' when updating then 'u' else 'd' end;\n"
             "  insert into atr_log values ('a' || w || :old.id || :old.c || '>' || :new.id || :new.c);\n"
             "  commit;\n"
             "end;",
             "create trigger atr_note after insert on atr_t for each row\nbegin insert into atr_note values (:new.id); end;",
             "create trigger atr_boom before insert on atr_t for each row follows atr_bef\n"
             "begin if :new.c = 'boom' then raise_application_error(-20003, 'boom'); end if; end;",
             "create trigger atr_raise after insert on atr_r for each row\n"
             "declare pragma autonomous_transaction;\n"
             "begin insert into atr_log values ('r' || :new.id); commit; if :new.id = 2 then raise_application_error(-20002, 'two'); end if; end;",
             "create trigger atr_open after insert on atr_o for each row\n"
             "declare pragma autonomous_transaction;\nbegin insert into atr_log values ('open'); end;",
             "create trigger atr_dl after update on atr_d for each row\n"
             "declare pragma autonomous_transaction;\nbegin update atr_d set c = 'unit' where id = :new.id; commit; end;",
             "create trigger atr_srow after insert on atr_s for each row\n"
             "declare pragma autonomous_transaction; n number;\n"
             "begin select count(*) into n from atr_s; insert into atr_log values ('s' || :new.id || '/' || n); commit; end;",
             "create trigger atr_sbefore before insert on atr_s\n"
             "declare pragma autonomous_transaction; n number;\n"
             "begin select count(*) into n from atr_s; insert into atr_log values ('before/' || n); commit; end;",
             "create trigger atr_safter after insert on atr_s\n"
             "declare pragma autonomous_transaction; n number;\n"
             "begin select count(*) into n from atr_s; insert into atr_log values ('after/' || n); commit; end;",
             "create trigger atr_set before insert on atr_n for each row\n"
             "declare pragma autonomous_transaction;\nbegin :new.c := 'set'; end;"})
        db->ExecuteSQL(QLatin1String(sql));
    ASSERT_EQ(Rows(db, "select count(*) from user_objects where object_name like 'ATR\\_%' escape '\\' and status <> 'VALID'"),
              QStringList{"0"})
        << Rows(db, "select name || ' ' || line || ': ' || text from user_errors").join(u'\n').toStdString();
}

void Reset(const OraDatabasePtr& db)
{
    for (const char* sql : {"delete from atr_t", "delete from atr_r", "delete from atr_o", "delete from atr_s", "delete from atr_n",
                            "insert into atr_t values (10, 'j')", "insert into atr_t values (11, 'k')", "delete from atr_log",
                            "delete from atr_note"})
        db->ExecuteSQL(QLatin1String(sql));
}

QString Log(const OraDatabasePtr& db)
{
    return Rows(db, "select msg from atr_log order by msg").join(u'|');
}
} // namespace

// Each firing of an autonomous row trigger runs in a transaction of its own: its COMMIT
// outlives the caller's ROLLBACK and the statement's failure, it sees only committed rows, it
// may not end with work pending nor touch a row its caller holds, and when it raises the
// statement fails with its error and writes nothing.
TEST(EmbeddedAutonomousTrigger, AnAutonomousTriggersFiringsCommitApartFromTheStatement)
{
    auto db = Logon();
    MakeTables(db);
    Reset(db);

    struct Case {
        const char* sql;
        const char* result; // the block's output or error stack; a statement's error
        const char* log;    // atr_log afterwards, ordered, "|"-joined
        const char* note;   // atr_note: the caller's own trigger's rows
        const char* t;      // atr_t
    };
    const char* const untouched = "10j|11k";
    const Case cases[] = {
        // A client's statements, in a transaction it rolls back: the triggers' rows stay,
        // those of the trigger that is not autonomous go with the rest.
        {"insert into atr_t values (1, 'x')", "", "ai>1x|b1", "", untouched},
        {"insert into atr_t select id, c from atr_src", "", "ai>1p|ai>2q|ai>3r|b1|b2|b3", "", untouched},
        {"update atr_t set c = c || '!'", "", "au10j>10j!|au11k>11k!", "", untouched},
        {"delete from atr_t where id = 10", "", "ad10j>", "", untouched},
        // Failing at its third row: what fired before stays (the BEFORE trigger fired for the
        // third row before its key was checked).
        {"insert into atr_t select decode(id, 3, 10, id), c from atr_src order by id",
         "ORA-00001: unique constraint (DEMO.ATR_T_PK) violated", "ai>1p|ai>2q|b1|b10|b2", "", untouched},
        {"insert into atr_t select id, decode(id, 3, 'boom', c) from atr_src order by id",
         "ORA-20003: boom\nORA-06512: at \"DEMO.ATR_BOOM\", line 1\nORA-04088: error during execution of trigger 'DEMO.ATR_BOOM'",
         "ai>1p|ai>2q|b1|b2|b3", "", untouched},
        // In blocks; SQL%ROWCOUNT is the statement's, whatever its triggers wrote.
        {"begin insert into atr_t select id, c from atr_src; dbms_output.put_line(sql%rowcount); rollback; end;", "3",
         "ai>1p|ai>2q|ai>3r|b1|b2|b3", "", untouched},
        {"begin update atr_t set c = 'u' where id = 11; dbms_output.put_line(sql%rowcount); commit; end;", "1", "au11k>11u", "",
         "10j|11u"},
        {"declare type ids is table of number; v ids := ids(30, 31);\n"
         "begin forall i in 1 .. v.count insert into atr_t values (v(i), 'f'); dbms_output.put_line(sql%rowcount); commit; end;",
         "2", "ai>30f|ai>31f|b30|b31", "30|31", "10j|11k|30f|31f"},
        {"begin execute immediate 'delete from atr_t'; rollback; end;", "", "ad10j>|ad11k>", "", untouched},
        {"begin insert into atr_t values (1, 'boom'); end;",
         "ORA-20003: boom\nORA-06512: at \"DEMO.ATR_BOOM\", line 1\nORA-04088: error during execution of trigger 'DEMO.ATR_BOOM'\n"
         "ORA-06512: at line 1",
         "b1", "", untouched},
        // A firing that raises after its commit: the statement fails with its error and its
        // rows are gone; the later rows' firings never come.
        {"begin insert into atr_r select id from atr_src order by id;\n"
         "exception when others then dbms_output.put_line(sqlerrm); for r in (select count(*) n from atr_r) loop\n"
         "  dbms_output.put_line(r.n); end loop; commit; end;",
         "ORA-20002: two|0", "r1|r2", "", untouched},
        // Pending work at its end; a row the statement holds.
        {"insert into atr_o values (1)",
         "ORA-06519: active autonomous transaction detected and rolled back\nORA-06512: at \"DEMO.ATR_OPEN\", line 2\n"
         "ORA-04088: error during execution of trigger 'DEMO.ATR_OPEN'",
         "", "", untouched},
        {"begin update atr_d set c = 'caller' where id = 1; end;",
         "ORA-00060: deadlock detected while waiting for resource\nORA-06512: at \"DEMO.ATR_DL\", line 2\n"
         "ORA-04088: error during execution of trigger 'DEMO.ATR_DL'\nORA-06512: at line 1",
         "", "", untouched},
        // A unit sees the committed rows of its own table: none of the statement's, and no
        // ORA-04091. Statement triggers with the pragma run at their own moment.
        {"insert into atr_s select id from atr_src", "", "after/0|before/0|s1/0|s2/0|s3/0", "", untouched},
        // Setting :NEW from an autonomous trigger is not run.
        {"insert into atr_n values (1, 'x')",
         "ORA-03001: unimplemented feature\nORA-06512: at \"DEMO.ATR_SET\", line 1\nORA-04088: error during execution of trigger 'DEMO.ATR_SET'",
         "", "", untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(PlsqlBlocks::BlockOrStatement(db, QString::fromUtf8(c.sql)), QString::fromUtf8(c.result));
        EXPECT_EQ(Log(db), QString::fromUtf8(c.log));
        EXPECT_EQ(Rows(db, "select id from atr_note order by id").join(u'|'), QString::fromUtf8(c.note));
        EXPECT_EQ(Rows(db, "select id || c from atr_t order by id").join(u'|'), QString::fromUtf8(c.t));
        EXPECT_EQ(Rows(db, "select c from atr_d"), QStringList{"d"});
        Reset(db);
    }
    DropAll(db, kDrops);
}

// A client's array bind: each element's firings run as the element is written, so an element
// that fails, or whose firing raises, fails alone and the ones before it stay.
TEST(EmbeddedAutonomousTrigger, AnArrayBindsElementsFireAsEachIsWritten)
{
    auto db = Logon();
    MakeTables(db);
    Reset(db);
    const auto bind = [&](const QString& name, const QVector<OraValue>& values) {
        db->Parameters().Remove(name);
        OraParameter& p = db->Parameters().AddTable(name, OraParamDir::Input, values[0].GetKind() == OraValue::Kind::Text ? OraType::Varchar2 : OraType::Number,
                                                    int(values.size()), 20);
        for (int i = 0; i < values.size(); ++i)
            p.SetElementValue(i, values[i]);
    };
    bind(QStringLiteral("ids"), {OraValue(40), OraValue(41)});
    bind(QStringLiteral("cs"), {OraValue(QStringLiteral("e")), OraValue(QStringLiteral("f"))});
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("insert into atr_t values (:ids, :cs)")), 2) << db->LastServerErrText().toStdString();
    EXPECT_EQ(Log(db), QStringLiteral("ai>40e|ai>41f|b40|b41"));
    EXPECT_EQ(Rows(db, "select id || c from atr_t order by id").join(u'|'), QStringLiteral("10j|11k|40e|41f"));
    Reset(db);

    struct Case {
        const char* sql;
        QVector<OraValue> ids, cs;
        const char* error;
        const char* log;
        const char* query; // the table's rows afterwards
        const char* rows;
    };
    const Case cases[] = {
        {"insert into atr_t values (:ids, :cs)",
         {OraValue(40), OraValue(41), OraValue(42)},
         {OraValue(QStringLiteral("e")), OraValue(QStringLiteral("boom")), OraValue(QStringLiteral("g"))},
         "ORA-20003: boom\nORA-06512: at \"DEMO.ATR_BOOM\", line 1\nORA-04088: error during execution of trigger 'DEMO.ATR_BOOM'",
         "ai>40e|b40|b41", "select id || c from atr_t order by id", "10j|11k|40e"},
        {"insert into atr_r values (:ids)",
         {OraValue(1), OraValue(2), OraValue(3)},
         {},
         "ORA-20002: two\nORA-06512: at \"DEMO.ATR_RAISE\", line 2\nORA-04088: error during execution of trigger 'DEMO.ATR_RAISE'",
         "r1|r2", "select id from atr_r order by id", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        bind(QStringLiteral("ids"), c.ids);
        db->Parameters().Remove(QStringLiteral("cs"));
        if (!c.cs.isEmpty())
            bind(QStringLiteral("cs"), c.cs);
        QString error;
        ErrorCode([&] { db->ExecuteSQL(QString::fromUtf8(c.sql)); }, &error);
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        EXPECT_EQ(Log(db), QString::fromUtf8(c.log));
        EXPECT_EQ(Rows(db, QString::fromUtf8(c.query)).join(u'|'), QString::fromUtf8(c.rows));
        Reset(db);
    }
    db->Parameters().Remove(QStringLiteral("ids"));
    db->Parameters().Remove(QStringLiteral("cs"));
    DropAll(db, kDrops);
}
