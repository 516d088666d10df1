#pragma once

#include <QToolButton>

// A toolbar button with a drop-down arrow whose menu the main window builds and shows
// itself: pressing the arrow only reports where the menu is to drop.
class DropDownButton : public QToolButton {
    Q_OBJECT
public:
    explicit DropDownButton(QWidget* parent = nullptr);

    // Global position below the button's left edge.
    QPoint DropPosition() const;

signals:
    void ArrowPressed(const QPoint& at);

protected:
    void mousePressEvent(QMouseEvent* e) override;
};
