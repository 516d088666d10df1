#pragma once

#include <QRect>

// Where the worksheet's parts go, in twips: the top area (editor or builder), the splitter
// bar and the result tabs below it. The splitter keeps 20 twips from either edge.
class WorksheetLayout {
public:
    static constexpr int kSplitterHeight = 75;
    static constexpr int kGap = 20;
    static constexpr int kInitialTop = 3420;

    void SetSize(int widthTwips, int heightTwips);
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    int SplitterTop() const { return m_top; }
    // Puts the bar at top, clamped to [20, H - 75 - 20].
    void SetSplitterTop(int top);
    // A drag by y twips from where the bar stands.
    void DragBy(int y);
    // Gives the whole control to the top area.
    void Collapse();

    QRect TopArea() const;
    QRect Splitter() const;
    QRect Tabs() const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_top = kInitialTop;
};
