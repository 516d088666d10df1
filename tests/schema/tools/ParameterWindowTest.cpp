// The system parameters window: the ALTER SYSTEM script of the changed values, and Apply,
// which stops at the first failure, lists what was not run and sends only the rest the
// next time.
#include "controls/editor/ucScript.h"
#include "controls/grid/ucMyGrid.h"
#include "ora/OraSession.h"
#include "schema/tools/ParameterScript.h"
#include "schema/tools/frmParameter.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/ora/ScriptedDriver.h"

#include <QComboBox>
#include <QLocale>

#include <clocale>
#include <string>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

using Change = ParameterScript::Change;

TEST(ParameterScript, ChangedValuesBecomeAlterSystemStatements)
{
    // A comma for decimals, in Qt's locale and in the C library's, must not matter.
    QLocale::setDefault(QLocale(QLocale::German));
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    struct Case {
        const char* what;
        QVector<Change> changes;
        int version;
        QString scope;
        QString script;
        bool refused;
    };
    const Case cases[] = {
        {"a number with the scope", {{1, "open_cursors", "500", "IMMEDIATE"}}, 19, "BOTH",
         "ALTER SYSTEM SET open_cursors=500 SCOPE=BOTH;\r\n", false},
        {"numbers and booleans go bare, in row order",
         {{2, "a", "42", "IMMEDIATE"}, {5, "b", " 1.5 ", "IMMEDIATE"}, {7, "c", "TRUE", "IMMEDIATE"},
          {9, "d", "false", "IMMEDIATE"}},
         10, "MEMORY",
         "ALTER SYSTEM SET a=42 SCOPE=MEMORY;\r\nALTER SYSTEM SET b=1.5 SCOPE=MEMORY;\r\n"
         "ALTER SYSTEM SET c=TRUE SCOPE=MEMORY;\r\nALTER SYSTEM SET d=false SCOPE=MEMORY;\r\n",
         false},
        {"text is quoted", {{1, "user_dump_dest", "/u01/app/trace", "IMMEDIATE"}}, 19, "SPFILE",
         "ALTER SYSTEM SET user_dump_dest='/u01/app/trace' SCOPE=SPFILE;\r\n", false},
        {"a value holding a quote goes as typed", {{1, "control_files", "'/u01/a.ctl','/u02/b.ctl'", "FALSE"}}, 19,
         "SPFILE", "ALTER SYSTEM SET control_files='/u01/a.ctl','/u02/b.ctl' SCOPE=SPFILE;\r\n", false},
        {"an unquoted comma is refused", {{1, "a", "1", "IMMEDIATE"}, {2, "control_files", "/u01/a.ctl,/u02/b.ctl", "FALSE"}},
         19, "BOTH", "", true},
        {"a locale's decimal comma is no number", {{1, "x", "1,5", "IMMEDIATE"}}, 19, "BOTH", "", true},
        {"a deferred parameter says so", {{1, "sort_area_size", "65536", "DEFERRED"}}, 19, "BOTH",
         "ALTER SYSTEM SET sort_area_size=65536 DEFERRED SCOPE=BOTH;\r\n", false},
        {"no scope before version 9", {{1, "a", "1", "IMMEDIATE"}, {2, "b", "x", "deferred"}}, 8, "BOTH",
         "ALTER SYSTEM SET a=1;\r\nALTER SYSTEM SET b='x' DEFERRED;\r\n", false},
        {"exponents and signs are numbers, a group separator is not",
         {{1, "a", "-2E3", "IMMEDIATE"}, {2, "b", "+.5", "IMMEDIATE"}, {3, "c", "1.000.000", "IMMEDIATE"}}, 19, "MEMORY",
         "ALTER SYSTEM SET a=-2E3 SCOPE=MEMORY;\r\nALTER SYSTEM SET b=+.5 SCOPE=MEMORY;\r\n"
         "ALTER SYSTEM SET c='1.000.000' SCOPE=MEMORY;\r\n", false},
        {"nothing changed", {}, 19, "BOTH", "", false},
    };
    for (const Case& c : cases) {
        const ParameterScript::Script s = ParameterScript::Build(c.changes, c.version, c.scope);
        EXPECT_EQ(s.Text(), c.script) << c.what;
        EXPECT_EQ(!s.problem.isEmpty(), c.refused) << c.what;
        if (!c.refused)
            EXPECT_EQ(s.rows.size(), c.changes.size()) << c.what;
    }
    std::setlocale(LC_NUMERIC, numeric.c_str());
    QLocale::setDefault(QLocale::system());
}

class ParameterApply : public ::testing::Test {
protected:
    void SetUp() override
    {
        guard = driver->Install();
        const QStringList columns{"NUM", "NAME", "VALUE", "ISDEFAULT", "MODIFIABLE", "DESCRIPTION"};
        driver->OnQuery(frmParameter::QueryOf("ip"), columns,
                        {Row("1", "aa", "1", "IMMEDIATE"), Row("2", "bb", "2", "IMMEDIATE"),
                         Row("3", "cc", "3", "DEFERRED"), Row("4", "processes", "150", "FALSE")});
        w.oraSession = OraSession::Create();
        w.oraDatabase = w.oraSession->OpenDatabase("SCRIPT", "SYSTEM", "manager");
        w.LoadParameter();
        ASSERT_TRUE(WaitFor([&] { return !w.Busy(); }));
    }
    static QVector<OraValue> Row(const char* num, const char* name, const char* value, const char* modifiable)
    {
        return {OraValue(QString(num)), OraValue(QString(name)), OraValue(QString(value)), OraValue(QStringLiteral("TRUE")),
                OraValue(QString(modifiable)), OraValue(QStringLiteral("a parameter"))};
    }
    void Edit(const QString& name, const QString& value)
    {
        w.Parameters()->SetTextMatrix(w.RowOf(name), w.ValueColumn(), value);
    }
    QStringList AlterStatements() const
    {
        return driver->Statements().filter("ALTER SYSTEM");
    }

    std::shared_ptr<ScriptedDriver> driver = ScriptedDriver::Create();
    std::unique_ptr<ScriptedDriver::Guard> guard;
    RecordingDialogs dialogs;
    frmParameter w;
};

TEST_F(ParameterApply, TheRunStopsAtTheFirstFailureAndASecondApplySendsOnlyTheRest)
{
    EXPECT_EQ(w.Tabs()->count(), 5);
    ASSERT_EQ(w.ValueColumn(), 3);
    Edit("aa", "10");
    Edit("bb", "20");
    Edit("cc", "30");
    driver->OnError("ALTER SYSTEM SET bb=20 SCOPE=BOTH", 2097, "parameter cannot be modified because specified value is invalid");
    dialogs.Answer(Mb::Yes);
    w.ApplyChanges();
    EXPECT_EQ(AlterStatements(), (QStringList{"ALTER SYSTEM SET aa=10 SCOPE=BOTH", "ALTER SYSTEM SET bb=20 SCOPE=BOTH"}));
    EXPECT_EQ(w.ScriptPane()->Text(),
              "\r\nSQL>ALTER SYSTEM SET aa=10 SCOPE=BOTH\r\nCommand executed successfully\r\n"
              "\r\nSQL>ALTER SYSTEM SET bb=20 SCOPE=BOTH\r\n"
              "ORA-02097: parameter cannot be modified because specified value is invalid\r\n"
              "\r\nNot run: ALTER SYSTEM SET cc=30 DEFERRED SCOPE=BOTH\r\n");
    ASSERT_GE(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].text, "Apply Changes ?");
    EXPECT_EQ(dialogs.Last().text, "ORA-02097: parameter cannot be modified because specified value is invalid");

    // What took effect is saved: the next run sends the two that did not.
    driver->ClearCalls();
    driver->OnExecute("ALTER SYSTEM SET bb=20 SCOPE=BOTH");
    EXPECT_EQ(w.Parameters()->TextMatrix(w.RowOf("bb"), 3), "20");
    dialogs.Answer(Mb::Yes);
    w.ApplyChanges();
    EXPECT_EQ(AlterStatements(),
              (QStringList{"ALTER SYSTEM SET bb=20 SCOPE=BOTH", "ALTER SYSTEM SET cc=30 DEFERRED SCOPE=BOTH"}));
    EXPECT_EQ(dialogs.Last().text, "Execution completed.");

    // Nothing left to apply: said at once, no pane, no question.
    driver->ClearCalls();
    w.HideScript();
    const int asked = dialogs.shown.size();
    w.ApplyChanges();
    EXPECT_TRUE(AlterStatements().isEmpty());
    EXPECT_EQ(dialogs.shown.size(), asked + 1);
    EXPECT_EQ(dialogs.Last().text, "No change applied!");
    EXPECT_FALSE(w.ScriptPane()->isVisible());
}

TEST_F(ParameterApply, AnEditTypedBackIsNoChangeAndNoAnswerRunsNothing)
{
    Edit("aa", "1");
    Edit("bb", "BB");
    w.ShowSQL();
    EXPECT_EQ(w.ScriptPane()->Text(), "ALTER SYSTEM SET bb='BB' SCOPE=BOTH;\r\n");
    dialogs.Answer(Mb::No);
    w.ApplyChanges();
    EXPECT_TRUE(AlterStatements().isEmpty());
    // A locked row refuses editing; the other tabs turn the commands off and back on.
    bool cancel = false;
    emit w.Parameters()->RequestEdit(w.RowOf("processes"), 3, &cancel);
    EXPECT_TRUE(cancel);
    cancel = false;
    emit w.Parameters()->RequestEdit(w.RowOf("aa"), 3, &cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(w.Parameters()->ColumnTag(4), 0); // ISDEFAULT is read-only
    w.SelectTab("snls");
    ASSERT_TRUE(WaitFor([&] { return !w.Busy(); }));
    EXPECT_FALSE(w.ApplyButton()->isEnabled());
    EXPECT_FALSE(w.Scope()->isEnabled());
    w.SelectTab("ip");
    EXPECT_TRUE(w.ApplyButton()->isEnabled());
    EXPECT_EQ(w.Parameters()->TextMatrix(w.RowOf("bb"), 3), "BB");
}

} // namespace
