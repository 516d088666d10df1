#pragma once

#include "controls/options/OptionPage.h"

#include <QFont>

class FlexGrid;
class QComboBox;

// The "Data Grid" page: the font the data grids take when they are created, with a preview.
class ucGridFont : public OptionPage {
    Q_OBJECT
public:
    explicit ucGridFont(QWidget* parent = nullptr);
    void LoadProp() override;
    void SaveProp() override;

    static const QString kDefault; // "[Default]"
    QComboBox* cmbFont;
    QComboBox* cmbSize;
    FlexGrid* msFlexColor;

    void ChooseFont(const QString& name);
    void ChooseSize(const QString& size);
    QFont InitialFont() const { return m_initial; }

private:
    QFont m_initial;
};
