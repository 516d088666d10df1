#include "dba/topsql/ucSQLDetails.h"

#include "common/DialogOpeners.h"
#include "common/Versions.h"
#include "controls/editor/rtCM.h"
#include "controls/treegrid/TreeGridImages.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/plan/PlanSql.h"
#include "dba/plan/ucPlan.h"
#include "dba/topsql/PlanStatSql.h"
#include "common/RunBreaker.h"
#include "dba/topsql/SqlAreaFetch.h"
#include "dba/topsql/SqlFigures.h"
#include "dba/topsql/TopSqlUi.h"
#include "dba/topsql/WorkerJob.h"
#include "dba/topsql/ucPlanStat.h"
#include "dba/topsql/ucSQLAdv.h"
#include "ora/OraSession.h"
#include "platform/Dialogs.h"
#include "platform/SessionQueue.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTabBar>


using namespace TopSqlUi;
namespace {

// A page asked for replaces the page load still waiting.
constexpr int kPageLoad = 1;

struct TabDef {
    const char* caption;
    const char* key;
};
const TabDef kTabs[] = {{"General", "General"},
                        {"Execution Plan", "Plan"},
                        {"Object Statistics", "Statistics"},
                        {"Plan Statistics (Accumulated)", "PlanStat"},
                        {"Plan Statistics (Last Exec)", "PlanStatLast"},
                        {"SQL Advisor", "Advisor"}};

} // namespace

ucSQLDetails::ucSQLDetails(QWidget* parent) : QWidget(parent), m_dispatch(*this)
{
    TreeGridImages::Ensure();
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_tabs->setDrawBase(true);
    m_tabs->setExpanding(false);
    for (const TabDef& t : kTabs) {
        const int i = m_tabs->addTab(QLatin1String(t.caption));
        m_tabs->setTabData(i, QLatin1String(t.key));
    }
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbStatus"));
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_status->setStyleSheet(QStringLiteral("color: #8a4b00; padding-right: 6px;"));

    m_picGeneral = new QWidget(this);
    m_picGeneral->setObjectName(QStringLiteral("picGeneral"));
    m_general = new ucMyGrid3(m_picGeneral);
    m_general->setObjectName(QStringLiteral("ucGeneral"));
    m_text = new rtCM(m_picGeneral);
    m_text->setObjectName(QStringLiteral("rtCM1"));
    m_format = new QCheckBox(QStringLiteral("Format SQL"), m_picGeneral);
    m_format->setChecked(true);
    m_lineNumber = new QCheckBox(QStringLiteral("Show Line Number"), m_picGeneral);
    m_plan = new ucPlan(this);
    m_plan->setObjectName(QStringLiteral("ucPlan1"));
    m_plan->hide();
    m_planStat = new ucPlanStat(this);
    m_planStat->setObjectName(QStringLiteral("ucPlanStat1"));
    m_planStat->hide();
    m_adv = new ucSQLAdv(this);
    m_adv->setObjectName(QStringLiteral("ucSQLAdv1"));
    m_adv->hide();

    Step([&] { m_plan->ShowTabs(false); });
    Step([&] { m_text->ShowLineNumber(false); });
    Step([&] { m_text->SetDisplayLeftMargin(false); });
    Step([&] { SetupGeneral(); });

    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i < 0)
            return;
        // A click is the user's choice, also on the tab already chosen.
        if (i != m_tabs->currentIndex()) {
            QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(i);
        }
        ChooseTab(m_tabs->tabData(i).toString());
    });
    // The wheel and the arrow keys change the tab without a click.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0)
            ChooseTab(m_tabs->tabData(i).toString());
    });
    connect(m_lineNumber, &QCheckBox::clicked, this, [this] { m_text->ShowLineNumber(m_lineNumber->isChecked()); });
    connect(m_planStat, &ucPlanStat::DescribeObject, this, &ucSQLDetails::Describe);
    connect(m_plan, &ucPlan::DescribeObject, this, [this](const QString& name) {
        Describe(name.section(QLatin1Char('.'), 0, 0), name.section(QLatin1Char('.'), 1));
    });
    ShowPage(m_picGeneral);
}

ucSQLDetails::~ucSQLDetails()
{
    // What runs for the panel is broken off and ends on its own.
    if (m_worker)
        BreakOffLoads();
    // The advisor tab goes after the worker the panel may own.
    m_adv->SetWorker(nullptr);
}

void ucSQLDetails::SetWorker(WorkerThread* worker)
{
    m_worker = worker;
    m_adv->SetWorker(worker);
}

WorkerThread& ucSQLDetails::Worker()
{
    if (!m_worker) {
        m_ownWorker = std::make_unique<WorkerThread>();
        m_ownWorker->EndOnItsOwn();
        SetWorker(m_ownWorker.get());
    }
    return *m_worker;
}

bool ucSQLDetails::IsBusy() const
{
    return m_loading || m_adv->IsRunning() || (m_worker && (m_worker->IsRunning() || m_worker->IsHeld()));
}

void ucSQLDetails::WaitForLoad()
{
    // Until the load's end has been shown, not only until the worker is done.
    WorkerJob::WaitUntilShown(m_worker, [this] { return m_loading || m_adv->IsRunning(); });
}

bool ucSQLDetails::OnItsWay(const QString& identity) const
{
    return m_loading && !identity.isEmpty() && identity == m_loadingWhat;
}

void ucSQLDetails::CancelLoads()
{
    if (m_worker)
        m_worker->Queue().Cancel(this);
    m_adv->Cancel();
    m_loading = false;
    m_loadingWhat.clear();
}

void ucSQLDetails::BreakOffLoads()
{
    CancelLoads();
    if (m_ownWorker && m_worker == m_ownWorker.get())
        RunBreaker::Until(oraDatabase, m_worker->SharedQueue(), m_worker->Queue().LastToken());
}

void ucSQLDetails::ReleaseConnection()
{
    oraDatabase.reset();
    oraSession.reset();
    m_plan->oraDatabase.reset();
    m_plan->oraSession.reset();
    m_adv->oraDatabase.reset();
}

void ucSQLDetails::InitControl()
{
    m_version = 0;
    Step([&] { m_version = GetRDBMSMajorVersion(oraDatabase); });
}

void ucSQLDetails::Refresh(const QString& pAddress)
{
    m_dispatch.Refresh(pAddress);
}

void ucSQLDetails::ChooseTab(const QString& key)
{
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabData(i).toString() == key && m_tabs->currentIndex() != i) {
            QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(i);
        }
    m_dispatch.Choose(key);
}

QList<QWidget*> ucSQLDetails::GetControls() const
{
    return {m_tabs, m_picGeneral, m_general, m_text, m_format, m_lineNumber, m_plan, m_planStat, m_adv};
}

QWidget* ucSQLDetails::VisiblePage() const
{
    for (QWidget* w : {m_picGeneral, static_cast<QWidget*>(m_plan), static_cast<QWidget*>(m_planStat), static_cast<QWidget*>(m_adv)})
        if (w->isVisibleTo(const_cast<ucSQLDetails*>(this)))
            return w;
    return nullptr;
}

void ucSQLDetails::ShowPage(QWidget* page)
{
    for (QWidget* w : {m_picGeneral, static_cast<QWidget*>(m_plan), static_cast<QWidget*>(m_planStat), static_cast<QWidget*>(m_adv)})
        w->setVisible(w == page);
    page->raise();
}

// ---- the General page --------------------------------------------------------------------

void ucSQLDetails::SetupGeneral()
{
    ucMyGrid3* g = m_general;
    Step([&] {
        m_boldUnderlineFont = g->AddFont(QString(), 0, true, false, true);
        m_boldFont = g->AddFont(QString(), 0, true);
    });
    Step([&] {
        g->SetShowHotItemToolTip(false);
        g->SetSelectionAlphaBlend(true);
        g->SetHotTrackAlphaBlend(true);
        g->SetHotTrackNoFocus(true);
        g->SetHotTrack(true);
        g->SetGridLines(false);
        g->SetHeader(false);
        g->SetQuenlowTreeMode(true);
        g->SetRowDragReOrderRows(false);
        g->SetShowOpenCloseGlyph(true);
        g->SetBorderStyle(0);
        g->SetHideGroupingBox(true);
        g->setCols(5);
        g->SetColumnVisible(4, false);
        g->SetTextMatrix(0, 4, QStringLiteral("TYPE"));
        g->SetColumnVisible(5, false);
        g->SetTextMatrix(0, 5, QStringLiteral("FILED"));
        // Wide enough for the indented captions and a whole hhh:mm:ss.cc per execution.
        g->SetColWidth(1, 170);
        g->SetColWidth(2, 200);
        g->SetColWidth(3, 95);
        g->SetRowMode(true);
        g->SetAllowRowSort(false);
        g->setRows(0);
    });
    Step([&] {
        for (const SqlFigures::Row& r : SqlFigures::Rows()) {
            const int n = g->rows() + 1;
            g->setRows(n);
            g->SetTextMatrix(n, 1, r.caption);
            g->SetTreeNodeLevel(n, r.group ? 1 : 2);
            g->SetRowIsLeafNode(n, !r.group);
            g->SetTextMatrix(n, 2, r.total);
            g->SetTextMatrix(n, 3, r.perExec);
            g->SetTextMatrix(n, 4, r.time ? QStringLiteral("TIME") : QString());
            g->SetTextMatrix(n, 5, r.group ? QString() : r.caption);
            g->SetRowItemData(n, 0);
            if (r.group) {
                g->SetCellIcon(QString::number(n), QStringLiteral("1"), r.icon);
                for (int c = 1; c <= 3; ++c)
                    g->SetCellForeColor(n, c, kBlue);
                if (r.caption == QLatin1String("Statistics"))
                    for (int c = 1; c <= 3; ++c)
                        g->SetCellBold(n, c, true);
            }
        }
    });
    Step([&] {
        g->SetColAlignment(2, 2);
        g->SetColAlignment(3, 2);
        g->TreeNodeInit();
    });
    connect(g, &ucMyGrid3::DrawMyImage, this,
            [this](int row, int col, QPainter* hDc, int x, int y, int w, int h, bool, bool, bool, qint64, bool&, int&, int&, bool) {
                Step([&] {
                    if (col != 2 || !m_general->RowIsLeafNode(row) || m_general->TextMatrix(row, 4) != QLatin1String("TIME"))
                        return;
                    const double pct = SqlFigures::BarPercent(m_general->RowItemData(row), m_timeTotal);
                    // The bar leaves the figure beside it readable.
                    const int text = hDc->fontMetrics().horizontalAdvance(m_general->TextMatrix(row, 2)) + 10;
                    m_general->DrawGridBarWithBorder(hDc, kYellow, kBlue, x, y, qBound(20, w - text, 130), h - 5, pct, kBlue, 1,
                                                     true, 1);
                });
            });
    connect(g, &ucMyGrid3::SetMyFont, this, [this](int row, int col, int& font, qint64& color, bool& overwrite) {
        if (row < 1 || row > m_general->rows())
            return;
        if (!m_general->RowIsLeafNode(row)) {
            font = col == 1 ? m_boldFont : m_boldUnderlineFont;
            color = kBlue;
            overwrite = true;
        } else if (col == 1) {
            font = m_boldFont;
            overwrite = true;
        }
    });
}

void ucSQLDetails::SetFigure(const QString& key, const QString& value, const QString& kind)
{
    for (int r = 1; r <= m_general->rows(); ++r) {
        if (m_general->TextMatrix(r, 5) != key)
            continue;
        if (kind == QLatin1String("T")) {
            m_general->SetTextMatrix(r, 2, value);
        } else if (kind == QLatin1String("V")) {
            bool ok = false;
            const double v = value.toDouble(&ok);
            m_general->SetRowItemData(r, ok && std::abs(v) < 2147483647.0 ? qint32(v) : 0);
        } else {
            m_general->SetTextMatrix(r, 3, value);
        }
        return;
    }
}

QString ucSQLDetails::Figure(const QString& key, bool perExec) const
{
    for (int r = 1; r <= m_general->rows(); ++r)
        if (m_general->TextMatrix(r, 5) == key)
            return m_general->TextMatrix(r, perExec ? 3 : 2);
    return QString();
}

void ucSQLDetails::ClearFigures()
{
    m_text->SetText(QString());
    for (int r = 1; r <= m_general->rows(); ++r) {
        if (!m_general->RowIsLeafNode(r))
            continue;
        m_general->SetTextMatrix(r, 2, QString());
        m_general->SetTextMatrix(r, 3, QString());
        m_general->SetRowItemData(r, 0);
    }
    m_timeTotal = 0;
}

void ucSQLDetails::LoadGeneral(const QString& address)
{
    ShowPage(m_picGeneral);
    // Also before a clear: a load still running would write its statement over the empty page.
    const QString identity = QStringLiteral("General ") + address;
    if (OnItsWay(identity))
        return;
    if (address.isEmpty() || PlanSql::IsNoStatementAddress(address)) {
        // After a load still on its way, whose statement would come over the empty page.
        if (m_loading) {
            RunOnWorker(identity, QStringLiteral("the General page"), [] {}, [this] { ClearFigures(); });
            return;
        }
        ClearFigures();
        m_status->clear();
        return;
    }
    struct Result {
        SqlAreaFetch figures, text;
    };
    auto result = std::make_shared<Result>();
    const OraDatabasePtr db = oraDatabase;
    const int version = m_version;
    const QString figuresSql = SqlFigures::Query(version), textSql = SqlFigures::TextQuery();
    const SqlAreaFetch::Binds binds{{SqlFigures::AddressBind(), address}};
    RunOnWorker(
        identity, QStringLiteral("the General page"),
        [db, result, figuresSql, textSql, binds] {
            result->figures = SqlAreaFetch::Run(db, figuresSql, binds, 1);
            if (!result->figures.failed && !result->figures.rows.isEmpty())
                result->text = SqlAreaFetch::Run(db, textSql, binds);
        },
        [this, result, address, version] {
            if (result->figures.failed) {
                Dialogs::Get().MsgBox(result->figures.error, Mb::OKOnly, QString(), this);
                return;
            }
            if (result->figures.rows.isEmpty()) {
                // Never another statement's figures under this one's name.
                ClearFigures();
                m_status->setText(QStringLiteral("Statement %1 has left the shared SQL area.").arg(address));
                return;
            }
            SqlFigures::Result figures;
            try {
                figures = SqlFigures::Compute(result->figures.rows.first(), version);
            } catch (const std::exception& e) {
                Dialogs::Get().MsgBox(QString::fromLocal8Bit(e.what()), Mb::OKOnly, QString(), this);
                return;
            }
            m_timeTotal = figures.executionTimeTotal;
            for (const SqlFigures::Figure& f : figures.figures) {
                if (f.setBar)
                    SetFigure(f.key, QString::number(f.bar), QStringLiteral("V"));
                SetFigure(f.key, f.total, QStringLiteral("T"));
                SetFigure(f.key, f.perExec, QStringLiteral("E"));
            }
            m_general->update();
            if (result->text.failed) {
                // The figures read stay; the text shown was the previous statement's.
                m_text->SetText(QString());
                Dialogs::Get().MsgBox(result->text.error, Mb::OKOnly, QString(), this);
                return;
            }
            QStringList pieces;
            for (const QStringList& row : result->text.rows)
                pieces << row.value(0);
            m_text->SetText(SqlFigures::StatementText(pieces, m_format->isChecked()));
        });
}

// ---- plan, object statistics, plan statistics, advisor --------------------------------------

void ucSQLDetails::HandOverToPlan()
{
    m_plan->oraDatabase = oraDatabase;
    m_plan->oraSession = oraSession;
    m_plan->servername = servername;
    m_plan->username = username;
    m_plan->password = password;
    m_plan->ColorIndex = ColorIndex;
    m_plan->isSelectAnyTable = isSelectAnyTable;
}

void ucSQLDetails::LoadPlan(const QString& address)
{
    ShowPage(m_plan);
    const QString identity = QStringLiteral("Plan ") + address;
    if (OnItsWay(identity))
        return;
    HandOverToPlan();
    Step([&] { m_plan->TabClick(QStringLiteral("plan")); });
    if (PlanSql::IsNoStatementAddress(address)) {
        m_plan->ShowPlanRows({});
        return;
    }
    const OraDatabasePtr db = oraDatabase;
    const SqlAreaFetch::Binds binds{{QStringLiteral("stid"), address}};
    auto result = std::make_shared<SqlAreaFetch>();
    RunOnWorker(identity, QStringLiteral("the execution plan"),
                [db, result, binds] { *result = SqlAreaFetch::Run(db, PlanSql::CachedPlanQuery(), binds); },
                [this, result] { m_plan->ShowPlanRows(result->rows, result->error); });
}

void ucSQLDetails::LoadObjectStatistics(const QString& address)
{
    ShowPage(m_plan);
    const QString identity = QStringLiteral("Statistics ") + address;
    if (OnItsWay(identity))
        return;
    HandOverToPlan();
    Step([&] { m_plan->TabClick(QStringLiteral("statistics")); });
    if (address.isEmpty())
        return;
    const OraDatabasePtr db = oraDatabase;
    const SqlAreaFetch::Binds binds{{QStringLiteral("pid"), address}};
    struct Result {
        SqlAreaFetch tables, indexes;
    };
    auto result = std::make_shared<Result>();
    RunOnWorker(
        identity, QStringLiteral("the object statistics"),
        [db, result, binds] {
            result->tables = SqlAreaFetch::Run(db, PlanSql::TableStatsCachedQuery(), binds);
            result->indexes = SqlAreaFetch::Run(db, PlanSql::IndexStatsCachedQuery(), binds);
        },
        [this, result] {
            m_plan->ShowStatRows(true, result->tables.rows, result->tables.error);
            m_plan->ShowStatRows(false, result->indexes.rows, result->indexes.error);
        });
}

void ucSQLDetails::RunOnWorker(const QString& identity, const QString& what, std::function<void()> work,
                               std::function<void()> show)
{
    m_loadingWhat = identity;
    auto wait = std::make_shared<WaitCursor>();
    const bool queued = m_loading;
    m_loading = true;
    // A page asked for while another loads takes the place of the one still waiting; the
    // result of the one it supersedes is not shown.
    m_status->setText(queued ? QStringLiteral("Loading %1 ...").arg(what) : QString());
    WorkerJob::Start(
        Worker(), this, std::move(work),
        [this, wait, show]() mutable {
            m_loading = false;
            m_loadingWhat.clear();
            m_status->clear();
            wait.reset();
            show();
        },
        kPageLoad);
}

void ucSQLDetails::LoadPlanStatistics(const QString& address, bool last)
{
    ShowPage(m_planStat);
    const QString identity = (last ? QStringLiteral("PlanStatLast ") : QStringLiteral("PlanStat ")) + address;
    if (OnItsWay(identity))
        return;
    const OraDatabasePtr db = oraDatabase;
    const QString sql = PlanStatSql::Query(last);
    const SqlAreaFetch::Binds binds{{QStringLiteral("stid"), address}};
    auto result = std::make_shared<SqlAreaFetch>();
    RunOnWorker(identity, QStringLiteral("the plan statistics"),
                [db, sql, binds, result] { *result = SqlAreaFetch::Run(db, sql, binds); },
                [this, result] {
                    if (result->failed) {
                        Dialogs::Get().MsgBox(result->error, Mb::OKOnly, QString(), this);
                        return;
                    }
                    QString error;
                    if (!m_planStat->Fill(*result, error))
                        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
                });
}

bool ucSQLDetails::RunAdvisor(const QString& address)
{
    ShowPage(m_adv);
    m_adv->oraDatabase = oraDatabase;
    m_adv->ColorIndex = ColorIndex;
    m_status->clear();
    return m_adv->GetAdv(address);
}

void ucSQLDetails::AdvisorShowsOther(const QString& address)
{
    ShowPage(m_adv);
    m_adv->ShowsOther(address);
}

void ucSQLDetails::AdvisorShowsOwn(const QString&)
{
    ShowPage(m_adv);
    m_adv->ShowsOwn();
}

void ucSQLDetails::Describe(const QString& owner, const QString& name)
{
    if (owner.isEmpty() || name.isEmpty())
        return;
    DialogRequest r;
    r.session = oraSession;
    r.database = oraDatabase;
    r.servername = servername;
    r.username = username;
    r.password = password;
    r.colorIndex = ColorIndex;
    r.selectAnyTable = isSelectAnyTable;
    r.names = owner + QLatin1Char('.') + name;
    DialogOpeners::Open(QStringLiteral("DescribeObjectByName"), r);
}

// ---- layout ---------------------------------------------------------------------------------

void ucSQLDetails::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void ucSQLDetails::Layout()
{
    const int tabH = m_tabs->sizeHint().height();
    m_tabs->setGeometry(0, 0, width(), tabH);
    const int statusLeft = qMin(width(), m_tabs->tabRect(m_tabs->count() - 1).right() + 12);
    m_status->setGeometry(statusLeft, 0, qMax(0, width() - statusLeft), tabH);
    const QRect page(0, tabH, width(), qMax(0, height() - tabH));
    for (QWidget* w : {m_picGeneral, static_cast<QWidget*>(m_plan), static_cast<QWidget*>(m_planStat), static_cast<QWidget*>(m_adv)})
        w->setGeometry(page);
    const int gridW = qMin(Twips::ToPixelsX(7000), page.width());
    m_general->setGeometry(0, 0, gridW, page.height());
    const int textLeft = gridW + Twips::ToPixelsX(20);
    const int checkH = m_format->sizeHint().height();
    const int textH = qMax(0, page.height() - checkH - Twips::ToPixelsY(80));
    m_text->setGeometry(textLeft, 0, qMax(0, page.width() - textLeft), textH);
    const int checkTop = textH + Twips::ToPixelsY(50);
    m_format->setGeometry(textLeft + Twips::ToPixelsX(40), checkTop, m_format->sizeHint().width(), checkH);
    m_lineNumber->setGeometry(m_format->x() + m_format->width() + 12, checkTop, m_lineNumber->sizeHint().width(), checkH);
}
