// ALTER TABLE ... ADD (CONSTRAINT ...) as the Add Constraint window writes it, and the batch
// operations on constraints, on the demo instance: the rows there checked, the errors Oracle
// gives naming the constraint, and the dictionary and DBMS_METADATA afterwards.
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedCrossKeys.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/SqlContract.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {
// The statement as the window composes it: CR LF line ends, the name quoted and followed by
// the body, each option on its own line, the closing parenthesis on the last.
QString Panel(const char* table, const char* name, const char* body, std::initializer_list<const char*> options = {})
{
    QString sql = QStringLiteral("ALTER TABLE \"DEMO\".\"%1\" ADD \r\n( CONSTRAINT \r\n\"%2\"  %3 ")
                      .arg(QLatin1String(table), QLatin1String(name), QLatin1String(body));
    for (const char* o : options)
        sql += QStringLiteral("\r\n %1 ").arg(QLatin1String(o));
    sql += QStringLiteral("\r\n)\r\n");
    return sql;
}

// A parent of three rows and a child of three, one of them without a parent.
void Tables(const OraDatabasePtr& db)
{
    DropAll(db, {"drop table ac cascade constraints", "drop table ap cascade constraints"});
    for (const char* s : {"create table ap (id number, code varchar2(5), note varchar2(10))", "insert into ap values (1, 'a', 'x')",
                          "insert into ap values (2, 'b', 'y')", "insert into ap values (3, 'c', null)",
                          "create table ac (id number, pid number, q number)", "insert into ac values (10, 1, 5)",
                          "insert into ac values (11, 2, 6)", "insert into ac values (12, 3, 7)"})
        db->ExecuteSQL(QString::fromLatin1(s));
}

const char* kState = "select constraint_type || ':' || status || ':' || validated || ':' || deferrable || ':' || deferred || ':'"
                     " || rely || ':' || delete_rule || ':' || r_constraint_name || ':' || index_name || ':' || generated"
                     " from user_constraints where constraint_name = '%1'";

QString StateOf(const OraDatabasePtr& db, const QString& name)
{
    return JoinedRows(db, QString::fromLatin1(kState).arg(name));
}
} // namespace

TEST(EmbeddedAddConstraint, EveryFormTheWindowWritesOverCleanAndViolatingRows)
{
    struct Case {
        QString before; // statements ahead, ";;"-separated
        QString sql;
        const char* name;
        const char* state; // null when it fails
        int error = 0;
        const char* text = nullptr;
    };
    const Case cases[] = {
        {"", Panel("AP", "AP_U", "UNIQUE(\"CODE\")"), "AP_U", "U:ENABLED:VALIDATED:NOT DEFERRABLE:IMMEDIATE::::AP_U:USER NAME"},
        {"update ap set code = 'a'", Panel("AP", "AP_U", "UNIQUE(\"CODE\")"), "AP_U", nullptr, 2299,
         "ORA-02299: cannot validate (DEMO.AP_U) - duplicate keys found"},
        {"", Panel("AP", "PR_241503090507", "PRIMARY KEY(\"ID\")"), "PR_241503090507",
         "P:ENABLED:VALIDATED:NOT DEFERRABLE:IMMEDIATE::::PR_241503090507:USER NAME"},
        {"update ap set id = 1", Panel("AP", "AP_PK", "PRIMARY KEY(\"ID\")"), "AP_PK", nullptr, 2437,
         "ORA-02437: cannot validate (DEMO.AP_PK) - primary key violated"},
        {"alter table ap add primary key (id)",
         Panel("AC", "AC_FK", "FOREIGN KEY(\"PID\") REFERENCES \"DEMO\".\"AP\"(\"ID\")", {"ON DELETE CASCADE", "DISABLE", "VALIDATE"}),
         "AC_FK", "R:DISABLED:VALIDATED:NOT DEFERRABLE:IMMEDIATE::CASCADE:SYS_C%::USER NAME"},
        {"alter table ap add primary key (id);; delete from ap where id = 3",
         Panel("AC", "AC_FK", "FOREIGN KEY(\"PID\") REFERENCES \"DEMO\".\"AP\"(\"ID\")", {"ON DELETE CASCADE"}), "AC_FK", nullptr, 2298,
         "ORA-02298: cannot validate (DEMO.AC_FK) - parent keys not found"},
        {"", Panel("AC", "AC_C", "CHECK(q > 5)"), "AC_C", nullptr, 2293, "ORA-02293: cannot validate (DEMO.AC_C) - check constraint violated"},
        {"", Panel("AC", "AC_C", "CHECK(q >= 5)", {"DEFERRABLE", "INITIALLY DEFERRED", "RELY"}), "AC_C",
         "C:ENABLED:VALIDATED:DEFERRABLE:DEFERRED:RELY::::USER NAME"},
        // several in one ADD: one the rows break leaves none of them
        {"update ap set code = 'a'", "alter table ap add (constraint ap_pk primary key (id), constraint ap_u unique (code))", "AP_PK", nullptr, 2299},
        // No Validate leaves the rows there unchecked
        {"", Panel("AC", "AC_C", "CHECK(q > 5)", {"NOVALIDATE"}), "AC_C", "C:ENABLED:NOT VALIDATED:NOT DEFERRABLE:IMMEDIATE:::::USER NAME"},
        {"update ap set code = 'a'", Panel("AP", "AP_U", "UNIQUE(\"CODE\")", {"DEFERRABLE", "NOVALIDATE"}), "AP_U",
         "U:ENABLED:NOT VALIDATED:DEFERRABLE:IMMEDIATE::::AP_U:USER NAME"},
        // Disabled alone writes DISABLE VALIDATE, which checks the rows; both give DISABLE
        {"", Panel("AC", "AC_C", "CHECK(q > 5)", {"DISABLE", "VALIDATE"}), "AC_C", nullptr, 2293},
        {"", Panel("AC", "AC_C", "CHECK(q > 5)", {"DISABLE"}), "AC_C", "C:DISABLED:NOT VALIDATED:NOT DEFERRABLE:IMMEDIATE:::::USER NAME"},
        {"update ap set id = 1", Panel("AP", "AP_PK", "PRIMARY KEY(\"ID\")", {"DISABLE"}), "AP_PK",
         "P:DISABLED:NOT VALIDATED:NOT DEFERRABLE:IMMEDIATE:::::USER NAME"},
        // disabled and not validated, a row breaks it; enabling or validating it finds that row
        {Panel("AC", "AC_C", "CHECK(q > 0)", {"DISABLE"}) + ";; insert into ac values (20, 1, -1)", "alter table ac enable constraint ac_c", "AC_C",
         "C:DISABLED:NOT VALIDATED:NOT DEFERRABLE:IMMEDIATE:::::USER NAME", 2293,
         "ORA-02293: cannot validate (DEMO.AC_C) - check constraint violated"},
        {"alter table ap add primary key (id);; " + Panel("AC", "AC_FK", "FOREIGN KEY(\"PID\") REFERENCES \"DEMO\".\"AP\"(\"ID\")", {"DISABLE"})
             + ";; insert into ac values (20, 9, 1)",
         "alter table ac disable validate constraint ac_fk", "AC_FK", "R:DISABLED:NOT VALIDATED:NOT DEFERRABLE:IMMEDIATE::NO ACTION:SYS_C%::USER NAME",
         2298, "ORA-02298: cannot validate (DEMO.AC_FK) - parent keys not found"},
        // disabled and validated, the table takes no change
        {Panel("AC", "AC_C", "CHECK(q > 0)", {"DISABLE", "VALIDATE"}), "insert into ac values (20, 1, 1)", "AC_C",
         "C:DISABLED:VALIDATED:NOT DEFERRABLE:IMMEDIATE:::::USER NAME", 25128,
         "ORA-25128: No insert/update/delete on table with constraint (DEMO.AC_C) disabled and validated"},
        {Panel("AC", "AC_C", "CHECK(q > 0)", {"DISABLE", "VALIDATE"}) + ";; alter table ac enable constraint ac_c",
         "insert into ac values (20, 1, 1)", "AC_C", "C:ENABLED:VALIDATED:NOT DEFERRABLE:IMMEDIATE:::::USER NAME"},
        // the statement's own faults
        {"", Panel("AP", "AP_PK", "PRIMARY KEY(\"NOSUCH\")"), "AP_PK", nullptr, 904, "ORA-00904: \"NOSUCH\": invalid identifier"},
        {"alter table ap add primary key (code)", Panel("AP", "AP_PK", "PRIMARY KEY(\"ID\")"), "AP_PK", nullptr, 2260,
         "ORA-02260: table can have only one primary key"},
        {"alter table ac add constraint ap_pk check (q > 0)", Panel("AP", "AP_PK", "PRIMARY KEY(\"ID\")"), "AP_PK",
         "C:ENABLED:VALIDATED:NOT DEFERRABLE:IMMEDIATE:::::USER NAME", 2264,
         "ORA-02264: name already used by an existing constraint"},
        {"", Panel("AC", "AC_FK", "FOREIGN KEY(\"PID\") REFERENCES \"DEMO\".\"AP\"(\"ID\")"), "AC_FK", nullptr, 2270,
         "ORA-02270: no matching unique or primary key for this column-list"},
        {"", Panel("NOSUCH", "X_PK", "PRIMARY KEY(\"ID\")"), "X_PK", nullptr, 942},
    };
    auto db = Logon();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        Tables(db);
        for (const QString& s : c.before.split(QStringLiteral(";;"), Qt::SkipEmptyParts))
            db->ExecuteSQL(s.trimmed());
        QString text;
        const int code = ErrorCode([&] { db->ExecuteSQL(c.sql); }, &text);
        EXPECT_EQ(code, c.error) << text.toStdString();
        if (c.text)
            EXPECT_EQ(text, QString::fromLatin1(c.text));
        const QString state = StateOf(db, QString::fromLatin1(c.name));
        if (!c.state) {
            EXPECT_EQ(state, QString()); // nothing is left of it
            continue;
        }
        const QString expected = QString::fromLatin1(c.state);
        if (expected.contains(u'%'))
            EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(QString(expected).replace(u'%', QStringLiteral(".*"))))
                            .match(state).hasMatch()) << state.toStdString();
        else
            EXPECT_EQ(state, expected);
    }
}

TEST(EmbeddedAddConstraint, AnotherUsersTableNeedsAlterOnIt)
{
    auto system = Logon(QStringLiteral("system/manager"));
    DropAll(system, {"drop user ka cascade"});
    system->ExecuteSQL(QStringLiteral("create user ka identified by ka"));
    system->ExecuteSQL(QStringLiteral("grant connect, resource to ka"));
    auto db = Logon();
    Tables(db);
    auto other = Logon(QStringLiteral("ka/ka"));
    const QString add = QStringLiteral("alter table demo.ap add constraint ap_u unique (code)");
    QString text;
    EXPECT_EQ(ErrorCode([&] { other->ExecuteSQL(add); }, &text), 942) << text.toStdString();
    db->ExecuteSQL(QStringLiteral("grant select on ap to ka"));
    EXPECT_EQ(ErrorCode([&] { other->ExecuteSQL(add); }, &text), 1031) << text.toStdString();
    EXPECT_EQ(ErrorCode([&] { other->ExecuteSQL(QStringLiteral("alter table demo.ap pctfree 20")); }), 1031);
    db->ExecuteSQL(QStringLiteral("grant alter on ap to ka"));
    other->ExecuteSQL(add);
    EXPECT_EQ(StateOf(db, QStringLiteral("AP_U")), QStringLiteral("U:ENABLED:VALIDATED:NOT DEFERRABLE:IMMEDIATE::::AP_U:USER NAME"));
    other->ExecuteSQL(QStringLiteral("alter table demo.ap drop constraint ap_u"));
    EXPECT_EQ(StateOf(db, QStringLiteral("AP_U")), QString());
}

// The parent lies in another schema: the child's owner needs REFERENCES on it, and the key
// holds both tables for every session, as one within a schema does.
TEST(EmbeddedAddConstraint, AForeignKeyToAnotherSchemasTable)
{
    auto system = Logon(QStringLiteral("system/manager"));
    DropAll(system, {"drop user kr cascade"});
    system->ExecuteSQL(QStringLiteral("create user kr identified by kr"));
    system->ExecuteSQL(QStringLiteral("grant connect, resource to kr"));
    auto owner = Logon(QStringLiteral("kr/kr"));
    for (const char* s : {"create table kr_p (id number, name varchar2(10), constraint kr_pk primary key (id))",
                          "insert into kr_p values (1, 'one')", "insert into kr_p values (2, 'two')"})
        owner->ExecuteSQL(QString::fromLatin1(s));
    auto db = Logon();
    Tables(db);
    const QString add = Panel("AC", "AC_XFK", "FOREIGN KEY(\"PID\") REFERENCES \"KR\".\"KR_P\"(\"ID\")");
    QString text;
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(add); }, &text), 942) << text.toStdString();
    owner->ExecuteSQL(QStringLiteral("grant select on kr_p to demo"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(add); }, &text), 1031) << text.toStdString();
    owner->ExecuteSQL(QStringLiteral("grant references on kr_p to demo"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(add); }, &text), 2298) << text.toStdString();
    EXPECT_EQ(text, QStringLiteral("ORA-02298: cannot validate (DEMO.AC_XFK) - parent keys not found"));
    db->ExecuteSQL(QStringLiteral("delete from ac where pid = 3"));
    db->ExecuteSQL(add);
    EXPECT_EQ(StateOf(db, QStringLiteral("AC_XFK")), QStringLiteral("R:ENABLED:VALIDATED:NOT DEFERRABLE:IMMEDIATE::NO ACTION:KR_PK::USER NAME"));
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select c.r_owner || ':' || p.table_name || ':' || k.column_name || k.position"
                                            " from all_constraints c join all_constraints p on p.owner = c.r_owner"
                                            " and p.constraint_name = c.r_constraint_name join all_cons_columns k on k.owner = c.owner"
                                            " and k.constraint_name = c.constraint_name where c.constraint_name = 'AC_XFK'")),
              QStringLiteral("KR:KR_P:PID1"));

    // CREATE TABLE's foreign keys take the same way, with the same errors.
    DropAll(db, {"drop table an"});
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("create table an (id number references kr.kr_p (name))")); }), 2270);
    db->ExecuteSQL(QStringLiteral("create table an (id number constraint an_fk references kr.kr_p)"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("insert into an values (7)")); }), 2291);
    db->ExecuteSQL(QStringLiteral("drop table an"));

    // The child's rows need their parent; the parent's rows their children gone.
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("insert into ac values (13, 9, 1)")); }, &text), 2291);
    EXPECT_EQ(text, QStringLiteral("ORA-02291: integrity constraint (DEMO.AC_XFK) violated - parent key not found"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("update ac set pid = 7 where id = 10")); }), 2291);
    db->ExecuteSQL(QStringLiteral("insert into ac values (13, 2, 1)"));
    db->ExecuteSQL(QStringLiteral("insert into ac values (14, null, 1)"));
    EXPECT_EQ(ErrorCode([&] { owner->ExecuteSQL(QStringLiteral("delete from kr_p where id = 1")); }, &text), 2292);
    EXPECT_EQ(text, QStringLiteral("ORA-02292: integrity constraint (DEMO.AC_XFK) violated - child record found"));
    EXPECT_EQ(ErrorCode([&] { owner->ExecuteSQL(QStringLiteral("update kr_p set id = 5 where id = 2")); }), 2292);
    owner->ExecuteSQL(QStringLiteral("update kr_p set name = 'uno' where id = 1"));
    EXPECT_EQ(ErrorCode([&] { owner->ExecuteSQL(QStringLiteral("alter table kr_p drop primary key")); }), 2273);
    EXPECT_EQ(ErrorCode([&] { owner->ExecuteSQL(QStringLiteral("alter table kr_p disable primary key")); }), 2297);

    // Disabled it holds nothing back, and enabled again it checks the rows.
    db->ExecuteSQL(QStringLiteral("alter table ac disable constraint ac_xfk"));
    db->ExecuteSQL(QStringLiteral("insert into ac values (15, 9, 1)"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("alter table ac enable constraint ac_xfk")); }), 2298);
    db->ExecuteSQL(QStringLiteral("delete from ac where id = 15"));
    db->ExecuteSQL(QStringLiteral("alter table ac enable constraint ac_xfk"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("insert into ac values (15, 9, 1)")); }), 2291);

    // ON DELETE CASCADE and SET NULL reach into the child's schema.
    db->ExecuteSQL(QStringLiteral("alter table ac drop constraint ac_xfk"));
    db->ExecuteSQL(QStringLiteral("alter table ac add constraint ac_xfk foreign key (pid) references kr.kr_p on delete cascade"));
    owner->ExecuteSQL(QStringLiteral("delete from kr_p where id = 1"));
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select listagg(id, ',') within group (order by id) from ac")), QStringLiteral("11,13,14"));
    db->ExecuteSQL(QStringLiteral("alter table ac drop constraint ac_xfk"));
    db->ExecuteSQL(QStringLiteral("alter table ac add constraint ac_xfk foreign key (pid) references kr.kr_p (id) on delete set null"));
    owner->ExecuteSQL(QStringLiteral("delete from kr_p where id = 2"));
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select count(*) from ac where pid is null")), QStringLiteral("3"));
    // Renamed, the parent holds its children still.
    owner->ExecuteSQL(QStringLiteral("rename kr_p to kr_q"));
    owner->ExecuteSQL(QStringLiteral("insert into kr_q values (3, 'three')"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("insert into ac values (16, 9, 1)")); }), 2291);
    db->ExecuteSQL(QStringLiteral("insert into ac values (16, 3, 1)"));
    EXPECT_EQ(ErrorCode([&] { owner->ExecuteSQL(QStringLiteral("update kr_q set id = 4")); }), 2292); // SET NULL is for deletes
    // A column of the key goes with the key.
    db->ExecuteSQL(QStringLiteral("alter table ac drop column pid"));
    EXPECT_EQ(StateOf(db, QStringLiteral("AC_XFK")), QString());
    db->ExecuteSQL(QStringLiteral("insert into ac values (17, 1)"));
    owner->ExecuteSQL(QStringLiteral("delete from kr_q"));
    // The parent table goes only with the keys that refer to it.
    db->ExecuteSQL(QStringLiteral("alter table ac add (pid number)"));
    db->ExecuteSQL(QStringLiteral("alter table ac add constraint ac_xfk foreign key (pid) references kr.kr_q"));
    EXPECT_EQ(ErrorCode([&] { owner->ExecuteSQL(QStringLiteral("drop table kr_q")); }), 2449);
    owner->ExecuteSQL(QStringLiteral("drop table kr_q cascade constraints"));
    EXPECT_EQ(StateOf(db, QStringLiteral("AC_XFK")), QString());
    db->ExecuteSQL(QStringLiteral("insert into ac values (18, 1, 9)"));
}

// DBMS_METADATA writes each constraint with the states it has beside the defaults.
TEST(EmbeddedAddConstraint, GetDdlOfAConstraintWithItsStates)
{
    auto db = Logon();
    Tables(db);
    db->ExecuteSQL(QStringLiteral("begin dbms_metadata.set_transform_param(dbms_metadata.session_transform, 'SEGMENT_ATTRIBUTES', false); end;"));
    for (const char* s : {"alter table ap add constraint ap_pk primary key (id) rely", "alter table ap add constraint ap_u unique (code) deferrable initially deferred",
                          "alter table ap add constraint ap_n unique (note) disable", "alter table ac add constraint ac_c check (q > 5) enable novalidate",
                          "alter table ac add constraint ac_fk foreign key (pid) references ap on delete cascade disable validate"})
        db->ExecuteSQL(QString::fromLatin1(s));
    const auto ddl = [&](const char* type, const char* name) {
        return Rows(db, QStringLiteral("select dbms_metadata.get_ddl('%1', '%2') from dual").arg(QLatin1String(type), QLatin1String(name))).value(0);
    };
    const char* lines[][3] = {
        {"CONSTRAINT", "AP_PK", "\n  ALTER TABLE \"DEMO\".\"AP\" ADD CONSTRAINT \"AP_PK\" PRIMARY KEY (\"ID\")\n  USING INDEX  RELY ENABLE"},
        {"CONSTRAINT", "AP_U", "\n  ALTER TABLE \"DEMO\".\"AP\" ADD CONSTRAINT \"AP_U\" UNIQUE (\"CODE\") DEFERRABLE INITIALLY DEFERRED\n  USING INDEX  ENABLE"},
        {"CONSTRAINT", "AP_N", "\n  ALTER TABLE \"DEMO\".\"AP\" ADD CONSTRAINT \"AP_N\" UNIQUE (\"NOTE\") DISABLE"},
        {"CONSTRAINT", "AC_C", "\n  ALTER TABLE \"DEMO\".\"AC\" ADD CONSTRAINT \"AC_C\" CHECK (q > 5) ENABLE NOVALIDATE"},
        {"REF_CONSTRAINT", "AC_FK",
         "\n  ALTER TABLE \"DEMO\".\"AC\" ADD CONSTRAINT \"AC_FK\" FOREIGN KEY (\"PID\")\n\t  REFERENCES \"DEMO\".\"AP\" (\"ID\") ON DELETE CASCADE DISABLE VALIDATE"},
    };
    for (const auto& l : lines)
        EXPECT_EQ(ddl(l[0], l[1]).toStdString(), l[2]);
    // the table's dependents are the same statements
    EXPECT_EQ(Rows(db, QStringLiteral("select dbms_metadata.get_dependent_ddl('REF_CONSTRAINT', 'AC') from dual")).value(0).toStdString(),
              lines[4][2]);
    // a foreign key is no CONSTRAINT, a key no REF_CONSTRAINT
    QString text;
    EXPECT_EQ(ErrorCode([&] { ddl("CONSTRAINT", "AC_FK"); }, &text), 31603);
    EXPECT_EQ(text, QStringLiteral("ORA-31603: object \"AC_FK\" of type CONSTRAINT not found in schema \"DEMO\""));
    EXPECT_EQ(ErrorCode([&] { ddl("REF_CONSTRAINT", "AP_PK"); }), 31603);
    EXPECT_EQ(ErrorCode([&] { ddl("CONSTRAINT", "NOSUCH"); }), 31603);
}

// What the storage sub-panels read: the table's segment keeps its attributes through a new
// key, and the key's index takes those of its USING INDEX.
TEST(EmbeddedAddConstraint, TheTableAndTheKeysIndexShowTheirPhysicalAttributes)
{
    auto db = Logon();
    Tables(db);
    const QString table = QStringLiteral("select pct_free || '|' || pct_used || '|' || ini_trans || '|' || max_trans || '|' || initial_extent"
                                         " || '|' || next_extent || '|' || min_extents || '|' || max_extents || '|' || pct_increase || '|'"
                                         " || freelists || '|' || freelist_groups || '|' || trim(degree) || '|' || logging || '|' || trim(cache)"
                                         " || '|' || tablespace_name || '|' || buffer_pool from all_tables where owner = 'DEMO' and table_name = 'AP'");
    db->ExecuteSQL(QStringLiteral("alter table ap pctfree 30 initrans 3 parallel 4 nologging cache"));
    const QString before = JoinedRows(db, table);
    EXPECT_EQ(before, QStringLiteral("30||3|255|65536|1048576|1|2147483645||||4|NO|Y|USERS|DEFAULT"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("alter table ap add constraint ap_pk primary key (id) using index tablespace nosuch")); }),
              959);
    EXPECT_EQ(StateOf(db, QStringLiteral("AP_PK")), QString());
    db->ExecuteSQL(Panel("AP", "AP_PK", "PRIMARY KEY(\"ID\")"));
    db->ExecuteSQL(QStringLiteral("alter table ap add constraint ap_u unique (code) using index pctfree 20 initrans 4"
                                  " storage (initial 128k next 256k maxextents 100) tablespace users"));
    EXPECT_EQ(JoinedRows(db, table), before);
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select index_name || '|' || pct_free || '|' || ini_trans || '|' || initial_extent || '|'"
                                            " || next_extent || '|' || max_extents || '|' || tablespace_name from all_indexes"
                                            " where table_owner = 'DEMO' and table_name = 'AP' order by index_name")),
              QStringLiteral("AP_PK|10|2|65536|1048576|2147483645|USERS;AP_U|20|4|131072|262144|100|USERS"));
    // enabled again, a key gets a new index, with the attributes its ENABLE writes
    db->ExecuteSQL(QStringLiteral("alter table ap disable constraint ap_u"));
    db->ExecuteSQL(QStringLiteral("alter table ap enable constraint ap_u using index pctfree 30"));
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select pct_free || '|' || initial_extent from all_indexes where index_name = 'AP_U'")),
              QStringLiteral("30|65536"));
}

// The dictionary as the Add Constraint window describes a constraint: its own queries, with
// their binds, over a three-column key, an unnamed unique key and a foreign key to another
// schema's table.
TEST(EmbeddedAddConstraint, TheDictionaryAnswersTheWindowsDescribeQueries)
{
    auto system = Logon(QStringLiteral("system/manager"));
    DropAll(system, {"drop user kr cascade"});
    system->ExecuteSQL(QStringLiteral("create user kr identified by kr"));
    system->ExecuteSQL(QStringLiteral("grant connect, resource to kr"));
    auto owner = Logon(QStringLiteral("kr/kr"));
    owner->ExecuteSQL(QStringLiteral("create table kr_p (id number, constraint kr_pk primary key (id))"));
    owner->ExecuteSQL(QStringLiteral("grant references on kr_p to demo"));
    auto db = Logon();
    DropAll(db, {"drop table ak"});
    for (const char* s : {"create table ak (c number, b number, a number, r number, u varchar2(5))",
                          "alter table ak add constraint ak_pk primary key (a, c, b) rely",
                          "alter table ak add unique (u) disable",
                          "alter table ak add constraint ak_fk foreign key (r) references kr.kr_p on delete set null enable novalidate"})
        db->ExecuteSQL(QString::fromLatin1(s));
    const auto query = [&](const QString& sql, const QStringList& binds) {
        for (int i = 0; i + 1 < binds.size(); i += 2) {
            db->Parameters().Remove(binds[i]);
            db->Parameters().Add(binds[i], OraValue(binds[i + 1]), OraParamDir::Input);
        }
        return JoinedRows(db, sql);
    };
    const QString describe = QStringLiteral("SELECT CONSTRAINT_TYPE, TABLE_NAME, STATUS, \"DEFERRABLE\", VALIDATED, DELETE_RULE, \"DEFERRED\", RELY,"
                                            " GENERATED, R_OWNER FROM (SELECT * FROM all_constraints where owner=:owner and constraint_name=:name)");
    const QString columns = QStringLiteral("SELECT   CON.CONSTRAINT_NAME  , CON.COLUMN_NAME, con.POSITION   FROM    all_CONS_COLUMNS CON"
                                           " WHERE (con.OWNER=:owner1 AND con.CONSTRAINT_NAME  =:name1)   ORDER BY con.OWNER ,  con.position");
    EXPECT_EQ(query(describe, {"owner", "DEMO", "name", "AK_PK"}), QStringLiteral("P|AK|ENABLED|NOT DEFERRABLE|VALIDATED|~|IMMEDIATE|RELY|USER NAME|~"));
    EXPECT_EQ(query(columns, {"owner1", "DEMO", "name1", "AK_PK"}), QStringLiteral("AK_PK|A|1;AK_PK|C|2;AK_PK|B|3"));
    const QString unique = JoinedRows(db, QStringLiteral("select constraint_name from user_constraints where table_name = 'AK' and constraint_type = 'U'"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^SYS_C\\d{7}$")).match(unique).hasMatch()) << unique.toStdString();
    EXPECT_EQ(query(describe, {"owner", "DEMO", "name", unique}), QStringLiteral("U|AK|DISABLED|NOT DEFERRABLE|NOT VALIDATED|~|IMMEDIATE|~|GENERATED NAME|~"));
    EXPECT_EQ(query(columns, {"owner1", "DEMO", "name1", unique}), unique + QStringLiteral("|U|1"));
    EXPECT_EQ(query(describe, {"owner", "DEMO", "name", "AK_FK"}),
              QStringLiteral("R|AK|ENABLED|NOT DEFERRABLE|NOT VALIDATED|SET NULL|IMMEDIATE|~|USER NAME|KR"));
    // the parent key, looked for in the foreign key's R_OWNER
    EXPECT_EQ(query(QStringLiteral("SELECT  CON1.OWNER ,  CON1.TABLE_NAME, CON1.CONSTRAINT_NAME FROM   all_CONSTRAINTS CON1,all_CONS_COLUMNS COL,"
                                   "all_CONSTRAINTS CON WHERE  CON.OWNER = :owner AND CON.CONSTRAINT_NAME = :name  AND  CON.CONSTRAINT_TYPE = 'R'"
                                   " AND    COL.OWNER = CON.OWNER  AND    COL.TABLE_NAME = CON.TABLE_NAME  AND    COL.CONSTRAINT_NAME = CON.CONSTRAINT_NAME"
                                   "  AND  CON1.OWNER = CON.R_OWNER AND    CON1.CONSTRAINT_NAME = CON.R_CONSTRAINT_NAME  AND    CON1.CONSTRAINT_TYPE IN ( 'P', 'U' )  "),
                    {"owner", "DEMO", "name", "AK_FK"}),
              QStringLiteral("KR|KR_P|KR_PK"));
    EXPECT_EQ(query(QStringLiteral("SELECT   CON.CONSTRAINT_NAME  , CON.COLUMN_NAME, con.POSITION   FROM    all_CONS_COLUMNS CON WHERE"
                                   " (con.OWNER=:owner1 AND con.CONSTRAINT_NAME  =:name1)  OR (con.owner=:owner2  AND con.CONSTRAINT_NAME= :name2 )"
                                   " ORDER BY con.OWNER ,  con.position"),
                    {"owner1", "DEMO", "name1", "AK_FK", "owner2", "KR", "name2", "KR_PK"}),
              QStringLiteral("AK_FK|R|1;KR_PK|ID|1"));
    // a DBA sees them in DBA_CONSTRAINTS, each with the time of its last change
    EXPECT_EQ(JoinedRows(system, QStringLiteral("select count(*) from dba_constraints where owner = 'DEMO' and table_name = 'AK'"
                                                " and last_change is not null")),
              QStringLiteral("3"));
    db->ExecuteSQL(QStringLiteral("drop table ak"));
}

// The instance's own functions (the held keys' statement runner among them) are not SQL's: a
// user who names one gets Oracle's answer for an unknown function, and nothing runs.
TEST(EmbeddedAddConstraint, TheInstancesOwnFunctionsAreNotReachableFromSql)
{
    auto system = Logon(QStringLiteral("system/manager"));
    DropAll(system, {"drop user kx cascade"});
    system->ExecuteSQL(QStringLiteral("create user kx identified by kx"));
    system->ExecuteSQL(QStringLiteral("grant connect, resource to kx"));
    auto db = Logon();
    Tables(db);
    auto other = Logon(QStringLiteral("kx/kx"));
    struct Case {
        const char* sql;
        const char* text;
    };
    const Case cases[] = {
        {"select tvk_xk('select count(*) from \"DEMO\".\"AP\"') from dual", "ORA-00904: \"TVK_XK\": invalid identifier"},
        {"select tvk_xk('delete from \"DEMO\".\"AP\"') from dual", "ORA-00904: \"TVK_XK\": invalid identifier"},
        {"select \"tvk_xk\"('delete from \"DEMO\".\"AP\"') from dual", "ORA-00904: \"tvk_xk\": invalid identifier"},
        {"select Tvk_Xk('select count(*) from tvkcat.constraint_states') n from dual", "ORA-00904: \"TVK_XK\": invalid identifier"},
        {"select tvk_user() from dual", "ORA-00904: \"TVK_USER\": invalid identifier"},
        {"select ora_fit(1, 'x') from dual", "ORA-00904: \"ORA_FIT\": invalid identifier"},
        {"begin execute immediate 'delete from dual where tvk_xk(''delete from \"DEMO\".\"AP\"'') is null'; end;",
         "ORA-00904: \"TVK_XK\": invalid identifier"},
    };
    for (const auto& session : {other, db})
        for (const Case& c : cases) {
            QString text;
            EXPECT_EQ(ErrorCode([&] { session->ExecuteSQL(QString::fromLatin1(c.sql)); }, &text), 904) << c.sql;
            EXPECT_TRUE(text.startsWith(QLatin1String(c.text))) << c.sql << " gave " << text.toStdString();
        }
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select count(*) from ap")), QStringLiteral("3"));
    // A text naming one is no call of it.
    EXPECT_EQ(JoinedRows(other, QStringLiteral("select 'tvk_xk(1)' from dual")), QStringLiteral("tvk_xk(1)"));
}

// Its statements pass the session's rights, so the held keys' runner takes only the texts its
// connection's triggers were made with, however it is reached.
TEST(EmbeddedAddConstraint, TheHeldKeysRunnerTakesOnlyItsOwnStatements)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const EmbeddedCrossKeys::Statements allowed{QByteArrayLiteral("SELECT 41 + ?1")};
    EmbeddedCrossKeys::Register(db, &allowed);
    const auto run = [db](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        const QString out = sqlite3_step(st) == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                                                           : QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return out;
    };
    EXPECT_EQ(run("SELECT tvk_xk('SELECT 41 + ?1', 1)"), QStringLiteral("42"));
    EXPECT_EQ(run("SELECT tvk_xk('SELECT 41 + ?1 ', 1)"), QStringLiteral("ORA-00904: \"TVK_XK\": invalid identifier"));
    EXPECT_EQ(run("SELECT tvk_xk('CREATE TABLE t (a)')"), QStringLiteral("ORA-00904: \"TVK_XK\": invalid identifier"));
    EXPECT_EQ(run("SELECT count(*) FROM sqlite_master"), QStringLiteral("0"));
    sqlite3_close(db);
}
