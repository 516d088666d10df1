#pragma once

#include <QTableWidget>

struct ChartModel;

// The chart's table view: the same numbers as a grid over the whole control. Row 0 and
// column 0 are the fixed header cells. Ctrl+C copies the selection.
class ChartTableView : public QTableWidget {
    Q_OBJECT
public:
    explicit ChartTableView(QWidget* parent = nullptr);

    // One row per series: the name, then the series' value in each column (the bar chart's
    // numbers); the name column a third of the width, the others share the rest.
    void FillBySeries(const ChartModel& model);
    // One row per sample: its time, then each series' value (the time-series numbers).
    void FillBySamples(const ChartModel& model);
    // The Name/Value table: as FillBySeries, the name column two thirds of the width and the
    // value column nine tenths of a third, aligned right.
    void DrawValueTable(const ChartModel& model);

    // The selected cells, cells of a row separated by tabs, rows by carriage returns; the
    // current cell when nothing is selected.
    QString SelectionText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Begin(int rows, int cols);
    void Put(int row, int col, const QString& text, Qt::Alignment align, bool bold = false);
    void WriteHeader();
    void WriteSeries(const ChartModel& model, Qt::Alignment valueAlign);
    // Column 0 the share of the width, every other the rest divided among them.
    void ShareColumns(double nameShare);
    // The width the columns share: the grid less its frame and a vertical scroll bar it needs.
    int ShareWidth() const;
};
