#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>

class GrantListModel;

// One side of a two-list grant tab for its view: the available entries with their picture,
// or the granted rows not removed with their check cells. Reload() after the model changed.
class GrantListTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Side { Available, Granted };
    GrantListTable(GrantListModel& model, Side side, QString nameHeader, QIcon entryIcon, QObject* parent = nullptr);

    void Reload();
    void CellsChanged();
    // The model's index of a view row: into Available() or into Rows().
    int ModelRow(int viewRow) const;
    // The check key of a column, "" for the name column.
    QString KeyOf(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    GrantListModel& m_model;
    Side m_side;
    QString m_nameHeader;
    QIcon m_entryIcon, m_checked, m_unchecked;
    QVector<int> m_shown;
};
