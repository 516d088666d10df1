#pragma once

#include <QColor>
#include <QWidget>

// A thin bar the user drags sideways. It reports the pointer's offset within the bar while
// a button is down; the window moves it and clamps it.
class SqlSplitterBar : public QWidget {
    Q_OBJECT
public:
    explicit SqlSplitterBar(QWidget* parent = nullptr);

    bool Dragging() const { return m_dragging; }

signals:
    void Pressed();
    // x: the pointer's position within the bar, pixels.
    void Moved(int x);
    void Released(bool wasDragging);
    void DoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool m_dragging = false;
};
