#include "monitor/chart/ChartTableView.h"

#include "companion/RptCommon.h"
#include "monitor/MonitorFormat.h"
#include "monitor/chart/ChartLabels.h"
#include "monitor/chart/ChartModel.h"
#include "platform/Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

namespace {
constexpr Qt::Alignment kLeftTop = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment kRightTop = Qt::AlignRight | Qt::AlignTop;

// Painting stays off while the grid fills and comes back once, also when a fill fails.
class PaintingOff {
public:
    explicit PaintingOff(QWidget* w) : m_w(w) { m_w->setUpdatesEnabled(false); }
    ~PaintingOff() { m_w->setUpdatesEnabled(true); }
    PaintingOff(const PaintingOff&) = delete;
    PaintingOff& operator=(const PaintingOff&) = delete;

private:
    QWidget* m_w;
};
} // namespace

ChartTableView::ChartTableView(QWidget* parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(std::max(Twips::ToPixelsY(240), fontMetrics().height() + 4));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setWordWrap(false);
}

void ChartTableView::Begin(int rows, int cols)
{
    clearContents();
    setRowCount(rows);
    setColumnCount(cols);
}

void ChartTableView::Put(int row, int col, const QString& text, Qt::Alignment align, bool bold)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    cell->setTextAlignment(align);
    if (row == 0 || col == 0)
        cell->setBackground(palette().button());
    if (bold) {
        QFont f = font();
        f.setBold(true);
        cell->setFont(f);
    }
    setItem(row, col, cell);
}

int ChartTableView::ShareWidth() const
{
    int w = width() - 2 * frameWidth();
    const int rowsHeight = rowCount() * verticalHeader()->defaultSectionSize();
    if (rowsHeight > height() - 2 * frameWidth())
        w -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return w < 1 ? 1 : w;
}

void ChartTableView::ShareColumns(double nameShare)
{
    const double w = ShareWidth();
    setColumnWidth(0, MonitorFormat::RoundToInt(w * nameShare));
    const int others = columnCount() - 1;
    for (int c = 1; c <= others; ++c)
        setColumnWidth(c, MonitorFormat::RoundToInt(w * (1 - nameShare) / others));
}

void ChartTableView::WriteHeader()
{
    if (columnCount() > 0)
        Put(0, 0, QStringLiteral("Name"), kLeftTop, true);
    if (columnCount() > 1)
        Put(0, 1, QStringLiteral("Value"), kLeftTop, true);
}

void ChartTableView::WriteSeries(const ChartModel& model, Qt::Alignment valueAlign)
{
    WriteHeader();
    for (int i = 0; i < model.NumItems; ++i) {
        Put(i + 1, 0, ChartLabels::Text(model.Label(i)), kLeftTop);
        for (int j = 0; j < model.numdata; ++j)
            Put(i + 1, j + 1, MonitorFormat::GeneralNumber(model.chartValues.At(i, j)), j == 0 ? valueAlign : kLeftTop);
    }
}

void ChartTableView::FillBySeries(const ChartModel& model)
{
    PaintingOff off(this);
    Begin(model.NumItems + 1, model.numdata + 1);
    ShareColumns(1.0 / 3);
    WriteSeries(model, kLeftTop);
}

void ChartTableView::FillBySamples(const ChartModel& model)
{
    PaintingOff off(this);
    Begin(model.numdata + 1, model.NumItems + 1);
    ShareColumns(1.0 / 3);
    WriteHeader();
    for (int r = 0; r < model.numdata; ++r) {
        Put(r + 1, 0, ChartLabels::Text(model.Label(r)), kLeftTop);
        for (int s = 0; s < model.NumItems; ++s)
            Put(r + 1, s + 1, MonitorFormat::GeneralNumber(model.chartValues.At(s, r)), kLeftTop);
    }
}

void ChartTableView::DrawValueTable(const ChartModel& model)
{
    PaintingOff off(this);
    Begin(model.NumItems + 1, model.numdata + 1);
    const double w = ShareWidth();
    setColumnWidth(0, MonitorFormat::RoundToInt(w * 2 / 3));
    if (columnCount() > 1)
        setColumnWidth(1, MonitorFormat::RoundToInt(0.9 * w / 3));
    WriteSeries(model, kRightTop);
}

QString ChartTableView::SelectionText() const
{
    int top = currentRow(), bottom = currentRow(), left = currentColumn(), right = currentColumn();
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (!ranges.isEmpty()) {
        top = ranges.first().topRow();
        bottom = ranges.first().bottomRow();
        left = ranges.first().leftColumn();
        right = ranges.first().rightColumn();
    }
    if (top < 0 || left < 0)
        return QString();
    QString text;
    for (int r = top; r <= bottom; ++r) {
        if (r > top)
            text += QLatin1Char('\r');
        for (int c = left; c <= right; ++c) {
            if (c > left)
                text += QLatin1Char('\t');
            if (const QTableWidgetItem* cell = item(r, c))
                text += cell->text();
        }
    }
    return text;
}

void ChartTableView::keyPressEvent(QKeyEvent* event)
{
    // Ctrl alone with C copies; Ctrl with Shift or Alt as well copies nothing.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_C && (mods & Qt::ControlModifier)) {
        if (mods == Qt::ControlModifier)
            SetClipboardText(SelectionText());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}
