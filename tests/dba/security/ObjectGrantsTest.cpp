// The Object tab's grant rows and their GRANT and REVOKE statements, and the Grant Object
// Privileges dialog's script: plain logic, called directly.
#include "dba/security/ChangeScript.h"
#include "dba/security/GrantScript.h"
#include "dba/security/ObjectGrantRows.h"

#include <gtest/gtest.h>

namespace {
// SELECT and UPDATE on DEMO.EMPLOYEES as the dictionary gives them, UPDATE with the option.
const QVector<QStringList> kLoaded{{"SELECT", "DEMO", "EMPLOYEES", "NO", "TABLE"},
                                   {"UPDATE", "DEMO", "EMPLOYEES", "YES", "TABLE"}};

QString Text(const ScriptSection& s)
{
    ChangeScript c;
    c.sections << s;
    return c.Text();
}
} // namespace

TEST(ObjectGrantRows, EditsByGranteeKindGiveTheirStatements)
{
    struct Case {
        const char* what;
        bool user;
        std::function<void(ObjectGrantRows&)> edit;
        QStringList statements;
    };
    const QString sel = "SELECT ON \"DEMO\".\"EMPLOYEES\"", upd = "UPDATE ON \"DEMO\".\"EMPLOYEES\"";
    const QList<Case> cases{
        {"nothing changed", true, [](ObjectGrantRows&) {}, {}},
        {"a removed row", true, [](ObjectGrantRows& r) { r.Remove({0}); }, {"REVOKE " + sel + " FROM \"APPUSER\""}},
        {"a removed row of a role", false, [](ObjectGrantRows& r) { r.Remove({1}); }, {"REVOKE " + upd + " FROM \"APPUSER\""}},
        {"removed and added again", true,
         [](ObjectGrantRows& r) {
             r.Remove({0, 1});
             r.Add("UPDATE", "DEMO", "EMPLOYEES", "TABLE", false);
         },
         {"REVOKE " + sel + " FROM \"APPUSER\""}},
        {"option switched on: the GRANT alone", true, [](ObjectGrantRows& r) { r.SetOption(0, true); },
         {"GRANT " + sel + " TO \"APPUSER\" WITH GRANT OPTION"}},
        {"option switched off: REVOKE then GRANT", true, [](ObjectGrantRows& r) { r.SetOption(1, false); },
         {"REVOKE " + upd + " FROM \"APPUSER\"", "GRANT " + upd + " TO \"APPUSER\" "}},
        {"option switched on and off again", true,
         [](ObjectGrantRows& r) {
             r.SetOption(0, true);
             r.SetOption(0, false);
         },
         {}},
        {"a role has no option to switch", false, [](ObjectGrantRows& r) { r.SetOption(0, true); }, {}},
        {"an added row takes the box's option", true,
         [](ObjectGrantRows& r) { r.Add("INSERT", "DEMO", "EMPLOYEES", "TABLE", true); },
         {"GRANT INSERT ON \"DEMO\".\"EMPLOYEES\" TO \"APPUSER\" WITH GRANT OPTION"}},
        {"an added row of a role never has it", false,
         [](ObjectGrantRows& r) { r.Add("INSERT", "DEMO", "EMPLOYEES", "TABLE", true); },
         {"GRANT INSERT ON \"DEMO\".\"EMPLOYEES\" TO \"APPUSER\" "}},
        {"an added row taken out again", true,
         [](ObjectGrantRows& r) { r.Remove({r.Add("INSERT", "DEMO", "EMPLOYEES", "TABLE", true)}); }, {}},
        {"a directory has no schema in its name", true,
         [](ObjectGrantRows& r) { r.Add("READ", "SYS", "DATA_DIR", "DIRECTORY", false); },
         {"GRANT READ ON DIRECTORY \"DATA_DIR\" TO \"APPUSER\" "}},
        {"a loaded directory row taken out", true,
         [](ObjectGrantRows& r) {
             r.Load({{"READ", "SYS", "DATA_DIR", "NO", "DIRECTORY"}}, false);
             r.Remove({0});
         },
         {"REVOKE READ ON DIRECTORY \"DATA_DIR\" FROM \"APPUSER\""}},
        {"sorted by privilege, descending", true,
         [](ObjectGrantRows& r) {
             r.Remove({0, 1});
             r.Sort(0, true);
         },
         {"REVOKE " + upd + " FROM \"APPUSER\"", "REVOKE " + sel + " FROM \"APPUSER\""}},
    };
    for (const Case& c : cases) {
        ObjectGrantRows rows;
        rows.SetUser(c.user);
        rows.Load(kLoaded, false);
        c.edit(rows);
        ChangeScript script;
        script.sections << rows.GetSQL("APPUSER");
        EXPECT_EQ(script.Statements(), c.statements) << c.what;
    }
}

TEST(ObjectGrantRows, TheRevokeOfASwitchedOffOptionIsNotedInTheScriptOnly)
{
    ObjectGrantRows rows;
    rows.Load(kLoaded, false);
    rows.SetOption(1, false);
    rows.Add("INSERT", "DEMO", "EMPLOYEES", "TABLE", false);
    const ScriptSection s = rows.GetSQL("APPUSER");
    EXPECT_EQ(Text(s), "\r\n-- Granted Object Privileges\r\n"
                       "-- The REVOKE also takes back what \"APPUSER\" granted of UPDATE on \"DEMO\".\"EMPLOYEES\" with the grant option\r\n"
                       "REVOKE UPDATE ON \"DEMO\".\"EMPLOYEES\" FROM \"APPUSER\";\r\n"
                       "GRANT UPDATE ON \"DEMO\".\"EMPLOYEES\" TO \"APPUSER\" ;\r\n"
                       "GRANT INSERT ON \"DEMO\".\"EMPLOYEES\" TO \"APPUSER\" ;\r\n");
    ChangeScript c;
    c.sections << s;
    EXPECT_EQ(c.Statements().value(0), "REVOKE UPDATE ON \"DEMO\".\"EMPLOYEES\" FROM \"APPUSER\"");
}

TEST(ObjectGrantRows, AddingGroupsByObjectAndNeverHoldsARowTwice)
{
    ObjectGrantRows rows;
    for (const char* object : {"DEPARTMENTS", "EMPLOYEES"})
        for (const char* privilege : {"SELECT", "INSERT", "DELETE"})
            rows.Add(privilege, "DEMO", object, "TABLE", false);
    rows.Add("INSERT", "DEMO", "EMPLOYEES", "TABLE", true);
    // case counts: another object
    rows.Add("SELECT", "DEMO", "employees", "TABLE", false);
    QStringList seen;
    for (const ObjectGrantRow& r : rows.Rows())
        seen << r.privilege + " " + r.object + (r.option ? "+" : "");
    EXPECT_EQ(seen, (QStringList{"SELECT DEPARTMENTS", "INSERT DEPARTMENTS", "DELETE DEPARTMENTS", "SELECT EMPLOYEES",
                                 "INSERT EMPLOYEES", "DELETE EMPLOYEES", "SELECT employees"}));
    EXPECT_EQ(rows.GetSQL("R").statements.size(), 7);
}

TEST(ObjectGrantRows, ALoadAsNewGrantsEveryRowToTheNewNameWithTheLoadedOption)
{
    ObjectGrantRows rows;
    rows.Load(kLoaded, true);
    for (const ObjectGrantRow& r : rows.Rows())
        EXPECT_EQ(r.mark, 0);
    EXPECT_EQ(rows.GetSQL("COPY").statements,
              (QStringList{"GRANT SELECT ON \"DEMO\".\"EMPLOYEES\" TO \"COPY\" ",
                           "GRANT UPDATE ON \"DEMO\".\"EMPLOYEES\" TO \"COPY\" WITH GRANT OPTION"}));
    // taking a row out of a load as new deletes it: there is nothing to revoke
    rows.Remove({0});
    EXPECT_EQ(rows.Count(), 1);

    ObjectGrantRows role;
    role.SetUser(false);
    role.Load(kLoaded, true);
    EXPECT_FALSE(role.GetSQL("R").statements.join("").contains("WITH GRANT OPTION"));
}

TEST(GrantScript, OneGrantPerGranteeAndPrivilegeGroupedByGrantee)
{
    struct Case {
        const char* what;
        QString type, schema, object;
        QStringList grantees, privileges;
        bool option;
        QString script;
    };
    const QList<Case> cases{
        {"two by two", "TABLE", "DEMO", "DEPARTMENTS", {"PUBLIC", "APP_ROLE"}, {"SELECT", "INSERT"}, false,
         "GRANT SELECT ON \"DEMO\".\"DEPARTMENTS\" TO \"PUBLIC\" ;\r\n"
         "GRANT INSERT ON \"DEMO\".\"DEPARTMENTS\" TO \"PUBLIC\" ;\r\n"
         "GRANT SELECT ON \"DEMO\".\"DEPARTMENTS\" TO \"APP_ROLE\" ;\r\n"
         "GRANT INSERT ON \"DEMO\".\"DEPARTMENTS\" TO \"APP_ROLE\" ;\r\n"},
        {"with the option", "PACKAGE", "DEMO", "Pay Pkg", {"SCOTT"}, {"EXECUTE"}, true,
         "GRANT EXECUTE ON \"DEMO\".\"Pay Pkg\" TO \"SCOTT\" WITH GRANT OPTION;\r\n"},
        {"a directory", "DIRECTORY", "SYS", "DATA_DIR", {"SCOTT"}, {"READ", "WRITE"}, false,
         "GRANT READ ON DIRECTORY \"DATA_DIR\" TO \"SCOTT\" ;\r\nGRANT WRITE ON DIRECTORY \"DATA_DIR\" TO \"SCOTT\" ;\r\n"},
        {"no object", "TABLE", "DEMO", "", {"SCOTT"}, {"SELECT"}, false, ""},
        {"no schema", "TABLE", "", "DEPARTMENTS", {"SCOTT"}, {"SELECT"}, false, ""},
        {"no grantee", "TABLE", "DEMO", "DEPARTMENTS", {}, {"SELECT"}, false, ""},
        {"no privilege", "TABLE", "DEMO", "DEPARTMENTS", {"SCOTT"}, {}, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrantScript::Build(c.type, c.schema, c.object, c.grantees, c.privileges, c.option), c.script) << c.what;
}
