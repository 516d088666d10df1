#include "schema/CellPicker.h"

#include <QKeyEvent>
#include <QLineEdit>

CellPicker::CellPicker(Items items, bool editable, QObject* parent)
    : QStyledItemDelegate(parent), m_items(std::move(items)), m_editable(editable)
{
}

QWidget* CellPicker::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(m_editable);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(m_items ? m_items(index) : QStringList());
    m_editor = combo;
    m_index = index;
    m_tag = index.data(Qt::EditRole).toString();
    auto* self = const_cast<CellPicker*>(this);
    connect(combo, &QComboBox::activated, self, [self, combo] {
        if (!self->m_index.isValid())
            return;
        const QModelIndex at = self->m_index;
        self->setModelData(combo, const_cast<QAbstractItemModel*>(at.model()), at);
        if (self->m_picked)
            self->m_picked(at, combo->currentText());
    });
    return combo;
}

void CellPicker::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    const int at = combo->findText(text, Qt::MatchExactly);
    if (m_editable) {
        combo->setCurrentIndex(at);
        combo->setEditText(text); // a text that is not in the list is shown as it is
        if (combo->lineEdit())
            combo->lineEdit()->selectAll();
    } else {
        combo->setCurrentIndex(at);
    }
}

void CellPicker::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    if (!m_editable && combo->currentIndex() < 0)
        return; // only a choice from the list counts
    model->setData(index, combo->currentText(), Qt::EditRole);
}

void CellPicker::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

void CellPicker::Commit()
{
    if (m_editor && m_index.isValid())
        setModelData(m_editor, const_cast<QAbstractItemModel*>(m_index.model()), m_index);
}

bool CellPicker::Reopen(const QModelIndex& index)
{
    if (!m_editor || m_index != index || !m_editor->isVisible())
        return false;
    Commit();
    m_tag = index.data(Qt::EditRole).toString();
    setEditorData(m_editor, index);
    return true;
}

void CellPicker::Close()
{
    if (m_editor)
        emit const_cast<CellPicker*>(this)->closeEditor(m_editor, QAbstractItemDelegate::NoHint);
}

bool CellPicker::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_keyed && object == m_editor && m_index.isValid()
        && m_keyed(m_index, m_editor, static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

void CellPicker::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (editor == m_editor)
        m_editor = nullptr; // closed: no longer this picker's to store or close
    QStyledItemDelegate::destroyEditor(editor, index);
}
