// The KPI dialogs and the Statistic tab as a new user meets them, on DEMO as SYSTEM with an
// empty function file: Define KPI adds "Commit Ratio" with its terms from the picker's
// search; Meter Properties puts it in slot 6, blue, alert 0 to 80; after the next refresh
// the dashboard shows that gauge. In the Statistic tab: Filter / Sort "parse" by value, a
// statistic's history, three charts, Show Table and the functions as a table. The pictures
// are kept for a look by eye when TVK_SCREENSHOTS names a folder.
#include "KpiEditorKit.h"

#include "common/ImageLists.h"
#include "monitor/chart/ChartTableView.h"
#include "monitor/chart/vChart.h"
#include "monitor/dashboard/DashboardView.h"
#include "monitor/dashboard/ucMain.h"
#include "monitor/dashboard/ucMeter.h"
#include "monitor/detail/DetailView.h"
#include "monitor/detail/frmAssociate.h"
#include "monitor/detail/ucDetailStat.h"
#include "monitor/kpiedit/KpiDialogs.h"
#include "monitor/kpiedit/frmMeterProp.h"
#include "monitor/shell/MonitorRoutines.h"
#include "ora/OraDatabase.h"
#include "support/TabByKey.h"
#include "support/EventWait.h"
#include "support/PictureFolder.h"
#include "support/ora/DemoQueries.h"

#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QToolButton>

namespace {

QTreeWidgetItem* ChildNamed(QTreeWidgetItem* root, const QString& text)
{
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->text(0) == text)
            return root->child(i);
    return nullptr;
}

} // namespace

TEST(KpiTries, DefineAKpiShowItInAGaugeAndLookAtTheStatisticTab)
{
    TempProgramFolder home;
    ProgramFolder::Seed();
    ImageLists::Register();
    WriteProgramFile("function.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FUNCTIONS/>\n");
    WriteProgramFile("usermeter.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<METERS/>\n");
    RecordingDialogs dialogs;
    frmPerfMain w;
    ucMain* board = RegisterDashboard(w);
    ucDetailStat* detail = RegisterDetailView(w);
    const std::shared_ptr<KpiDialogSet> kpi = RegisterKpiDialogs(w, board);
    ASSERT_TRUE(w.Load(CommandLine({"SYSTEM", "DEMO"}, "manager\n")));
    w.resize(1500, 950);
    w.show();
    w.Toolbar1Click("refresh");
    Pump(200);
    ASSERT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);

    // Define KPI, from the toolbar: the editor without Cancel.
    ASSERT_TRUE(w.Toolbar1->Button("kpi")->isEnabled());
    w.Toolbar1->Button("kpi")->click();
    frmFunction* editor = kpi->Get().function;
    ASSERT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->cmdCancel->isVisible());
    {
        frmNewFunc* d = kpi->Get().newFunc;
        ModalAnswer answer([d](QWidget* m) {
            if (m != d)
                return;
            d->txtName->setText("Commit Ratio");
            d->txtUOM->setText("%");
            d->txtDesc->SetText("Share of the transactions that end in a commit.");
            d->Option1[1]->setChecked(true);
            Pump(150);
            PictureFolder::Shot(*d, "halvane_kpi_new_function.png");
            d->cmdCreate->click();
        });
        editor->Toolbar1Click("add");
    }
    ASSERT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    {
        frmFunPara* p = kpi->Get().funPara;
        int step = 0;
        ModalAnswer answer([p, &step](QWidget* m) {
            if (m != p || step > 0)
                return;
            step = 1;
            auto add = [p](const QString& list, const QString& search, const QString& name) {
                p->Option1[list == "A" ? 0 : 1]->setChecked(true);
                p->txtSearch->setText(search);
                p->Toolbar1->Button("search")->click();
                const QList<QListWidgetItem*> found = p->List1->findItems(name, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1) << name.toStdString();
                p->List1->setCurrentItem(found.first());
                p->cmdAdd->click();
            };
            add("A", "commits", "user commits");
            add("B", "user", "user commits");
            add("B", "user", "user rollbacks");
            Pump(150);
            PictureFolder::Shot(*p, "halvane_kpi_parameter.png");
            p->cmdClose->click();
        });
        editor->Toolbar2Click("add");
    }
    ASSERT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    EXPECT_EQ(editor->FormulaText(),
              R"x((STATISTIC("user commits")) / (STATISTIC("user commits")+STATISTIC("user rollbacks")) * 100)x");
    Pump(150);
    PictureFolder::Shot(*editor, "halvane_kpi_editor.png");
    editor->cmdSelect->click();

    // While a statement runs the dialogs' controls are greyed.
    MonitorRoutines::EnableAllObjects(false);
    EXPECT_FALSE(editor->Toolbar1->isEnabled());
    EXPECT_FALSE(kpi->Get().funPara->cmdAdd->isEnabled());
    EXPECT_FALSE(kpi->Get().meterProp->cmbMeter->isEnabled());
    MonitorRoutines::EnableAllObjects(true);
    EXPECT_TRUE(kpi->Get().meterProp->cmbMeter->isEnabled());

    // Meter Properties on slot 6: user defined, blue, the new function, alert 0 to 80.
    {
        frmMeterProp* m = kpi->Get().meterProp;
        ModalAnswer answer([m](QWidget* d) {
            if (d != m)
                return;
            EXPECT_EQ(m->SlotShown(), 6);
            m->Option1[1]->click();
            m->txtName->setText("Commit Ratio");
            m->cmbColor->setCurrentIndex(1);
            m->ColorClick();
            m->cmbFunction->setCurrentText("Commit Ratio");
            m->txtLower->setText("0");
            m->txtUpper->setText("80");
            Pump(150);
            PictureFolder::Shot(*m, "halvane_meter_properties.png");
            m->cmdApply->click();
            m->cmdClose->click();
        });
        board->MenuClick("Properties", "6");
    }
    EXPECT_EQ(dialogs.Last().text, "Save Changes ?");
    const OraDatabasePtr other = Logon("demo/demo");
    other->ExecuteSQL("INSERT INTO DEPARTMENTS (DEPT_ID, NAME) VALUES (991, 'Gauge')");
    other->ExecuteSQL("COMMIT");
    other->ExecuteSQL("DELETE FROM DEPARTMENTS WHERE DEPT_ID = 991");
    other->ExecuteSQL("COMMIT");
    w.Toolbar1Click("refresh");
    Pump(200);
    const MeterModel& gauge = board->ucMeter1[6]->Model();
    EXPECT_EQ(gauge.Title(), "Commit Ratio");
    EXPECT_EQ(gauge.DrawnCase(), 0);
    EXPECT_GT(gauge.TotalValue(), 0);
    PictureFolder::Shot(w, "halvane_dashboard_user_gauge.png");

    // The Statistic tab: Filter / Sort "parse" by value.
    w.TabClick(TabByKey(w.TabStrip1, "detail"));
    detail->TreeObject->setCurrentItem(detail->Root("s"));
    {
        ModalAnswer answer([detail](QWidget* d) {
            if (d != detail->Associate)
                return;
            detail->Associate->txtName->setText("parse");
            detail->Associate->cmbOrder->setCurrentIndex(1);
            Pump(100);
            PictureFolder::Shot(*detail->Associate, "halvane_statistic_filter.png");
            detail->Associate->cmdOK->click();
        });
        detail->MenuClick("Associate");
    }
    QTreeWidgetItem* stats = detail->Root("s");
    ASSERT_GT(stats->childCount(), 0);
    for (int i = 0; i < stats->childCount(); ++i)
        EXPECT_TRUE(stats->child(i)->text(0).contains("parse")) << stats->child(i)->text(0).toStdString();
    Pump(150);
    PictureFolder::Shot(w, "halvane_statistic_parse_by_value.png");

    // A statistic's history, then three charts.
    detail->NodeClick(ChildNamed(stats, "parse count (total)"));
    EXPECT_EQ(detail->Pane->vChart1[0]->Model().mode, 1);
    EXPECT_EQ(detail->Pane->vChart1[0]->Model().numdata, 2);
    detail->Pane->Toolbar2Click("w3");
    detail->MenuClick("RS");
    detail->NodeClick(ChildNamed(detail->Root("s"), "user commits"));
    detail->Pane->SelectChart(1);
    detail->MenuClick("EW");
    detail->Pane->SelectChart(2);
    detail->MenuClick("RF");
    detail->NodeClick(ChildNamed(detail->Root("f"), "Commit Ratio"));
    EXPECT_EQ(detail->Pane->Title(2), "[Commit Ratio] - Share of the transactions that end in a commit.");
    EXPECT_EQ(detail->Pane->vChart1[2]->Model().mode, 2);
    EXPECT_EQ(detail->Pane->vChart1[1]->Model().mode, 5);
    Pump(200);
    PictureFolder::Shot(w, "halvane_statistic_three_charts.png");
    detail->Pane->SelectChart(0);
    detail->Pane->Toolbar2Click("table");
    EXPECT_TRUE(detail->Pane->vChart1[0]->Table()->isVisible());
    Pump(150);
    PictureFolder::Shot(w, "halvane_statistic_show_table.png");

    // The functions root as a table.
    detail->Pane->Toolbar2Click("w1");
    detail->NodeClick(detail->Root("f"));
    EXPECT_EQ(detail->Pane->vChart1[0]->Model().mode, 6);
    Pump(150);
    PictureFolder::Shot(w, "halvane_statistic_functions.png");
    EXPECT_TRUE(dialogs.shown.size() == 1) << Shown(dialogs);

    // Back on the dashboard, ten minutes at "10 Seconds" while another session commits and
    // rolls back: sixty timed refreshes on the monitor's clock, each with the server's own
    // figures. The user gauge keeps a value and nothing asks the user anything.
    w.TabClick(TabByKey(w.TabStrip1, "main"));
    // The ten minutes start at ten in the morning: a tick past midnight refreshes nothing, as
    // the schedule wants, so a clock started late in the evening would fail the run.
    QDateTime now(QDate::currentDate(), QTime(10, 0));
    w.SetClock([&now] { return now; });
    w.Toolbar1MenuClick("10sec");
    EXPECT_EQ(w.Toolbar1->Button("refresh")->text(), "10 Seconds");
    QString stamp;
    for (int tick = 1; tick <= 60; ++tick) {
        other->ExecuteSQL(QStringLiteral("INSERT INTO DEPARTMENTS (DEPT_ID, NAME) VALUES (992, 'Tick')"));
        other->ExecuteSQL(tick % 3 ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        other->ExecuteSQL(QStringLiteral("DELETE FROM DEPARTMENTS WHERE DEPT_ID = 992"));
        other->ExecuteSQL(QStringLiteral("COMMIT"));
        now = now.addSecs(10);
        w.Timer1_Timer();
        // The refresh runs on the monitor's worker: on a loaded machine it takes its time.
        QElapsedTimer waited;
        waited.start();
        do
            Pump(30);
        while (w.lbTime->text() == stamp && waited.elapsed() < 20000);
        ASSERT_NE(w.lbTime->text(), stamp) << "tick " << tick << " refreshed nothing";
        stamp = w.lbTime->text();
        if (tick == 1 || tick == 30 || tick == 60)
            PictureFolder::Shot(w, QStringLiteral("halvane_dashboard_10s_tick%1.png").arg(tick));
        if (tick == 30) {
            // Half-way the user gives slot 7 the same function, in red, alerting from 90 up.
            frmMeterProp* m = kpi->Get().meterProp;
            ModalAnswer answer([m](QWidget* d) {
                if (d != m)
                    return;
                m->Option1[1]->click();
                m->txtName->setText("Commits, red");
                m->cmbColor->setCurrentIndex(2);
                m->ColorClick();
                m->cmbFunction->setCurrentText("Commit Ratio");
                m->txtLower->setText("90");
                m->txtUpper->setText("100");
                m->cmdApply->click();
                m->cmdClose->click();
            });
            board->MenuClick("Properties", "7");
        }
    }
    const MeterModel& second = board->ucMeter1[7]->Model();
    EXPECT_EQ(second.Title(), "Commits, red");
    EXPECT_EQ(second.DrawnCase(), 0);
    EXPECT_EQ(second.TotalValue(), gauge.TotalValue());
    EXPECT_EQ(gauge.DrawnCase(), 0);
    EXPECT_GT(gauge.TotalValue(), 0);
    EXPECT_EQ(dialogs.shown.size(), 2) << Shown(dialogs); // the two "Save Changes ?"
    w.Toolbar1MenuClick("manual");
}
