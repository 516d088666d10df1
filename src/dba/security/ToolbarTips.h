#pragma once

#include <QObject>

class QToolBar;

// The tip of the toolbar button under the mouse, shown in the main window's status bar.
class ToolbarTips : public QObject {
public:
    // Follows the mouse over bar for as long as the bar lives.
    static void Watch(QToolBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ToolbarTips(QToolBar* bar);
    QToolBar* m_bar;
};
