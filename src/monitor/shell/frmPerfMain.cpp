#include "monitor/shell/frmPerfMain.h"

#include "common/BindParameters.h"
#include "common/HelpPages.h"
#include "common/ImageLists.h"
#include "common/Versions.h"
#include "common/modEventClass.h"
#include "companion/CompanionCommandLine.h"
#include "companion/DefaultTNS.h"
#include "controls/shared/KeyedToolbar.h"
#include "monitor/counters/clsTable.h"
#include "monitor/shell/CounterTables.h"
#include "monitor/shell/GetMainRecordSet.h"
#include "monitor/shell/MonitorGlobals.h"
#include "monitor/shell/MonitorRoutines.h"
#include "monitor/shell/RefreshCycle.h"
#include "monitor/shell/SideTabStyle.h"
#include "monitor/shell/frmInstSplash.h"
#include "monitor/shell/frmRunSQL.h"
#include "ora/OraCallMutex.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

const QString frmPerfMain::kNoData = QStringLiteral(
    "No performance data, please press the refresh button on top to load performance data from the monitoring instance !");

namespace {

struct TabInfo {
    const char* caption;
    const char* key;
    // Views that bring their own refresh and help controls cover the toolbar row.
    bool coversToolbars;
};
// In the order of the tabs; "ash" is added for servers of release 10 and later only.
const TabInfo kTabs[] = {
    {"Instance", "main", false},       {"Statistic", "detail", false}, {"Current Session", "session", true},
    {"Session History", "ash", true}, {"Top SQL", "topsql", true},    {"Datafile", "filestat", true},
    {"Others", "others", true},
};

const TabInfo* FindTab(const QString& key)
{
    for (const TabInfo& t : kTabs)
        if (key == QLatin1String(t.key))
            return &t;
    return nullptr;
}

struct DensityItem {
    const char* text;
    const char* key;
    double tag;
};
const DensityItem kDensities[] = {{"Low Density", "d1", 0.5}, {"Medium Density", "d2", 0.1}, {"High Density", "d3", 0.01}};

QIcon Picture(const char* key, int size = 16) { return QIcon(ImageLists::Paint(QString::fromLatin1(key), QSize(size, size))); }

// The running picture's four frames, drawn once.
const QPixmap& Frame(int n)
{
    static const std::vector<QPixmap> frames = [] {
        const QPixmap base = ImageLists::Paint(QStringLiteral("REFRESH"), QSize(20, 20));
        std::vector<QPixmap> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(base.transformed(QTransform().rotate(90.0 * i), Qt::SmoothTransformation));
        return out;
    }();
    return frames[std::size_t(n) % frames.size()];
}

int X(int twips) { return Twips::ToPixelsX(twips); }
int Y(int twips) { return Twips::ToPixelsY(twips); }

// Greys the windows out for its lifetime.
struct Greyed {
    Greyed() { MonitorRoutines::EnableAllObjects(false); }
    ~Greyed() { MonitorRoutines::EnableAllObjects(true); }
};

} // namespace

frmPerfMain::frmPerfMain(QWidget* parent)
    : QMainWindow(parent), CompanionConnection(QStringLiteral("Login - Halvane Monitor")),
      m_runSQL(std::make_unique<frmRunSQL>(*this))
{
    setWindowTitle(QStringLiteral("Halvane Monitor"));
    resize(X(15180), Y(10890));
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    BuildControls();
    SetMainRecordSetWindow(this);
    MonitorRoutines::AddEnableTarget(this, [this](bool on) { EnableObjects(on); });
}

frmPerfMain::~frmPerfMain()
{
    Unload();
    SetMainRecordSetWindow(nullptr);
}

void frmPerfMain::BuildControls()
{
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("area"));
    setCentralWidget(area);

    Toolbar1 = new KeyedToolbar(area);
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Toolbar1->AddButton(QStringLiteral("refresh"), Picture("REFRESH", 24), QStringLiteral("Refresh/Refresh Rate"), true);
    for (const RefreshSchedule::Item& item : RefreshSchedule::Rates())
        Toolbar1->AddMenuItem(QStringLiteral("refresh"), item.text, item.key);
    Toolbar1->AddButton(QStringLiteral("density"), Picture("CHARTLINE", 24), QStringLiteral("Density"), true);
    for (const DensityItem& d : kDensities)
        Toolbar1->AddMenuItem(QStringLiteral("density"), QString::fromLatin1(d.text), QString::fromLatin1(d.key));
    QToolButton* kpi = Toolbar1->AddButton(QStringLiteral("kpi"), Picture("FUNCTION", 24),
                                           QStringLiteral("Define Performance KPI"));
    for (const char* key : {"refresh", "density", "kpi"})
        Toolbar1->Button(QString::fromLatin1(key))->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click refreshes at once; the arrow chooses the rate.
    Toolbar1->Button(QStringLiteral("refresh"))->setPopupMode(QToolButton::MenuButtonPopup);
    Toolbar1->Button(QStringLiteral("refresh"))->setText(RefreshSchedule::kManual);
    Toolbar1->Button(QStringLiteral("density"))->setText(QStringLiteral("Low Density"));
    kpi->setText(QStringLiteral("Define KPI"));
    // Greyed until the KPI function editor is installed.
    kpi->setEnabled(false);
    kpi->setToolTip(QStringLiteral("Define Performance KPI (the KPI function editor is not installed)"));
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, [this](const QString& key) { Toolbar1Click(key); });
    connect(Toolbar1, &KeyedToolbar::ButtonMenuClick, this,
            [this](const QString&, QAction* item) { Toolbar1MenuClick(item->data().toString()); });

    Toolbar2 = new KeyedToolbar(area);
    Toolbar2->setIconSize(QSize(24, 24));
    Toolbar2->AddButton(QStringLiteral("help"), Picture("HELP", 24), QStringLiteral("Help"), true);
    Toolbar2->AddMenuItem(QStringLiteral("help"), QStringLiteral("Help Index"), QStringLiteral("index"));
    Toolbar2->Button(QStringLiteral("help"))->setPopupMode(QToolButton::MenuButtonPopup);
    connect(Toolbar2, &KeyedToolbar::ButtonClick, this, [this](const QString&) { Toolbar2Click(); });
    connect(Toolbar2, &KeyedToolbar::ButtonMenuClick, this,
            [this](const QString&, QAction* item) { Toolbar2MenuClick(item->data().toString()); });

    lbTime = new QLabel(area);
    lbTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbTime->setAttribute(Qt::WA_TranslucentBackground);
    imgRun = new QLabel(area);
    imgRun->setFixedSize(X(300), Y(300));
    imgRun->setAlignment(Qt::AlignCenter);
    imgRun->hide();

    TabStrip1 = new QTabBar(area);
    TabStrip1->setShape(QTabBar::RoundedWest);
    auto* across = new SideTabStyle;
    across->setParent(TabStrip1);
    TabStrip1->setStyle(across);
    TabStrip1->setIconSize(QSize(16, 16));
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(false);
    for (const TabInfo& t : kTabs)
        if (QLatin1String(t.key) != QLatin1String("ash"))
            AddTab(TabStrip1->count(), QString::fromLatin1(t.key));
    // The wheel and the arrow keys change the tab without a click: follow the change itself.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int index) { TabClick(index); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(10000);
    Timer1->setTimerType(Qt::PreciseTimer); // a coarse one fires up to half a second early
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    m_frameTimer = new QTimer(this);
    m_frameTimer->setInterval(1000);
    connect(m_frameTimer, &QTimer::timeout, this, [this] { NextFrame(); });
}

void frmPerfMain::AddTab(int at, const QString& key)
{
    const TabInfo* info = FindTab(key);
    const int index = TabStrip1->insertTab(at, Picture("FCLOSE"), QString::fromLatin1(info->caption));
    TabStrip1->setTabData(index, key);
    if (!m_pages.contains(key)) {
        QWidget* page = m_views.value(key).widget;
        if (!page) {
            // No view of this kind is installed: the tab shows an empty page.
            page = new QWidget(centralWidget());
            page->setObjectName(QStringLiteral("empty_") + key);
            page->setAutoFillBackground(true);
            QPalette p = page->palette();
            p.setColor(QPalette::Window, palette().color(QPalette::Base));
            page->setPalette(p);
            auto* note = new QLabel(QString::fromLatin1(info->caption) + QStringLiteral(": this view is not installed."), page);
            note->setAlignment(Qt::AlignCenter);
            note->setStyleSheet(QStringLiteral("color: #808080;"));
            auto* layout = new QVBoxLayout(page);
            layout->addWidget(note);
        } else {
            page->setParent(centralWidget());
        }
        page->setVisible(key == QLatin1String("main"));
        m_pages.insert(key, page);
    }
    if (TabStrip1->currentIndex() == index || TabStrip1->count() == 1)
        TabStrip1->setTabIcon(index, Picture("OPEN"));
    Layout();
}

void frmPerfMain::RegisterView(const QString& key, const View& view)
{
    m_views.insert(key, view);
    if (QWidget* old = m_pages.take(key)) {
        old->hide();
        old->deleteLater();
    }
    if (view.widget) {
        view.widget->setParent(centralWidget());
        view.widget->setVisible(CurrentKey() == key || (CurrentKey().isEmpty() && key == QLatin1String("main")));
        m_pages.insert(key, view.widget);
    }
    if (view.enable)
        MonitorRoutines::AddEnableTarget(view.widget ? static_cast<QObject*>(view.widget) : this, view.enable);
    // Without a dashboard the density button's own click would redraw nothing: it opens its menu.
    if (key == QLatin1String("main"))
        Toolbar1->Button(QStringLiteral("density"))
            ->setPopupMode(view.refresh ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    Layout();
}

// --- start-up -------------------------------------------------------------------------------

bool frmPerfMain::Load(const CompanionCommandLine& commandLine)
{
    LoadDefaultTNS();
    imgRun->setPixmap(Frame(0));
    m_debug = commandLine.Tokens() == QStringList{QStringLiteral("DEBUG")};
    m_schedule.Start(TimeOfDay());
    gChartDensity = kDensities[0].tag;
    if (!m_views.value(QStringLiteral("main")).refresh)
        Toolbar1->Button(QStringLiteral("density"))->setPopupMode(QToolButton::InstantPopup);

    if (!commandLine.HasConnection()) {
        showMaximized();
        if (!ReconnectAs()) {
            Unload();
            return false;
        }
    } else {
        username = commandLine.User();
        servername = commandLine.Server();
        password = commandLine.Password();
        SetStatus(QStringLiteral("Connecting to database ..."));
        try {
            ConnectCurrent();
        } catch (const std::exception& e) {
            // A connection that failed from the command line gets the logon window.
            m_splash.reset();
            Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, Dialogs::ProductName(), this);
            if (!ReconnectAs()) {
                Unload();
                return false;
            }
        }
    }

    CounterTables::Create();
    SetStatus(QStringLiteral("Retrieving data from database ..."));
    if (gPerfDatabase)
        CounterTables::Init(*gPerfDatabase);
    SetStatus(QStringLiteral("Initializing controls ..."));
    LoadEventClasses();
    Timer1->stop();
    for (const char* key : {"main", "detail", "session", "topsql", "ash", "others"}) {
        const View view = m_views.value(QString::fromLatin1(key));
        if (view.init)
            view.init();
    }
    if (m_majorVersion > 9)
        AddTab(3, QStringLiteral("ash"));
    SetStatus(QStringLiteral("Completed"));
    m_splash.reset();
    if (!isVisible())
        show();
    return true;
}

void frmPerfMain::SetStatus(const QString& text)
{
    m_statusTrail << text;
    if (!m_splash) {
        m_splash = std::make_unique<frmInstSplash>(this);
        m_splash->show();
    }
    m_splash->SetStatus(text);
}

void frmPerfMain::ConnectLogon(const QString& server, const QString& user, const QString& pass)
{
    SetStatus(QStringLiteral("Connecting to database ..."));
    try {
        GetConnect(server, user, pass);
    } catch (...) {
        m_splash.reset();
        throw;
    }
}

void frmPerfMain::SessionOpened()
{
    setWindowTitle(QStringLiteral("Halvane Monitor - ") + username + QLatin1Char('@') + servername);
    gPerfSession = oraSession;
    gPerfDatabase = oraDatabase;
    gPerfDynaset.reset();
    m_majorVersion = GetRDBMSMajorVersion(gPerfDatabase);
    m_runSQL->SQLoraDatabase = gPerfDatabase;
    gPerfServername = servername;
    gPerfUsername = username;
    gPerfPassword = password;
}

// --- statements -----------------------------------------------------------------------------

void frmPerfMain::RunStatement(const std::function<void()>& work)
{
    // A statement asked for while another runs (a view's query during the session counters'
    // one) is queued behind it on the worker; this call returns once its own has run.
    const bool first = m_statements++ == 0;
    struct Done {
        frmPerfMain& w;
        ~Done()
        {
            if (--w.m_statements > 0)
                return;
            w.m_frameTimer->stop();
            w.imgRun->hide();
            // A tick that came meanwhile is served once the caller is back in the event loop.
            if (w.m_tickPending || w.m_refreshPending)
                QTimer::singleShot(0, &w, [&w = w] { w.RunPendingTick(); });
        }
    } done{*this};
    if (m_debug) {
        work();
        return;
    }
    if (first) {
        m_frame = 0;
        imgRun->setPixmap(Frame(0));
        imgRun->show();
        imgRun->raise();
        m_frameTimer->start();
    }
    m_worker.Run(work);
}

void frmPerfMain::NextFrame()
{
    m_frame = (m_frame + 1) % 4;
    imgRun->setPixmap(Frame(m_frame));
}

QString frmPerfMain::GetRecordSet(const QString& sql, int flag)
{
    const OraDatabasePtr db = gPerfDatabase;
    if (!db)
        return QStringLiteral("Not connected to a database.");
    // The outcome is reset and read in the same job as the statement: here they would wait
    // for another statement of the session still running, and the window with them.
    auto result = std::make_shared<QString>();
    auto rows = std::make_shared<OraDynasetPtr>();
    try {
        RunStatement([db, sql, flag, result, rows] {
            // held from the reset to the read: no other job's error comes in between
            const std::lock_guard<OraCallMutex> held(db->Session()->CallMutex());
            db->LastServerErrReset();
            try {
                if (flag == 0) {
                    OraDynasetPtr opened = db->CreateDynaset(sql, 4);
                    // Every row is fetched here, so reading them never waits on the server.
                    opened->RecordCount();
                    *rows = opened;
                }
                else if (flag == 1)
                    db->ExecuteSQL(sql);
            } catch (const std::exception& e) {
                const QString server = db->LastServerErrText();
                *result = server.isEmpty() ? OraError::TextOf(e) : server;
                return;
            }
            *result = db->LastServerErrText();
        });
    } catch (const std::exception& e) {
        return OraError::TextOf(e);
    }
    // Set on this thread: the views read it here once the call has returned.
    if (flag == 0 && *rows)
        gPerfDynaset = *rows;
    return *result;
}

bool frmPerfMain::Running() const
{
    return m_statements > 0 || m_cycleRunning || m_worker.Busy() || gRefreshing || MonitorRoutines::DisabledDepth() > 0;
}

// --- refresh --------------------------------------------------------------------------------

void frmPerfMain::Timer1_Timer()
{
    if (Running()) {
        // Never inside a statement, a refresh or a view's load: it is looked at again after it.
        m_tickPending = true;
        if (!m_schedule.Manual() && !gRefreshing)
            Timer1->start();
        return;
    }
    m_tickPending = false;
    Timer1->stop();
    if (m_schedule.Manual())
        return;
    if (m_schedule.Tick(TimeOfDay()))
        RunScheduledRefresh();
    if (!m_schedule.Manual() && !m_unloaded)
        Timer1->start();
}

void frmPerfMain::RunPendingTick()
{
    if (Running() || m_unloaded)
        return;
    if (m_refreshPending) {
        m_refreshPending = false;
        Greyed greyed;
        RefreshCounters();
    }
    if (m_tickPending)
        Timer1_Timer();
}

void frmPerfMain::RunScheduledRefresh()
{
    gRefreshing = true;
    {
        Greyed greyed;
        RefreshCounters();
    }
    gRefreshing = false;
}

void frmPerfMain::RefreshCounters()
{
    if (m_cycleRunning)
        return;
    if (m_statements > 0 || m_worker.Busy()) {
        m_refreshPending = true;
        return;
    }
    const OraDatabasePtr db = gPerfDatabase;
    if (!db || !gStatTable) {
        Dialogs::Get().MsgBox(QStringLiteral("Not connected to a database."), Mb::OKOnly, Dialogs::ProductName(), this);
        return;
    }
    const std::vector<clsTable*> tables = CounterTables::Sampled();
    const QStringList queries = RefreshCycle::Queries(tables);
    auto samples = std::make_shared<std::vector<RefreshCycle::Sample>>();
    m_cycleRunning = true;
    QString failure;
    try {
        // The worker only fetches; the tables are written here, all in one step.
        RunStatement([db, queries, samples] { *samples = RefreshCycle::Fetch(*db, queries); });
    } catch (const std::exception& e) {
        failure = OraError::TextOf(e);
    }
    m_cycleRunning = false;
    if (!failure.isEmpty()) {
        Dialogs::Get().MsgBox(failure, Mb::OKOnly, Dialogs::ProductName(), this);
        return;
    }
    const QDateTime stamp = Now();
    const QStringList errors = RefreshCycle::Store(tables, *samples, stamp);
    if (const View dashboard = m_views.value(QStringLiteral("main")); dashboard.refresh)
        dashboard.refresh();
    if (!errors.isEmpty()) {
        // A failure that stays is told once, not at every refresh.
        const QString text = errors.join(QLatin1Char('\n'));
        if (text != m_lastCycleError)
            Dialogs::Get().MsgBox(text, Mb::OKOnly, Dialogs::ProductName(), this);
        m_lastCycleError = text;
        return;
    }
    m_lastCycleError.clear();
    lbTime->setText(QStringLiteral("Last Refresh : ") + stamp.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
}

// --- toolbars and tabs ----------------------------------------------------------------------

void frmPerfMain::EnableObjects(bool enable)
{
    Toolbar1->setEnabled(enable);
    TabStrip1->setEnabled(enable);
    if (enable && (m_tickPending || m_refreshPending))
        QTimer::singleShot(0, this, [this] { RunPendingTick(); });
}

void frmPerfMain::Toolbar1Click(const QString& key)
{
    if (Running())
        return;
    Greyed greyed;
    if (key == QLatin1String("refresh")) {
        RefreshCounters();
    } else if (key == QLatin1String("kpi")) {
        if (m_openKpiEditor)
            m_openKpiEditor();
    } else if (key == QLatin1String("density")) {
        if (!gStatTable || !gStatTable->isLoaded())
            Dialogs::Get().MsgBox(kNoData, Mb::OKOnly, Dialogs::ProductName(), this);
        else if (const View dashboard = m_views.value(QStringLiteral("main")); dashboard.refresh)
            dashboard.refresh();
    }
}

void frmPerfMain::SetKpiEditor(std::function<void()> open)
{
    m_openKpiEditor = std::move(open);
    QToolButton* kpi = Toolbar1->Button(QStringLiteral("kpi"));
    kpi->setEnabled(bool(m_openKpiEditor));
    kpi->setToolTip(QStringLiteral("Define Performance KPI"));
}

void frmPerfMain::Toolbar1MenuClick(const QString& key)
{
    if (m_schedule.Choose(key, TimeOfDay())) {
        Toolbar1->Button(QStringLiteral("refresh"))->setText(m_schedule.Caption());
        Layout(); // the caption's width
        if (m_schedule.Manual())
            Timer1->stop();
        else if (!Timer1->isActive())
            Timer1->start();
        return;
    }
    for (const DensityItem& d : kDensities) {
        if (key != QLatin1String(d.key))
            continue;
        if (!gStatTable || !gStatTable->isLoaded()) {
            Dialogs::Get().MsgBox(kNoData, Mb::OKOnly, Dialogs::ProductName(), this);
            return;
        }
        gChartDensity = d.tag;
        Toolbar1->Button(QStringLiteral("density"))->setText(QString::fromLatin1(d.text));
        Layout();
        if (const View dashboard = m_views.value(QStringLiteral("main")); dashboard.refresh)
            dashboard.refresh();
        return;
    }
}

void frmPerfMain::Toolbar2Click()
{
    const QWidget* main = m_pages.value(QStringLiteral("main"));
    HelpPages::ShowHelpPage(main && main->isVisible() ? QStringLiteral("qv_main.html") : QStringLiteral("qv_statistic.html"));
}

void frmPerfMain::Toolbar2MenuClick(const QString& key)
{
    if (key == QLatin1String("index"))
        HelpPages::ShowHelpPage(QStringLiteral("index.html"));
}

void frmPerfMain::TabClick(int index)
{
    if (index < 0 || index >= TabStrip1->count() || !TabStrip1->isEnabled())
        return;
    TabStrip1->setCurrentIndex(index);
    for (int i = 0; i < TabStrip1->count(); ++i)
        TabStrip1->setTabIcon(i, Picture(i == index ? "OPEN" : "FCLOSE"));
    const QString key = TabStrip1->tabData(index).toString();
    if (!FindTab(key))
        return;
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it)
        if (it.key() != key)
            it.value()->hide();
    if (QWidget* page = m_pages.value(key)) {
        page->show();
        page->raise();
    }
    imgRun->raise();
}

QString frmPerfMain::CurrentKey() const
{
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it)
        if (it.value()->isVisibleTo(centralWidget()))
            return it.key();
    return QString();
}

QWidget* frmPerfMain::Page(const QString& key) const { return m_pages.value(key); }

// --- layout ---------------------------------------------------------------------------------

void frmPerfMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    Layout();
}

void frmPerfMain::Layout()
{
    if (!centralWidget())
        return;
    const int w = centralWidget()->width();
    const int h = centralWidget()->height();
    const QSize bar = Toolbar1->sizeHint();
    const QSize help = Toolbar2->sizeHint();
    const int tabsWidth = TabStrip1->sizeHint().width();
    const int stripLeft = X(40);
    const int barTop = Y(40);
    Toolbar1->setGeometry(stripLeft + tabsWidth + X(20), barTop, bar.width(), bar.height());
    Toolbar2->setGeometry(w - X(40) - help.width(), barTop, help.width(), help.height());
    const int timeRight = Toolbar2->x() - X(60);
    const int timeLeft = Toolbar1->geometry().right() + X(60);
    lbTime->setGeometry(timeLeft, Y(100), qMax(0, timeRight - timeLeft), lbTime->sizeHint().height());
    imgRun->move(stripLeft, barTop);
    const int stripTop = barTop + bar.height();
    TabStrip1->setGeometry(stripLeft, stripTop, tabsWidth, qMax(0, h - Y(30) - stripTop));
    const int viewLeft = stripLeft + tabsWidth + X(20);
    const int viewWidth = qMax(0, w - X(50) - viewLeft);
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
        const TabInfo* info = FindTab(it.key());
        // An empty page brings no controls of its own: it leaves the toolbars reachable.
        const bool covers = info && info->coversToolbars && m_views.value(it.key()).widget;
        const int top = covers ? Y(50) : stripTop;
        it.value()->setGeometry(viewLeft, top, viewWidth, qMax(0, h - Y(30) - top));
    }
}

// --- time -----------------------------------------------------------------------------------

QDateTime frmPerfMain::Now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }

double frmPerfMain::TimeOfDay() const { return Now().time().msecsSinceStartOfDay() / 1000.0; }

// --- closing --------------------------------------------------------------------------------

void frmPerfMain::closeEvent(QCloseEvent* e)
{
    if (RefuseClose(e, Running()))
        return;
    Unload();
    QMainWindow::closeEvent(e);
}

void frmPerfMain::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    Timer1->stop();
    m_splash.reset();
    // The windows the program opened from here close with it.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible())
            child->close();
    m_runSQL->Unload();
    RemoveAllParameters(gPerfDatabase);
    gPerfDynaset.reset();
    if (gPerfDatabase == oraDatabase) {
        gPerfDatabase.reset();
        gPerfSession.reset();
    }
    CloseConnection();
    CounterTables::Release();
}
