// ALL_VIEWS.TEXT holds the query after AS exactly as it was written: after a column list,
// across line breaks, with words the engine itself would spell otherwise.
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

namespace {
struct ViewCase {
    const char* label;
    const char* create;
    const char* view;
    const char* text;
};

class ViewText : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ViewText, IsTheQueryAsWritten)
{
    const ViewCase& c = GetParam();
    auto db = Logon();
    db->ExecuteSQL(QString::fromUtf8(c.create));
    const QString q = QStringLiteral("select text, text_length from all_views where owner = 'DEMO' and view_name = '%1'").arg(c.view);
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(Rows(db, q), QStringList{text + u'|' + QString::number(text.size())}) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Demo, ViewText,
    ::testing::Values(
        ViewCase{"one line", "CREATE OR REPLACE VIEW V1 AS SELECT EMP_ID FROM EMPLOYEES", "V1", "SELECT EMP_ID FROM EMPLOYEES"},
        ViewCase{"column list", "CREATE OR REPLACE VIEW V2 (A, \"b\") AS SELECT EMP_ID, SALARY FROM EMPLOYEES", "V2",
                 "SELECT EMP_ID, SALARY FROM EMPLOYEES"},
        ViewCase{"line breaks", "CREATE OR REPLACE VIEW V3\nAS\nSELECT EMP_ID AS X,\n  SALARY FROM EMPLOYEES", "V3",
                 "SELECT EMP_ID AS X,\n  SALARY FROM EMPLOYEES"},
        ViewCase{"owner, list and CR LF", "CREATE OR REPLACE VIEW DEMO.V4 (X, Y)\r\n AS\r\nSELECT EMP_ID, SYSDATE FROM EMPLOYEES", "V4",
                 "SELECT EMP_ID, SYSDATE FROM EMPLOYEES"},
        ViewCase{"plain create", "CREATE VIEW V5 AS SELECT NAME FROM DEPARTMENTS WHERE NAME <> '' MINUS SELECT 'X' FROM DUAL", "V5",
                 "SELECT NAME FROM DEPARTMENTS WHERE NAME <> '' MINUS SELECT 'X' FROM DUAL"}),
    [](const auto& info) { return std::string("case") + std::to_string(info.index); });

TEST(ViewTextDrop, GoesWithTheView)
{
    auto db = Logon();
    db->ExecuteSQL(QStringLiteral("CREATE OR REPLACE VIEW V6 AS SELECT EMP_ID FROM EMPLOYEES"));
    db->ExecuteSQL(QStringLiteral("DROP VIEW V6"));
    db->ExecuteSQL(QStringLiteral("CREATE VIEW V6 (B) AS SELECT NAME FROM DEPARTMENTS"));
    EXPECT_EQ(Rows(db, QStringLiteral("select text from all_views where view_name = 'V6'")), QStringList{"SELECT NAME FROM DEPARTMENTS"});
}

TEST(ViewTextSeed, EmpDetailsHasItsCommentGrantAndPublicSynonym)
{
    auto db = Logon();
    EXPECT_EQ(Rows(db, QStringLiteral("select text from all_views where view_name = 'EMP_DETAILS'")),
              QStringList{"SELECT e.EMP_ID, e.FIRST_NAME, e.LAST_NAME, d.NAME AS DEPARTMENT, e.SALARY FROM EMPLOYEES e JOIN "
                          "DEPARTMENTS d ON d.DEPT_ID = e.DEPT_ID"});
    EXPECT_EQ(Rows(db, QStringLiteral("select comments from all_tab_comments where owner = 'DEMO' and table_name = 'EMP_DETAILS'")),
              QStringList{"Employees with the name of their department"});
    EXPECT_EQ(Rows(db, QStringLiteral("select grantee, privilege from all_tab_privs where table_schema = 'DEMO' and table_name = 'EMP_DETAILS'")),
              QStringList{"SCOTT|SELECT"});
    EXPECT_EQ(Rows(db, QStringLiteral("select owner, synonym_name from all_synonyms where table_owner = 'DEMO' and table_name = 'EMP_DETAILS' "
                                      "order by 1, 2")),
              (QStringList{"DEMO|STAFF", "PUBLIC|EMP_DETAILS"}));
}
} // namespace
