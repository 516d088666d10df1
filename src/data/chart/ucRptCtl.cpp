/*
 * Turns the rows of a query result into a chart, with a panel of choices that slides aside for it.
 * RunReport is the main path: it takes the dynaset, loads the point captions, then the series
 * captions, then the value grid, and passes all three with the ticked looks to the chart. The
 * loaders share m_dyn, m_firstColumn and the two counts, so they depend on that order. m_state
 * says which of three arrangements is in force; LayoutControl places the widgets for it, and the
 * two slide methods animate a change before handing over to it.
 */
#include "data/chart/ucRptCtl.h"

#include "common/FieldText.h"
#include "controls/shared/KeyedToolbar.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace {
int& SlideMs()
{
    static int ms = 250;
    return ms;
}

// The key finds the button again in ReadGallery, and the code goes unchanged to
// ucChartFx::setGallery, so it must be one of that class's gallery codes.
const struct {
    const char* key;
    const char* image;
    const char* tip;
    int code;
} kGallery[] = {{"area", "CHARTAREA", "Area Chart", 3},        {"line", "CHARTLINE", "Line Chart", 1},
                {"vbar", "CHARTVBAR", "Bar Chart", 2},         {"hbar", "CHARTHBAR", "Horizontal Bar Chart", 20},
                {"step", "CHARTSTEP", "Step Lines Chart", 8},  {"nut", "CHARTNUT", "Doughnut Chart", 13},
                {"pie", "CHARTPIE", "Pie Chart", 5},           {"pyr", "CHARTPYR", "Pyramid Chart", 14},
                {"radar", "CHARTRADAR", "Radar Chart", 11}};

// These captions are also lookup keys: Option compares the whole text, so a changed caption must
// be changed in the constructor, Draw and RunReport too.
const char* const kLeft[] = {"First Column as Series", "Column Name as Series", "Stacked", "3D", "Show Point Labels"};
const char* const kRight[] = {"Y-Axis Auto Min/Max", "Show Series Legend", "Show Points Legend",
                              "Show Vertical Grid Lines", "Show Horizontal Grid Lines"};

void Fail(QWidget* owner, const std::exception& e)
{
    Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), owner);
}

// After each step of a slide the window paints; the whole slide takes SlideMs().
void SlidePause(int steps)
{
    // The default 250 ms over 11 steps gives 22 ms by integer division; at 0 the loop still
    // handles events once. User input waits, so a click cannot start another slide inside this
    // one.
    const int ms = SlideMs() / steps;
    QElapsedTimer t;
    t.start();
    do
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, qMax(1, ms));
    while (t.elapsed() < ms);
}
} // namespace

void ucRptCtl::SetSlideMilliseconds(int ms) { SlideMs() = ms; }

ucRptCtl::ucRptCtl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucRptCtl1"));
    // The control lies over the grid: nothing of the rows may show through beside the chart.
    setAutoFillBackground(true);
    ucChartFx1 = new ucChartFx(this);
    ucChartFx1->setObjectName(QStringLiteral("ucChartFx1"));
    picOpt = new QWidget(this);
    picOpt->setObjectName(QStringLiteral("picOpt"));
    picOpt->setAutoFillBackground(true);
    Label1 = new QLabel(QStringLiteral("Please select Chart Options:"), picOpt);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->move(Twips::ToPixelsX(120), Twips::ToPixelsY(120));
    Label1->adjustSize();
    tbBar = new KeyedToolbar(picOpt);
    tbBar->setObjectName(QStringLiteral("tbBar"));
    IconRegistry& icons = IconRegistry::Instance();
    for (const auto& g : kGallery) {
        QToolButton* b = tbBar->AddButton(QLatin1String(g.key), icons.Icon(QStringLiteral("ilSQlToolbar"), QLatin1String(g.image)),
                                          QLatin1String(g.tip));
        b->setCheckable(true);
        // Auto-exclusive buttons with the same parent uncheck each other, so ReadGallery can stop
        // at the first checked one.
        b->setAutoExclusive(true);
        b->setProperty("Description", QLatin1String(g.image));
    }
    tbBar->Button(QStringLiteral("area"))->setChecked(true);
    tbBar->adjustSize();
    tbBar->move(Twips::ToPixelsX(120), Label1->y() + Label1->height() + Twips::ToPixelsY(60));
    connect(tbBar, &KeyedToolbar::ButtonClick, this, [this] { ReadGallery(); });
    cmdGo = new QPushButton(QStringLiteral("Go >>"), picOpt);
    cmdGo->setObjectName(QStringLiteral("cmdGo"));
    connect(cmdGo, &QPushButton::clicked, this, [this] { RunReport(m_dyn); });
    // The right column starts at 2340 twips, or further right where the left texts need it.
    int rightX = Twips::ToPixelsX(2340);
    // The left column is built first, so rightX has its final value before a right-hand box uses
    // it. Rows lie 240 twips apart: i = 2 gives 840 + 480 = 1320.
    for (int col = 0; col < 2; ++col)
        for (int i = 0; i < 5; ++i) {
            auto* box = new QCheckBox(QLatin1String(col == 0 ? kLeft[i] : kRight[i]), picOpt);
            box->adjustSize();
            box->move(col == 0 ? Twips::ToPixelsX(120) : rightX, Twips::ToPixelsY(840 + 240 * i));
            if (col == 0)
                rightX = qMax(rightX, box->x() + box->width() + Twips::ToPixelsX(180));
            m_boxes.push_back(box);
        }
    for (const char* on : {"First Column as Series", "Stacked", "3D", "Show Vertical Grid Lines"})
        Option(QLatin1String(on))->setChecked(true);
    QCheckBox* byColumn = Option(QStringLiteral("First Column as Series"));
    QCheckBox* byRow = Option(QStringLiteral("Column Name as Series"));
    // Unlike toggled, clicked is not emitted by setChecked, so each box can set the other without
    // a loop, and unticking one ticks the other.
    connect(byColumn, &QCheckBox::clicked, this, [byRow](bool on) { byRow->setChecked(!on); });
    connect(byRow, &QCheckBox::clicked, this, [byColumn](bool on) { byColumn->setChecked(!on); });
    for (QLabel** bar : {&picV, &picV2R}) {
        *bar = new QLabel(this);
        (*bar)->setFixedSize(Twips::ToPixelsX(130), Twips::ToPixelsY(500));
        (*bar)->setText(QStringLiteral("\u2503"));
        (*bar)->setAlignment(Qt::AlignCenter);
        (*bar)->setFrameShape(QFrame::Panel);
        (*bar)->setCursor(Qt::PointingHandCursor);
        (*bar)->installEventFilter(this);
        (*bar)->hide();
    }
    picV->setObjectName(QStringLiteral("picV"));
    picV2R->setObjectName(QStringLiteral("picV2R"));
    picV->setToolTip(QStringLiteral("Hide the chart options"));
    picV2R->setToolTip(QStringLiteral("Show the chart options"));
    m_firstColumn = true;
    ReadGallery();
    m_state = 0;
}

ucRptCtl::~ucRptCtl()
{
    Clear();
}

// Matches the exact caption and gives null for other texts; the callers in this class rely on a
// box being found.
QCheckBox* ucRptCtl::Option(const QString& caption) const
{
    for (QCheckBox* b : m_boxes)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void ucRptCtl::ReadGallery()
{
    for (const auto& g : kGallery)
        if (QToolButton* b = tbBar->Button(QLatin1String(g.key)); b && b->isChecked()) {
            m_gallery = g.code;
            return;
        }
}

// Starts at field 1 because field 0 supplies the row captions, so that field is not charted even
// if numeric. The order found here fixes the numbering in both AppendCaptions and LoadValues.
QVector<int> ucRptCtl::NumericColumns() const
{
    QVector<int> cols;
    OraFields& f = m_dyn->Fields();
    for (int i = 1; i < f.Count(); ++i)
        if (IsNumericOraType(f[i].OraIDataType()))
            cols << i;
    return cols;
}

// Each row's first field, or else the name of each numeric column.
void ucRptCtl::AppendCaptions(QStringList& out, bool fromRows)
{
    if (fromRows) {
        OraDynaset& d = *m_dyn;
        // Counted as read: a deleted record keeps its number but is not a row.
        d.MoveFirst();
        while (!d.IsEOF()) {
            out << GetFieldText(d, 0);
            d.MoveNext();
        }
    } else {
        for (int c : NumericColumns())
            out << m_dyn->Fields()[c].Name();
    }
}

// Points are the rows when m_firstColumn is set, otherwise the numeric columns. The count is
// zeroed first and set last, so a failed read leaves 0 and RunReport stops.
void ucRptCtl::LoadLegend()
{
    try {
        // Element 0 is a blank filler because the chart counts from 1: four rows give a list of
        // five and a count of 4.
        m_legend = QStringList{QString()};
        m_pointCount = 0;
        AppendCaptions(m_legend, m_firstColumn);
        m_pointCount = m_legend.size() - 1;
    } catch (const std::exception& e) {
        Fail(this, e);
    }
}

void ucRptCtl::LoadSerLang()
{
    try {
        m_serLang = QStringList{QString()};
        m_serCount = 0;
        AppendCaptions(m_serLang, !m_firstColumn);
        m_serCount = m_serLang.size() - 1;
    } catch (const std::exception& e) {
        Fail(this, e);
    }
}

// Fills the grid as [series][point], so both counts must be loaded before. After an error, cells
// already read keep their values and the rest stay 0.
void ucRptCtl::LoadValues()
{
    if (m_pointCount == 0 || m_serCount == 0)
        return;
    m_values = ucChartFx::Values(m_serCount + 1, QVector<double>(m_pointCount + 1, 0.0));
    try {
        const QVector<int> numeric = NumericColumns();
        OraDynaset& d = *m_dyn;
        d.MoveFirst();
        int row = 0;
        const QLocale locale;
        while (!d.IsEOF()) {
            ++row;
            int j = 0;
            for (int i : numeric) {
                ++j;
                const QString text = GetFieldText(d, i);
                double v = 0;
                // An empty field counts as 0 rather than as an error.
                if (!text.isEmpty()) {
                    bool ok = false;
                    // Parsed by the default locale: under a German one "1.234,5" reads as 1234.5.
                    v = locale.toDouble(text, &ok);
                    if (!ok)
                        throw OraError::Program(QStringLiteral("Type mismatch: ") + text);
                }
                if (m_firstColumn) {
                    // j counts numeric columns, row counts rows. The third row's second numeric
                    // column goes to [2][3] here and to [3][2] in the other mode. The bounds keep
                    // writes inside the grid if the result has grown since the captions were read.
                    if (j <= m_serCount && row <= m_pointCount)
                        m_values[j][row] = v;
                } else if (row <= m_serCount && j <= m_pointCount) {
                    m_values[row][j] = v;
                }
            }
            d.MoveNext();
        }
    } catch (const std::exception& e) {
        Fail(this, e);
    }
}

// Only remembers the result and shows the options; no rows are read until "Go >>". Without the
// reset the present arrangement stays, and in state 1 LayoutControl hides the panel again.
void ucRptCtl::ShowReportOption(const OraDynasetPtr& psqlDynaset, bool pResetFrameMode)
{
    if (!psqlDynaset)
        return;
    if (pResetFrameMode)
        m_state = 0;
    m_dyn = psqlDynaset;
    picOpt->raise();
    picOpt->show();
    LayoutControl();
}

void ucRptCtl::Draw()
{
    ucChartFx* c = ucChartFx1;
    c->ClearChart();
    c->setGallery(m_gallery);
    c->setStacked(Option(QStringLiteral("Stacked"))->isChecked());
    c->setChart3D(Option(QStringLiteral("3D"))->isChecked());
    c->setPointLabels(Option(QStringLiteral("Show Point Labels"))->isChecked());
    c->setAxisMaxMin(Option(QStringLiteral("Y-Axis Auto Min/Max"))->isChecked());
    c->setSerLegBox(Option(QStringLiteral("Show Series Legend"))->isChecked());
    c->setLegendBox(Option(QStringLiteral("Show Points Legend"))->isChecked());
    const bool vert = Option(QStringLiteral("Show Vertical Grid Lines"))->isChecked();
    const bool horz = Option(QStringLiteral("Show Horizontal Grid Lines"))->isChecked();
    c->setGrid(vert && horz ? 3 : vert ? 2 : horz ? 1 : 0);
    c->gScrollToEnd = false;
    c->Draw_Chart(m_serLang, m_legend, m_values, m_serCount, m_pointCount);
}

// The two caption loaders report their own errors and leave a count of 0, which ends the run with
// the old chart cleared and the panel unmoved.
void ucRptCtl::RunReport(const OraDynasetPtr& psqlDynaset)
{
    if (!psqlDynaset)
        return;
    try {
        m_firstColumn = Option(QStringLiteral("First Column as Series"))->isChecked();
        m_dyn = psqlDynaset;
        ucChartFx1->ClearChart();
        LoadLegend();
        if (m_pointCount == 0)
            return;
        LoadSerLang();
        if (m_serCount == 0)
            return;
        LoadValues();
        Draw();
        // Only the full-width panel slides away; with the panel open beside the chart,
        // LayoutControl alone switches to state 1 at once.
        if (m_state == 0)
            ClosePanel();
        m_state = 1;
        LayoutControl();
    } catch (const std::exception& e) {
        Fail(this, e);
    }
}

void ucRptCtl::Clear()
{
    m_dyn.reset();
    m_legend.clear();
    m_serLang.clear();
    m_values.clear();
}

void ucRptCtl::ClosePanel()
{
    const int W = width();
    const int H = height();
    picV2R->move(picV2R->x(), (H - picV2R->height()) / 2);
    picV->hide();
    ucChartFx1->hide();
    // The chart starts just past the right edge at its final size, so the slide only has to move
    // it.
    ucChartFx1->setGeometry(W, 0, W - (picV2R->width() + 1), H);
    ucChartFx1->show();
    picV2R->show();
    // Panel, bar and chart move together: the bar at the panel's right edge, the chart
    // just right of the bar.
    const int panel = picOpt->width();
    // Rounded tenths: a 325-pixel panel moves 33 at a time and ends at -330; a 324-pixel one moves
    // 32 and ends at -320, and hiding it after the loop removes the last 4.
    const int step = int(std::lround(panel / 10.0));
    for (int i = 0; i <= 10; ++i) {
        picOpt->move(-step * i, picOpt->y());
        picV2R->move(panel + picOpt->x(), picV2R->y());
        SlidePause(11);
        ucChartFx1->move(picV2R->x() + picV2R->width() + 1, 0);
    }
    picOpt->hide();
    picV2R->move(0, picV2R->y());
    ucChartFx1->raise();
    picV2R->raise();
    // The state must change before LayoutControl, which places everything by it and by the current
    // size, should the window have been resized during the slide.
    m_state = 1;
    LayoutControl();
}

void ucRptCtl::OpenPanel()
{
    const int W = width();
    const int H = height();
    const int panel = Twips::ToPixelsX(4800);
    picV->move(picV->x(), (H - picV->height()) / 2);
    picV->show();
    picOpt->raise();
    picOpt->resize(panel, H);
    picOpt->move(-panel, 0);
    picOpt->show();
    const int step = int(std::lround(panel / 10.0));
    // Ten moves, the last one step short: a 320-pixel panel goes from -320 to -32, and the move to
    // 0 after the loop lands it exactly, whatever the rounding.
    for (int i = 0; i <= 9; ++i) {
        picOpt->move(step * i - panel, 0);
        picV->move(panel + picOpt->x(), picV->y());
        ucChartFx1->move(picV->x() + picV->width() + 1, 0);
        SlidePause(10);
    }
    ucChartFx1->setGeometry(picV->x() + picV->width() + 1, 0, W - (picV->x() + picV->width() + 1), H);
    picOpt->move(0, 0);
    picV->move(panel, picV->y());
    picV->raise();
    m_state = 2;
    LayoutControl();
}

// Sets the final positions for m_state without animation; it can be repeated freely, as each
// resize does.
void ucRptCtl::LayoutControl()
{
    const int W = width();
    const int H = height();
    picV->move(picV->x(), (H - picV->height()) / 2);
    picV2R->move(picV2R->x(), picV->y());
    switch (m_state) {
    case 0:
        ucChartFx1->setGeometry(0, 0, W, H);
        picOpt->setGeometry(0, 0, W, H);
        picOpt->raise();
        picV->hide();
        picV2R->hide();
        break;
    case 1:
        ucChartFx1->setGeometry(picV2R->width() + 1, 0, W - (picV2R->width() + 1), H);
        ucChartFx1->raise();
        picOpt->setGeometry(0, 0, W, H);
        // Also after "Go >>" with the panel open: no edge of it stays beside the bar.
        picOpt->hide();
        picV->hide();
        picV2R->move(0, picV2R->y());
        picV2R->show();
        picV2R->raise();
        break;
    case 2: {
        const int panel = Twips::ToPixelsX(4800);
        picOpt->setGeometry(0, 0, panel, H);
        picV->move(panel, picV->y());
        const int left = picV->x() + picV->width() + 1;
        ucChartFx1->setGeometry(left, 0, W - left, H);
        ucChartFx1->raise();
        picV->show();
        picV->raise();
        picV2R->hide();
        break;
    }
    default:
        break;
    }
    cmdGo->adjustSize();
    // Placed last because picOpt's width depends on the state handled above.
    cmdGo->move(picOpt->width() - cmdGo->width() - Twips::ToPixelsX(120), Twips::ToPixelsY(120));
}

void ucRptCtl::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutControl();
}

// Returning true ends the handling of the release; other events go on to the base class.
bool ucRptCtl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == picV) {
            ClosePanel();
            return true;
        }
        if (watched == picV2R) {
            OpenPanel();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
