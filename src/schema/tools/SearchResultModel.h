#pragma once

#include "ora/OraPtr.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

#include <functional>

// The search window's result grid over a result set of its own: the first rows at once,
// more as the view scrolls to the end, the rest on request. Rows are kept as display text;
// the vertical header shows each row's number in the result set.
class SearchResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFirstRows = 100;
    static constexpr int kMoreRows = 50;

    explicit SearchResultModel(QObject* parent = nullptr);

    // A new result set (none: empty) with its first rows, read where it was opened.
    void Reset(const OraDynasetPtr& rows, const QVector<QStringList>& first);
    // Up to n more rows read from the result set (on the calling thread): what it gave. A
    // failure of the fetch raises, the rows read before it in `read` when given.
    static QVector<QStringList> Read(OraDynaset& rows, int columns, qint64 n);
    static QVector<QStringList> Read(OraDynaset& rows, int columns, qint64 n, QVector<QStringList>& read);
    // Rows read elsewhere (the rest, read on a worker) appended; exhausted when no more come.
    void Append(const QVector<QStringList>& rows, bool exhausted);

    OraDynasetPtr ResultSet() const { return m_rows; }
    bool Exhausted() const { return m_exhausted; }
    // While a read runs elsewhere the view asks for no rows.
    void SetHeld(bool held) { m_held = held; }
    QString Cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // A fetch as the view scrolled failed: the rows read so far stay, and no more are asked.
    void FetchFailed(const QString& text);

private:
    OraDynasetPtr m_rows;
    QStringList m_headers;
    QVector<QStringList> m_cells;
    bool m_exhausted = true;
    bool m_held = false;
};
