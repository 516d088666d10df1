#include "schema/LookupCombo.h"

LookupCombo::LookupCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void LookupCombo::LoadList()
{
    if (count() > 0 || !m_loader)
        return;
    const std::optional<QStringList> items = m_loader();
    if (!items)
        return;
    const QString shown = currentText();
    addItems(*items);
    setCurrentIndex(-1);
    setEditText(shown);
}

void LookupCombo::showPopup()
{
    LoadList();
    QComboBox::showPopup();
}

ConstraintName LookupCombo::NameIn(const QComboBox* c)
{
    const QString text = c->currentText();
    return {text, !text.isEmpty() && c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0};
}
