#pragma once

#include <QString>
#include <QVector>

// The worksheets of one SQL window as a set of tabs. A worksheet's index is its identity
// for life; a tab carries it as its tag. Positions run from 1 to Count().
class WorksheetSet {
public:
    static constexpr int Limit = 100;

    struct Tab {
        int index = 0;
        QString caption;
        QString toolTip;
        QString image = QStringLiteral("NEW");
    };

    int Count() const { return int(m_tabs.size()); }
    bool IsEmpty() const { return m_tabs.isEmpty(); }

    // The refusal when Limit tabs exist, else empty.
    QString RefusalText() const;
    // The index a new worksheet takes: the highest live index + 1 (1 for the first), so an
    // index freed at the top is used again and one freed below it is not.
    int NextIndex() const;
    // Appends the tab of a new worksheet, captioned "Untitled-" + index, and selects it.
    // Returns its position.
    int Append(int index);
    // Removes the first tab whose worksheet is index; the selection stays on the same
    // worksheet when it survives, else moves to the tab now at that position (or the last).
    void Remove(int index);

    // 0 when no tab carries index.
    int PositionOf(int index) const;
    // 0 for a position out of range.
    int IndexAt(int position) const;
    Tab* TabAt(int position);
    const Tab* TabAt(int position) const;
    Tab* TabOf(int index);
    QVector<int> Indexes() const;

    int Selected() const { return m_selected; }
    int SelectedIndex() const { return IndexAt(m_selected); }
    Tab* SelectedTab() { return TabAt(m_selected); }
    void Select(int position);

    // The ready marker: while it is not set, a request for a worksheet reuses the untouched
    // first one.
    bool Loaded() const { return m_loaded; }
    void SetLoaded(bool loaded) { m_loaded = loaded; }

    // Ctrl+Left / Ctrl+Right (modifiers exactly Ctrl): the position to select, or 0.
    static constexpr int CtrlMask = 2;
    int KeySwitchTarget(int keyCode, int shift) const;

    // The tab image of an editor mode; empty for a mode that leaves the image alone.
    static QString ImageForMode(int mode, bool isChange);

private:
    QVector<Tab> m_tabs;
    int m_selected = 0;
    bool m_loaded = false;
};
