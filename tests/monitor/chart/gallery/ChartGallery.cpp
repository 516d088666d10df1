#include "ChartGallery.h"

#include "monitor/chart/vChart.h"
#include "platform/OleColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr qint64 kBack = 0xFFFFFF;

void AddSeries(vChart& chart, const std::vector<GallerySamples::Series>& series)
{
    for (const GallerySamples::Series& s : series)
        chart.AddItem(s.name, s.colour, s.shown);
}
} // namespace

ChartGallery::ChartGallery(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Halvane chart gallery - sample data"));
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);

    auto* bar = new QHBoxLayout;
    auto* next = new QPushButton(QStringLiteral("Next sample"), central);
    next->setObjectName(QStringLiteral("next"));
    m_auto = new QCheckBox(QStringLiteral("New sample every 2 seconds"), central);
    m_density = new QComboBox(central);
    m_density->setObjectName(QStringLiteral("density"));
    m_density->addItem(QStringLiteral("Low Density"), 0.5);
    m_density->addItem(QStringLiteral("Medium Density"), 0.1);
    m_density->addItem(QStringLiteral("High Density"), 0.01);
    m_density->addItem(QStringLiteral("Spread out (2 pixels a second)"), 2.0);
    auto* note = new QLabel(QStringLiteral("All figures are made-up sample data."), central);
    bar->addWidget(next);
    bar->addWidget(m_auto);
    bar->addWidget(new QLabel(QStringLiteral("Density:"), central));
    bar->addWidget(m_density);
    bar->addStretch();
    bar->addWidget(note);
    outer->addLayout(bar);

    auto* grid = new QGridLayout;
    outer->addLayout(grid, 1);

    const QVariantList times = m_samples.Times();
    grid->addWidget(AddPanel(QStringLiteral("wait"), QStringLiteral("In-Oracle time by wait class (stacked bands)"), 1, -1,
                             [](vChart& c) {
                                 c.SetProp(QStringLiteral("Time"), QStringLiteral("(ms)"), QStringLiteral("s"), 1, 0, kBack,
                                           QStringLiteral("In-Oracle Time"));
                                 AddSeries(c, GallerySamples::WaitClasses());
                             },
                             [this](vChart& c) {
                                 c.SetData(m_samples.WaitTrend(), m_samples.Times(), int(GallerySamples::WaitClasses().size()), 61);
                             },
                             true),
                    0, 0);
    grid->addWidget(AddPanel(QStringLiteral("sessions"), QStringLiteral("Connected sessions (stacked bands)"), 1, -1,
                             [](vChart& c) {
                                 c.SetProp(QStringLiteral("Time"), QStringLiteral("User"), QStringLiteral("s"), 1, 0, kBack,
                                           QStringLiteral("Connected"));
                                 AddSeries(c, GallerySamples::Sessions());
                             },
                             [this](vChart& c) { c.SetData(m_samples.SessionCounts(), m_samples.Times(), 3, 61); }, true),
                    0, 1);
    grid->addWidget(AddPanel(QStringLiteral("ratios"), QStringLiteral("Memory hit ratios (lines, top fixed at 100)"), 2, 100,
                             [](vChart& c) {
                                 c.SetProp(QStringLiteral("Time"), QStringLiteral("(%)"), QStringLiteral("s"), 1, 0, kBack,
                                           QStringLiteral("Mem Hit Ratio"));
                                 AddSeries(c, GallerySamples::HitRatios());
                             },
                             [this](vChart& c) { c.SetData(m_samples.Ratios(), m_samples.Times(), 6, 61); }, true),
                    1, 0);
    grid->addWidget(AddPanel(QStringLiteral("pies"), QStringLiteral("In-Oracle time, total and last interval (row of pies)"), 4,
                             -1,
                             [](vChart& c) {
                                 c.SetProp(QStringLiteral("Time"), QStringLiteral("(ms)"), QStringLiteral("s"), 1, 0, kBack);
                                 AddSeries(c, GallerySamples::WaitClasses());
                             },
                             [this](vChart& c) {
                                 c.SetData(m_samples.WaitPies(), {QStringLiteral("Total Oracle Time"), QStringLiteral("Last Oracle Time")},
                                           int(GallerySamples::WaitClasses().size()), 2);
                             },
                             true),
                    1, 1);
    grid->addWidget(AddPanel(QStringLiteral("pie"), QStringLiteral("Last interval (one pie)"), 3, -1,
                             [](vChart& c) {
                                 c.SetProp(QStringLiteral("Time"), QStringLiteral("(ms)"), QStringLiteral("s"), 1, 0, kBack);
                                 AddSeries(c, GallerySamples::WaitClasses());
                             },
                             [this](vChart& c) {
                                 c.SetData(m_samples.WaitPies(), {QStringLiteral("Total"), QStringLiteral("Last")},
                                           int(GallerySamples::WaitClasses().size()), 2);
                             },
                             false),
                    2, 0);
    grid->addWidget(AddPanel(QStringLiteral("bars"), QStringLiteral("Time waited by event (bars)"), 5, -1,
                             [](vChart& c) { c.SetProp(QStringLiteral("Time(ms)"), QString(), QStringLiteral("s"), 1, 0, kBack); },
                             [this](vChart& c) {
                                 QVariantList names;
                                 const ChartMatrix values = m_samples.EventWaits(&names);
                                 c.SetData(values, names, int(names.size()), 1, false);
                             },
                             true),
                    2, 1);
    grid->addWidget(AddPanel(QStringLiteral("table"), QStringLiteral("Statistics (Name/Value table)"), 6, -1,
                             [](vChart& c) { c.SetProp(QString(), QString(), QStringLiteral("s"), 1, 0, kBack); },
                             [this](vChart& c) {
                                 QVariantList names;
                                 const ChartMatrix values = m_samples.Statistics(&names);
                                 c.SetData(values, names, int(names.size()), 1, false);
                             },
                             false),
                    3, 0);

    auto* pasteBox = new QGroupBox(QStringLiteral("Paste copied table cells here"), central);
    auto* pasteLayout = new QVBoxLayout(pasteBox);
    m_paste = new QPlainTextEdit(pasteBox);
    m_paste->setObjectName(QStringLiteral("paste"));
    pasteLayout->addWidget(m_paste);
    grid->addWidget(pasteBox, 3, 1);
    for (int r = 0; r < 4; ++r)
        grid->setRowStretch(r, 1);
    setCentralWidget(central);

    m_timer = new QTimer(this);
    m_timer->setInterval(2000);
    connect(m_timer, &QTimer::timeout, this, &ChartGallery::NextSample);
    connect(m_auto, &QCheckBox::toggled, this, [this](bool on) { on ? m_timer->start() : m_timer->stop(); });
    connect(next, &QPushButton::clicked, this, &ChartGallery::NextSample);
    connect(m_density, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    Q_UNUSED(times);
}

QWidget* ChartGallery::AddPanel(const QString& name, const QString& title, int type, double maxValue,
                                const std::function<void(vChart&)>& setUp, const std::function<void(vChart&)>& feed,
                                bool tableButtons)
{
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    auto* chart = new vChart(box);
    chart->setObjectName(name);
    setUp(*chart);
    layout->addWidget(chart, 1);
    if (tableButtons) {
        auto* row = new QHBoxLayout;
        auto* table = new QPushButton(QStringLiteral("table"), box);
        auto* back = new QPushButton(QStringLiteral("chart"), box);
        table->setObjectName(name + QStringLiteral("-table"));
        back->setObjectName(name + QStringLiteral("-chart"));
        row->addWidget(table);
        row->addWidget(back);
        row->addStretch();
        layout->addLayout(row);
        connect(table, &QPushButton::clicked, chart, &vChart::ShowTable);
        connect(back, &QPushButton::clicked, chart, [chart] { chart->RefreshChart(-1); });
    }
    m_panels.push_back(Panel{name, chart, type, maxValue, feed});
    return box;
}

double ChartGallery::Density() const { return m_density->currentData().toDouble(); }

void ChartGallery::Refresh()
{
    for (Panel& p : m_panels) {
        p.feed(*p.chart);
        double density = Density();
        p.chart->RefreshChart(p.type, p.maxValue, density);
    }
}

void ChartGallery::NextSample()
{
    m_samples.Next();
    Refresh();
}
