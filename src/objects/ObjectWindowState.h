#pragma once

#include <QVector>

// Which kinds of the object window are tabs and which are open in the right-hand column,
// and where everything goes, in twips. The window turns this into widgets; it holds no
// widget itself so the rules can be checked on their own.
class ObjectWindowState {
public:
    static constexpr int kKinds = 12;
    static constexpr int kMargin = 50;        // tab strip top and left
    static constexpr int kBottomGap = 20;     // between tab strip and bottom edge
    static constexpr int kSplitterWidth = 75;
    static constexpr int kBarHeight = 315;
    static constexpr int kBarGap = 20;        // between stacked bars, and a bar and its panel
    static constexpr int kPanelGap = 40;      // below a panel

    ObjectWindowState();

    // --- tabs and the right column -------------------------------------------------------------
    // Kind indexes in strip order; at least one always stays.
    const QVector<int>& Tabs() const { return m_tabs; }
    int SelectedPosition() const { return m_selected; }
    int SelectedKind() const { return m_tabs.value(m_selected, 0); }
    void SelectPosition(int position);
    bool IsOpenOnRight(int kind) const { return kind >= 0 && kind < kKinds && m_visible[kind]; }
    bool AnyOpenOnRight() const;
    // Moves the selected tab's kind to the column as its expanded window; false (nothing
    // changes) with fewer than two tabs. Puts the splitter at half the width when the column
    // was closed.
    bool OpenSelectedOnRight();
    // Back to the end of the strip; the selected tab stays.
    void CloseKindWindow(int kind);
    void CloseAllKindWindows();

    // --- geometry -----------------------------------------------------------------------------------
    void SetSize(int windowWidth, int clientWidth, int clientHeight);
    int WindowWidth() const { return m_windowWidth; }
    int SplitterLeft() const { return m_splitterLeft; }
    int TabTop() const { return kMargin; }
    int TabLeft() const { return kMargin; }
    int TabWidth() const { return m_splitterLeft - kMargin; }
    int TabHeight() const { return m_clientHeight - kMargin - kBottomGap; }
    int BarTop(int kind) const { return m_top.value(kind); }
    int BarLeft() const { return m_splitterLeft + kSplitterWidth + kMargin; }
    int BarWidth() const { return m_windowWidth - BarLeft() - 200; }

    // The layout pass: closes the splitter when no kind is on the right and pulls the first
    // visible bar to the top.
    void Layout();
    void Maximize(int kind);
    void Minimize(int kind);

    struct PanelPlace {
        int top = 0;
        int height = 0;
        bool visible = false;
    };
    // Where the panel under each visible bar goes (invisible for kinds not open).
    QVector<PanelPlace> KindPanels() const;

    // A bar dragged to newTop stays between its neighbours.
    int ClampBarDrag(int kind, int newTop) const;
    void SetBarTop(int kind, int top) { if (kind >= 0 && kind < kKinds) m_top[kind] = top; }
    // Splitter moves stay within 10 % and 90 % of the width; a release at or left of 0 goes
    // to 10 %.
    int ClampSplitterMove(int newLeft) const;
    int ClampSplitterRelease(int left) const;
    void SetSplitterLeft(int left) { m_splitterLeft = left; }

private:
    QVector<int> m_tabs;
    int m_selected = 0;
    bool m_visible[kKinds] = {};
    QVector<int> m_top;
    int m_windowWidth = 9000;
    int m_clientWidth = 9000;
    int m_clientHeight = 6000;
    int m_splitterLeft = 9000;
};
