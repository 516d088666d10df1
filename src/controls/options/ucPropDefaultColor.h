#pragma once

#include "controls/options/OptionPage.h"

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

    QLabel* lbDefault;
    QComboBox* cmbColor;
    FlexGrid* msFlexColor;
    // The theme index of the selected entry (-1 "None"), or -2 when nothing is selected.
    int SelectedTheme() const;

private:
    void OnSelect(int entry);
};
