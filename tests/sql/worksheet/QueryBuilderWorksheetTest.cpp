// The worksheet running its query builder's statement on the demo instance: a join of two
// tables with a condition on a name that holds an apostrophe, with bind variables and without.
#include "WorksheetFixture.h"

#include "controls/editor/rtCM.h"
#include "controls/shared/KeyedToolbar.h"
#include "data/querybuilder/ucSQL.h"
#include "ora/OraDatabase.h"
#include "sql/engine/ucMyVariable.h"
#include "sql/results/ucResults.h"

#include <QApplication>
#include <QToolButton>

namespace {

class BuilderSheet : public DemoSheetTest {
protected:
    void SetUp() override
    {
        ucSQL::Register();
        DemoSheetTest::SetUp();
        db->ExecuteSQL("insert into employees (emp_id, last_name, hire_date, dept_id) "
                       "values (950, 'O''Brien', sysdate, 20)");
        ws().show();
        ws().ShowSQLBuilder();
        builder = ws().findChild<ucSQL*>("ucSQL1");
        ASSERT_NE(builder, nullptr) << dialogs.Last().text;
        QueryModel& m = builder->Model();
        const int e = m.AddBox("DEMO", "EMPLOYEES", 1,
                               {"EMP_ID", "FIRST_NAME", "LAST_NAME", "EMAIL", "HIRE_DATE", "JOB", "SALARY",
                                "MANAGER_ID", "DEPT_ID"});
        const int d = m.AddBox("DEMO", "DEPARTMENTS", 1, {"DEPT_ID", "NAME", "LOCATION"});
        ASSERT_EQ(m.AddLink(e, 9, d, 1), QueryModel::LinkResult::Added);
        m.AddColumnsToGrid(QueryModel::Display, e, {3});
        m.AddColumnsToGrid(QueryModel::Display, d, {2});
    }
    void TearDown() override
    {
        db->ExecuteSQL("delete from employees where emp_id = 950");
        DemoSheetTest::TearDown();
        QueryBuilderPane::Creator() = nullptr;
    }

    // Runs the builder's statement as the Run button does; the row it gives, or the error.
    QString Run()
    {
        dialogs.shown.clear();
        ws().ClearMessages();
        ws().TBClick("run2");
        QApplication::processEvents();
        if (!dialogs.shown.isEmpty())
            return dialogs.Last().text;
        const QString messages = ws().txtScriptOut()->Text();
        if (messages.contains("ORA-"))
            return messages.trimmed();
        ucResults* r = ws().ucEditFlex1();
        QStringList rows;
        for (int i = 1; i < r->rows(); ++i)
            rows << r->TextMatrix(i, 1) + " / " + r->TextMatrix(i, 2);
        return rows.join("; ");
    }
    QStringList PanelRows()
    {
        QStringList out;
        ucMyVariable* p = ws().ucVariable1();
        for (int i = 1; i <= p->RowCount(); ++i)
            out << p->TextMatrix(i, 1) + "=" + p->TextMatrix(i, 2);
        return out;
    }

    ucSQL* builder = nullptr;
};

TEST_F(BuilderSheet, JoinWithAnApostropheBoundAndAsLiteral)
{
    EXPECT_TRUE(builder->UseBindVariables());
    builder->AddCondition("last_name", " = ", "O'Brien");
    EXPECT_EQ(builder->GetSQL(false),
              "SELECT      EMPLOYEES.LAST_NAME \"LAST_NAME\" , DEPARTMENTS.NAME \"NAME\"  FROM DEMO.EMPLOYEES "
              "EMPLOYEES, DEMO.DEPARTMENTS DEPARTMENTS WHERE      ( EMPLOYEES.DEPT_ID = DEPARTMENTS.DEPT_ID )   AND  "
              "( EMPLOYEES.LAST_NAME  =  :W1 )  ");
    EXPECT_EQ(Run(), "O'Brien / RESEARCH");
    EXPECT_EQ(PanelRows(), QStringList({"W1=O'Brien"}));

    // Without binds the value is written as a literal and no parameter is left over.
    builder->ClearFilter();
    builder->SetUseBindVariables(false);
    builder->AddCondition("LAST_NAME", " = ", "O'Brien");
    EXPECT_TRUE(builder->GetSQL(false).contains("( EMPLOYEES.LAST_NAME  =  'O''Brien' )"));
    EXPECT_EQ(Run(), "O'Brien / RESEARCH");
    EXPECT_TRUE(PanelRows().isEmpty());
    EXPECT_EQ(db->Parameters().Find("W1"), nullptr);

    // Pressing the bind button again binds the literal's content: the same row.
    builder->Toolbar1->Button("bind")->click();
    EXPECT_TRUE(builder->UseBindVariables());
    EXPECT_EQ(Run(), "O'Brien / RESEARCH");
    EXPECT_EQ(PanelRows(), QStringList({"W1=O'Brien"}));
}

} // namespace
