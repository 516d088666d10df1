#include "schema/batch/AssignScript.h"
#include "schema/batch/BatchCaptions.h"
#include "schema/batch/BatchOptionSet.h"
#include "schema/batch/BatchStatements.h"
#include "schema/batch/CompileErrorTarget.h"
#include "schema/batch/RunPolicies.h"

#include <gtest/gtest.h>

namespace {
BatchChoice Choice(const char* op, const char* type, const char* schema, const QStringList& names, int option = -1,
                   int version = 19)
{
    BatchChoice c;
    c.operation = QString::fromLatin1(op);
    c.type = QString::fromLatin1(type);
    c.schema = QString::fromLatin1(schema);
    c.names = names;
    c.dropOption = option;
    c.majorVersion = version;
    c.sessionUser = QStringLiteral("demo");
    return c;
}
} // namespace

TEST(BatchStatements, EachOperationAndTypeMakesItsStatements)
{
    BatchChoice rebuild = Choice("REBUILD", "INDEX", "DEMO", {"IX"});
    rebuild.noLogging = rebuild.online = true;
    BatchChoice compute = Choice("ANALYZE", "INDEX", "DEMO", {"IX"});
    compute.compute = true;
    BatchChoice constraint = Choice("DROP", "CONSTRAINT", "DEMO", {"Emp pk", "GONE"});
    constraint.constraintTables.insert(QStringLiteral("Emp pk"), QStringLiteral("EMPLOYEES"));
    BatchChoice enable = constraint;
    enable.operation = QStringLiteral("ENABLE");
    const struct Case {
        const char* name;
        BatchChoice choice;
        const char* script;
    } cases[] = {
        {"two tables, cascade", Choice("DROP", "TABLE", "DEMO", {"A", "B"}, 2),
         "DROP TABLE \"DEMO\".\"A\"  CASCADE CONSTRAINTS;\r\nDROP TABLE \"DEMO\".\"B\"  CASCADE CONSTRAINTS;\r\n"},
        {"no option ends in a blank", Choice("DROP", "TABLE", "DEMO", {"A"}), "DROP TABLE \"DEMO\".\"A\" ;\r\n"},
        {"names keep case and blanks", Choice("DROP", "VIEW", "Mixed", {"my view"}), "DROP VIEW \"Mixed\".\"my view\" ;\r\n"},
        {"public synonym, force", Choice("DROP", "SYNONYM", "PUBLIC", {"S"}, 0), "DROP PUBLIC SYNONYM \"S\"  FORCE;\r\n"},
        {"own synonym", Choice("DROP", "SYNONYM", "DEMO", {"S"}), "DROP SYNONYM \"DEMO\".\"S\" ;\r\n"},
        {"public link, no words", Choice("DROP", "DATABASE LINK", "PUBLIC", {"L.WORLD"}, 0),
         "DROP PUBLIC DATABASE LINK \"L.WORLD\";\r\n"},
        {"own link", Choice("DROP", "DATABASE LINK", "DEMO", {"L"}), "DROP DATABASE LINK \"L\";\r\n"},
        {"user cascade", Choice("DROP", "USER", "", {"SCOTT"}, 1), "DROP USER \"SCOTT\"  CASCADE;\r\n"},
        {"tablespace", Choice("DROP", "TABLESPACE", "", {"DATA"}, 3),
         "DROP TABLESPACE \"DATA\"  INCLUDING CONTENTS CASCADE CONSTRAINTS;\r\n"},
        {"redo group unquoted", Choice("DROP", "REDO LOG GROUP", "", {"3"}), "ALTER DATABASE DROP LOGFILE GROUP 3;\r\n"},
        {"view log of its master", Choice("DROP", "MATERIALIZED VIEW LOG", "DEMO", {"EMP"}),
         "DROP MATERIALIZED VIEW LOG ON \"DEMO\".\"EMP\" ;\r\n"},
        {"type force", Choice("DROP", "TYPE", "DEMO", {"T"}, 0), "DROP TYPE \"DEMO\".\"T\"  FORCE;\r\n"},
        {"constraints quoted, unknown table empty", constraint,
         "ALTER TABLE  \"DEMO\".\"EMPLOYEES\" DROP CONSTRAINT \"Emp pk\";\r\nALTER TABLE  \"DEMO\".\"\" DROP CONSTRAINT \"GONE\";\r\n"},
        {"enable constraint", enable,
         "ALTER TABLE  \"DEMO\".\"EMPLOYEES\" ENABLE CONSTRAINT \"Emp pk\";\r\nALTER TABLE  \"DEMO\".\"\" ENABLE CONSTRAINT \"GONE\";\r\n"},
        {"disable trigger", Choice("DISABLE", "TRIGGER", "DEMO", {"TRG"}), "ALTER TRIGGER \"DEMO\".\"TRG\" DISABLE;\r\n"},
        {"enable of a table: nothing", Choice("ENABLE", "TABLE", "DEMO", {"A"}), ""},
        {"compile package", Choice("COMPILE", "PACKAGE", "DEMO", {"P"}), "ALTER PACKAGE \"DEMO\".\"P\"  COMPILE PACKAGE;\r\n"},
        {"compile procedure", Choice("COMPILE", "PROCEDURE", "DEMO", {"P"}), "ALTER PROCEDURE \"DEMO\".\"P\"  COMPILE;\r\n"},
        {"compile view: nothing", Choice("COMPILE", "VIEW", "DEMO", {"V"}), ""},
        {"stats names quoted, quote doubled", Choice("ANALYZE", "TABLE", "DEMO", {"O'Hara"}),
         "BEGIN DBMS_STATS.GATHER_TABLE_STATS(ownname => '\"DEMO\"', tabname => '\"O''Hara\"', "
         "estimate_percent=>DBMS_STATS.AUTO_SAMPLE_SIZE); END;\r\n"},
        {"index stats computed", compute,
         "BEGIN DBMS_STATS.GATHER_INDEX_STATS(ownname => '\"DEMO\"', indname => '\"IX\"', estimate_percent=>NULL); END;\r\n"},
        {"analyze on an old server", Choice("ANALYZE", "TABLE", "DEMO", {"A"}, -1, 8),
         "ANALYZE TABLE \"DEMO\".\"A\"  ESTIMATE STATISTICS;\r\n"},
        {"truncate", Choice("TRUNCATE", "TABLE", "DEMO", {"A"}), "TRUNCATE TABLE \"DEMO\".\"A\";\r\n"},
        {"rebuild both options", rebuild, "ALTER INDEX \"DEMO\".\"IX\" REBUILD NOLOGGING  ONLINE ;\r\n"},
        {"rebuild of a table: nothing", Choice("REBUILD", "TABLE", "DEMO", {"A"}), ""},
        {"public synonym made", Choice("CREATE PUBLIC SYNONYM", "TABLE", "DEMO", {"EMP"}),
         "CREATE  PUBLIC  SYNONYM \"EMP\" FOR \"DEMO\".\"EMP\";\r\n"},
        {"lock", Choice("LOCK", "USER", "DEMO", {"SCOTT"}), "ALTER USER \"SCOTT\" ACCOUNT LOCK;\r\n"},
        {"unknown operation", Choice("PURGE", "TABLE", "DEMO", {"A"}), ""},
    };
    for (const Case& c : cases) {
        const BatchScript s = BatchStatements::Build(c.choice);
        EXPECT_EQ(s.Text(), QString::fromLatin1(c.script)) << c.name;
        EXPECT_TRUE(s.refusal.isEmpty()) << c.name;
    }
}

TEST(BatchStatements, AnotherSchemasDatabaseLinkIsRefused)
{
    // DROP DATABASE LINK names no schema: it would drop the connected user's own link
    const BatchScript s = BatchStatements::Build(Choice("DROP", "DATABASE LINK", "SCOTT", {"L"}));
    EXPECT_TRUE(s.statements.isEmpty());
    EXPECT_TRUE(s.refusal.contains(QLatin1String("SCOTT"))) << s.refusal.toStdString();
    const BatchScript none = BatchStatements::Build(Choice("DROP", "DATABASE LINK", "", {"L"}));
    EXPECT_TRUE(none.statements.isEmpty());
    EXPECT_TRUE(none.refusal.endsWith(QLatin1String("choose your own schema or PUBLIC."))) << none.refusal.toStdString();
}

TEST(BatchOptionSet, OffersTheOptionsOfTheTypeAndVersion)
{
    const struct Case {
        const char* type;
        int version;
        QVector<int> offered;
        int ticked;
    } cases[] = {
        {"TABLE", 10, {2, 7}, 2}, {"TABLE", 9, {2}, 2},   {"TABLESPACE", 9, {3, 4}, 3}, {"TABLESPACE", 8, {3}, 3},
        {"USER", 19, {1}, 1},     {"PROFILE", 19, {1}, 1}, {"VIEW", 19, {2}, 2},         {"PROCEDURE", 19, {}, -1},
        {"PACKAGE BODY", 19, {}, -1},
        // FORCE is never ticked by itself: a plain index refuses it, a type's columns lose their data
        {"SYNONYM", 19, {0}, -1}, {"INDEX", 19, {0}, -1}, {"TYPE", 19, {0, 5}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BatchOptionSet::Offered(QString::fromLatin1(c.type), c.version), c.offered) << c.type << " " << c.version;
        EXPECT_EQ(BatchOptionSet::Ticked(QString::fromLatin1(c.type), c.version), c.ticked) << c.type << " " << c.version;
    }
    EXPECT_EQ(BatchOptionSet::Words(6), QString());
    EXPECT_EQ(BatchOptionSet::Words(5), QStringLiteral("VALIDATE "));
}

TEST(BatchCaptions, FollowTheOperationAndType)
{
    const BatchCaptions drop = BatchCaptions::For("DROP", "TABLE", "DEMO", "DEMO");
    EXPECT_EQ(drop.window, "DEMO@DEMO - DROP TABLE");
    EXPECT_EQ(drop.run, "Drop");
    EXPECT_EQ(drop.chosen, "Drop Table(s)");
    EXPECT_EQ(drop.available, "Available Table(s)");
    EXPECT_EQ(drop.object, "TABLE:");
    const BatchCaptions synonym = BatchCaptions::For("CREATE PUBLIC SYNONYM", "VIEW", "DEMO", "DEMO");
    EXPECT_EQ(synonym.window, "DEMO@DEMO - CREATE PUBLIC SYNONYM");
    EXPECT_EQ(synonym.run, "Create");
    EXPECT_EQ(synonym.chosen, "Create public synonym(s)");
}

TEST(CompileErrorTarget, NamesTheUnitOfTheStatement)
{
    const struct Case {
        const char* statement;
        const char* type;
        const char* owner;
        const char* name;
    } cases[] = {
        {"ALTER PACKAGE SCOTT.PKG COMPILE", "PACKAGE", "SCOTT", "PKG"},
        {"ALTER PACKAGE \"SCOTT\".\"PKG\" COMPILE BODY", "PACKAGE", "SCOTT", "PKG"},
        {"ALTER PACKAGE BODY scott.pkg COMPILE", "PACKAGE BODY", "SCOTT", "PKG"},
        // no owner: the session user's schema, where the server resolved the name
        {"ALTER PROCEDURE archive_audit COMPILE", "PROCEDURE", "DEMO", "ARCHIVE_AUDIT"},
        {"ALTER FUNCTION \"Demo\".\"MixedFn\"  COMPILE", "FUNCTION", "Demo", "MixedFn"},
        {"ALTER\r\nPROCEDURE\tA.B(x) COMPILE", "PROCEDURE", "A", "B"},
        {"ALTER PROCEDURE \"A.B\" COMPILE", "PROCEDURE", "DEMO", "A.B"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const CompileErrorTarget t = CompileErrorTarget::Parse(QString::fromLatin1(c.statement), QStringLiteral("demo"));
        EXPECT_EQ(t.type, QString::fromLatin1(c.type)) << c.statement;
        EXPECT_EQ(t.owner, QString::fromLatin1(c.owner)) << c.statement;
        EXPECT_EQ(t.name, QString::fromLatin1(c.name)) << c.statement;
    }
    EXPECT_TRUE(CompileErrorTarget::Wanted("ALTER PACKAGE BODY X COMPILE"));
    EXPECT_FALSE(CompileErrorTarget::Wanted("alter procedure x compile"));
    EXPECT_FALSE(CompileErrorTarget::Wanted("ALTER TRIGGER X COMPILE"));
    const PanelQuery q = CompileErrorTarget::Parse("ALTER PROCEDURE P COMPILE", "demo").Errors("PROCEDURE");
    EXPECT_EQ(q.sql, "SELECT TYPE || ' ' || LINE, TEXT FROM SYS.ALL_ERRORS WHERE OWNER = :owner AND TYPE = :type AND NAME = "
                     ":name ORDER BY LINE, TEXT");
    EXPECT_EQ(q.binds, (QVector<QPair<QString, QString>>{{"owner", "DEMO"}, {"type", "PROCEDURE"}, {"name", "P"}}));
}

TEST(AssignScript, OneStatementPerUserInListOrder)
{
    EXPECT_EQ(AssignScript::Build("PROFILE", "App users", {"SCOTT", "hr", "X"}),
              "ALTER USER \"SCOTT\" PROFILE \"App users\";\r\nALTER USER \"hr\" PROFILE \"App users\";\r\n"
              "ALTER USER \"X\" PROFILE \"App users\";\r\n");
    EXPECT_EQ(AssignScript::Build("ROLE", "RESOURCE", {"SCOTT"}), "GRANT \"RESOURCE\" TO \"SCOTT\";\r\n");
    EXPECT_EQ(AssignScript::Build("ROLE", "", {"SCOTT"}), "GRANT \"\" TO \"SCOTT\";\r\n");
    EXPECT_EQ(AssignScript::Build("role", "RESOURCE", {"SCOTT"}), "");
    EXPECT_EQ(AssignScript::Build("PROFILE", "DEFAULT", {}), "");
    EXPECT_EQ(AssignScript::Choices("PROFILE"), "select distinct profile from dba_profiles order by 1");
    EXPECT_EQ(AssignScript::Choices("ROLE"), "select role from dba_roles order by 1");
    EXPECT_EQ(AssignScript::Choices("USER"), "");
}

TEST(RunPolicies, EachDialogTreatsAFailureItsOwnWay)
{
    const QString err = QStringLiteral("ORA-02449: unique/primary keys in table referenced by foreign keys");
    const RunPolicies::ErrorRows rows = [](const CompileErrorTarget& unit, const QString& type) {
        QVector<QStringList> r;
        if (unit.owner == QLatin1String("DEMO") && unit.name == QLatin1String("P"))
            r.append({type + QStringLiteral(" 3"), QStringLiteral("PLS-00201: identifier 'X' must be declared")});
        return r;
    };
    const struct Case {
        const char* name;
        AlterScriptRunner::Policy policy;
        QStringList pieces;
        QVector<int> failing;
        QStringList sent;
        const char* log;
    } cases[] = {
        {"batch stops and names what is left", RunPolicies::Batch(), {"A", "B", "C", "D ", "\r\n"}, {1}, {"A", "B"},
         "\r\nSQL>A\r\nCommand executed successfully\r\n\r\nSQL>B\r\nORA-02449: unique/primary keys in table referenced by "
         "foreign keys\r\n\r\nNot run: C\r\nNot run: D\r\n"},
        {"batch whose last fails", RunPolicies::Batch(), {"A", "B"}, {1}, {"A", "B"},
         "\r\nSQL>A\r\nCommand executed successfully\r\n\r\nSQL>B\r\nORA-02449: unique/primary keys in table referenced by "
         "foreign keys\r\n"},
        {"execute goes on, lists the unit's errors", RunPolicies::Execute("demo", rows),
         {"ALTER PROCEDURE P COMPILE", "BEGIN NULL; END", "ALTER PACKAGE P COMPILE"}, {0, 1, 2},
         {"ALTER PROCEDURE P COMPILE", "BEGIN NULL; END;", "ALTER PACKAGE P COMPILE"},
         "\r\nSQL>ALTER PROCEDURE P COMPILE\r\nORA-02449: unique/primary keys in table referenced by foreign keys\r\n"
         "Line (PROCEDURE 3) PLS-00201: identifier 'X' must be declared\r\n"
         "\r\nSQL>BEGIN NULL; END\r\nORA-02449: unique/primary keys in table referenced by foreign keys\r\n"
         "\r\nSQL>ALTER PACKAGE P COMPILE\r\nORA-02449: unique/primary keys in table referenced by foreign keys\r\n"
         "Line (PACKAGE 3) PLS-00201: identifier 'X' must be declared\r\n"
         "Line (PACKAGE BODY 3) PLS-00201: identifier 'X' must be declared\r\n"},
        {"assign goes on", RunPolicies::Assign(), {"GRANT \"R\" TO \"A\"", "GRANT \"R\" TO \"B\""}, {0}, {"GRANT \"R\" TO \"A\"", "GRANT \"R\" TO \"B\""},
         "\r\nSQL>GRANT \"R\" TO \"A\"\r\nORA-02449: unique/primary keys in table referenced by foreign keys\r\n"
         "\r\nSQL>GRANT \"R\" TO \"B\"\r\nCommand executed successfully\r\n"},
    };
    for (const Case& c : cases) {
        QStringList sent;
        QString shown;
        const AlterScriptRunner::Result r = AlterScriptRunner::Run(
            c.pieces,
            [&](const QString& s) {
                const int at = int(sent.size());
                sent << s;
                return c.failing.contains(at) ? err : QString();
            },
            [&](const QString& log) { shown = log; }, AlterScriptRunner::LogMarks(), c.policy);
        EXPECT_EQ(sent, c.sent) << c.name;
        EXPECT_EQ(r.log, QString::fromLatin1(c.log)) << c.name;
        EXPECT_EQ(shown, r.log) << c.name;
        EXPECT_EQ(r.failures, int(c.failing.size())) << c.name;
        EXPECT_FALSE(r.Complete()) << c.name;
    }
}

TEST(RunPolicies, AStopAskedForEndsTheRunAfterTheRunningStatement)
{
    AlterScriptRunner::Policy p = RunPolicies::Batch();
    int sent = 0;
    p.stopRequested = [&] { return sent == 1; };
    const AlterScriptRunner::Result r = AlterScriptRunner::Run(
        {"A", "B"}, [&](const QString&) { ++sent; return QString(); }, nullptr, AlterScriptRunner::LogMarks(), p);
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.log, "\r\nSQL>A\r\nCommand executed successfully\r\n\r\nNot run: B\r\n");
}
