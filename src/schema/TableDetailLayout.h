#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// Where the table detail panel puts its controls for one tab, in twips, and which toolbar
// buttons the tab shows. Steps are kept in the order they run, so the control raised last
// lies on top; a step about a control that does not exist yet is skipped by whoever
// applies them.
class TableDetailLayout {
public:
    enum Control { SubBar, Grid, Splitter, SubTable, Script, DataGrid, Filter, Reference, Trigger, Constraint, Index, Label, Count };

    struct Input {
        QString key;
        int width = 0, height = 0;
        int subBarTop = 0, subBarHeight = 330;
        int subTableHeight = 330;
        int splitTop = 1500, splitHeight = 75;
        bool filterPressed = false;
        int gridRows = 0;
        std::optional<int> filterHeight; // none while the filter panel does not exist
        int labelWidth = 2355;
    };

    struct Step {
        enum Kind { Hide, Show, Raise, Place } kind;
        Control control;
        std::optional<int> left, top, width, height; // Place: what it sets
    };

    struct Result {
        QVector<Step> steps;
        // Buttons the tab sets, by key; keys not held are left as they are.
        QHash<QString, bool> subBarButtons;
        QHash<QString, bool> subTableButtons;
        // The four enable buttons' tooltip and image on the constraint and trigger tabs.
        QHash<QString, QPair<QString, QString>> enableLooks;
        std::optional<int> gridPointer;
        // The sub-panel the tab needs and that does not exist yet.
        std::optional<Control> create;
    };

    // exists: which of the run-time sub-panels have been made.
    static Result Arrange(const Input& in, const QVector<bool>& exists);

    // What the steps leave, per control: shown or not (none when untouched) and the twips
    // it was last placed at; and the order they were raised in, the last on top.
    struct Final {
        std::optional<bool> visible[Count];
        std::optional<int> left[Count], top[Count], width[Count], height[Count];
        QVector<Control> raised;
    };
    static Final Fold(const Result& r);

    struct Button {
        const char* key;
        enum Style { Plain, Check, DropDown, Separator } style;
        const char* image;
        const char* tip;
        bool enabled;
        bool visible;
    };
    static const QVector<Button>& SubBarButtons();
    static const QVector<Button>& SubTableButtons();
    // The Export button's menu: caption and key.
    static const QVector<QPair<QString, QString>>& ExportMenu();

    // "--- No Index ---" for "Indexes": the key's singular form.
    static QString EmptyCaption(const QString& key);

    // The splitter's top for a drag that wants it at wanted: 1000 twips from either edge.
    static int DragTop(int wanted, int panelHeight, int barHeight);
    static constexpr int kStartTop = 1500;
    static constexpr int kResetTop = 1000;
    static constexpr int kGap = 20;
    static constexpr int kMinDataGrid = 1000;
    static constexpr int kFilterHeight = 3000;

    static bool IsSplitterTab(const QString& key);
};
