#pragma once

#include <QSplitter>

// The browser's splitters: a bar the user drags, and a double click that moves it to its
// fixed place (the detail panel's full width, or the smallest object list).
class BrowserSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit BrowserSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);
    // Puts the bar at pos pixels from the start (left or top), within its limits.
    void MoveBar(int pos);
    int BarPos() const;

signals:
    void DoubleClicked();

protected:
    QSplitterHandle* createHandle() override;
};
