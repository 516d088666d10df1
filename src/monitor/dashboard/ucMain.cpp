#include "monitor/dashboard/ucMain.h"

#include "common/CGoXML.h"
#include "common/ImageLists.h"
#include "monitor/bars/ucHRTBar.h"
#include "monitor/chart/ChartLegend.h"
#include "monitor/chart/vChart.h"
#include "monitor/dashboard/DashboardData.h"
#include "monitor/dashboard/ucMeter.h"
#include "monitor/kpi/KpiEngine.h"
#include "monitor/kpi/KpiFunctionFile.h"
#include "monitor/kpi/KpiGlobals.h"
#include "monitor/kpi/UserMeterFile.h"
#include "monitor/shell/MonitorGlobals.h"
#include "platform/Dialogs.h"
#include "platform/OleColor.h"
#include "platform/PopupMenu.h"
#include "platform/Twips.h"

#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>

#include <cmath>
#include <exception>

namespace {

constexpr int kDesignWidth = 14985, kDesignHeight = 10530;
const QColor kStripColour(0, 0, 128);

struct DefaultMeter {
    const char* title;
    int low, high, colour;
};
const DefaultMeter kDefaults[9] = {
    {"Data Buffer Hit", 0, 80, 0}, {"Library Cache Hit", 0, 80, 0}, {"Data Dictionary Hit", 0, 80, 0},
    {"Latch Hit", 0, 80, 1},       {"Soft Parse", 0, 80, 1},        {"Memory Sort", 0, 90, 1},
    {"None", 0, 0, 0},             {"None", 0, 0, 0},               {"None", 0, 0, 0},
};

double Round2(double v) { return std::nearbyint(v * 100) / 100; }

QLabel* StripLabel(const QString& text, QWidget* parent, bool underline = false)
{
    auto* l = new QLabel(text, parent);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    f.setUnderline(underline);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return l;
}

QFrame* Frame(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

qint64 Rgb(int r, int g, int b) { return r + 256 * g + 65536 * qint64(b); }

// Shows a walk's series as its tables allow: one whose table never loaded is hidden in the
// legend, and shown again once it has data, unless the user hid it meanwhile.
void ApplyMissing(vChart* chart, std::vector<bool>& hiddenByView, const std::vector<bool>& missing)
{
    hiddenByView.resize(missing.size(), false);
    ChartLegend* legend = chart->Legend();
    for (std::size_t s = 0; s < missing.size(); ++s) {
        // Row 0 is the legend's heading.
        const int row = int(s) + 1;
        if (missing[s] && legend->RowData(row) == 1) {
            legend->SetRowData(row, -1);
            legend->SetCheckPicture(row, false);
            hiddenByView[s] = true;
        } else if (!missing[s] && hiddenByView[s]) {
            legend->SetRowData(row, 1);
            legend->SetCheckPicture(row, true);
            hiddenByView[s] = false;
        }
    }
}

void Draw(vChart* chart, const DashboardData::Walk& w, int series, int type, double max)
{
    if (w.points == 0)
        return;
    chart->SetData(w.values, w.times, series, w.points);
    chart->RefreshChart(type, max, gChartDensity);
}

} // namespace

ucMain::ucMain(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucMain"));
    BuildControls();
    // The bars start with the last interval of every enabled class.
    TabStrip1->setCurrentIndex(1);
    m_hidden.resize(5);
}

qint64 ucMain::BackColor() const { return OleColor::FromQColor(palette().color(QPalette::Window)); }

void ucMain::BuildControls()
{
    fmKPI = Frame(this);
    picKPI = new TitleStrip(kStripColour, fmKPI);
    imgKPISelect = new QLabel(picKPI);
    imgKPISelect->setPixmap(ImageLists::Paint(QStringLiteral("FUNCTION"), QSize(16, 16)));
    imgKPISelect->setStyleSheet(QStringLiteral("background: transparent;"));
    lbProp = StripLabel(QStringLiteral("Properties"), picKPI, true);
    // Greyed until the meter properties dialog is there.
    lbProp->setEnabled(false);
    lbProp->setStyleSheet(QStringLiteral("color: #a0a0c8; background: transparent;"));
    lbProp->installEventFilter(this);
    imgKPISelect->installEventFilter(this);
    imgKPISelect->setToolTip(QStringLiteral("Select Performance KPI"));
    lbKPI = StripLabel(QStringLiteral("Halvane Monitor KPI"), picKPI);
    lbKPI->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fmMeters = new QWidget(fmKPI);
    for (int i = 0; i < 9; ++i) {
        ucMeter1[std::size_t(i)] = new ucMeter(fmMeters);
        ucMeter1[std::size_t(i)]->setObjectName(QStringLiteral("ucMeter1_%1").arg(i));
        connect(ucMeter1[std::size_t(i)], &ucMeter::MouseUp, this, [this, i](int button, int, float, float) {
            if (button == 2)
                ShowMeterMenu(i);
        });
    }

    Frame3 = Frame(this);
    picAct = new TitleStrip(kStripColour, Frame3);
    Label2 = StripLabel(QStringLiteral("Recent Activities"), picAct);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    vChartHitRatio = new vChart(Frame3);
    vChartFileRW = new vChart(Frame3);
    vChartSessCount = new vChart(Frame3);
    vChartExecution = new vChart(Frame3);
    vChartEvent = new vChart(Frame3);

    Frame2 = Frame(this);
    picTime = new TitleStrip(kStripColour, Frame2);
    Label1 = StripLabel(QStringLiteral("In-Oracle Service Time Summary"), picTime);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    vChartEventPie = new vChart(Frame2);
    tabTopEvent = new QTabBar(Frame2);
    tabTopEvent->setExpanding(false);
    tabTopEvent->setUsesScrollButtons(true);
    tabTopEvent->setTabData(tabTopEvent->addTab(QStringLiteral("All")), -1);
    ucHRTBarEvent = new ucHRTBar(Frame2);
    TabStrip1 = new QTabBar(Frame2);
    TabStrip1->setShape(QTabBar::RoundedSouth);
    TabStrip1->setExpanding(false);
    TabStrip1->setTabData(TabStrip1->addTab(ImageLists::Paint(QStringLiteral("VTOTAL"), QSize(16, 16)),
                                            QStringLiteral("Total In-Oracle Time")),
                          QStringLiteral("total"));
    TabStrip1->setTabData(TabStrip1->addTab(ImageLists::Paint(QStringLiteral("VDETA"), QSize(16, 16)),
                                            QStringLiteral("Last In-Oracle Time")),
                          QStringLiteral("last"));
    auto redrawBars = [this](int) {
        if (gPerfDatabase)
            DrawTopEventBars();
    };
    connect(tabTopEvent, &QTabBar::tabBarClicked, this, redrawBars);
    connect(TabStrip1, &QTabBar::tabBarClicked, this, redrawBars);
    connect(tabTopEvent, &QTabBar::currentChanged, this, redrawBars);
    connect(TabStrip1, &QTabBar::currentChanged, this, redrawBars);
}

// --- layout ---------------------------------------------------------------------------------

void ucMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void ucMain::Layout()
{
    // The design's places, stretched to the room the main window gives the view.
    const double kx = width() / double(Twips::ToPixelsX(kDesignWidth));
    const double ky = height() / double(Twips::ToPixelsY(kDesignHeight));
    auto place = [&](QWidget* w, int left, int top, int wide, int high) {
        const int x = int(std::lround(Twips::ToPixelsX(left) * kx)), y = int(std::lround(Twips::ToPixelsY(top) * ky));
        const int r = int(std::lround(Twips::ToPixelsX(left + wide) * kx)), b = int(std::lround(Twips::ToPixelsY(top + high) * ky));
        w->setGeometry(x, y, r - x, b - y);
    };
    // Strips keep their design height: a taller one would only be emptier.
    auto strip = [&](TitleStrip* s, int left, int wide) {
        const int x = int(std::lround(Twips::ToPixelsX(left) * kx));
        s->setGeometry(x, Twips::ToPixelsY(60), int(std::lround(Twips::ToPixelsX(left + wide) * kx)) - x,
                       qMax(Twips::ToPixelsY(255), fontMetrics().height() + 4));
    };
    place(fmKPI, 8520, 0, 6375, 3990);
    strip(picKPI, 50, 6275);
    const int sh = picKPI->height();
    imgKPISelect->setGeometry(Twips::ToPixelsX(60), (sh - 16) / 2, 16, 16);
    lbProp->setGeometry(Twips::ToPixelsX(300), 0, lbProp->sizeHint().width(), sh);
    lbKPI->setGeometry(picKPI->width() / 2, 0, picKPI->width() / 2 - Twips::ToPixelsX(80), sh);
    const int metersTop = picKPI->geometry().bottom() + Twips::ToPixelsY(30);
    fmMeters->setGeometry(Twips::ToPixelsX(60), metersTop, fmKPI->width() - Twips::ToPixelsX(120),
                          fmKPI->height() - metersTop - Twips::ToPixelsY(40));
    const int cw = fmMeters->width() / 3, ch = fmMeters->height() / 3;
    for (int i = 0; i < 9; ++i)
        ucMeter1[std::size_t(i)]->setGeometry((i % 3) * cw, (i / 3) * ch, cw, ch);

    place(Frame3, 0, 0, 8500, 10430);
    strip(picAct, 50, 8395);
    Label2->setGeometry(0, 0, picAct->width() - Twips::ToPixelsX(80), picAct->height());
    const int chartsTop = picAct->geometry().bottom() + Twips::ToPixelsY(40);
    const int chartsHeight = Frame3->height() - chartsTop - Twips::ToPixelsY(40);
    // The five charts share the height as the design does.
    const int designTops[] = {480, 2160, 3960, 5580, 7140, 10275};
    vChart* charts[] = {vChartHitRatio, vChartFileRW, vChartSessCount, vChartExecution, vChartEvent};
    for (int i = 0; i < 5; ++i) {
        const double t0 = (designTops[i] - 480) / double(10275 - 480), t1 = (designTops[i + 1] - 480) / double(10275 - 480);
        const int y0 = chartsTop + int(std::lround(t0 * chartsHeight)), y1 = chartsTop + int(std::lround(t1 * chartsHeight));
        charts[i]->setGeometry(Twips::ToPixelsX(60), y0, Frame3->width() - Twips::ToPixelsX(120), y1 - y0 - Twips::ToPixelsY(30));
    }

    place(Frame2, 8520, 4040, 6375, 6390);
    strip(picTime, 45, 6275);
    Label1->setGeometry(0, 0, picTime->width() - Twips::ToPixelsX(80), picTime->height());
    const int inner = Frame2->width() - Twips::ToPixelsX(120);
    const int pieTop = picTime->geometry().bottom() + Twips::ToPixelsY(30);
    const int rest = Frame2->height() - pieTop - Twips::ToPixelsY(60);
    // The two pies side by side must fit the width beside the legend: a row that does not fit
    // scrolls to its right end and cuts the totals' pie in half.
    int pieHeight = rest * 2 / 5;
    while (pieHeight > 0 && !vChart::PieRowFits(QSize(inner, pieHeight), 2))
        --pieHeight;
    vChartEventPie->setGeometry(Twips::ToPixelsX(60), pieTop, inner, pieHeight);
    const int tabsTop = pieTop + pieHeight + Twips::ToPixelsY(30);
    tabTopEvent->setGeometry(Twips::ToPixelsX(60), tabsTop, inner, tabTopEvent->sizeHint().height());
    const int lastHeight = TabStrip1->sizeHint().height();
    const int barsTop = tabTopEvent->geometry().bottom() + 1;
    const int barsBottom = Frame2->height() - Twips::ToPixelsY(60) - lastHeight;
    ucHRTBarEvent->setGeometry(Twips::ToPixelsX(60), barsTop, inner, qMax(0, barsBottom - barsTop));
    TabStrip1->setGeometry(Twips::ToPixelsX(60), barsBottom, inner, lastHeight);
}

// --- gauges ---------------------------------------------------------------------------------

void ucMain::LoadMeters(int pCase)
{
    // One look at function.xml for the nine gauges of a refresh.
    const KpiFunctionFile::Look look(KpiFunctions());
    for (int i = 0; i < 9; ++i) {
        UserMeterFile::Slot s;
        if (!gMeterXml || UserMeterFile::ReadSlot(*gMeterXml, i, s) == UserMeterFile::Read::Default)
            LoadDefaultMeter(i, pCase);
        else
            LoadUserMeter(i, pCase);
    }
}

void ucMain::ResetMeter(int slot)
{
    if (slot < 0 || slot > 8)
        return;
    UserMeterFile::Slot s;
    if (!gMeterXml || UserMeterFile::ReadSlot(*gMeterXml, slot, s) == UserMeterFile::Read::Default)
        LoadDefaultMeter(slot, 3);
    else
        LoadUserMeter(slot, 3);
}

void ucMain::LoadUserMeter(int slot, int pCase)
{
    ucMeter* m = ucMeter1[std::size_t(slot)];
    UserMeterFile::Slot s;
    if (UserMeterFile::ReadSlot(*gMeterXml, slot, s) != UserMeterFile::Read::User) {
        m->Refresh(0, 0, 1);
        return;
    }
    double last = 0, total = 0;
    if (pCase == 0) {
        last = GetKPIValue(s.function, true);
        total = GetKPIValue(s.function, false);
        // A KPI that cannot be computed is no reading: never a perfect 100.
        if (last == KpiEngine::kInvalid || total == KpiEngine::kInvalid) {
            m->Refresh(0, 0, 1);
            return;
        }
        last = Round2(last);
        total = Round2(total);
    }
    m->SetTitle(s.title);
    m->SetAlertRange(s.alertLow, s.alertHigh);
    m->SetColor(s.color);
    m->Refresh(last, total, pCase);
}

void ucMain::LoadDefaultMeter(int slot, int pCase)
{
    ucMeter* m = ucMeter1[std::size_t(slot)];
    const DefaultMeter& d = kDefaults[slot];
    m->SetTitle(QString::fromLatin1(d.title));
    m->SetAlertRange(d.low, d.high);
    m->SetColor(d.colour);
    if (slot >= DashboardData::kBuiltInGauges) {
        m->Refresh(0, 0, 3);
        return;
    }
    if (pCase != 0) {
        m->Refresh(0, 0, pCase);
        return;
    }
    const DashboardData::Tables t = DashboardData::Tables::FromGlobals();
    const std::optional<double> last = DashboardData::BuiltIn(slot, t, -1, true);
    const std::optional<double> total = DashboardData::BuiltIn(slot, t, -1, false);
    // A table without a sample now, or a server without the counters: no reading.
    if (!last || !total) {
        m->Refresh(0, 0, 1);
        return;
    }
    m->Refresh(Round2(*last), Round2(*total), 0);
}

void ucMain::ShowMeterMenu(int slot)
{
    PopupMenu menu(this);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    menu.SetLook(QColor(255, 255, 255), QColor(100, 100, 0), font);
    const QString key = QString::number(slot);
    menu.AddItem(QStringLiteral("Properties"), QString(), 0, 0, QIcon(ImageLists::Paint(QStringLiteral("FUNCTION"), QSize(16, 16))),
                 false, bool(m_openProperties), key);
    menu.AddItem(QStringLiteral("-"), QString(), 0, 0, QIcon(), false, true, QStringLiteral("Seperator"));
    menu.AddItem(QStringLiteral("Reset Current PKI"), QString(), 0, 0, QIcon(), false, true, key);
    menu.AddItem(QStringLiteral("Reset All PKIs"), QString(), 0, 0, QIcon(), false, true, key);
    const int chosen = menu.ShowAt(mapFromGlobal(QCursor::pos()));
    if (chosen > 0)
        MenuClick(menu.ItemAt(chosen)->caption, menu.ItemKey(chosen));
}

void ucMain::MenuClick(const QString& caption, const QString& key)
{
    bool ok = false;
    int slot = key.toInt(&ok);
    if (!ok)
        slot = 0;
    if (caption == QLatin1String("Properties")) {
        if (m_openProperties) {
            m_openProperties(slot);
            LoadMeters(4);
        }
    } else if (caption == QLatin1String("Reset Current PKI")) {
        if (Dialogs::Get().MsgBox(QStringLiteral("Reset Current PKI ?"), Mb::YesNo | Mb::Question, Dialogs::ProductName(),
                                  this) == Mb::Yes)
            ResetMeter(slot);
    } else if (caption == QLatin1String("Reset All PKIs")) {
        if (Dialogs::Get().MsgBox(QStringLiteral("Reset All PKIs ?"), Mb::YesNo | Mb::Question, Dialogs::ProductName(),
                                  this) == Mb::Yes)
            LoadMeters(3);
    }
}

void ucMain::EnableObjects(bool enable) { tabTopEvent->setEnabled(enable); }

void ucMain::SetMeterProperties(std::function<void(int slot)> open)
{
    m_openProperties = std::move(open);
    const bool on = bool(m_openProperties);
    lbProp->setEnabled(on);
    lbProp->setStyleSheet(on ? QStringLiteral("color: white; background: transparent;")
                             : QStringLiteral("color: #a0a0c8; background: transparent;"));
    for (QLabel* l : {lbProp, imgKPISelect})
        l->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ucMain::PropertiesClick()
{
    // A busy view opens nothing.
    if (!m_openProperties || !tabTopEvent->isEnabled())
        return;
    m_openProperties(-1);
    LoadMeters(4);
}

bool ucMain::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == lbProp || watched == imgKPISelect) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        PropertiesClick();
    return QWidget::eventFilter(watched, event);
}

QString ucMain::DefaultMeterTitle(int slot)
{
    return slot >= 0 && slot < 9 ? QString::fromLatin1(kDefaults[slot].title) : QString();
}

int ucMain::DefaultMeterColour(int slot) { return slot >= 0 && slot < 9 ? kDefaults[slot].colour : 0; }

// --- charts ---------------------------------------------------------------------------------

void ucMain::InitCotrols()
{
    m_classes = WaitClasses::FromGlobals();
    fmMeters->setAutoFillBackground(true);
    InitCharts();
}

void ucMain::InitCharts()
{
    const qint64 back = BackColor();
    // The time figures are hundredths of a second.
    const QString unit = QStringLiteral("(1/100 s)");
    vChartEvent->SetProp(QStringLiteral("Time"), unit, QStringLiteral("s"), 1, 0, back, QStringLiteral("In-Oracle Time"));
    vChartEventPie->SetProp(QStringLiteral("Time"), unit, QStringLiteral("s"), 1, 0, back);
    for (int i = 0; i < m_classes.Count(); ++i) {
        const bool enabled = m_classes.Enabled(i);
        vChartEvent->AddItem(m_classes.names.value(i), m_classes.colours[std::size_t(i)], enabled);
        vChartEventPie->AddItem(m_classes.names.value(i), m_classes.colours[std::size_t(i)], enabled);
        if (enabled)
            tabTopEvent->setTabData(tabTopEvent->addTab(m_classes.names.value(i)), i);
    }
    if (m_classes.Count() > 0) {
        vChartEventPie->SetData(ChartMatrix(m_classes.Count(), 2),
                                {QStringLiteral("Total In-Oracle Time"), QStringLiteral("Last In-Oracle Time")},
                                m_classes.Count(), 2);
        vChartEventPie->RefreshChart(4, -1);
    }

    vChartSessCount->SetProp(QStringLiteral("Time"), QStringLiteral("User"), QStringLiteral("s"), 1, 0, back,
                             QStringLiteral("Connected"));
    vChartSessCount->AddItem(QStringLiteral("Active"), Rgb(0, 0, 255));
    vChartSessCount->AddItem(QStringLiteral("Inactive"), Rgb(0, 255, 0));
    vChartSessCount->AddItem(QStringLiteral("Locked"), Rgb(255, 0, 0));
    ucHRTBarEvent->InitControl(back);
    ucHRTBarEvent->Title01 = QStringLiteral("Time:");
    ucHRTBarEvent->Title02.clear();
    vChartHitRatio->SetProp(QStringLiteral("Time"), QStringLiteral("(%)"), QStringLiteral("s"), 1, 2, back,
                            QStringLiteral("Mem Hit Ratio"));
    vChartHitRatio->AddItem(QStringLiteral("Data Buffer Hit"), Rgb(255, 0, 255));
    vChartHitRatio->AddItem(QStringLiteral("Library Hit"), Rgb(255, 0, 0));
    vChartHitRatio->AddItem(QStringLiteral("Dictionary Hit"), Rgb(255, 255, 0));
    vChartHitRatio->AddItem(QStringLiteral("Latch Hit"), Rgb(0, 255, 255));
    vChartHitRatio->AddItem(QStringLiteral("Soft Parse"), Rgb(0, 0, 255));
    vChartHitRatio->AddItem(QStringLiteral("Memory Sort"), Rgb(0, 255, 0));
    vChartFileRW->SetProp(QStringLiteral("Time"), QStringLiteral("Blocks"), QStringLiteral("s"), 1, 0, back,
                          QStringLiteral("File I/O"));
    vChartFileRW->AddItem(QStringLiteral("Physical Read"), Rgb(0, 0, 255));
    vChartFileRW->AddItem(QStringLiteral("Physical Write"), Rgb(0, 255, 0));
    vChartExecution->SetProp(QStringLiteral("Time"), QStringLiteral("Executions"), QStringLiteral("s"), 1, 0, back);
    vChartExecution->AddItem(QStringLiteral("Executions"), Rgb(0, 0, 255));
    LoadMeters(3);
}

void ucMain::Refresh()
{
    try {
        DrawInOracleTimeChart(true);
        DrawWaitClassPie();
        DrawTopEventBars();
        DrawSessionChart();
        DrawHitRatioChart();
        DrawFileIOChart();
        LoadMeters(0);
        DrawExecutionChart();
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(QString::fromUtf8(e.what()), Mb::OKOnly, Dialogs::ProductName(), this);
    }
}

void ucMain::DrawInOracleTimeChart(bool pDeta)
{
    const DashboardData::Walk w = DashboardData::InOracleTime(DashboardData::Tables::FromGlobals(), m_classes, pDeta);
    Draw(vChartEvent, w, m_classes.Count(), 1, -1);
}

void ucMain::DrawWaitClassPie()
{
    if (m_classes.Count() == 0)
        return;
    vChartEventPie->SetData(DashboardData::WaitClassPie(DashboardData::Tables::FromGlobals(), m_classes),
                            {QStringLiteral("Total Oracle Time"), QStringLiteral("Last Oracle Time")}, m_classes.Count(), 2);
    vChartEventPie->RefreshChart(4, -1, gChartDensity);
}

void ucMain::DrawTopEventBars()
{
    const bool pDeta = TabStrip1->tabData(TabStrip1->currentIndex()).toString() != QLatin1String("total");
    const int tag = tabTopEvent->tabData(tabTopEvent->currentIndex()).toInt();
    ucHRTBarEvent->ResetValue();
    for (const DashboardData::Entry& e : DashboardData::TopEvents(DashboardData::Tables::FromGlobals(), m_classes, pDeta, tag))
        ucHRTBarEvent->AddValue(e.name, e.value);
    ucHRTBarEvent->DrawBar();
}

void ucMain::DrawSessionChart()
{
    const DashboardData::Walk w = DashboardData::Sessions(DashboardData::Tables::FromGlobals());
    ApplyMissing(vChartSessCount, m_hidden[0], w.missing);
    Draw(vChartSessCount, w, 3, 1, -1);
}

void ucMain::DrawHitRatioChart()
{
    const DashboardData::Walk w = DashboardData::HitRatios(DashboardData::Tables::FromGlobals());
    ApplyMissing(vChartHitRatio, m_hidden[1], w.missing);
    Draw(vChartHitRatio, w, DashboardData::kBuiltInGauges, 2, 100);
}

void ucMain::DrawFileIOChart()
{
    const DashboardData::Walk w = DashboardData::FileIO(DashboardData::Tables::FromGlobals());
    ApplyMissing(vChartFileRW, m_hidden[2], w.missing);
    Draw(vChartFileRW, w, 2, 1, -1);
}

void ucMain::DrawExecutionChart()
{
    const DashboardData::Walk w = DashboardData::Executions(DashboardData::Tables::FromGlobals());
    ApplyMissing(vChartExecution, m_hidden[3], w.missing);
    Draw(vChartExecution, w, 1, 1, -1);
}
