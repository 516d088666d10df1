// The Top SQL window as a new user meets it, on DEMO: as DEMO a join of EMPLOYEES and
// DEPARTMENTS three times and an update; as SYSTEM, Tools > Top SQL Window: Refresh, the
// join under Executions with 3, CPU Time, the search "EMPLOYEES", Top 20, the General page,
// the execution plan, the plan statistics with their root line, the advisor's answer and the
// splitter dragged; then the SQL details and advisor windows. The pictures are kept for a
// look by eye when TVK_SCREENSHOTS names a folder.
#include "common/ImageLists.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/topsql/TopSqlWindowKinds.h"
#include "dba/topsql/frmSQLAdv.h"
#include "dba/topsql/frmSQLDetails.h"
#include "dba/topsql/frmTopSQL.h"
#include "dba/topsql/ucSQLAdv.h"
#include "dba/topsql/ucSQLDetails.h"
#include "dba/topsql/ucTopSQLList.h"
#include "logon/LoginForm.h"
#include "mainwindow/MDIForm1.h"
#include "platform/ProgramFolder.h"
#include "support/EventWait.h"
#include "support/MainWindowTry.h"
#include "support/PictureFolder.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

void Shot(QWidget& w, const QString& name) { PictureFolder::Shot(w, name); }

class TopSqlWindowTries : public MainWindowTry {
protected:
    void SetUp() override
    {
        StartMainWindow(
            [] {
                ImageLists::Register();
                RegisterTopSqlWindowKinds();
            },
            1500, 950, 500);
    }
    frmTopSQL* Open(const QString& user, const QString& password)
    {
        frame->Item("mnuTopSQL")->trigger();
        Pump(300);
        logon->username->setText(user);
        logon->password->setText(password);
        logon->servername->setEditText("DEMO");
        logon->connect->click();
        frmTopSQL* w = nullptr;
        WaitFor([&] {
            for (QMdiSubWindow* s : frame->findChildren<QMdiSubWindow*>())
                if (auto* t = qobject_cast<frmTopSQL*>(s->widget()))
                    w = t;
            return w != nullptr;
        }, 20000);
        Pump(500);
        return w;
    }
    void Settle(frmTopSQL* w)
    {
        w->List()->WaitForRefresh();
        w->Details()->WaitForLoad();
        Pump(300);
    }
};

TEST_F(TopSqlWindowTries, AsANewUser)
{
    OraDatabasePtr demo = Logon("demo/demo");
    const QString join = "SELECT e.FIRST_NAME, e.LAST_NAME, d.NAME\nFROM EMPLOYEES e, DEPARTMENTS d\n"
                         "WHERE e.DEPT_ID = d.DEPT_ID\nORDER BY e.LAST_NAME";
    for (int i = 0; i < 3; ++i)
        Rows(demo, join);
    demo->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY * 1 WHERE DEPT_ID = 10");
    demo->ExecuteSQL("COMMIT");

    frmTopSQL* w = Open("SYSTEM", "manager");
    ASSERT_NE(w, nullptr);
    Shot(*frame, "topsql_1_opened.png");
    w->List()->Toolbar()->Button("refresh")->click();
    Settle(w);
    Shot(*frame, "topsql_2_executions.png");
    ucMyGrid3* g = w->List()->Grid();
    int joinRow = 0;
    for (int r = 1; r <= g->rows(); ++r)
        if (g->TextMatrix(r, 2) == QString(join).replace('\n', ' '))
            joinRow = r;
    std::printf("join in row %d with %s executions\n", joinRow, joinRow ? qPrintable(g->TextMatrix(joinRow, 3)) : "-");
    EXPECT_GT(joinRow, 0);

    w->List()->ChooseTab("cpu10g");
    Settle(w);
    Shot(*frame, "topsql_3_cpu.png");
    w->List()->SetSearch("EMPLOYEES");
    w->List()->ChooseTop("t20");
    Settle(w);
    Shot(*frame, "topsql_4_search_top20.png");
    w->List()->ChooseTab("Executions");
    Settle(w);
    for (int r = 1; r <= g->rows(); ++r)
        if (g->TextMatrix(r, 2) == QString(join).replace('\n', ' ')) {
            g->SetRow(r);
            emit g->RowChange();
        }
    Settle(w);
    Shot(*frame, "topsql_5_general.png");
    std::printf("general: executions %s, rows %s, CPU %s\n", qPrintable(w->Details()->Figure("Executions")),
                qPrintable(w->Details()->Figure("Rows")), qPrintable(w->Details()->Figure("CPU")));

    w->Details()->ChooseTab("Plan");
    Settle(w);
    Shot(*frame, "topsql_6_plan.png");
    w->Details()->ChooseTab("Statistics");
    Settle(w);
    Shot(*frame, "topsql_7_object_statistics.png");
    w->Details()->ChooseTab("PlanStat");
    Settle(w);
    Shot(*frame, "topsql_8_planstat.png");
    w->Details()->ChooseTab("Advisor");
    Settle(w);
    Shot(*frame, "topsql_9_advisor.png");
    std::printf("advisor: %s\n", qPrintable(w->Details()->ucSQLAdv1()->txtAdv()->Text().left(120)));

    // The splitter dragged up as the mouse does it.
    QWidget* bar = w->Splitter();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(40, 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(40, -120), bar->mapToGlobal(QPointF(40, -120)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(40, -120));
    Pump(300);
    w->Details()->ChooseTab("General");
    Settle(w);
    Shot(*frame, "topsql_10_splitter.png");

    frmSQLDetails* details = frmSQLDetails::Get();
    details->oraDatabase = w->oraDatabase;
    details->oraSession = w->oraSession;
    details->username = w->username;
    details->InitControl();
    details->Load(w->List()->SQLAddress());
    details->show();
    details->Panel()->WaitForLoad();
    Pump(300);
    details->grab().save(PictureFolder::Path() + "/topsql_11_details_window.png");

    frmSQLAdv* adv = frmSQLAdv::Get();
    adv->oraDatabase = w->oraDatabase;
    adv->show();
    adv->GetAdv(w->List()->SQLAddress(), QString());
    // A second request while the first runs: dropped, and the window says so.
    adv->GetAdv("00000000DEADBEEF", QString());
    adv->grab().save(PictureFolder::Path() + "/topsql_12a_advisor_busy.png");
    adv->WaitForRun();
    Pump(300);
    adv->grab().save(PictureFolder::Path() + "/topsql_12_advisor_window.png");
    adv->close();
    details->close();
}

} // namespace
