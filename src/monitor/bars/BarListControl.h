#pragma once

#include <QWidget>

class BarListGrid;
class FlexGrid;
class QFrame;

// What the bar lists share: a frame over the whole control holding the list's grid, which
// the hosts fill through GetFlex.
class BarListControl : public QWidget {
    Q_OBJECT
public:
    FlexGrid* GetFlex() const;
    // Hosts disable the list while a query runs.
    void EnableObjects(bool enable);

protected:
    explicit BarListControl(QWidget* parent);
    BarListGrid* Grid() const { return m_grid; }
    // The frame and the grid over the whole control.
    void PlaceGrid();
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // When the list is first shown; showing it again (its view's tab chosen again) keeps
    // what it shows.
    virtual void FirstShown() {}

private:
    QFrame* m_frame;
    BarListGrid* m_grid;
    bool m_shown = false;
};
