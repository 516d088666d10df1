#pragma once

#include "monitor/bars/BarListControl.h"
#include "monitor/bars/BarPicture.h"

#include <QPixmap>
#include <QString>

#include <vector>

// A ranked list: the host's text columns with one navy bar per row in column bColumn, scaled
// so that the largest number fills nine tenths of the column, and a status icon at the left
// of each row (RowData 0 grey tick, 1 yellow flag, 2 red flag). Rows keep the host's order.
// Per load: ResetValue, bColumn, SetNumBar, SetLabel, the grid's rows with SetBarValue and
// RowData each, DrawBar. Sizes are in twips.
class ucHRBar : public BarListControl {
    Q_OBJECT
public:
    explicit ucHRBar(QWidget* parent = nullptr);

    int bColumn = 0;
    // A bar is MyWidth lower than its row and starts MyWidth / 3 below the row's top.
    int MyWidth = 80;

    // The unit after the number in a bar's tool tip.
    void SetLabel(const QString& text);
    void ResetValue();
    // Room for rows 0 to pBars, all 0; numbers set before are dropped.
    void SetNumBar(int pBars);
    // Grows the room to row + 100 when the row is beyond it, keeping the numbers.
    void SetBarValue(int row, double value);
    void InitControl();
    // Scales the bars to the largest number. A grid with more rows than numbers raises
    // std::out_of_range.
    void DrawBar();

    int Capacity() const { return m_capacity; }
    double BarValue(int row) const;
    bool BarOf(int row, BarPicture& bar) const;
    QString BarToolTip(int row) const;
    // The status icon of a row (-1 none).
    int IconOf(int row) const;

signals:
    void Click();

protected:
    void FirstShown() override { InitControl(); }

private:
    QPixmap m_img[3];
    std::vector<double> m_values; // by grid row
    int m_capacity = 0;
    double m_maxValue = 0;
    QString m_label;
};
