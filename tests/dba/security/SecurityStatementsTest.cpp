// The statements of the user and role manager's General pages, the change script, the list's
// rows and icons, and the grant grids' sorted insert: plain logic, called directly.
#include "controls/flexgrid/FlexGrid.h"
#include "dba/security/ChangeScript.h"
#include "dba/security/RoleStatements.h"
#include "dba/security/SortedGridItems.h"
#include "dba/security/UserList.h"
#include "dba/security/UserStatements.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
const QString SA = QStringLiteral("<SYSTEM ASSIGNED>");

UserPage NewUser()
{
    UserPage p;
    p.name = "APPUSER";
    p.profile = "DEFAULT";
    p.defaultTablespace = SA;
    p.temporaryTablespace = SA;
    p.password = p.confirm = "s3cret";
    return p;
}

// SCOTT as a load records him: open, by password, on USERS and TEMP.
UserRecord Scott()
{
    UserRecord r;
    r.loaded = true;
    r.profile = "DEFAULT";
    r.defaultTablespace = "USERS";
    r.temporaryTablespace = "TEMP";
    return r;
}

UserPage AsLoaded(const UserRecord& r)
{
    UserPage p;
    p.name = "SCOTT";
    p.profile = r.profile;
    p.defaultTablespace = r.defaultTablespace;
    p.temporaryTablespace = r.temporaryTablespace;
    p.passwordMethod = r.passwordMethod;
    p.expire = r.expired;
    p.locked = r.locked;
    return p;
}
} // namespace

TEST(UserStatements, RecordedStateAndEditsGiveTheStatementsOrTheMessage)
{
    struct Case {
        const char* what;
        bool newUser;
        std::function<UserRecord()> record;
        std::function<void(UserPage&)> edit; // on the loaded page, or on the new user's defaults
        QStringList statements;
        const char* message;
    };
    const auto loaded = [] { return Scott(); };
    const auto none = [] { return UserRecord(); };
    const Case cases[] = {
        {"new, defaults", true, none, [](UserPage&) {},
         {"CREATE USER \"APPUSER\" PROFILE \"DEFAULT\" IDENTIFIED BY \"s3cret\""}, ""},
        {"new, external", true, none, [](UserPage& p) { p.passwordMethod = false; p.password = p.confirm = ""; },
         {"CREATE USER \"APPUSER\" PROFILE \"DEFAULT\" IDENTIFIED EXTERNALLY"}, ""},
        {"new, tablespaces and expiry on three lines", true, none,
         [](UserPage& p) { p.defaultTablespace = "USERS"; p.temporaryTablespace = "TEMP"; p.expire = true; },
         {"CREATE USER \"APPUSER\" PROFILE \"DEFAULT\" IDENTIFIED BY \"s3cret\" \r\n PASSWORD EXPIRE  DEFAULT TABLESPACE \"USERS\" \r\n"
          " TEMPORARY TABLESPACE \"TEMP\""}, ""},
        {"new, locked", true, none, [](UserPage& p) { p.locked = true; },
         {"CREATE USER \"APPUSER\" PROFILE \"DEFAULT\" IDENTIFIED BY \"s3cret\" \r\n ACCOUNT LOCK"}, ""},
        {"new, a name's case kept", true, none, [](UserPage& p) { p.name = "MixedCase"; },
         {"CREATE USER \"MixedCase\" PROFILE \"DEFAULT\" IDENTIFIED BY \"s3cret\""}, ""},
        {"new without a password, a copy too", true, loaded, [](UserPage& p) { p.password = p.confirm = ""; }, {},
         "Password cannot be empty !"},
        {"new, no name", true, none, [](UserPage& p) { p.name.clear(); }, {}, "Please enter the Username"},
        {"new, a confirmation that differs", true, none, [](UserPage& p) { p.confirm = "other"; }, {},
         "Please reconfirm your password"},
        {"edit, nothing changed", false, loaded, [](UserPage&) {}, {}, ""},
        {"edit, locked only", false, loaded, [](UserPage& p) { p.locked = true; }, {"ALTER USER \"SCOTT\"  ACCOUNT LOCK"}, ""},
        {"edit, a new password", false, loaded, [](UserPage& p) { p.password = p.confirm = "n3w"; },
         {"ALTER USER \"SCOTT\" IDENTIFIED BY \"n3w\""}, ""},
        {"edit, every attribute", false, loaded,
         [](UserPage& p) {
             p.profile = "APP";
             p.expire = true;
             p.defaultTablespace = "DATA";
             p.temporaryTablespace = "TEMP2";
         },
         {"ALTER USER \"SCOTT\" PROFILE \"APP\"", "ALTER USER \"SCOTT\" PASSWORD EXPIRE", "ALTER USER \"SCOTT\" DEFAULT TABLESPACE \"DATA\"",
          "ALTER USER \"SCOTT\" TEMPORARY TABLESPACE \"TEMP2\""},
         ""},
        {"edit, an external user to password without one", false,
         [] {
             UserRecord r = Scott();
             r.passwordMethod = false;
             return r;
         },
         [](UserPage& p) { p.passwordMethod = true; }, {}, "Password cannot be empty !"},
        {"edit, to external", false, loaded, [](UserPage& p) { p.passwordMethod = false; }, {"ALTER USER \"SCOTT\" IDENTIFIED EXTERNALLY"}, ""},
        {"edit, an expired user never expires again", false,
         [] {
             UserRecord r = Scott();
             r.expired = true;
             return r;
         },
         [](UserPage& p) { p.locked = true; }, {"ALTER USER \"SCOTT\"  ACCOUNT LOCK"}, ""},
        {"edit, before the first load nothing counts as changed", false, none, [](UserPage& p) { p.locked = true; }, {}, ""},
    };
    for (const Case& c : cases) {
        const UserRecord r = c.record();
        UserPage p = c.newUser ? NewUser() : AsLoaded(r.loaded ? r : Scott());
        c.edit(p);
        const UserStatements::Check check = UserStatements::Validate(p, r, c.newUser);
        EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.what;
        if (check.Ok()) {
            EXPECT_EQ(UserStatements::Compose(p, r, c.newUser), c.statements) << c.what;
        }
    }
}

TEST(UserStatements, ADoubleQuoteInANameOrPasswordIsRefusedBeforeComposing)
{
    UserPage p = NewUser();
    EXPECT_EQ(UserStatements::Refusal(p), "");
    p.name = "A\"B";
    EXPECT_EQ(UserStatements::Refusal(p), "The name A\"B holds a double quote, which no name can hold.");
    p = NewUser();
    p.password = p.confirm = "x\"y";
    EXPECT_EQ(UserStatements::Refusal(p), "The password holds a double quote, which a quoted password cannot hold.");
    p.passwordMethod = false; // the boxes are not read then
    EXPECT_EQ(UserStatements::Refusal(p), "");
    RolePage r{"R\"1", RoleMethod::None, "", ""};
    EXPECT_FALSE(RoleStatements::Refusal(r).isEmpty());
}

TEST(RoleStatements, LoadedNowAndModeGiveTheStatementOrTheMessage)
{
    struct Case {
        const char* what;
        bool newRole;
        bool loaded;
        RoleMethod was, now;
        const char *password, *confirm;
        QStringList statements;
        const char* message;
    };
    using M = RoleMethod;
    const Case cases[] = {
        {"new, none", true, false, M::None, M::None, "", "", {"CREATE ROLE \"APPROLE\"  NOT IDENTIFIED"}, ""},
        {"new, password", true, false, M::None, M::Password, "pw", "pw", {"CREATE ROLE \"APPROLE\" IDENTIFIED BY \"pw\""}, ""},
        {"new, external", true, false, M::None, M::External, "", "", {"CREATE ROLE \"APPROLE\"  IDENTIFIED EXTERNALLY"}, ""},
        {"new, global", true, false, M::None, M::Global, "", "", {"CREATE ROLE \"APPROLE\"  IDENTIFIED GLOBALLY"}, ""},
        {"new, password missing", true, false, M::None, M::Password, "", "", {}, "Password cannot be empty !"},
        {"a copy of a password role needs one too", true, true, M::Password, M::Password, "", "", {}, "Password cannot be empty !"},
        {"new, confirmation differs", true, false, M::None, M::Password, "pw", "px", {}, "Please reconfirm your password"},
        {"loaded password role, unchanged", false, true, M::Password, M::Password, "", "", {}, ""},
        {"loaded, a new password", false, true, M::Password, M::Password, "n", "n", {"ALTER ROLE \"APPROLE\" IDENTIFIED BY \"n\""}, ""},
        {"loaded, password to none", false, true, M::Password, M::None, "", "", {"ALTER ROLE \"APPROLE\" NOT IDENTIFIED"}, ""},
        {"loaded, none to external", false, true, M::None, M::External, "", "", {"ALTER ROLE \"APPROLE\" IDENTIFIED EXTERNALLY"}, ""},
        {"loaded, none to password without one", false, true, M::None, M::Password, "", "", {}, "Password cannot be empty !"},
        {"before the first load", false, false, M::None, M::External, "", "", {}, ""},
    };
    for (const Case& c : cases) {
        const RolePage p{"APPROLE", c.now, QString::fromUtf8(c.password), QString::fromUtf8(c.confirm)};
        const RoleRecord r{c.loaded, c.was};
        const RoleStatements::Check check = RoleStatements::Validate(p, r, c.newRole);
        EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.what;
        if (check.Ok()) {
            EXPECT_EQ(RoleStatements::Compose(p, r, c.newRole), c.statements) << c.what;
        }
    }
    EXPECT_EQ(RoleStatements::Validate(RolePage{"", RoleMethod::Password, "", ""}, RoleRecord{}, true).message,
              "Please enter the Role name");
    RoleMethod m = RoleMethod::Global;
    EXPECT_FALSE(RoleStatements::MethodOf("MAYBE", m));
    EXPECT_EQ(m, RoleMethod::Global);
}

TEST(ChangeScript, ShowsTheOwnStatementsThenEachSectionAndSendsTheStatementsAlone)
{
    ChangeScript s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Text(), "");
    s.own = {"CREATE USER \"A\" PROFILE \"DEFAULT\" IDENTIFIED BY \"p\""};
    s.blankAfterOwn = true;
    s.sections = {ScriptSection{"Granted Roles", {"GRANT \"CONNECT\" TO \"A\""}, false}, ScriptSection{"Empty", {}, false},
                  ScriptSection{"Granted Consumer Group", {"BEGIN x; END;"}, true}};
    EXPECT_EQ(s.Text(), "CREATE USER \"A\" PROFILE \"DEFAULT\" IDENTIFIED BY \"p\";\r\n\r\n"
                        "\r\n-- Granted Roles\r\nGRANT \"CONNECT\" TO \"A\";\r\n"
                        "\r\n-- Granted Consumer Group\r\nBEGIN x; END;\r\n/\r\n");
    EXPECT_EQ(s.Statements(),
              QStringList({"CREATE USER \"A\" PROFILE \"DEFAULT\" IDENTIFIED BY \"p\"", "GRANT \"CONNECT\" TO \"A\"", "BEGIN x; END;"}));
}

TEST(UserList, IconsColumnsAndRowsByKindAndLayout)
{
    const struct {
        bool role;
        const char *value, *icon;
    } icons[] = {{false, "EXPIRED & LOCKED", "USEREL"}, {false, "EXPIRED(GRACE)", "USERE"}, {false, "LOCKED(TIMED)", "USERL"},
                 {false, "OPEN", "USER"},             {false, "locked", "USER"},        {true, "YES", "ROLEP"},
                 {true, "GLOBAL", "ROLE"},            {true, "", "ROLE"}};
    for (const auto& c : icons)
        EXPECT_EQ(UserList::IconKey(c.role, c.value), c.icon) << c.value;
    EXPECT_EQ(UserList::Pattern("  SC "), "%SC%");
    EXPECT_EQ(UserList::Pattern(""), "%%");
    EXPECT_EQ(UserList::Columns(true, true), QStringList({"Role", "Authentication", "Tag"}));
    EXPECT_EQ(UserList::Columns(false, false), QStringList({"Username", "Tag"}));

    const QVector<UserList::Row> users = UserList::Rows(
        false, true, {"USERNAME", "ACCOUNT_STATUS", "DEFAULT_TABLESPACE", "TEMPORARY_TABLESPACE", "LOCK_DATE", "EXPIRY_DATE", "CREATED"},
        {{"SCOTT", "EXPIRED", "USERS", "TEMP", "", "2026-01-01", "2025-01-01"}});
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].icon, "USERE");
    EXPECT_EQ(users[0].cells, QStringList({"SCOTT", "EXPIRED", "USERS", "TEMP", "", "2026-01-01", "2025-01-01", "SCOTT"}));
    const QVector<UserList::Row> roles = UserList::Rows(true, true, {"ROLE", "PASSWORD_REQUIRED"}, {{"GUARDED", "GLOBAL"}});
    EXPECT_EQ(roles[0].cells, QStringList({"GUARDED", "GLOBAL", "GUARDED"}));
    // a server that lists ROLE_ID second: the requirement is read by its name
    const QVector<UserList::Row> later = UserList::Rows(true, true, {"ROLE", "ROLE_ID", "PASSWORD_REQUIRED"}, {{"GUARDED", "107", "YES"}});
    EXPECT_EQ(later[0].icon, "ROLEP");
    EXPECT_EQ(later[0].cells, QStringList({"GUARDED", "YES", "GUARDED"}));
    EXPECT_EQ(UserList::TabList({"A", "B", "C"}), "A\tB\tC\t");
}

TEST(SortedGridItems, KeepsRowsInOrderAndRefusesADuplicate)
{
    RecordingDialogs dialogs;
    FlexGrid g;
    g.setCols(4);
    g.setRows(3);
    g.setTextMatrix(1, 1, "B");
    g.setTextMatrix(2, 1, "D");
    g.setRow(1);
    EXPECT_EQ(SortedGridItems::Add(g, "C"), 2);
    EXPECT_EQ(SortedGridItems::Add(g, "A"), 1);
    EXPECT_EQ(SortedGridItems::Add(g, "E"), 5);
    EXPECT_EQ(SortedGridItems::Add(g, "b"), 6); // by character codes: after every upper-case letter
    EXPECT_EQ(SortedGridItems::Add(g, "B"), -1);
    EXPECT_EQ(dialogs.Last().text, "This item is already selected !");
    QStringList column;
    for (int r = 1; r < g.Rows(); ++r)
        column << g.TextMatrix(r, 1);
    EXPECT_EQ(column, QStringList({"A", "B", "C", "D", "E", "b"}));
    EXPECT_EQ(g.Row(), 1);
    EXPECT_TRUE(g.Redraw());
}

TEST(SortedGridItems, ThreeCellsCompareCellByCell)
{
    RecordingDialogs dialogs;
    FlexGrid g;
    g.setCols(4);
    g.setRows(1);
    EXPECT_EQ(SortedGridItems::Add3(g, "AB", "C", "SELECT"), 1);
    // joined these two read "ABCSELECT" alike; they are two entries
    EXPECT_EQ(SortedGridItems::Add3(g, "A", "BC", "SELECT"), 1);
    EXPECT_EQ(g.TextMatrix(2, 1), "AB");
    EXPECT_EQ(SortedGridItems::Add3(g, "AB", "C", "SELECT"), -1);
    EXPECT_TRUE(dialogs.shown.size() == 1);
    // the row button stays where it is over the fixed column or a grid without rows
    QWidget button;
    button.setGeometry(1, 2, 3, 4);
    g.setCol(0);
    SortedGridItems::PlaceRowButton(button, g);
    EXPECT_EQ(button.geometry(), QRect(1, 2, 3, 4));
    FlexGrid empty;
    empty.setCols(3);
    empty.setRows(1);
    empty.setCol(1);
    SortedGridItems::PlaceRowButton(button, empty);
    EXPECT_EQ(button.geometry(), QRect(1, 2, 3, 4));
    g.setRow(1);
    g.setCol(2);
    SortedGridItems::PlaceRowButton(button, g);
    EXPECT_NE(button.geometry(), QRect(1, 2, 3, 4));
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(SortedGridItems::GetObjectTypeImage("TABLE"), 14);
    EXPECT_EQ(SortedGridItems::GetObjectTypeImage("table"), 2);
}
