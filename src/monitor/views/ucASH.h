#pragma once

#include <QWidget>

class QLabel;
class frmRunSQL;
class ucASHGroup;
class ucASHTop;

// The monitor's "Session History" view: the top list above a bar the user drags, the detail
// pane of the clicked row below it.
class ucASH : public QWidget {
    Q_OBJECT
public:
    explicit ucASH(frmRunSQL& run, QWidget* parent = nullptr);

    void InitObjects();
    void EnableObjects(bool enable);
    // The bar's top as a drag to y (pixels) leaves it: at least 1,000 twips, at most nine
    // tenths of the height.
    int ClampedBarTop(int y) const;

    ucASHTop* ucASHTop1;
    QWidget* Picture2;
    QLabel* img2;
    ucASHGroup* ucASHGroup1;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    void PaintBar(bool dragging);
};
