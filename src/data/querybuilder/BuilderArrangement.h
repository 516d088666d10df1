#pragma once

#include "data/querybuilder/BuilderLayout.h"

#include <QObject>

#include <array>
#include <functional>

class QTabBar;
class QToolBar;
class QWidget;
class SplitterBar;

// Puts the builder's controls where BuilderLayout says, and drives its splitter bars and
// (in the stacked layout) its title bars. Only the bar being dragged moves; everything else
// is arranged once, at the release.
class BuilderArrangement : public QObject {
    Q_OBJECT
public:
    static constexpr int kPanels = BuilderLayout::kPanels;
    struct Targets {
        QWidget* host = nullptr; // the builder control
        SplitterBar* picture1 = nullptr; // right bar
        SplitterBar* picture2 = nullptr; // left bar
        QWidget* schemaBrowser = nullptr; // takes the left tab strip's place
        QToolBar* toolbar1 = nullptr;
        QWidget* ucDropdown1 = nullptr;
        QWidget* txtZone = nullptr;   // null when it sits inside the toolbar
        QWidget* workspace = nullptr; // the viewport with its two scroll bars
        QWidget* rtbSQL = nullptr;
        QTabBar* tabStrip2 = nullptr;
        std::array<QWidget*, kPanels> picTitle{}, lbTitle{}, imgUp{}, imgDown{}, imgClear{}, ucEdit{};
        // a clause grid's column widths 0 to 4 (twips), read and set
        std::function<std::array<int, 5>(int panel)> columnWidths;
        std::function<void(int panel, const std::array<int, 5>& widths)> setColumnWidths;
    };

    explicit BuilderArrangement(const Targets& t, QObject* parent = nullptr);

    BuilderLayout::State& State() { return m_state; }
    BuilderLayout::Metrics& Metrics() { return m_metrics; }
    void SetShowTab(bool on) { m_state.showTab = on; }

    // The arrangement for the host's present size.
    void Arrange();
    // Splitters at their default places, then the arrangement.
    void InitSpace();
    // As the builder is shown: default splitters, and the stacked title tops.
    void Shown();

    // The title bars of the stacked layout (offset: the pointer inside the bar, twips).
    void TitlePress(int panel);
    void TitleMove(int panel, int offset);
    void TitleRelease(int panel);
    void TitleUp(int panel);
    void TitleDown(int panel);

private:
    void Measure();
    void Apply();
    void Put(QWidget* w, const BuilderLayout::Place& p, bool setVisible = false);

    Targets m_t;
    BuilderLayout::State m_state;
    BuilderLayout::Metrics m_metrics;
    std::array<bool, kPanels> m_titleArmed{};
    std::array<QColor, kPanels> m_titleColor{};
};
