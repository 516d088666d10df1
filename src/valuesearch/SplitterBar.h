#pragma once

#include <QWidget>

// The bar between the window's two grids that the user drags up and down. It reports the
// pointer's vertical position inside itself in twips; the window moves and clamps it.
class SplitterBar : public QWidget {
    Q_OBJECT
public:
    explicit SplitterBar(QWidget* parent = nullptr);

    bool Dragging() const { return m_drag; }
    // Black while dragged, the button face colour otherwise.
    void SetDark(bool dark);

signals:
    void MouseDown(float y);
    void MouseMove(float y);
    void MouseUp(float y);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool m_drag = false;
    bool m_dark = false;
};
