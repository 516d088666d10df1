#include "BarGallery.h"

#include "common/DisplayRoutines.h"
#include "controls/flexgrid/FlexGrid.h"
#include "monitor/bars/ucHBars.h"
#include "monitor/bars/ucHMBar.h"
#include "monitor/bars/ucHRBar.h"
#include "monitor/bars/ucHRTBar.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "platform/OleColor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr qint64 kWhite = OleColor::Rgb(255, 255, 255);
constexpr qint64 kNavy = OleColor::Rgb(0, 0, 128);
// Lines between header cells, as the white colour theme draws them.
constexpr qint64 kLines = OleColor::Rgb(192, 192, 192);

QGroupBox* Box(const QString& title, QWidget* content, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content, 1);
    return box;
}

// The same figures on every run.
double Made(int i, int salt)
{
    const double t = std::sin(i * 12.9898 + salt * 78.233) * 43758.5453;
    return t - std::floor(t);
}
} // namespace

BarGallery::BarGallery(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Halvane bar lists - demo instance and sample rows"));
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    auto* bar = new QHBoxLayout;
    auto* sample = new QPushButton(QStringLiteral("Take a sample"), central);
    sample->setObjectName(QStringLiteral("sample"));
    m_status = new QLabel(central);
    m_said = new QLabel(central);
    m_said->setObjectName(QStringLiteral("said"));
    bar->addWidget(sample);
    bar->addWidget(m_status, 1);
    bar->addWidget(m_said);
    outer->addLayout(bar);

    auto* grid = new QGridLayout;
    outer->addLayout(grid, 1);
    m_times = new ucHRTBar;
    m_times->setObjectName(QStringLiteral("times"));
    grid->addWidget(Box(QStringLiteral("In-Oracle service time: last interval and totals (demo instance, two counter tables)"), m_times, central), 0, 0);
    m_stacked = new ucHBars;
    m_stacked->setObjectName(QStringLiteral("stacked"));
    m_stacked->setMinimumHeight(14);
    auto* stackedBox = new QGroupBox(QStringLiteral("Stacked bar: time by wait class (hover a segment)"), central);
    auto* stackedLayout = new QVBoxLayout(stackedBox);
    stackedLayout->addWidget(m_stacked);
    stackedLayout->addWidget(new QLabel(QStringLiteral("CPU, User I/O, System I/O, Concurrency, Commit, Other"), stackedBox));
    stackedLayout->addStretch();
    grid->addWidget(stackedBox, 0, 1);
    m_files = new ucHMBar;
    m_files->setObjectName(QStringLiteral("files"));
    grid->addWidget(Box(QStringLiteral("Datafile read/write time: reads blue, writes green (double-click a header to sort)"), m_files,
                        central),
                    1, 0);
    m_sessions = new ucHMBar;
    m_sessions->setObjectName(QStringLiteral("sessions"));
    grid->addWidget(Box(QStringLiteral("Session history: drill down from the current row"), m_sessions, central), 1, 1);
    m_topSql = new ucHRBar;
    m_topSql->setObjectName(QStringLiteral("topsql"));
    grid->addWidget(Box(QStringLiteral("Top SQL by share of buffer gets (hover a bar)"), m_topSql, central), 2, 0, 1, 2);
    grid->setRowStretch(0, 2);
    grid->setRowStretch(1, 4);
    grid->setRowStretch(2, 3);
    setCentralWidget(central);

    connect(sample, &QPushButton::clicked, this, &BarGallery::Refresh);
    connect(m_sessions, &ucHMBar::MenuClick, this,
            [this](const QString& key) { m_said->setText(QStringLiteral("Drill down to: ") + key); });
    connect(m_files, &ucHMBar::myClick, this, [this](int row, int col) {
        m_said->setText(QStringLiteral("Clicked row %1, column %2: %3").arg(row).arg(col).arg(m_files->GetFlex()->TextMatrix(row, 1)));
    });
    connect(m_topSql, &ucHRBar::Click, this, [this] {
        m_said->setText(QStringLiteral("Statement ") + m_topSql->GetFlex()->TextMatrix(m_topSql->GetFlex()->Row(), 1));
    });

    try {
        m_db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        m_stats.InitTable(*m_db, QStringLiteral("select max(statistic#) from v$statname"),
                          QStringLiteral("select statistic#, name from v$statname"),
                          QStringLiteral("select statistic#, value from v$sysstat"), 60);
        m_events.InitTable(*m_db, QStringLiteral("select count(*) from v$system_event"),
                           QStringLiteral("select event from v$system_event"),
                           QStringLiteral("select event, time_waited from v$system_event"), 60);
    } catch (const std::exception& e) {
        m_status->setText(QString::fromUtf8(e.what()));
    }
}

void BarGallery::Refresh()
{
    ++m_round;
    Sample();
    FillFiles();
    FillSessions();
    FillTopSql();
    FillStacked();
}

void BarGallery::Sample()
{
    m_times->InitControl(kWhite);
    m_times->Title01 = QStringLiteral("Time:");
    if (!m_db)
        return;
    // Work for the instance to count between samples.
    for (int i = 0; i < 20 * m_round; ++i)
        m_db->CreateDynaset(QStringLiteral("select count(*) from all_objects where object_id > %1").arg(i), 4);
    QString failed = m_stats.LoadRec(*m_db);
    if (failed.isEmpty())
        failed = m_events.LoadRec(*m_db);
    if (!failed.isEmpty()) {
        m_status->setText(failed);
        return;
    }
    m_times->ResetValue();
    // The last interval and, below it, the totals since the instance started.
    for (bool last : {true, false}) {
        const QString suffix = last ? QString() : QStringLiteral(" (total)");
        const int cpu = m_stats.GetIdxByName(QStringLiteral("CPU used by this session"));
        if (cpu > 0)
            m_times->AddValue(m_stats.GetName(cpu) + suffix, m_stats.GetValueD(cpu, m_stats.pE(), 0, last));
        for (int i = 1; i <= m_events.pMaxName(); ++i)
            m_times->AddValue(m_events.GetName(i) + suffix, m_events.GetValueD(i, m_events.pE(), 0, last));
    }
    m_times->DrawBar();
    m_status->setText(QStringLiteral("Sample %1 of the demo instance taken; the first sample has no interval yet.").arg(m_round));
}

void BarGallery::FillFiles()
{
    const int n = 60;
    std::vector<std::pair<double, double>> io;
    double total = 0;
    for (int i = 0; i < n; ++i) {
        const double reads = std::round(Made(i, 1) * Made(i, 2) * 90000 + 500 * m_round);
        const double writes = std::round(Made(i, 3) * 30000);
        io.push_back({reads, writes});
        total += reads + writes;
    }
    m_files->ResetValue();
    m_files->bColumn = 5;
    m_files->SetNumBar(n, 2);
    m_files->SetLabel(QString());
    m_files->SetBarName(0, QStringLiteral("READTIM"), OleColor::Rgb(0, 0, 255));
    m_files->SetBarName(1, QStringLiteral("WRITETIM"), OleColor::Rgb(0, 255, 0));
    m_files->gShowMenu = false;
    m_files->gFirstSortColumn = -1;
    m_files->gShowAsTime = true;
    FlexGrid* g = m_files->GetFlex();
    g->setGridColorFixed(kLines);
    g->setRedraw(false);
    g->setRows(n + 1);
    g->setCols(7);
    const int widths[] = {600, 3300, 1500, 1500, 700, 1500};
    const int align[] = {7, 1, 7, 7, 7, 7};
    for (int c = 0; c < 6; ++c) {
        g->setColWidth(c, widths[c]);
        m_files->SetColWidth(c, widths[c]);
        g->setColAlignment(c, align[c]);
    }
    g->setColWidth(6, 2400);
    const char* headers[] = {"", "FILE_NAME", "READTIM", "WRITETIM", "PCT", "TIMERW", ""};
    for (int c = 0; c < 7; ++c)
        g->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    for (int r = 1; r <= n; ++r) {
        const auto [reads, writes] = io[std::size_t(r - 1)];
        const double pct = (reads + writes) / total * 100 * 8;
        g->setTextMatrix(r, 0, QString::number(r));
        g->setTextMatrix(r, 1, QStringLiteral("/u02/oradata/DEMO/data%1.dbf").arg(r, 2, 10, QLatin1Char('0')));
        g->setTextMatrix(r, 2, QLatin1Char('[') + DisplayRoutines::FormatCentiseconds(reads) + QLatin1Char(']'));
        g->setTextMatrix(r, 3, QLatin1Char('[') + DisplayRoutines::FormatCentiseconds(writes) + QLatin1Char(']'));
        g->setTextMatrix(r, 4, QString::number(pct, 'f', 2));
        g->setRowData(r, pct >= 20 ? 2 : pct >= 10 ? 1 : 0);
        m_files->SetBarValue(r, {reads, writes});
    }
    g->setRedraw(true);
    m_files->DrawBar();
}

void BarGallery::FillSessions()
{
    static const char* kEvents[] = {"CPU used by this session", "db file sequential read", "log file sync",
                                    "enq: TX - row lock contention", "latch: cache buffers chains", "direct path read"};
    static const char* kUsers[] = {"SCOTT", "HR", "APP_OWNER", "BATCH", "REPORTS"};
    const int n = 40;
    m_sessions->ResetValue();
    m_sessions->bColumn = 4;
    m_sessions->SetNumBar(n, 1);
    m_sessions->SetLabel(QString());
    m_sessions->SetBarName(0, QStringLiteral("Samples"), OleColor::Rgb(0, 0, 255));
    m_sessions->gShowMenu = true;
    m_sessions->gAutoColorColumn = 3;
    m_sessions->gColorLine = true;
    m_sessions->gShowAsTime = false;
    m_sessions->gFirstSortColumn = 4;
    m_sessions->gFirstSortAorD = 0;
    m_sessions->DisableMenuItem(QStringLiteral("session"));
    FlexGrid* g = m_sessions->GetFlex();
    g->setBackColorFixed(kNavy);
    g->setForeColorFixed(kWhite);
    g->setGridColorFixed(kLines);
    g->setRedraw(false);
    g->setRows(n + 1);
    g->setCols(6);
    const int widths[] = {600, 800, 1300, 3000, 900};
    for (int c = 0; c < 5; ++c)
        g->setColWidth(c, widths[c]);
    g->setColWidth(5, 2200);
    g->setColAlignment(1, 7);
    g->setColAlignment(4, 7);
    const char* headers[] = {"", "SID", "USERNAME", "EVENT", "COUNT", ""};
    for (int c = 0; c < 6; ++c)
        g->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    std::vector<int> counts;
    for (int i = 0; i < n; ++i)
        counts.push_back(int(std::round(400 * std::pow(Made(i, 7), 2))) + 1);
    std::sort(counts.rbegin(), counts.rend());
    for (int r = 1; r <= n; ++r) {
        g->setTextMatrix(r, 0, QString::number(r));
        g->setTextMatrix(r, 1, QString::number(100 + int(Made(r, 8) * 900)));
        g->setTextMatrix(r, 2, QString::fromLatin1(kUsers[int(Made(r, 9) * 5)]));
        g->setTextMatrix(r, 3, QString::fromLatin1(kEvents[int(Made(r, 10) * 6)]));
        m_sessions->SetBarValue(r, {double(counts[std::size_t(r - 1)])});
    }
    g->setRedraw(true);
    m_sessions->DrawBar();
}

void BarGallery::FillTopSql()
{
    static const char* kTexts[] = {
        "SELECT o.order_id, o.total FROM orders o JOIN customers c ON c.id = o.customer_id WHERE c.region = :r",
        "UPDATE stock SET qty = qty - :n WHERE item_id = :id",
        "SELECT * FROM audit_trail WHERE logged_at > SYSDATE - 1",
        "INSERT INTO events (id, kind, at) VALUES (events_seq.nextval, :k, SYSTIMESTAMP)",
        "BEGIN pkg_billing.close_period(:p); END;",
        "SELECT COUNT(*) FROM all_objects WHERE object_id > :x",
    };
    const int n = 30;
    std::vector<double> gets;
    double total = 0;
    for (int i = 0; i < n; ++i) {
        gets.push_back(std::round(1e6 * std::pow(Made(i, 11), 3)) + 1000);
        total += gets.back();
    }
    std::sort(gets.rbegin(), gets.rend());
    m_topSql->ResetValue();
    m_topSql->bColumn = 5;
    m_topSql->SetNumBar(500);
    m_topSql->SetLabel(QStringLiteral("%"));
    FlexGrid* g = m_topSql->GetFlex();
    g->setMousePointer(99);
    g->setBackColorFixed(kNavy);
    g->setForeColorFixed(kWhite);
    g->setRows(1);
    g->setCols(6);
    const int widths[] = {600, 2000, 7000, 1500, 1000};
    const int align[] = {6, 0, 0, 6, 6};
    const char* headers[] = {"", "Address", "Text", "Buffer Gets", "PCT", ""};
    int sum = 0;
    for (int c = 0; c < 5; ++c) {
        g->setColWidth(c, widths[c]);
        g->setColAlignment(c, align[c]);
        sum += g->ColWidth(c);
    }
    g->setColWidth(5, std::max(1000, 22000 - sum));
    for (int c = 0; c < 6; ++c)
        g->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    g->setRedraw(false);
    for (int i = 0; i < n; ++i) {
        const int r = i + 1;
        const double pct = std::round(gets[std::size_t(i)] / total * 10000) / 100;
        QString text = QString::fromLatin1(kTexts[i % 6]);
        if (text.size() > 50)
            text = text.left(50) + QStringLiteral("...");
        g->AddItem(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                       .arg(r)
                       .arg(QStringLiteral("00007FF4%1").arg(0x1A2B00 + i * 0x1C8, 8, 16, QLatin1Char('0')).toUpper())
                       .arg(text)
                       .arg(qint64(gets[std::size_t(i)]))
                       .arg(pct, 0, 'f', 2));
        m_topSql->SetBarValue(r, pct);
        g->setRowData(r, pct >= 10 ? 2 : pct >= 5 ? 1 : 0);
    }
    g->setRedraw(true);
    m_topSql->DrawBar();
}

void BarGallery::FillStacked()
{
    if (m_stacked->gItems() == 0) {
        m_stacked->SetUOM(QStringLiteral("(hh:mm:ss)"));
        const std::pair<const char*, qint64> classes[] = {
            {"CPU", OleColor::Rgb(0, 0, 255)},        {"User I/O", OleColor::Rgb(0, 160, 0)},
            {"System I/O", OleColor::Rgb(0, 200, 200)}, {"Concurrency", OleColor::Rgb(200, 0, 0)},
            {"Commit", OleColor::Rgb(230, 150, 0)},   {"Other", OleColor::Rgb(140, 140, 140)},
        };
        for (const auto& c : classes)
            m_stacked->AddItem(QString::fromLatin1(c.first), c.second);
    }
    for (int i = 0; i < m_stacked->gItems(); ++i)
        m_stacked->SetValue(i, i == 4 && m_round % 2 ? 0 : std::round(Made(i, 20 + m_round) * 50000));
    m_stacked->Refresh();
}
