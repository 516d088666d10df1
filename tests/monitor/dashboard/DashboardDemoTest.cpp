// The Instance view in the monitor on the demo instance: every gauge and chart from the
// instance's own figures, the shipped settings files in the program folder.
#include "controls/flexgrid/FlexGrid.h"
#include "monitor/bars/ucHRTBar.h"
#include "monitor/chart/vChart.h"
#include "monitor/dashboard/DashboardView.h"
#include "monitor/dashboard/ucMain.h"
#include "monitor/dashboard/ucMeter.h"
#include "monitor/kpi/KpiGlobals.h"
#include "monitor/shell/frmPerfMain.h"
#include "ora/OraDatabase.h"
#include "platform/ProgramFolder.h"
#include "support/RecordingDialogs.h"
#include "support/companion/CompanionStartUp.h"
#include "support/ora/DemoQueries.h"

#include <QFileInfo>

#include <gtest/gtest.h>

TEST(DashboardOnDemo, EveryGaugeAndChartShowsTheInstancesFigures)
{
    ProgramFolder::Seed();
    ASSERT_TRUE(QFileInfo::exists(ProgramFolder::File("function.xml")));
    ASSERT_TRUE(QFileInfo::exists(ProgramFolder::File("usermeter.xml")));
    RecordingDialogs dialogs;
    frmPerfMain w;
    ucMain* view = RegisterDashboard(w);
    ASSERT_TRUE(w.Load(CommandLine({"SYSTEM", "DEMO"}, "manager\n")));
    EXPECT_GT(gKPICount, 0);
    EXPECT_EQ(w.Page("main"), view);
    w.Toolbar1Click("refresh");
    // Work between the refreshes: queries that sort, a new text, commits and a rollback.
    const OraDatabasePtr other = Logon("demo/demo");
    Rows(other, QStringLiteral("SELECT LAST_NAME FROM EMPLOYEES ORDER BY SALARY DESC"));
    other->ExecuteSQL("INSERT INTO DEPARTMENTS (DEPT_ID, NAME) VALUES (990, 'Monitor')");
    other->ExecuteSQL("COMMIT");
    other->ExecuteSQL("DELETE FROM DEPARTMENTS WHERE DEPT_ID = 990");
    other->ExecuteSQL("COMMIT");
    other->ExecuteSQL("ROLLBACK");
    w.Toolbar1Click("refresh");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(view->ucMeter1[std::size_t(slot)]->Model().DrawnCase(), 0)
            << view->ucMeter1[std::size_t(slot)]->Model().Title().toStdString();
    // The shipped user gauge: the commit ratio over the instance's transactions.
    const MeterModel& commits = view->ucMeter1[6]->Model();
    EXPECT_EQ(commits.Title(), "Commit Ratio");
    EXPECT_EQ(commits.DrawnCase(), 0);
    EXPECT_GT(commits.TotalValue(), 0);
    EXPECT_EQ(view->ucMeter1[7]->Model().DrawnCase(), 3);
    for (vChart* chart : {view->vChartHitRatio, view->vChartFileRW, view->vChartSessCount, view->vChartExecution,
                          view->vChartEvent})
        EXPECT_EQ(chart->Model().numdata, 2);
    // The connected session is counted; the monitor's own calls used CPU.
    EXPECT_GT(view->vChartSessCount->Model().chartValues.At(0, 1) + view->vChartSessCount->Model().chartValues.At(1, 1), 0);
    FlexGrid* bars = view->ucHRTBarEvent->GetFlex();
    QStringList names;
    for (int r = 1; r < bars->Rows(); ++r)
        names << bars->TextMatrix(r, 0);
    EXPECT_TRUE(names.contains("CPU used by this session")) << names.join(", ").toStdString();
}
