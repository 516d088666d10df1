// The explain-plan control against the scripted server (exact statements) and against the
// demo instance (a real explain into PLAN_TABLE).
#include "common/Clipboard.h"
#include "common/ImageLists.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/plan/PlanSql.h"
#include "dba/plan/ucPlan.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "support/RecordingDialogs.h"
#include "support/ora/ScriptedDriver.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {
const QString kId = QStringLiteral("42123.5");

QVector<QVector<OraValue>> PlanRows()
{
    // id, parent_id, operation, options, Name, optimizer, cost, cardinality, bytes, owner, name, pstart, pstop
    const auto row = [](const char* id, const char* parent, const char* op, const char* opt, const char* owner,
                        const char* name, const char* cost) {
        const auto v = [](const char* s) { return *s ? OraValue(QString::fromLatin1(s)) : OraValue(); };
        return QVector<OraValue>{v(id), v(parent), v(op), v(opt), v(name), v(*parent ? "" : "ALL_ROWS"), v(cost),
                                 v(cost), v(cost), v(owner), v(name), v(""), v("")};
    };
    return {row("0", "", "SELECT STATEMENT", "", "", "", "4"),
            row("1", "0", "NESTED LOOPS", "", "", "", "4"),
            row("2", "1", "TABLE ACCESS", "FULL", "SCOTT", "DEPT", "1234567"),
            row("3", "1", "TABLE ACCESS", "BY INDEX ROWID", "SCOTT", "EMP", "0"),
            row("4", "3", "INDEX", "RANGE SCAN", "SCOTT", "EMP_DEPT_IX", "")};
}

const QStringList kPlanCols = {"ID", "PARENT_ID", "OPERATION", "OPTIONS", "NAME", "OPTIMIZER", "COST", "CARDINALITY",
                               "BYTES", "OBJECT_OWNER", "OBJECT_NAME", "PARTITION_START", "PARTITION_STOP"};

class PlanOnScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ImageLists::Register();
        driver = ScriptedDriver::Create();
        guard = driver->Install();
        plan.oraDatabase = OraSession::Create()->OpenDatabase(QStringLiteral("PROD"), QStringLiteral("scott/tiger"));
        plan.StatementIdMaker = [] { return kId; };
        plan.TextWindow = [this](const QString& caption, const QString& text) { windows << caption << text; };
        plan.resize(900, 400);
        driver->ClearCalls();
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    int Position(const QString& sql) const { return driver->Statements().indexOf(sql); }

    RecordingDialogs dialogs;
    std::shared_ptr<ScriptedDriver> driver;
    std::unique_ptr<ScriptedDriver::Guard> guard;
    ucPlan plan;
    QStringList windows;
};
} // namespace

TEST_F(PlanOnScript, RunPlanSendsTheStatementsInOrderAndFillsTheTree)
{
    driver->OnQuery(PlanSql::PlanTableQuery(), kPlanCols, PlanRows());
    driver->OnQuery(PlanSql::TableStatsPlanTableQuery(),
                    QStringList{"OWNER", "NAME", "OPTIONS", "LAST_ANALYZED", "NUM_ROWS", "BLOCKS", "EMPTY_BLOCKS",
                                "AVG_SPACE", "CHAIN_CNT", "AVG_ROW_LEN", "OPERATION"},
                    {{"SCOTT", "DEPT", "FULL", OraValue(), "1234567", "0", OraValue(), "7", "0", "20", "TABLE ACCESS"}});
    plan.RunPlan(QStringLiteral("select * from emp, dept;\r\n"));

    const QStringList s = driver->Statements();
    const QString del = QStringLiteral("DELETE FROM plan_table WHERE statement_id = '42123.5'");
    const QString explain = QStringLiteral("EXPLAIN plan SET STATEMENT_ID = '42123.5' FOR select * from emp, dept");
    ASSERT_GE(Position(del), 0);
    EXPECT_EQ(Position(explain), Position(del) + 1);
    EXPECT_EQ(Position(PlanSql::PlanTableQuery()), Position(explain) + 1);
    EXPECT_EQ(Position(PlanSql::TableStatsPlanTableQuery()), Position(explain) + 2);
    EXPECT_EQ(Position(PlanSql::IndexStatsPlanTableQuery()), Position(explain) + 3);
    for (const auto& c : driver->Calls()) {
        if (c.sql == PlanSql::PlanTableQuery() || c.sql == PlanSql::TableStatsPlanTableQuery()) {
            EXPECT_EQ(c.Bound(c.sql.contains(QLatin1String(":stid")) ? QStringLiteral("stid") : QStringLiteral("pid")),
                      OraValue(kId));
        }
    }
    // No commit or rollback of the control's own.
    EXPECT_FALSE(driver->CallKinds().contains(QStringLiteral("commit")));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(plan.StatementId(), kId);

    ucMyGrid3* g = plan.ucMyPlan();
    ASSERT_EQ(g->rows(), 5);
    EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("SELECT STATEMENT (Optimizer:ALL_ROWS)"));
    EXPECT_EQ(g->TextMatrix(3, 1), QStringLiteral("TABLE ACCESS (FULL) SCOTT.DEPT"));
    EXPECT_EQ(g->TextMatrix(3, 4), QStringLiteral("1,234,567"));
    EXPECT_EQ(g->TextMatrix(4, 4), QString());
    EXPECT_EQ(g->TextMatrix(5, 9), QStringLiteral("SCOTT"));
    const int levels[] = {1, 2, 3, 3, 4};
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(g->TreeNodeLevel(r), levels[r - 1]) << r;
    EXPECT_FALSE(g->RowIsLeafNode(4));
    EXPECT_TRUE(g->RowIsLeafNode(5));
    EXPECT_EQ(g->RowItemData(5), 4);
    EXPECT_TRUE(g->CheckCellIcon(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("TREE")));
    EXPECT_TRUE(g->CheckCellIcon(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("INDEX")));
    EXPECT_EQ(plan.TabStrip1()->currentIndex(), 0);

    // The table's statistics: texts, then figures ("###,###,##0": zero shows).
    ucMyGrid3* t = plan.msflexTable();
    ASSERT_EQ(t->rows(), 1);
    EXPECT_EQ(t->cols(), 10);
    EXPECT_EQ(t->TextMatrix(0, 10), QStringLiteral("Avg Row Length"));
    EXPECT_EQ(t->TextMatrix(1, 3), QStringLiteral("FULL"));
    EXPECT_EQ(t->TextMatrix(1, 5), QStringLiteral("1,234,567"));
    EXPECT_EQ(t->TextMatrix(1, 6), QStringLiteral("0"));
    EXPECT_EQ(t->TextMatrix(1, 7), QString());
    EXPECT_EQ(plan.msflexIndex()->rows(), 0);
    EXPECT_EQ(plan.msflexIndex()->TextMatrix(0, 12), QStringLiteral("Clustering Factor"));

    // The plan tip of an object line reads the statistics; other columns or lines show none.
    QString title = QStringLiteral("x"), text = QStringLiteral("x");
    ASSERT_TRUE(plan.StatisticsTip(3, 1, title, text));
    EXPECT_EQ(title, QStringLiteral("TABLE: SCOTT.DEPT"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Owner: SCOTT\r\nTable: DEPT\r\nScan: FULL\r\nLast Analyzed: \r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Avg Row Length: 20")));
    EXPECT_TRUE(plan.StatisticsTip(3, 2, title, text));
    EXPECT_EQ(title, QString());
    EXPECT_TRUE(plan.StatisticsTip(2, 1, title, text));
    EXPECT_EQ(text, QString());
    title = QStringLiteral("keep");
    EXPECT_FALSE(plan.StatisticsTip(4, 1, title, text)); // EMP has no statistics row
    EXPECT_EQ(title, QStringLiteral("keep"));

    plan.CopyExePlan();
    EXPECT_EQ(GetClipboardText(), QStringLiteral("SELECT STATEMENT (Optimizer:ALL_ROWS)\r\n     NESTED LOOPS\r\n"
                                                 "          TABLE ACCESS (FULL) SCOTT.DEPT\r\n"
                                                 "          TABLE ACCESS (BY INDEX ROWID) SCOTT.EMP\r\n"
                                                 "               INDEX (RANGE SCAN) SCOTT.EMP_DEPT_IX\r\n"));
}

TEST_F(PlanOnScript, MissingPlanTableOpensTheInstructionWindowAndStops)
{
    driver->OnError(QStringLiteral("DELETE FROM plan_table WHERE statement_id = '42123.5'"), 942,
                    QStringLiteral("table or view does not exist"));
    // The instruction window comes up with the normal pointer.
    bool hourglass = true;
    plan.TextWindow = [&](const QString& caption, const QString& text) {
        hourglass = QGuiApplication::overrideCursor() != nullptr;
        windows << caption << text;
    };
    plan.RunPlan(QStringLiteral("select 1 from dual"));
    EXPECT_FALSE(hourglass);
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0], QStringLiteral("Error: PLAN_TABLE not found"));
    EXPECT_TRUE(windows[1].startsWith(QStringLiteral("Plan table doesn't exist !\r\n\r\nThe explain plan process")));
    EXPECT_TRUE(windows[1].endsWith(QStringLiteral("SQL> CREATE PUBLIC SYNONYM plan_table FOR plan_table;\r\n")));
    EXPECT_EQ(driver->Statements().size(), 1);
}

TEST_F(PlanOnScript, RejectedExplainKeepsThePreviousPlan)
{
    driver->OnQuery(PlanSql::PlanTableQuery(), kPlanCols, PlanRows());
    plan.RunPlan(QStringLiteral("select * from emp"));
    ASSERT_EQ(plan.ucMyPlan()->rows(), 5);
    driver->OnError(QStringLiteral("EXPLAIN plan SET STATEMENT_ID = '42123.5' FOR selec x"), 900,
                    QStringLiteral("invalid SQL statement"));
    dialogs.shown.clear();
    driver->ClearCalls();
    plan.RunPlan(QStringLiteral("selec x"));
    // Once by the runner, once by the explain itself.
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("ORA-00900: invalid SQL statement"));
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("ORA-00900: invalid SQL statement"));
    EXPECT_EQ(plan.ucMyPlan()->rows(), 5);
    EXPECT_EQ(Position(PlanSql::PlanTableQuery()), -1);
}

TEST_F(PlanOnScript, EmptyStatementDoesNothing)
{
    plan.RunPlan(QString());
    plan.RunPlan(QStringLiteral("  \r\n"));
    EXPECT_TRUE(driver->Statements().isEmpty());
}

TEST_F(PlanOnScript, CachedPlansByAddressAndChild)
{
    const QStringList cols = kPlanCols + QStringList{"CHILD_NUMBER"};
    auto rows = PlanRows();
    for (auto& r : rows)
        r << OraValue(QStringLiteral("1"));
    driver->OnQuery(PlanSql::CachedPlanQuery(), cols, rows);
    plan.ExecutePlan(QStringLiteral("07FF12AB"));
    ASSERT_EQ(driver->Calls().size(), 1);
    EXPECT_EQ(driver->Calls()[0].sql, PlanSql::CachedPlanQuery());
    EXPECT_EQ(driver->Calls()[0].Bound(QStringLiteral("stid")), OraValue(QStringLiteral("07FF12AB")));
    EXPECT_EQ(plan.ucMyPlan()->rows(), 5);
    EXPECT_EQ(plan.StatementId(), QString());

    driver->ClearCalls();
    plan.ExecutePlan(QStringLiteral("07FF12AB"), QStringLiteral("3"));
    ASSERT_EQ(driver->Calls().size(), 1);
    EXPECT_EQ(driver->Calls()[0].sql, PlanSql::CachedChildPlanQuery());
    EXPECT_EQ(driver->Calls()[0].Bound(QStringLiteral("cnum")), OraValue(QStringLiteral("3")));
    EXPECT_EQ(plan.ucMyPlan()->rows(), 0);

    // An all-zero address of either width is no statement: no query, empty tree.
    plan.ucMyPlan()->setRows(2);
    driver->ClearCalls();
    plan.ExecutePlan(QStringLiteral("0000000000000000"));
    EXPECT_TRUE(driver->Calls().isEmpty());
    EXPECT_EQ(plan.ucMyPlan()->rows(), 0);

    // The statistics of a cached statement by its address; an empty address reads nothing.
    driver->ClearCalls();
    plan.LoadTableStat(QString());
    plan.LoadIndexStat(QString());
    EXPECT_TRUE(driver->Calls().isEmpty());
    plan.LoadIndexStat(QStringLiteral("07FF12AB"));
    ASSERT_EQ(driver->Calls().size(), 1);
    EXPECT_EQ(driver->Calls()[0].sql, PlanSql::IndexStatsCachedQuery());
    EXPECT_EQ(driver->Calls()[0].Bound(QStringLiteral("pid")), OraValue(QStringLiteral("07FF12AB")));
}

TEST_F(PlanOnScript, FailingPlanQueryReportsAndKeepsRows)
{
    driver->OnQuery(PlanSql::PlanTableQuery(), kPlanCols, PlanRows());
    plan.RunPlan(QStringLiteral("select * from emp"));
    driver->OnError(PlanSql::CachedPlanQuery(), 942, QStringLiteral("table or view does not exist"));
    QStringList errors;
    QObject::connect(&plan, &ucPlan::ExecuteError, [&](const QString& e) { errors << e; });
    dialogs.shown.clear();
    plan.ExecutePlan(QStringLiteral("07FF12AB"));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("ORA-00942: table or view does not exist"));
    EXPECT_EQ(errors, QStringList{QStringLiteral("ORA-00942: table or view does not exist")});
    EXPECT_EQ(plan.ucMyPlan()->rows(), 5);
}

TEST_F(PlanOnScript, TabsSwitchBetweenPlanAndStatistics)
{
    plan.show();
    plan.TabClick(QStringLiteral("statistic"));
    EXPECT_TRUE(plan.ucMyPlan()->isVisible());
    plan.TabClick(QStringLiteral("statistics"));
    EXPECT_FALSE(plan.ucMyPlan()->isVisible());
    EXPECT_TRUE(plan.msflexTable()->isVisible());
    EXPECT_TRUE(plan.msflexIndex()->isVisible());
    EXPECT_LT(plan.msflexTable()->geometry().bottom(), plan.msflexIndex()->geometry().top());
    plan.TabClick(QStringLiteral("plan"));
    EXPECT_TRUE(plan.ucMyPlan()->isVisible());
    EXPECT_FALSE(plan.msflexTable()->isVisible());
    plan.ShowTabs(false);
    EXPECT_FALSE(plan.TabStrip1()->isVisible());
    EXPECT_EQ(plan.ucMyPlan()->geometry(), plan.rect());
}

// The demo instance explains its own statements into the session's PLAN_TABLE.
TEST(PlanOnDemo, ExplainShowsATreeWithAnAccessPathPerTable)
{
    RecordingDialogs dialogs;
    ImageLists::Register();
    ucPlan plan;
    plan.oraDatabase = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    plan.RunPlan(QStringLiteral("select e.last_name, d.name from employees e, departments d\r\n"
                                " where e.dept_id = d.dept_id and d.name = :dname order by 1;"));
    for (const auto& s : dialogs.shown)
        ADD_FAILURE() << s.text.toStdString();
    ucMyGrid3* g = plan.ucMyPlan();
    QStringList mains;
    for (int r = 1; r <= g->rows(); ++r)
        mains << QString(g->TreeNodeLevel(r) * 2, QLatin1Char(' ')) + g->TextMatrix(r, 1);
    const QString tree = mains.join(QLatin1Char('\n'));
    SCOPED_TRACE(tree.toStdString());
    ASSERT_GE(g->rows(), 4);
    EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("SELECT STATEMENT (Optimizer:ALL_ROWS)"));
    EXPECT_TRUE(tree.contains(QLatin1String("NESTED LOOPS")));
    EXPECT_TRUE(tree.contains(QLatin1String("DEMO.EMPLOYEES")));
    EXPECT_TRUE(tree.contains(QLatin1String("DEMO.DEPARTMENTS")));
    for (int r = 2; r <= g->rows(); ++r)
        EXPECT_GT(g->TreeNodeLevel(r), 1) << r;
    // Every line has the instance's estimate: rows and bytes everywhere, a cost but where a
    // probe of a one-level unique index costs nothing, as on the server.
    for (int r = 1; r <= g->rows(); ++r) {
        EXPECT_FALSE(g->TextMatrix(r, 5).isEmpty()) << r;
        EXPECT_FALSE(g->TextMatrix(r, 6).isEmpty()) << r;
        if (!g->TextMatrix(r, 1).startsWith(QLatin1String("INDEX (UNIQUE SCAN)")))
            EXPECT_FALSE(g->TextMatrix(r, 4).isEmpty()) << r;
    }
    // Both tables are listed on the statistics tab, never analyzed.
    QStringList tables;
    for (int r = 1; r <= plan.msflexTable()->rows(); ++r)
        tables << plan.msflexTable()->TextMatrix(r, 2);
    EXPECT_TRUE(tables.contains(QStringLiteral("EMPLOYEES"))) << tables.join(',').toStdString();

    // A second explain keeps the first one's lines under its own id.
    const QString first = plan.StatementId();
    plan.RunPlan(QStringLiteral("select * from employees where emp_id = 100"));
    EXPECT_NE(plan.StatementId(), first);
    auto count = plan.oraDatabase->CreateDynaset(
        QStringLiteral("select count(*) from plan_table where statement_id = '%1'").arg(first));
    EXPECT_GT(count->Fields()[0].Value().ToInt64(), 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST(PlanOnDemo, ExplainPlanTextsOfTheInstance)
{
    auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    struct Case {
        const char* sql;
        const char* lines; // operation|options|object per line, in plan order
    };
    const Case cases[] = {
        {"select * from departments", "SELECT STATEMENT||;TABLE ACCESS|FULL|DEPARTMENTS"},
        {"select last_name from employees where dept_id = 10",
         "SELECT STATEMENT||;TABLE ACCESS|BY INDEX ROWID|EMPLOYEES;INDEX|RANGE SCAN|EMP_DEPT_IX"},
        {"select 1 from dual", "SELECT STATEMENT||;FAST DUAL||"},
        {"update employees set salary = salary where dept_id = 10",
         "UPDATE STATEMENT||;UPDATE||EMPLOYEES;INDEX|RANGE SCAN|EMP_DEPT_IX"},
        {"select d.name, e.last_name from departments d, employees e where e.dept_id = d.dept_id",
         "SELECT STATEMENT||;NESTED LOOPS||;TABLE ACCESS|FULL|EMPLOYEES;"
         "TABLE ACCESS|BY INDEX ROWID|DEPARTMENTS;INDEX|UNIQUE SCAN|<DEPARTMENTS KEY>"},
        {"select location from departments union all select last_name from employees",
         "SELECT STATEMENT||;UNION-ALL||;TABLE ACCESS|FULL|DEPARTMENTS;INDEX|FULL SCAN|EMP_NAME_IX"},
    };
    // A key's index has the key's name, as the dictionary gives it.
    auto key = db->CreateDynaset(QStringLiteral("select index_name from user_constraints where table_name = 'DEPARTMENTS'"
                                                " and constraint_type = 'P'"));
    const QString departmentsKey = key->Fields()[0].Value().ToString();
    ASSERT_TRUE(departmentsKey.startsWith(QStringLiteral("SYS_C")));
    int n = 0;
    for (const Case& c : cases) {
        const QString id = QStringLiteral("T%1").arg(++n);
        db->ExecuteSQL(QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = '%1' FOR %2").arg(id, QString::fromLatin1(c.sql)));
        auto d = db->CreateDynaset(QStringLiteral("select operation, options, object_name, parent_id from plan_table"
                                                  " where statement_id = '%1' order by id").arg(id));
        QStringList got;
        for (; !d->IsEOF(); d->MoveNext())
            got << d->Fields()[0].Value().ToString() + QLatin1Char('|') + d->Fields()[1].Value().ToString()
                       + QLatin1Char('|') + d->Fields()[2].Value().ToString();
        EXPECT_EQ(got.join(QLatin1Char(';')), QString::fromLatin1(c.lines).replace(QStringLiteral("<DEPARTMENTS KEY>"), departmentsKey))
            << c.sql;
    }
    // What it cannot plan it refuses with the server's error, writing nothing.
    try {
        db->ExecuteSQL(QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'X' FOR select * from no_such_table"));
        ADD_FAILURE() << "no error";
    } catch (const OraError& e) {
        EXPECT_EQ(e.ServerCode(), 942);
    }
    auto none = db->CreateDynaset(QStringLiteral("select count(*) from plan_table where statement_id = 'X'"));
    EXPECT_EQ(none->Fields()[0].Value().ToInt64(), 0);
}
