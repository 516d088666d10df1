#pragma once

#include "controls/options/OptionPage.h"

class QComboBox;
class QPushButton;
class rtCM;

// The "Editor" page: the SQL editor's font with a live preview, the edit control's own
// properties and a reset of the whole editor profile.
class ucFont : public OptionPage {
    Q_OBJECT
public:
    explicit ucFont(QWidget* parent = nullptr);
    void LoadProp() override;
    void SaveProp() override;

    QComboBox* cmbFont;
    QComboBox* cmbSize;
    QPushButton* cmdMore;
    QPushButton* cmdReset;
    rtCM* rtCM1;

    void ChooseFont(const QString& name);
    void ChooseSize(const QString& size);
    void MoreProperties();
    void ResetProperties();
    bool SaveProfileMark() const { return m_saveProfile; }

private:
    bool m_saveProfile = false;
};
