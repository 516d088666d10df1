#include "monitor/detail/DetailChartPane.h"

#include "common/ImageLists.h"
#include "controls/shared/KeyedToolbar.h"
#include "monitor/chart/ChartMatrix.h"
#include "monitor/chart/vChart.h"
#include "monitor/counters/clsTable.h"
#include "monitor/kpi/KpiGlobals.h"
#include "monitor/shell/MonitorGlobals.h"
#include "monitor/shell/frmPerfMain.h"
#include "platform/Dialogs.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <cmath>

namespace {

constexpr qint64 kBlue = qint64(255) * 65536; // (0, 0, 255) as an OLE colour
// Times waited are kept in hundredths of a second.
const QString kTimeUnit = QStringLiteral("Time(1/100 s)");

QIcon PanePicture(const char* key) { return QIcon(ImageLists::Paint(QString::fromLatin1(key), QSize(16, 16))); }

// A step of the drawing whose failure leaves the chart as far as it got.
template <typename F>
void Step(F&& f)
{
    try {
        f();
    } catch (...) {
    }
}

} // namespace

DetailChartPane::DetailChartPane(QWidget* view) : QObject(view), m_view(view)
{
    Toolbar2 = new KeyedToolbar(view);
    Toolbar2->setIconSize(QSize(16, 16));
    const struct {
        const char* key;
        const char* picture;
        const char* tip;
    } buttons[] = {{"w1", "WINDOW", ""},           {"w2", "PANEBELOW", ""},        {"w3", "HORI", ""},
                   {"w4", "PANESIDE", ""},         {"table", "TABLE", "Show Table"}, {"chart", "CHART", "Show Chart"}};
    for (const auto& b : buttons) {
        QToolButton* t = Toolbar2->AddButton(QString::fromLatin1(b.key), PanePicture(b.picture), QString::fromLatin1(b.tip));
        if (QLatin1String(b.key).startsWith(QLatin1Char('w')))
            t->setCheckable(true);
    }
    Toolbar2->Button(QStringLiteral("w1"))->setChecked(true);
    connect(Toolbar2, &KeyedToolbar::ButtonClick, this, [this](const QString& key) { Toolbar2Click(key); });

    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSizeF(8.25);
    titleFont.setBold(true);
    for (std::size_t i = 0; i < 3; ++i) {
        frmChart[i] = new QFrame(view);
        frmChart[i]->setFrameShape(QFrame::StyledPanel);
        picTitle[i] = new QWidget(frmChart[i]);
        picTitle[i]->setAutoFillBackground(true);
        picTitle[i]->setCursor(Qt::PointingHandCursor);
        lbTitle[i] = new QLabel(picTitle[i]);
        lbTitle[i]->setFont(titleFont);
        lbTitle[i]->setCursor(Qt::PointingHandCursor);
        lbTitle[i]->setAttribute(Qt::WA_TranslucentBackground);
        vChart1[i] = new vChart(frmChart[i]);
        picTitle[i]->installEventFilter(this);
        lbTitle[i]->installEventFilter(this);
        frmChart[i]->setVisible(i == 0);
    }
    for (vChart* c : vChart1) {
        c->ResetChart();
        c->SetProp(QString(), QString(), QStringLiteral("s"), 1, 0, BackColor());
    }
    SelectChart(0);
}

qint64 DetailChartPane::BackColor() const { return OleColor::FromQColor(m_view->palette().color(QPalette::Window)); }

QString DetailChartPane::Title(int index) const { return lbTitle[std::size_t(index)]->text(); }

bool DetailChartPane::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < 3; ++i)
            if (watched == picTitle[std::size_t(i)] || watched == lbTitle[std::size_t(i)])
                SelectChart(i);
    return QObject::eventFilter(watched, event);
}

void DetailChartPane::SelectChart(int index)
{
    if (index < 0 || index > 2)
        return;
    m_current = index;
    ColourTitles();
}

void DetailChartPane::ColourTitles()
{
    for (int i = 0; i < 3; ++i) {
        const bool current = i == m_current;
        QPalette p = picTitle[std::size_t(i)]->palette();
        p.setColor(QPalette::Window, current ? QColor(0, 0, 128) : m_view->palette().color(QPalette::Inactive, QPalette::Mid));
        picTitle[std::size_t(i)]->setPalette(p);
        lbTitle[std::size_t(i)]->setStyleSheet(current ? QStringLiteral("color: white;") : QStringLiteral("color: black;"));
    }
}

void DetailChartPane::EnableObjects(bool enable) { Toolbar2->setEnabled(enable); }

void DetailChartPane::Toolbar2Click(const QString& key)
{
    if (key.size() == 2 && key.startsWith(QLatin1Char('w'))) {
        for (const char* w : {"w1", "w2", "w3", "w4"})
            Toolbar2->Button(QString::fromLatin1(w))->setChecked(key == QLatin1String(w));
        m_layout = key;
        emit LayoutChanged();
        SelectChart(0);
        for (vChart* c : vChart1)
            Step([c] { c->RefreshChart(-1, -1, gChartDensity); });
    } else if (key == QLatin1String("table")) {
        vChart1[std::size_t(m_current)]->ShowTable();
    } else if (key == QLatin1String("chart")) {
        vChart1[std::size_t(m_current)]->RefreshChart(-1, -1, gChartDensity);
    }
}

void DetailChartPane::Place(const DetailPaneLayout& g)
{
    Toolbar2->setGeometry(DetailPaneLayout::ToPixels(g.toolbar2));
    try {
        for (std::size_t i = 0; i < 3; ++i) {
            const DetailPaneLayout::Frame& f = g.frames[i];
            frmChart[i]->setVisible(f.shown);
            if (!f.shown)
                continue;
            frmChart[i]->setGeometry(DetailPaneLayout::ToPixels(f.frame));
            picTitle[i]->setGeometry(DetailPaneLayout::ToPixels(f.titleBar));
            lbTitle[i]->setGeometry(DetailPaneLayout::ToPixels(f.title));
            vChart1[i]->setGeometry(DetailPaneLayout::ToPixels(f.chart));
        }
    } catch (...) {
    }
}

void DetailChartPane::ShowNodeChart(const NodeInfo& node, bool lastValue)
{
    if (gRefreshing) {
        Dialogs::Get().MsgBox(QStringLiteral("Loading data, please try again later !"), Mb::OKOnly, Dialogs::ProductName(),
                              m_view);
        return;
    }
    const QString head = node.key.left(2);
    QString title = QLatin1Char('[') + node.text + QLatin1Char(']');
    QString tip;
    if (head == QLatin1String("s-")) {
        Step([&] { ShowCounterHistory(gStatTable.get(), node.text, 1, QString(), QString(), lastValue); });
    } else if (head == QLatin1String("e-") || head == QLatin1String("ce")) {
        Step([&] { ShowCounterHistory(gEventTable.get(), node.text, 1, QStringLiteral("Time"), kTimeUnit, lastValue); });
    } else if (head == QLatin1String("f-")) {
        QString description;
        Step([&] { description = ShowFunctionHistory(node.text, lastValue); });
        if (!description.isEmpty()) {
            title = QLatin1Char('[') + node.text + QStringLiteral("] - ") + description;
            tip = description;
        }
    } else if (node.key == QLatin1String("s") || node.key == QLatin1String("e") || node.key == QLatin1String("c") ||
               node.key == QLatin1String("f") || head == QLatin1String("c-")) {
        Step([&] { ShowGroupChart(node); });
    } else {
        return;
    }
    QLabel* label = lbTitle[std::size_t(m_current)];
    // One line in the bar: line breaks of a description read as blanks.
    label->setText(QString(title).replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    label->setToolTip(tip);
}

void DetailChartPane::ShowCounterHistory(clsTable* table, const QString& name, int type, const QString& xLabel,
                                         const QString& yLabel, bool lastValue)
{
    if (!table || !table->isLoaded()) {
        Dialogs::Get().MsgBox(frmPerfMain::kNoData, Mb::OKOnly, Dialogs::ProductName(), m_view);
        return;
    }
    vChart* chart = vChart1[std::size_t(m_current)];
    chart->ResetChart();
    chart->SetProp(xLabel, yLabel, QStringLiteral("s"), 1, 0, BackColor(), QString());
    chart->AddItem(name, kBlue, true);
    const int row = table->GetIdxByName(name);
    std::vector<double> values;
    QVariantList times;
    int points = 0;
    table->GetRecord(row, values, times, points, 0, lastValue);
    ChartMatrix m(1, qMax(1, points));
    for (int i = 0; i < points; ++i)
        m.Set(0, i, values[std::size_t(i)]);
    chart->SetData(m, times, 1, points, true);
    chart->RefreshChart(type, -1, gChartDensity);
}

QString DetailChartPane::ShowFunctionHistory(const QString& name, bool lastValue)
{
    std::vector<double> values;
    QVariantList times;
    int count = 0;
    QString description;
    GetKPIHistory(name, values, times, count, lastValue, description);
    vChart* chart = vChart1[std::size_t(m_current)];
    chart->ResetChart();
    chart->SetProp(QString(), QString(), QStringLiteral("s"), 1, 0, BackColor(), QString());
    chart->AddItem(name, kBlue, true);
    ChartMatrix m(1, qMax(1, count));
    for (int i = 0; i < count && i < int(values.size()); ++i)
        m.Set(0, i, std::nearbyint(values[std::size_t(i)] * 100) / 100);
    chart->SetData(m, times, 1, count, true);
    chart->RefreshChart(2, -1, gChartDensity);
    return description;
}

void DetailChartPane::ShowGroupChart(const NodeInfo& node)
{
    const int n = int(node.children.size());
    if (n == 0)
        return;
    ChartMatrix m(n, 1);
    QVariantList labels;
    for (int i = 0; i < n; ++i) {
        m.Set(i, 0, node.children[std::size_t(i)].value);
        labels << node.children[std::size_t(i)].text;
    }
    vChart* chart = vChart1[std::size_t(m_current)];
    chart->ResetChart();
    chart->SetProp(kTimeUnit, QString(), QStringLiteral("s"), 1, 0, BackColor(), QString());
    chart->SetData(m, labels, n, 1, false);
    const bool table = node.key == QLatin1String("s") || node.key == QLatin1String("f");
    chart->RefreshChart(table ? 6 : 5, -1, gChartDensity);
}
