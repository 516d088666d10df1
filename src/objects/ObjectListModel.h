#pragma once

#include "objects/ObjectListRow.h"

#include <QAbstractListModel>
#include <QVector>

// The rows of the object list. A load replaces them all in one reset, so a long list
// costs the view nothing until it paints.
class ObjectListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kTagRole = Qt::UserRole + 1;
    static constexpr int kIconRole = Qt::UserRole + 2;
    static constexpr int kTargetTypeRole = Qt::UserRole + 3;

    using QAbstractListModel::QAbstractListModel;

    // sorted: by name in that order, as a list in sorted mode shows them.
    void SetRows(QVector<ObjectListRow> rows, bool sorted = false, Qt::SortOrder order = Qt::AscendingOrder);
    // Sorts the rows once by name.
    void SortRows(Qt::SortOrder order);
    void Clear() { SetRows({}); }
    const ObjectListRow& Row(int r) const { return m_rows[r]; }
    const QVector<ObjectListRow>& Rows() const { return m_rows; }
    void SetHeader(const QString& text);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<ObjectListRow> m_rows;
    QString m_header = QStringLiteral("Table/View");
};
