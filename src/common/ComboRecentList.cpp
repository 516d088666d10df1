#include "common/ComboRecentList.h"

#include <QComboBox>

void ComboRecentList::Clear()
{
    m_combo->clear();
    if (m_combo->isEditable())
        m_combo->setEditText(QString());
}

void ComboRecentList::AddItem(const QString& text, int index)
{
    // An editable combo keeps what the user typed while the list changes under it.
    const QString typed = m_combo->isEditable() ? m_combo->currentText() : QString();
    const bool wasEmpty = m_combo->count() == 0;
    m_combo->insertItem(index < 0 ? m_combo->count() : index, text);
    if (m_combo->isEditable() && !wasEmpty)
        m_combo->setEditText(typed);
}

void ComboRecentList::RemoveItem(int index) { m_combo->removeItem(index); }

QString ComboRecentList::List(int index) const { return m_combo->itemText(index); }

int ComboRecentList::ListCount() const { return m_combo->count(); }

QString ComboRecentList::Text() const { return m_combo->currentText(); }

void ComboRecentList::SetText(const QString& text)
{
    if (m_combo->isEditable()) {
        m_combo->setEditText(text);
        return;
    }
    const int i = m_combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_combo->setCurrentIndex(i);
}
