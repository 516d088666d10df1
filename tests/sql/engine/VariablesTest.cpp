#include "TestHost.h"

#include "sql/engine/StatementVariables.h"
#include "sql/engine/VariableList.h"

#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <QRegularExpression>
#include <QStringList>

TEST(VariableScan, BindNamesOutsideLiteralsAndComments)
{
    const struct {
        const char* sql;
        QStringList names;
    } cases[] = {
        {"select * from t where d = to_char(sysdate, 'HH24:MI')", {}},
        {"select 1 from t -- :x\nwhere a = :emp_id", {"EMP_ID"}},
        {"begin x := 1; end;", {}},
        {"select :a, :A, :b from dual", {"A", "B"}},
        {"/* :c */ select :d||'x' from dual", {"D"}},
        {"select 1 from dual where a=:p1 and b=:p2)", {"P1", "P2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VariableList::BindNames(QString::fromUtf8(c.sql)), c.names) << c.sql;
}

TEST(VariableScan, SubstitutionNamesAnywhereCaseKept)
{
    EXPECT_EQ(VariableList::SubstitutionNames(QStringLiteral("select &&Id, &id from t where x='&Id'")),
              (QStringList{"&Id", "&id"}));
    EXPECT_EQ(VariableList::SubstitutionNames(QStringLiteral("a & b && c")), QStringList{});
    EXPECT_EQ(VariableList::SubstitutionNames(QStringLiteral("&a&b")), (QStringList{"&a", "&b"}));
}

TEST(VariableSubstitution, ReplacesWholeNamesInOnePass)
{
    const QHash<QString, QString> values{{"&ID", "7"}, {"&IDX", "8"}};
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"where id=&ID and idx=&IDX", "where id=7 and idx=8"},
        {"&&ID + &id", "7 + &id"},
        {"&IDENT stays", "&IDENT stays"},
        {"a && b & c", "a && b & c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatementVariables::Substitute(QString::fromUtf8(c.in), values), QString::fromUtf8(c.out)) << c.in;
    // A value that holds another variable's name is not replaced again.
    EXPECT_EQ(StatementVariables::Substitute(QStringLiteral("&A &B"), {{"&A", "&B"}, {"&B", "2"}}),
              QStringLiteral("&B 2"));
}

TEST(VariableTypes, ServerTypeTable)
{
    const struct {
        const char* type;
        int code;
    } cases[] = {{"String", 1}, {"Float", 4}, {"Integer", 3}, {"Date", 12}, {"Long", 8}, {"Long Raw", 24},
                 {"Cursor", 102}, {"CLOB", 112}, {"BLOB", 113}, {"Object", 108}, {"Other", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(StatementVariables::ServerType(QString::fromUtf8(c.type)), c.code) << c.type;
    EXPECT_EQ(StatementVariables::BindValue(QStringLiteral("Cursor"), QStringLiteral("x")).ToString(), QStringLiteral("0"));
    EXPECT_TRUE(StatementVariables::BindValue(QStringLiteral("Object"), QStringLiteral("x")).IsNull());
}

class Assign : public ::testing::Test {
protected:
    void SetUp() override { host.Connect(); }
    TestHost host;
    VariableList list;
    StatementVariables step{host, list};
};

TEST_F(Assign, NoVariablesNoDialog)
{
    QString sql = QStringLiteral("select 1 from dual");
    bool has = false;
    EXPECT_TRUE(step.AssignStatementVariables(sql, false, has));
    EXPECT_FALSE(has);
    EXPECT_EQ(host.dialogShown, 0);
}

TEST_F(Assign, BindsOnceAndReusesWithinTheRun)
{
    host.variablesDialog = [](VariableList& l) {
        l.Rows()[l.Find("ID")].value = "42";
        l.Rows()[l.Find("C")].type = "Cursor";
        return true;
    };
    QString sql = QStringLiteral("select :id, :id, :c from dual");
    bool has = false;
    ASSERT_TRUE(step.AssignStatementVariables(sql, false, has));
    EXPECT_TRUE(has);
    EXPECT_EQ(host.dialogShown, 1);
    EXPECT_EQ(host.db->Parameters().Count(), 2);
    EXPECT_EQ(host.db->Parameters()["ID"].Value().ToString(), QStringLiteral("42"));
    EXPECT_EQ(host.db->Parameters()["ID"].Direction(), 3);
    EXPECT_EQ(host.db->Parameters()["C"].ServerType(), 102);
    EXPECT_EQ(host.variables->rows(), QStringLiteral("2"));

    QString second = QStringLiteral("select :id from dual");
    ASSERT_TRUE(step.AssignStatementVariables(second, false, has));
    EXPECT_EQ(host.dialogShown, 1); // every variable already has its value
}

TEST_F(Assign, CancelBindsNothing)
{
    QString sql = QStringLiteral("select :x from dual");
    bool has = false;
    EXPECT_FALSE(step.AssignStatementVariables(sql, false, has));
    EXPECT_TRUE(has);
    EXPECT_EQ(host.db->Parameters().Count(), 0);
    EXPECT_EQ(host.variables->rows(), QStringLiteral("0"));
}

TEST_F(Assign, StoredCodeHasNoBindsButBlocksDo)
{
    host.variablesDialog = [](VariableList&) { return true; };
    const struct {
        const char* sql;
        bool asks;
    } cases[] = {
        {"CREATE OR REPLACE TRIGGER t BEFORE INSERT ON x FOR EACH ROW\r\nBEGIN\r\n  :NEW.a := :OLD.a;\r\nEND;", false},
        {"-- keeps a\r\ncreate trigger t before update on x for each row\r\nbegin :new.a := :old.a; end;", false},
        {"create or replace editionable trigger t before insert on x for each row begin :new.a := 1; end;", false},
        {"begin\r\n  :out_value := 1;\r\nend;", true},
    };
    for (const auto& c : cases) {
        QString sql = QString::fromUtf8(c.sql);
        const QString before = sql;
        bool has = false;
        const int shown = host.dialogShown;
        EXPECT_TRUE(step.AssignStatementVariables(sql, false, has)) << c.sql;
        EXPECT_EQ(has, c.asks) << c.sql;
        EXPECT_EQ(host.dialogShown - shown, c.asks ? 1 : 0) << c.sql;
        if (!c.asks)
            EXPECT_EQ(sql, before) << c.sql;
    }
    EXPECT_EQ(host.db->Parameters().Count(), 1); // OUT_VALUE only
}

TEST_F(Assign, ScriptSubstitutesBothFormsCaseSensitive)
{
    host.variablesDialog = [](VariableList& l) {
        l.Rows()[l.Find("&ID")].value = "7";
        return true;
    };
    QString sql = QStringLiteral("select &&ID, &ID, &id, &IDX from t");
    list.AddAVar(QStringLiteral("&id"), QStringLiteral("lower"));
    list.AddAVar(QStringLiteral("&IDX"), QStringLiteral("9"));
    bool has = false;
    ASSERT_TRUE(step.AssignStatementVariables(sql, true, has));
    EXPECT_EQ(sql, QStringLiteral("select 7, 7, lower, 9 from t "));
    EXPECT_EQ(host.db->Parameters().Count(), 0);
    EXPECT_EQ(host.variables->TextMatrix(1, 3), QStringLiteral("Substitution"));
}
