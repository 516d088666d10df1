#pragma once

#include "controls/treegrid/TreeGridData.h"

#include <QAbstractItemModel>

// The tree grid's rows for a QTreeView: flat while neither the tree nor grouping is on,
// otherwise each row under its parent (the nearest row above it one level up).
class TreeGridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int RowNumberRole = Qt::UserRole + 1;

    explicit TreeGridModel(QObject* parent = nullptr);

    TreeGridData& Data() { return m_data; }
    const TreeGridData& Data() const { return m_data; }

    // The grid's own tree (levels) on or off.
    void SetTreeMode(bool on);
    bool TreeMode() const { return m_tree; }
    bool Hierarchical() const { return m_hier; }
    void SetShowGroupCount(bool on);
    void SetGroupColumns(const QVector<int>& cols);
    const QVector<int>& GroupColumns() const { return m_groupCols; }

    // The level the row is drawn at.
    int DisplayLevel(int row) const;
    int DisplayParent(int row) const;

    // Painting suspended: changes are only marked, and shown when it is switched on again.
    void SetRedraw(bool on);
    bool Redraw() const { return m_redraw; }
    // Changes are waiting for painting to be switched on again.
    bool Pending() const { return m_pending; }

    // After a change of rows or levels.
    void StructureChanged();
    // Adds a row through the model (before < 1: at the end); returns its number.
    int InsertRow(int before);
    void CellChanged(int row, int col);
    void RowChanged(int row);
    void HeaderChanged();
    void AllChanged();

    QModelIndex IndexOf(int row, int col) const;
    int RowOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void SetDragRows(bool on) { m_drag = on; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    // A dragged row was dropped: move it before row to (beyond the last: the end) at level.
    void RowDropped(int from, int to, int level);
    // Rows were rebuilt; views re-apply hidden and expanded rows.
    void Rebuilt();

private:
    TreeGridData m_data;
    bool m_tree = false;
    bool m_hier = false;
    bool m_grouped = false;
    bool m_redraw = true;
    bool m_pending = false;
    bool m_showCount = false;
    bool m_drag = false;
    QVector<int> m_groupCols;
    QVector<int> m_parent;    // 0-based parent, -1 top level
    QVector<int> m_childPos;
    QVector<QVector<int>> m_children;
    QVector<int> m_top;

    void Rebuild();
    int SourceRow(const QMimeData* data) const;
};
