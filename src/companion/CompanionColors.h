#pragma once

class QObject;
class QWidget;

// The companions' side of the colour themes: which theme a window takes (the setting
// "color_theme", or one kept for its connection) and how its controls are coloured from the
// theme tables. The programs colour different sets of control kinds.
class CompanionColors {
public:
    enum Kinds : unsigned {
        Basic = 0,              // every program: plain grids, lists, shapes, text, pictures, check boxes
        HierarchicalGrids = 1,  // hierarchical flex grids
        Editors = 2,            // code editors
        EditableGrids = 4,      // the editable grid's inner grid
    };
    static constexpr unsigned kBrellox = HierarchicalGrids | Editors | EditableGrids;
    static constexpr unsigned kSondrel = Basic;
    static constexpr unsigned kFennrow = HierarchicalGrids;

    // The theme tables, with theme 0 selecting in the system's highlight colour.
    static void InitColorThemes();
    // -1 for no theme. Reads the window's caption, username and servername.
    static int GetRegColorIndex(QWidget* window);
    // With useSaved the index becomes GetRegColorIndex's. Sets the window's ColorIndex and,
    // for an index from 0, colours the kinds of controls the program knows.
    static void ApplyColorTheme(QWidget* window, int& index, bool useSaved, unsigned kinds);
    // One grid: flat lines between fixed cells unless it merges cells, then the theme's
    // colours and font; an index outside the themes stops after the first step.
    static void ColorPlainFlexGrid(QObject* grid, int& index);
    static void ColorHierFlexGrid(QObject* grid, int& index);
};
