#pragma once

#include "monitor/bars/BarListControl.h"
#include "monitor/bars/BarPicture.h"

#include <QString>

#include <vector>

// The monitor's list of service times: per row a name, its time as hhh:mm:ss.cc and a bar in
// proportion to the time, the largest filling the bar column; each bar in the colour of its
// name, shaded from the top. Hosts fill it at every refresh: ResetValue, one AddValue per
// row, DrawBar. Sizes are in twips, colours red + 256 green + 65536 blue.
class ucHRTBar : public BarListControl {
    Q_OBJECT
public:
    explicit ucHRTBar(QWidget* parent = nullptr);

    int bColumn = 4;
    // A bar is MyWidth lower than its row and sits MyWidth / 2 below the row's top.
    int MyWidth = 80;
    int Margin = 200;
    // Stands between a bar's name and its time in the bar's tool tip.
    QString Title01;
    QString Title02;
    int rHeight = 0;

    // The grid in the host's colour (lines and selection disappear into it), five columns:
    // name, time text, the value (hidden), "0" (hidden), the bar column.
    void InitControl(qint64 pColor);
    void ResetValue();
    // v1: hundredths of a second.
    void AddValue(const QString& name, double v1);
    void DrawBar();

    // The bar of a data row as DrawBar left it; false when the row shows none.
    bool BarOf(int row, BarPicture& bar) const;
    QString BarToolTip(int row) const;

signals:
    void MouseUp(int button, int shift, float x, float y);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Bar {
        double width = 0;
        QColor colour;
        QString tip;
        bool drawn = false;
    };
    void Layout();
    double RowValue(int row) const;

    BarListGrid* m_grid;
    int m_barHeight = 0;
    std::vector<Bar> m_bars; // by grid row
};
