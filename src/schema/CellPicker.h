#pragma once

#include <QComboBox>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

// A combo box laid over a grid cell as its editor. Its text is stored into the cell it was
// opened on (never into another one) when it loses the focus, when an entry is picked, and
// on Commit, which the dialog calls before it reads the grid.
class CellPicker : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Items = std::function<QStringList(const QModelIndex& index)>;
    using Picked = std::function<void(const QModelIndex& index, const QString& text)>;
    // A key pressed in the open picker: true when the handler took it.
    using Keyed = std::function<bool(const QModelIndex& index, QComboBox* combo, int key)>;
    CellPicker(Items items, bool editable, QObject* parent = nullptr);
    void OnPicked(Picked picked) { m_picked = std::move(picked); }
    void OnKey(Keyed keyed) { m_keyed = std::move(keyed); }
    // The cell's text when the picker opened on it.
    QString Tag() const { return m_tag; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    void Commit();
    // The picker open on index shows the cell's text again and remembers it: true; false
    // when it is not open there.
    bool Reopen(const QModelIndex& index);
    // Hides the open picker; its text is not stored.
    void Close();
    QComboBox* Editor() const { return m_editor; }
    // The row the picker was last opened on.
    int Row() const { return m_index.row(); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    Items m_items;
    bool m_editable;
    Picked m_picked;
    Keyed m_keyed;
    mutable QString m_tag;
    mutable QPointer<QComboBox> m_editor;
    mutable QPersistentModelIndex m_index;
};
