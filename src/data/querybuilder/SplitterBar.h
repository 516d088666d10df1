#pragma once

#include <QWidget>

class QLabel;

// One of the builder's two vertical splitter bars, with a grip picture at each end. A press
// arms it and paints it black; while armed each move reports the pointer's offset inside
// the bar (twips); the release paints it back and, when it was armed, reports the end.
class SplitterBar : public QWidget {
    Q_OBJECT
public:
    explicit SplitterBar(QWidget* parent = nullptr);

    bool Armed() const { return m_armed; }
    // The grips at 50 from each end, centred across the bar.
    void PlaceGrips();

    void Press();
    void MoveBy(int offsetTwips);
    void Release();

signals:
    void Dragged(int offsetTwips);
    void Released();
    void DoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Paint(bool dark);
    bool m_armed = false;
    QLabel* img1;
    QLabel* img12;
};
