#pragma once

#include "dba/security/ObjectGrantRows.h"

#include <QAbstractTableModel>

// The Object tab's granted grid over its grant rows: the rows taken out are hidden, a
// user's grid has the "Grant Option" column, switched by its check box; no text is editable.
class ObjectGrantModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ObjectGrantModel(QObject* parent = nullptr);

    void SetUser(bool user);
    ObjectGrantRows& Rows() { return m_rows; }
    const ObjectGrantRows& Rows() const { return m_rows; }
    // After the rows were changed other than through the members below.
    void Changed();

    void Load(const QVector<QStringList>& rows, bool asNew);
    void Clear();
    // The shown row of the added or restored one.
    int Add(const QString& privilege, const QString& schema, const QString& object, const QString& type, bool option);
    // Shown rows.
    void Remove(const QList<int>& shown);
    void SetOption(const QList<int>& shown, bool on);
    // The index into Rows() of a shown row, -1 for none.
    int RowOf(int shown) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    void Reindex();

    ObjectGrantRows m_rows;
    QVector<int> m_shown; // the index into the rows of each shown row
};
