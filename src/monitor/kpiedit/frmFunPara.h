#pragma once

#include "monitor/MonitorDialog.h"

#include <array>

class KeyedToolbar;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class frmFunction;
class frmRunSQL;

// The parameter picker of the KPI function editor: lists the instance's statistic or wait
// event names that contain a search text and hands the chosen one, with its list letter,
// value type and operator, to the editor, as often as Add is pressed.
class frmFunPara : public MonitorDialog {
    Q_OBJECT
public:
    frmFunPara(frmRunSQL& run, QWidget* parent = nullptr);

    // The editor that receives the parameters.
    void SetEditor(frmFunction* editor) { m_editor = editor; }

    // The names whose upper-cased form contains the upper-cased search text, ordered by name.
    static QString ListQuery(const QString& valueType);
    static QString PatternBind() { return QStringLiteral("name_pattern"); }
    static QString Pattern(const QString& search) { return QLatin1Char('%') + search.toUpper() + QLatin1Char('%'); }

    void LoadListValue();
    void EnableObjects(bool enable);
    void VTypeClick();
    void AddClick();

    std::array<QRadioButton*, 2> Option1{};
    QComboBox* cmbOper;
    QComboBox* cmbVType;
    QLineEdit* txtSearch;
    KeyedToolbar* Toolbar1;
    QListWidget* List1;
    QPushButton* cmdAdd;
    QPushButton* cmdClose;

    // The value type whose names the list shows ("" before the first load).
    QString VTypeTag() const { return m_vTypeTag; }

private:
    frmRunSQL& m_run;
    frmFunction* m_editor = nullptr;
    QString m_vTypeTag;
    bool m_enabled = false;
};
