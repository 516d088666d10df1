#include "controls/editor/PropertiesDialog.h"

#include "controls/editor/CodeMax.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

PropertiesDialog::PropertiesDialog(CodeMax* editor, QWidget* parent) : QDialog(parent), m_editor(editor)
{
    setWindowTitle(QStringLiteral("Editor Properties"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* form = new QFormLayout;
    m_font = new QFontComboBox;
    m_font->setCurrentFont(editor->EditorFont());
    m_size = new QDoubleSpinBox;
    m_size->setRange(4, 72);
    m_size->setDecimals(2);
    m_size->setValue(editor->EditorFont().pointSizeF());
    m_tab = new QSpinBox;
    m_tab->setRange(1, 16);
    m_tab->setValue(editor->TabSize());
    m_indent = new QComboBox;
    m_indent->addItems({QStringLiteral("Off"), QStringLiteral("Follow language scope"), QStringLiteral("Follow previous line")});
    m_indent->setCurrentIndex(qBound(0, editor->AutoIndentMode(), 2));
    m_blanks = new QCheckBox(QStringLiteral("Insert blanks for tabs"));
    m_blanks->setChecked(editor->TabsAsBlanks());
    m_numbers = new QCheckBox(QStringLiteral("Line numbers"));
    m_numbers->setChecked(editor->LineNumbers());
    m_white = new QCheckBox(QStringLiteral("Show white space"));
    m_white->setChecked(editor->ShowWhitespace());
    m_braces = new QCheckBox(QStringLiteral("Highlight matching braces"));
    m_braces->setChecked(editor->BraceHighlight());
    m_case = new QCheckBox(QStringLiteral("Keywords in upper case as you type"));
    m_case->setChecked(editor->KeywordCase());
    m_syntax = new QCheckBox(QStringLiteral("Syntax colouring"));
    m_syntax->setChecked(editor->ColorSyntax());
    form->addRow(QStringLiteral("Font:"), m_font);
    form->addRow(QStringLiteral("Size:"), m_size);
    form->addRow(QStringLiteral("Tab size:"), m_tab);
    form->addRow(QStringLiteral("Auto indent:"), m_indent);
    for (QCheckBox* c : {m_blanks, m_numbers, m_white, m_braces, m_case, m_syntax})
        form->addRow(QString(), c);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
    connect(box, &QDialogButtonBox::accepted, this, [this] { Apply(); accept(); });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(box->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &PropertiesDialog::Apply);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(box);
}

void PropertiesDialog::Apply()
{
    QFont f = m_font->currentFont();
    f.setPointSizeF(m_size->value());
    m_editor->SetEditorFont(f);
    m_editor->SetTabSize(m_tab->value());
    m_editor->SetAutoIndentMode(m_indent->currentIndex());
    m_editor->SetTabsAsBlanks(m_blanks->isChecked());
    m_editor->SetLineNumbers(m_numbers->isChecked());
    m_editor->SetShowWhitespace(m_white->isChecked());
    m_editor->SetBraceHighlight(m_braces->isChecked());
    m_editor->SetKeywordCase(m_case->isChecked());
    m_editor->SetColorSyntax(m_syntax->isChecked());
}
