#include "dba/sessdetail/ucSessDetails.h"

#include "dba/sessdetail/ucSessionHistory.h"

#include "common/CGoXML.h"
#include "common/Clipboard.h"
#include "common/ColorThemes.h"
#include "common/DisplayRoutines.h"
#include "common/ImageLists.h"
#include "common/SessionRoutines.h"
#include "common/Versions.h"
#include "controls/editor/rtCM.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/sqltext/SqlFormatter.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "data/chart/ucChartFx.h"
#include "dba/plan/PlanSql.h"
#include "common/RunBreaker.h"
#include "dba/topsql/WorkerJob.h"
#include "dba/topsql/frmSQLAdv.h"
#include "dba/topsql/frmSQLDetails.h"
#include "ora/OraDatabase.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QTime>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const char* kFacts[][2] = {{"SID", "SID"},           {"SERIAL", "SERIAL#"},   {"USERNAME", "USERNAME"},
                           {"MACHINE", "MACHINE"},   {"PROGRAM", "PROGRAM"},  {"MODULE", "MODULE"},
                           {"ACTION", "ACTION"},     {"STATUS", "STATUS"},    {"CONNECTION", "SERVER"},
                           {"LOGON TIME", "LOGON_TIME"}, {"SESSION WAIT", "EVENT"}, {"WAIT TIME", "WAIT_TIME"},
                           {"OS PROCESS", "SPID"},   {"SQL Address", "SQL_ADDRESS"}};

QLabel* Strip(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel* Link(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// Only the latest read of the version and right matters: a newer one takes the place of one
// still waiting.
constexpr int kInitKind = 2;

const char kNoRight[] = "You do not have sufficient privileges to view session information!";

} // namespace

// The server's version and the user's right, read on the worker for one connection. The first
// job of the worker that needs them reads them; the answer is applied on the panel's thread.
struct ucSessDetails::Init {
    OraDatabasePtr db;
    QString user;
    bool read = false; // touched by the worker only
    bool canView = true;
    QString version;

    void Read()
    {
        if (read)
            return;
        read = true;
        try {
            canView = user.isEmpty() || CanSelectAnyTable(db, user);
        } catch (const std::exception&) {
        }
        try {
            version = GetRDBMSVersion(db);
        } catch (const std::exception&) {
        }
    }
};

ucSessDetails::ucSessDetails(QWidget* parent) : QWidget(parent)
{
    m_ownWorker = std::make_unique<WorkerThread>();
    // Its work holds only what it reads: the panel may go while a sample runs.
    m_ownWorker->EndOnItsOwn();
    m_worker = m_ownWorker.get();
    // Active, inactive, locked.
    const char* pictures[] = {"RUNNING", "IDLE", "LOCKING"};
    for (int i = 0; i < 3; ++i)
        m_img[i] = ImageLists::Paint(QLatin1String(pictures[i]), QSize(16, 16));
    Build();
}

ucSessDetails::~ucSessDetails()
{
    // A sample on the panel's own worker is broken off and ends on its own; one on the host's
    // worker is the host's to break.
    const bool own = m_worker == m_ownWorker.get();
    CancelLoads();
    if (own)
        RunBreaker::Until(oraDatabase, m_ownWorker->SharedQueue(), m_ownWorker->Queue().LastToken());
}

void ucSessDetails::SetWorker(WorkerThread* worker)
{
    m_worker = worker ? worker : m_ownWorker.get();
}

void ucSessDetails::Build()
{
    m_views = new QStackedLayout(this);
    m_main = new QWidget(this);
    m_views->addWidget(m_main);
    m_captured = new ucMyGrid3(this);
    m_views->addWidget(m_captured);
    m_history = new ucSessionHistory(this);
    m_views->addWidget(m_history);
    connect(m_history, &ucSessionHistory::RefreshHistory, this, [this] { Load(-1, -1, [this] { ShowView(1); }); });

    auto* columns = new QHBoxLayout(m_main);
    columns->setContentsMargins(2, 2, 2, 2);
    columns->setSpacing(6);

    // Left: the facts and statistics side by side, the current statement below.
    auto* left = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    m_status = new QLabel(m_main);
    m_status->setFixedSize(16, 16);
    head->addWidget(m_status);
    head->addWidget(Strip(QStringLiteral("General"), m_main));
    head->addStretch(1);
    m_time = new QLabel(QStringLiteral("99:99:99"), m_main);
    m_time->setToolTip(QStringLiteral("Time of the last sample"));
    head->addWidget(m_time);
    m_refresh = Link(QStringLiteral("Refresh"), m_main);
    head->addWidget(m_refresh);
    left->addLayout(head);
    auto* grids = new QHBoxLayout;
    m_facts = new FlexGrid(m_main);
    m_facts->setRows(15);
    m_facts->setCols(2);
    m_facts->setFixedRows(1);
    m_facts->setFixedCols(1);
    m_facts->setColWidth(0, 1650);
    m_facts->setColWidth(1, 2300);
    m_facts->setTextMatrix(0, 0, QStringLiteral("General"));
    for (int r = 1; r < 15; ++r)
        m_facts->setTextMatrix(r, 0, QLatin1String(kFacts[r - 1][0]));
    m_stats = new FlexGrid(m_main);
    m_stats->setRows(1);
    m_stats->setCols(3);
    m_stats->setFixedRows(1);
    m_stats->setFixedCols(1);
    m_stats->setTextMatrix(0, 0, QStringLiteral("Statistic Name"));
    m_stats->setTextMatrix(0, 1, QStringLiteral("Last"));
    m_stats->setTextMatrix(0, 2, QStringLiteral("Total"));
    m_stats->setColWidth(0, 3000);
    m_stats->setColWidth(1, 1000);
    m_stats->setColWidth(2, 1000);
    m_stats->setColAlignment(1, 6);
    m_stats->setColAlignment(2, 6);
    for (FlexGrid* g : {m_facts, m_stats}) {
        g->horizontalHeader()->setStretchLastSection(true);
        g->installEventFilter(this);
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& at) {
            if (AskCopy(g->viewport()->mapToGlobal(at)))
                CopyGrid(g);
        });
    }
    grids->addWidget(m_facts, 5);
    grids->addWidget(m_stats, 6);
    left->addLayout(grids, 3);

    m_sqlHead = new QWidget(m_main);
    auto* sqlHead = new QHBoxLayout(m_sqlHead);
    sqlHead->setContentsMargins(0, 0, 0, 0);
    sqlHead->addWidget(Strip(QStringLiteral("Current SQL"), m_sqlHead));
    sqlHead->addStretch(1);
    m_adv = Link(QStringLiteral("SQL Advisor"), m_sqlHead);
    sqlHead->addWidget(m_adv);
    m_autoFormat = new QCheckBox(QStringLiteral("SQL Auto Format"), m_sqlHead);
    sqlHead->addWidget(m_autoFormat);
    left->addWidget(m_sqlHead);
    m_sql = new rtCM(m_main);
    m_sql->ShowLineNumber(false);
    m_sql->SetDisplayLeftMargin(false);
    m_sql->SetLocked(true);
    left->addWidget(m_sql, 2);
    columns->addLayout(left, 3);

    // Right: the service-time pies and the top events of a wait class.
    auto* right = new QVBoxLayout;
    m_pieHead = new QWidget(m_main);
    auto* pieHead = new QHBoxLayout(m_pieHead);
    pieHead->setContentsMargins(0, 0, 0, 0);
    pieHead->addWidget(Strip(QStringLiteral("Oracle Service Time Breakdown"), m_pieHead));
    pieHead->addStretch(1);
    m_optTotal = new QRadioButton(QStringLiteral("Total"), m_pieHead);
    m_optLast = new QRadioButton(QStringLiteral("Last"), m_pieHead);
    m_optTotal->setChecked(true);
    pieHead->addWidget(m_optTotal);
    pieHead->addWidget(m_optLast);
    right->addWidget(m_pieHead);
    m_chart = new ucChartFx(m_main);
    m_chart->setMinimumHeight(190);
    right->addWidget(m_chart, 2);
    m_classTabs = new QTabBar(m_main);
    m_classTabs->setExpanding(false);
    m_classTabs->setUsesScrollButtons(true);
    m_classTabs->setDrawBase(true);
    right->addWidget(m_classTabs);
    right->setSpacing(0);
    m_top = new ucMyGrid3(m_main);
    right->addWidget(m_top, 2);
    columns->addLayout(right, 2);

    m_top->SetBorderStyle(0);
    m_top->setCols(3);
    m_top->SetHotTrackNoFocus(true);
    m_top->SetShowHotItemToolTip(true);
    m_top->SetTextMatrix(0, 1, QStringLiteral("Event Name"));
    m_top->SetTextMatrix(0, 2, QStringLiteral("Event Time (hhh:mmm:sss)"));
    m_top->SetTextMatrix(0, 3, QStringLiteral("Event Time Second(s)"));
    m_top->SetHotTrack(true);
    m_top->SetAllowRowSort(true);
    // The right button offers Copy, which copies the whole list.
    connect(m_top, &ucMyGrid3::MouseUp, this, [this](int button, int, double x, double y) {
        if (button == 2 && AskCopy(m_top->mapToGlobal(QPoint(Twips::ToPixelsX(int(x)), Twips::ToPixelsY(int(y))))))
            m_top->CopyAll();
    });

    m_captured->SetShowHotItemToolTip(true);
    m_captured->SetSelectionAlphaBlend(true);
    m_captured->SetHotTrackAlphaBlend(true);
    m_captured->SetHotTrackNoFocus(true);
    m_captured->SetHotTrack(true);
    m_captured->SetGridLines(false);
    m_captured->SetHotButtonOffImage(QStringLiteral("BROWSE"));
    m_captured->SetShowNodeAndLeaveHotButton(true);
    m_captured->SetHeader(true);
    m_captured->SetRowDragReOrderRows(false);
    m_captured->SetBorderStyle(0);
    m_captured->SetStretchLastColumnToFit(true);
    m_captured->setCols(3);
    m_captured->SetTextMatrix(0, 1, QStringLiteral("Time"));
    m_captured->SetTextMatrix(0, 2, QStringLiteral("SQL Address"));
    m_captured->SetTextMatrix(0, 3, QStringLiteral("SQL Text"));
    m_captured->SetColWidth(1, 150);
    m_captured->SetColWidth(2, 140); // a whole 16-digit address
    m_captured->SetColumnButtonMargin(3, 16);
    m_captured->SetRowMode(true);
    m_captured->SetAllowRowSort(true);

    connect(m_refresh, &QLabel::linkActivated, this, [this] {
        Load(-1, -1, [this] { ShowView(0); });
    });
    connect(m_adv, &QLabel::linkActivated, this, &ucSessDetails::OpenAdvisor);
    connect(m_autoFormat, &QCheckBox::toggled, this, [this](bool on) { m_sampler.setAutoFormat(on); });
    for (QRadioButton* o : {m_optTotal, m_optLast})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on && oraDatabase && m_canView)
                FillTopEvents();
        });
    connect(m_classTabs, &QTabBar::currentChanged, this, [this] {
        if (oraDatabase && m_canView)
            FillTopEvents();
    });
    const auto slice = [this](const QString& legend, const QString&, int, int seriesIdx) {
        SelectPieSlice(legend, seriesIdx);
    };
    connect(m_chart, &ucChartFx::MouseClick, this, slice);
    connect(m_chart, &ucChartFx::HighLighted, this, slice);
    connect(m_top, &ucMyGrid3::DrawMyImage, this,
            [this](int row, int col, QPainter* dc, int x, int y, int w, int h, bool, bool, bool, qint64, bool& noText,
                   int&, int&, bool) {
                if (col != 3)
                    return;
                noText = true;
                if (m_topTotal <= 0)
                    return;
                const QString name = m_top->TextMatrix(row, 1);
                const int width = ServiceTimeBreakdown::BarWidth(m_top->TextMatrix(row, 3).toDouble(), m_topTotal, w);
                const qint64 colour = DisplayRoutines::GetSessionStatColor(name);
                // The bar blends from the grid's background into its colour.
                const qint64 back = m_top->ColorIndex <= 0 ? 16777215 : m_top->BackColorBkg();
                m_top->DrawGridBar(dc, back, colour, x, y + 1, width, h - 2, 1);
            });
    connect(m_top, &ucMyGrid3::BeforeShowToolTip, this, [this](bool& cancel, QString& title, QString& tips) {
        cancel = true;
        title = m_classTabs->tabText(m_classTabs->currentIndex());
        const int row = m_top->MouseRow();
        QStringList lines;
        for (int c = 1; c <= m_top->cols(); ++c)
            lines << m_top->TextMatrix(0, c) + QStringLiteral(": ") + m_top->TextMatrix(row, c);
        tips = lines.join(QStringLiteral("\r\n"));
    });
    connect(m_captured, &ucMyGrid3::BeforeShowToolTip, this, [this](bool& cancel, QString& title, QString& tips) {
        cancel = true;
        if (m_captured->MouseCol() != 3)
            return;
        title = QStringLiteral("SID: ") + QString::number(m_lastSid);
        const int row = m_captured->MouseRow();
        for (int c = 1; c <= m_captured->cols(); ++c)
            tips += m_captured->TextMatrix(0, c) + QStringLiteral(": ") + m_captured->TextMatrix(row, c) + QStringLiteral("\r\n");
    });
    connect(m_captured, &ucMyGrid3::CellButtonClick, this, [this](int row, int col) {
        if (col == 3)
            OpenCapturedStatement(row);
    });
}

void ucSessDetails::Message(const QString& text)
{
    Dialogs::Get().MsgBox(text, Mb::OKOnly, QString(), this);
}

void ucSessDetails::InitControl(const QString& pUser)
{
    m_initUser = pUser;
    m_initAsked = true;
    if (m_initialised || (m_init && m_init->db == oraDatabase))
        return;
    m_canView = true;
    auto init = std::make_shared<Init>();
    init->db = oraDatabase;
    init->user = pUser;
    if (!oraDatabase) {
        // Without a database the right cannot be checked: only a nameless user passes.
        init->read = true;
        init->canView = pUser.isEmpty();
        ApplyInit(*init);
        return;
    }
    // Read where the session's other statements run, so the window never waits for them.
    m_init = init;
    WorkerJob::Start(
        *m_worker, this, [init] { init->Read(); },
        [this, init] {
            if (m_init != init)
                return;
            m_init.reset();
            ApplyInit(*init);
        },
        kInitKind);
}

void ucSessDetails::ApplyInit(const Init& init)
{
    m_canView = init.canView;
    if (!m_canView)
        return;
    m_classTabs->blockSignals(true);
    while (m_classTabs->count())
        m_classTabs->removeTab(0);
    for (const auto& t : ServiceTimeBreakdown::Tabs()) {
        const int i = m_classTabs->addTab(t.first);
        m_classTabs->setTabData(i, t.second);
    }
    m_classTabs->setCurrentIndex(0);
    m_classTabs->blockSignals(false);
    m_version = init.version;
    m_adv->setVisible(MajorNumber(m_version, 0) > 9);
    m_initialised = true;
}

void ucSessDetails::ResetConnection(const OraDatabasePtr& db, const QString& pUser)
{
    // Nothing of the connection given up comes back to the panel.
    CancelLoads();
    oraDatabase = db;
    m_lastSid = 0;
    m_initialised = false;
    m_init.reset();
    InitControl(pUser);
}

bool ucSessDetails::IsBusy() const
{
    return m_busy;
}

bool ucSessDetails::Load(qint32 sid, qint32 serial, std::function<void()> done,
                         std::function<void(const QString& version)> more, QObject* owner, int kind)
{
    if (!m_canView) {
        Message(QString::fromLatin1(kNoRight));
        return false;
    }
    if (sid < 0)
        sid = m_lastSid;
    if (sid <= 0 || !oraDatabase)
        return false;
    // The read of the version and right was dropped with the panel's work: asked again.
    if (!m_initialised && !m_init && m_initAsked)
        InitControl(m_initUser);
    m_sampler.setCaptureSql(isShowCurrentSQL);
    m_sampler.Prepare(sid, serial);
    const SessionSampler::Request request = m_sampler.NextRequest(sid);
    auto sample = std::make_shared<SessionSampler::Sample>();
    auto denied = std::make_shared<bool>(false);
    const OraDatabasePtr db = oraDatabase;
    const QString version = m_version;
    // Behind the read of the version and right on the worker: nothing is sampled without them.
    const std::shared_ptr<Init> init = m_init;
    m_busy = true;
    auto wait = std::make_shared<WaitCursor>();
    const bool started = WorkerJob::Start(
        *m_worker, owner ? owner : this,
        [db, request, version, sample, more, init, denied] {
            QString v = version;
            if (init) {
                init->Read();
                if (!init->canView) {
                    *denied = true;
                    return;
                }
                v = init->version;
            }
            *sample = SessionSampler::Read(db, request, v);
            if (more)
                more(v);
        },
        [this, sid, sample, done, wait, init, denied]() mutable {
            wait.reset();
            m_busy = false;
            // Its own answer may have been dropped with a superseded request.
            if (init && m_init == init) {
                m_init.reset();
                ApplyInit(*init);
            }
            if (*denied) {
                m_canView = false;
                Message(QString::fromLatin1(kNoRight));
                if (done)
                    done();
                return;
            }
            m_lastSid = sid;
            m_time->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
            if (!sample->textError.isEmpty())
                Message(sample->textError);
            if (!sample->error.isEmpty())
                Message(sample->error);
            else if (!sample->found)
                Message(QStringLiteral("Session Not Found: ") + QString::number(sid));
            if (!m_sampler.Apply(*sample))
                Message(QStringLiteral("Session ") + QString::number(sid) + QStringLiteral(" not found !"));
            // After the sample: the first one brings the statistics' names.
            LoadStatisticList();
            if (done)
                done();
        },
        kind);
    if (!started)
        m_busy = false;
    return started;
}

void ucSessDetails::CancelLoads()
{
    m_worker->Queue().Cancel(this);
    m_busy = false;
    // Its answer is dropped too: the next sample asks again.
    m_init.reset();
}

void ucSessDetails::ShowWaiting(const QString& text)
{
    m_time->setText(text);
}

void ucSessDetails::LoadStatisticList()
{
    // sess_stat.xml is read once per window; a missing or broken file is reported once.
    if (!m_statListRead) {
        m_statListRead = true;
        try {
            CGoXML xml;
            xml.Initialize(99);
            if (xml.OpenFromFile(ProgramFolder::File(QStringLiteral("sess_stat.xml")), true)) {
                const int n = xml.NodeCount(QStringLiteral("/SESS_STAT/NAME"));
                for (int i = 0; i < n; ++i)
                    m_statNames << xml.ReadNode(QStringLiteral("/SESS_STAT/NAME[%1]").arg(i)).toString();
            }
        } catch (const std::exception& e) {
            Message(QString::fromUtf8(e.what()));
        }
    }
    m_stats->setRows(1);
    const clsMyTable& stat = m_sampler.StatTable();
    for (const QString& name : m_statNames) {
        const qint32 column = stat.ColumnIndexByKey(name);
        if (column <= 0)
            continue;
        const int r = m_stats->Rows();
        m_stats->setRows(r + 1);
        m_stats->setTextMatrix(r, 0, name);
        m_stats->setRowData(r, column - 1);
    }
}

void ucSessDetails::ShowView(int mode)
{
    m_mode = mode;
    if (!m_canView) {
        Message(QString::fromLatin1(kNoRight));
        return;
    }
    if (mode == 0) {
        ShowGeneral();
        ShowStatistics();
        FillTopEvents();
        DrawServiceTimePie();
        m_views->setCurrentWidget(m_main);
    } else if (mode == 1) {
        // The tree is built from the histories' columns: not before the first sample.
        if (m_sampler.StatTable().Columns() > 0 && m_time->text() != m_history->gLastRefreshTime) {
            m_history->InitTable(&m_sampler.StatTable(), &m_sampler.EventTable());
            m_history->Refresh();
            m_history->gLastRefreshTime = m_time->text();
        }
        m_views->setCurrentWidget(m_history);
    } else if (mode == 2) {
        ShowCapturedSql();
        m_views->setCurrentWidget(m_captured);
    }
}

void ucSessDetails::ShowGeneral()
{
    const clsMyTable& t = m_sampler.SessionTable();
    const qint32 row = m_sampler.LastSampleRow();
    const auto cell = [&](const char* key) {
        return t.ColumnIndexByKey(QLatin1String(key)) > 0 ? t.CellText(row, QString::fromLatin1(key)).ToText() : QString();
    };
    const bool locked = !cell("LOCKWAIT").isEmpty();
    for (int r = 1; r < 15; ++r) {
        QString v = cell(kFacts[r - 1][1]);
        if (r == 8 && locked)
            v = QStringLiteral("LOCKED");
        if (r == 12)
            v = t.rows() ? DisplayRoutines::FormatCentiseconds(t.CellDoubleLast(QStringLiteral("WAIT_TIME"))) : QString();
        m_facts->setTextMatrix(r, 1, v);
    }
    m_statusKey = locked ? QStringLiteral("LOCKING")
                         : cell("STATUS") == QLatin1String("ACTIVE") ? QStringLiteral("RUNNING") : QStringLiteral("IDLE");
    m_statusIndex = locked ? 2 : cell("STATUS") == QLatin1String("ACTIVE") ? 0 : 1;
    m_status->setPixmap(m_img[m_statusIndex]);
    const QString text = cell("SQL_TEXT");
    m_sql->SetText(m_autoFormat->isChecked() ? FormatSQL(text) : text);
}

void ucSessDetails::ShowStatistics()
{
    const clsMyTable& stat = m_sampler.StatTable();
    const qint32 row = m_sampler.LastSampleRow();
    for (int r = 1; r < m_stats->Rows(); ++r) {
        const qint32 column = qint32(m_stats->RowData(r)) + 1;
        m_stats->setTextMatrix(r, 1, QString::number(stat.CellValue(row, column, true), 'g', 15));
        m_stats->setTextMatrix(r, 2, QString::number(stat.CellValue(row, column, false), 'g', 15));
    }
}

void ucSessDetails::FillTopEvents()
{
    const int tag = m_classTabs->currentIndex() >= 0 ? m_classTabs->tabData(m_classTabs->currentIndex()).toInt() : -1;
    const auto top = ServiceTimeBreakdown::Top(m_sampler.StatTable(), m_sampler.EventTable(), m_sampler.LastSampleRow(),
                                               !m_optTotal->isChecked(), tag);
    m_top->SetRedraw(false);
    if (m_top->rows() > 0)
        m_top->Clear(false);
    m_top->SetStretchLastColumnToFit(true);
    m_top->SetRowMode(true);
    m_top->SetGridLines(false);
    // Wider than designed: the event names and times of this font fit.
    m_top->SetColWidth(1, 210);
    m_top->SetColWidth(2, 95);
    m_top->SetHeader(false);
    m_topTotal = top.total;
    for (const auto& e : top.rows) {
        m_top->AddRow();
        const int r = m_top->rows();
        m_top->SetTextMatrix(r, 1, e.name);
        m_top->SetTextMatrix(r, 3, QString::number(e.time, 'g', 15));
        m_top->SetTextMatrix(r, 2, DisplayRoutines::FormatCentiseconds(e.time));
    }
    m_top->SetColAlignment(1, 2);
    m_top->SetColumnSortType(3, 100);
    m_top->SetColumnSortOrder(3, 2);
    m_top->SortByColumn(3);
    m_top->SetRedraw(true);
}

void ucSessDetails::DrawServiceTimePie()
{
    const auto pies = ServiceTimeBreakdown::Pie(m_sampler.StatTable(), m_sampler.EventTable(), m_sampler.LastSampleRow());
    // The chart's arrays count from 1.
    QStringList series = QStringList{QString()} + pies.series;
    QStringList slices = QStringList{QString()} + pies.slices;
    ucChartFx::Values values(3, QVector<double>(slices.size(), 0));
    for (int s = 0; s < 2; ++s)
        for (int p = 0; p < pies.slices.size(); ++p)
            values[s + 1][p + 1] = pies.values[s][p];
    m_chart->Draw_Pie(series, slices, values, 2, pies.slices.size());
}

void ucSessDetails::SelectPieSlice(const QString& legend, int seriesIdx)
{
    (seriesIdx == 0 ? m_optTotal : m_optLast)->setChecked(true);
    for (int i = 0; i < m_classTabs->count(); ++i)
        if (m_classTabs->tabText(i).compare(legend, Qt::CaseInsensitive) == 0) {
            m_classTabs->setCurrentIndex(i);
            break;
        }
}

void ucSessDetails::SetTimeOpt(const QString& pOpt)
{
    (pOpt == QLatin1String("Total") ? m_optTotal : m_optLast)->setChecked(true);
}

void ucSessDetails::ShowCapturedSql()
{
    const clsMyTable& t = m_sampler.SessionTable();
    m_captured->SetRedraw(false);
    m_captured->setRows(0);
    QStringList addresses;
    const bool hasAddress = t.ColumnIndexByKey(QStringLiteral("SQL_ADDRESS")) > 0;
    for (qint32 r = t.rows(); r >= 1 && hasAddress; --r) {
        m_captured->AddRow();
        const int g = m_captured->rows();
        m_captured->SetRowHeight(g, 50);
        const RecordValue tag = t.RowTag(r);
        const QDateTime when = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(qint64(tag.RealPart() * 86400000.0 + 0.5));
        m_captured->SetTextMatrix(g, 1, when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        const QString address = t.CellText(r, QStringLiteral("SQL_ADDRESS")).ToText();
        m_captured->SetTextMatrix(g, 2, address);
        addresses << address;
    }
    m_captured->SetRedraw(true);
    if (addresses.isEmpty())
        return;
    const OraDatabasePtr db = oraDatabase;
    auto texts = std::make_shared<QHash<QString, QString>>();
    auto error = std::make_shared<QString>();
    WorkerJob::Start(
        *m_worker, this,
        [db, addresses, texts, error] {
            try {
                *texts = SessionSampler::ReadCapturedTexts(db, addresses);
            } catch (const std::exception& e) {
                *error = OraError::TextOf(e);
            }
        },
        [this, texts, error] {
            if (!error->isEmpty()) {
                Message(*error);
                return;
            }
            m_captured->SetRedraw(false);
            for (int g = 1; g <= m_captured->rows(); ++g)
                m_captured->SetTextMatrix(g, 3, texts->value(m_captured->TextMatrix(g, 2)));
            m_captured->AutoSizeRows(-1, 50);
            m_captured->SetRedraw(true);
        });
}

void ucSessDetails::OpenAdvisor()
{
    const QString address = m_sampler.CurrentSqlAddress();
    // An idle session's all-zero address names no statement to tune.
    if (address.isEmpty() || PlanSql::IsNoStatementAddress(address) || !isShowCurrentSQL)
        return;
    frmSQLAdv* adv = frmSQLAdv::Get();
    adv->oraDatabase = oraDatabase;
    adv->show();
    adv->raise();
    adv->GetAdv(address, QString());
    // The run keeps what it needs: the window left open must not keep this panel's session
    // once the panel moves to another.
    adv->oraDatabase.reset();
}

void ucSessDetails::OpenCapturedStatement(int row)
{
    OpenStatementWindow(m_captured->TextMatrix(row, 2));
}

void ucSessDetails::OpenStatementWindow(const QString& address)
{
    WaitCursor wait;
    frmSQLDetails* w = frmSQLDetails::Get();
    w->oraDatabase = oraDatabase;
    w->oraSession = oraSession;
    w->username = username;
    w->password = password;
    w->servername = servername;
    w->ColorIndex = ColorIndex;
    w->InitControl();
    w->Load(address, QString());
    w->show();
    w->raise();
}

bool ucSessDetails::AskCopy(const QPoint& at)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(QIcon(ImageLists::Paint(QStringLiteral("COPY"), QSize(16, 16))), QStringLiteral("Copy"));
    return menu.exec(at) == copy;
}

void ucSessDetails::SetPicture(const QPixmap& picture, int idx)
{
    if (idx < 0 || idx > 2)
        throw std::out_of_range("Subscript out of range");
    m_img[idx] = picture;
    if (m_statusIndex == idx)
        m_status->setPixmap(picture);
}

void ucSessDetails::SetColor(qint64 pColor, qint64 pTextBack)
{
    for (QWidget* w : {static_cast<QWidget*>(m_time), static_cast<QWidget*>(m_autoFormat), m_pieHead, m_sqlHead,
                       static_cast<QWidget*>(m_refresh), static_cast<QWidget*>(m_optTotal), static_cast<QWidget*>(m_optLast)})
        ColorThemes::SetBackColor(w, pColor);
    m_stats->setBackColorFixed(pColor);
    m_facts->setBackColorFixed(pColor);
    m_sql->SetBackColor(long(pTextBack));
    ColorThemes::ColorTreeGrid(m_captured, ColorIndex);
    m_history->SetColor(pColor, pTextBack);
}

QList<QWidget*> ucSessDetails::GetControls() const
{
    return {m_facts,   m_stats,   m_status, m_time,      m_refresh, m_sqlHead, m_adv, m_autoFormat, m_sql, m_pieHead,
            m_optTotal, m_optLast, m_chart, m_classTabs, m_top,     m_captured, m_history};
}

void ucSessDetails::CopyGrid(FlexGrid* grid)
{
    QString text;
    for (int r = 0; r < grid->Rows(); ++r) {
        for (int c = 0; c < grid->Cols(); ++c)
            text += grid->TextMatrix(r, c) + QLatin1Char('\t');
        text += QStringLiteral("\r\n");
    }
    CopyTextToClipboard(text);
}

bool ucSessDetails::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && (o == m_facts || o == m_stats)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_C && k->modifiers() == Qt::ControlModifier) {
            auto* g = static_cast<FlexGrid*>(o);
            QString text;
            const QModelIndexList cells = g->selectionModel() ? g->selectionModel()->selectedIndexes() : QModelIndexList();
            int lastRow = -1;
            for (const QModelIndex& i : cells) {
                if (lastRow >= 0 && i.row() != lastRow)
                    text += QStringLiteral("\r\n");
                else if (lastRow >= 0)
                    text += QLatin1Char('\t');
                text += i.data().toString();
                lastRow = i.row();
            }
            CopyTextToClipboard(text);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
