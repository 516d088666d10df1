// ALTER TABLE ... ADD (CONSTRAINT ...) as the Add Constraint window writes it, and the batch
// operations on constraints, on the demo instance: the rows there checked, the errors Oracle
// gives naming the constraint, and the dictionary and DBMS_METADATA afterwards.
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/SqlContract.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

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
        const char* before; // statements ahead, ";;"-separated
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
        // No Validate leaves the rows there unchecked
        {"", Panel("AC", "AC_C", "CHECK(q > 5)", {"NOVALIDATE"}), "AC_C", "C:ENABLED:NOT VALIDATED:NOT DEFERRABLE:IMMEDIATE:::::USER NAME"},
        {"update ap set code = 'a'", Panel("AP", "AP_U", "UNIQUE(\"CODE\")", {"DEFERRABLE", "NOVALIDATE"}), "AP_U",
         "U:ENABLED:NOT VALIDATED:DEFERRABLE:IMMEDIATE::::AP_U:USER NAME"},
        // Disabled alone writes DISABLE VALIDATE, which checks the rows; both give DISABLE
        {"", Panel("AC", "AC_C", "CHECK(q > 5)", {"DISABLE", "VALIDATE"}), "AC_C", nullptr, 2293},
        {"", Panel("AC", "AC_C", "CHECK(q > 5)", {"DISABLE"}), "AC_C", "C:DISABLED:NOT VALIDATED:NOT DEFERRABLE:IMMEDIATE:::::USER NAME"},
        {"update ap set id = 1", Panel("AP", "AP_PK", "PRIMARY KEY(\"ID\")", {"DISABLE"}), "AP_PK",
         "P:DISABLED:NOT VALIDATED:NOT DEFERRABLE:IMMEDIATE:::::USER NAME"},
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
        for (const QString& s : QString::fromLatin1(c.before).split(QStringLiteral(";;"), Qt::SkipEmptyParts))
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
