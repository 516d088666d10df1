// The result grid, the data window, the Export Data dialog and the chart as a user meets
// them on DEMO, kept as pictures for a look by eye where TVK_SCREENSHOTS names a folder.
#include "common/ImageLists.h"
#include "data/querybuilder/QueryBuilderPane.h"
#include "data/chart/ucRptCtl.h"
#include "data/export/frmExportData.h"
#include "controls/flexgrid/FlexGrid.h"
#include "data/grid/ucEditFlex.h"
#include "data/window/frmViewData.h"

#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucText.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "support/RecordingDialogs.h"
#include "support/PictureFolder.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
QString Folder() { return PictureFolder::Path(); }

void Shot(QWidget& w, const QString& name)
{
    Pump(150);
    w.grab().save(Folder() + QLatin1Char('/') + name);
}

class StandInBuilder : public QueryBuilderPane {
public:
    explicit StandInBuilder(QWidget* parent) : QueryBuilderPane(parent)
    {
        auto* l = new QVBoxLayout(this);
        l->addWidget(new QLabel(QStringLiteral("(query builder)"), this), 0, Qt::AlignCenter);
    }
    void LoadSchema() override {}
    void NewQuery(bool) override {}
    void SetBindVariables(const OraDatabasePtr&) override {}
    QString GetSQL(bool) override { return QStringLiteral("select * from employees order by emp_id"); }
    void LockObjects(bool) override {}
    void AddCondition(const QString&, const QString&, const QString&) override {}
    void InitSpace() override {}
    void InitMasterDetails() override {}
    void AddMyBindVariables(const VariableAdder&) override {}
    QList<QWidget*> GetControls() const override { return {}; }
    void ClearObjects() override {}
};
} // namespace

TEST(DataTries, GridEditingRecordViewExportAndChart)
{
    RecordingDialogs dialogs;
    ImageLists::Register(); // the program's pictures, as at start-up
    auto session = OraSession::Create();
    auto db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    session->BeginTrans();
    auto dyn = db->CreateDynaset(QStringLiteral("select * from employees order by emp_id"), 0);

    ucEditFlex grid;
    grid.resize(1000, 460);
    grid.show();
    grid.SetDynaset(dyn, db, session);
    grid.Refresh();
    grid.SetEditable(true);
    grid.GetFlex()->setRow(2);
    grid.GetFlex()->setCol(7);
    grid.GetFlex()->setFocus();
    QTest::keyClicks(grid.GetFlex(), QStringLiteral("5"));
    QTest::keyClicks(grid.CellEditor()->hwnd(), QStringLiteral("200"));
    Shot(grid, QStringLiteral("grid-editing.png"));
    QTest::keyClick(grid.CellEditor()->hwnd(), Qt::Key_Return);
    grid.GetFlex()->setCol(10);
    Pump(150);
    Shot(grid, QStringLiteral("grid-lob-cell.png"));

    grid.SetViewMode(true);
    Shot(grid, QStringLiteral("grid-record-view.png"));
    grid.SetViewMode(false);

    frmExportData* dlg = frmExportData::Get();
    dlg->setWindowTitle(QStringLiteral("DEMO@DEMO - Export Data"));
    dlg->sqldynaset = dyn;
    dlg->ShowObjectFrame(false);
    dlg->Reset();
    QStringList headers;
    for (int c = 1; c < grid.GetFlex()->Cols(); ++c)
        headers << grid.GetFlex()->TextMatrix(0, c);
    dlg->SetColumns(dyn, &headers);
    for (const QString& key : {QStringLiteral("csv"), QStringLiteral("excel"), QStringLiteral("sql"), QStringLiteral("fixed")}) {
        dlg->SelectTab(key);
        dlg->show();
        Shot(*dlg, QStringLiteral("export-") + key + QStringLiteral(".png"));
    }
    dlg->ShowObjectFrame(true);
    dlg->InitObject(QStringLiteral("DEMO"), QStringLiteral("DEMO"));
    dlg->SelectTab(QStringLiteral("csv"));
    Shot(*dlg, QStringLiteral("export-object.png"));
    dlg->hide();

    auto sums = db->CreateDynaset(QStringLiteral("select dept_id, sum(salary) from employees group by dept_id order by dept_id"), 4);
    grid.SetDynaset(sums, db, session);
    grid.Refresh(true);
    Shot(grid, QStringLiteral("chart-options.png"));
    ucRptCtl::SetSlideMilliseconds(0);
    grid.ChartControl()->GoButton()->click();
    Shot(grid, QStringLiteral("chart-area.png"));
    grid.ChartControl()->OpenPanel();
    grid.ChartControl()->GalleryBar()->Button(QStringLiteral("vbar"))->click();
    grid.ChartControl()->GoButton()->click();
    Shot(grid, QStringLiteral("chart-bars.png"));
    grid.ChartControl()->OpenPanel();
    grid.ChartControl()->GalleryBar()->Button(QStringLiteral("pie"))->click();
    grid.ChartControl()->GoButton()->click();
    Shot(grid, QStringLiteral("chart-pie.png"));
    session->ResetTrans();
}

TEST(DataTries, DataWindowWithAStandInBuilder)
{
    RecordingDialogs dialogs;
    QueryBuilderPane::Creator() = [](QWidget* parent, bool) { return new StandInBuilder(parent); };
    frmViewData win;
    ASSERT_EQ(win.Loaddb(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo")), QString());
    win.ResetSQLConnection();
    win.resize(1000, 700);
    win.show();
    Pump(300);
    win.RunQuery();
    win.Grid()->SetEditable(true);
    Shot(win, QStringLiteral("data-window.png"));
    QueryBuilderPane::Creator() = nullptr;
}
