#pragma once

#include <QWidget>

// A thin bar dragged with the mouse between the panes of the result panel: it paints
// black while dragged and reports the pointer's offset from its own top left in twips.
class ResultsSplitter : public QWidget {
    Q_OBJECT
public:
    ResultsSplitter(Qt::Orientation orientation, QWidget* parent);

    // Marked while dragged, from mouse down to mouse up.
    bool marked = false;
    void SetDragColour(bool dragging);

signals:
    void Down();
    // Offsets in twips from the bar's top left; ctrlAlone when Ctrl was the only modifier.
    void Moved(int x, int y);
    void Up(bool ctrlAlone);
    void DoubleClicked();
    void FocusTaken();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
};
