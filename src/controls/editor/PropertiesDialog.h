#pragma once

#include <QDialog>

class CodeMax;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QSpinBox;

// The edit control's own settings window. Changes apply to its edit control at once; they
// outlive the session only when the editor's profile is saved.
class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    PropertiesDialog(CodeMax* editor, QWidget* parent = nullptr);
    void Apply();

private:
    CodeMax* m_editor;
    QFontComboBox* m_font;
    QDoubleSpinBox* m_size;
    QSpinBox* m_tab;
    QComboBox* m_indent;
    QCheckBox* m_blanks;
    QCheckBox* m_numbers;
    QCheckBox* m_white;
    QCheckBox* m_braces;
    QCheckBox* m_case;
    QCheckBox* m_syntax;
};
