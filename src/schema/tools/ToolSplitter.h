#pragma once

#include <QSplitter>

#include <functional>

// The bar between two panes of a tool window. It stays between a lower and an upper limit,
// each a share of the splitter's length; a lower bound in pixels, when set, takes the place
// of the lower share (the storage window keeps its upper pane's title strip in view). The
// lower limit is tested first; a position equal to a limit counts as inside.
class ToolSplitter : public QSplitter {
    Q_OBJECT
public:
    ToolSplitter(Qt::Orientation orientation, int thicknessTwips, QWidget* parent = nullptr);

    void SetLimits(double lowerShare, double upperShare);
    void SetLowerBound(std::function<int()> pixels);

    // The bar at pos pixels from the start, within the limits.
    void MoveBar(int pos);
    int BarPos() const;
    int LowerLimit() const;
    int UpperLimit() const;
    // A candidate put within [lower, upper], the lower limit first.
    static int Bounded(int candidate, int lower, int upper);
    bool Dragging() const { return m_dragging; }

protected:
    QSplitterHandle* createHandle() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class ToolSplitterHandle;
    int Length() const;

    double m_lower = 0.1;
    double m_upper = 0.9;
    std::function<int()> m_lowerBound;
    bool m_dragging = false;
};
