#pragma once

#include "controls/options/OptionPage.h"

#include <functional>

class FlexGrid;
class QComboBox;
class QLabel;

// The "Color Theme" page: the theme the program's windows take when their connection has
// none of its own, with a preview grid.
class ucPropDefaultColor : public OptionPage {
    Q_OBJECT
public:
    explicit ucPropDefaultColor(QWidget* parent = nullptr);
    void LoadProp() override;
    void SaveProp() override;

    // Colours a flex grid with a theme (-1 none, 0 to 6); the colour-theme routines install it.
    static std::function<void(FlexGrid*, int)>& ColorGrid();

    QLabel* lbDefault;
    QComboBox* cmbColor;
    FlexGrid* msFlexColor;
    // The theme index of the selected entry (-1 "None"), or -2 when nothing is selected.
    int SelectedTheme() const;

private:
    void OnSelect(int entry);
};
