#include "schema/tools/SearchResultModel.h"

#include "common/FieldText.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/core/OraError.h"

SearchResultModel::SearchResultModel(QObject* parent) : QAbstractTableModel(parent) {}

QVector<QStringList> SearchResultModel::Read(OraDynaset& rows, int columns, qint64 n)
{
    QVector<QStringList> out;
    return Read(rows, columns, n, out);
}

QVector<QStringList> SearchResultModel::Read(OraDynaset& rows, int columns, qint64 n, QVector<QStringList>& out)
{
    for (qint64 i = 0; i < n && !rows.IsEOF(); ++i) {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(GetFieldText(rows, c));
        out.append(std::move(row));
        rows.MoveNext();
    }
    return out;
}

void SearchResultModel::Reset(const OraDynasetPtr& rows, const QVector<QStringList>& first)
{
    beginResetModel();
    m_rows = rows;
    m_cells = first;
    m_headers.clear();
    m_exhausted = true;
    if (rows) {
        for (int i = 0; i < rows->Fields().Count(); ++i)
            m_headers << rows->Fields()[i].Name();
        m_exhausted = rows->IsEOF();
    }
    endResetModel();
}

void SearchResultModel::Append(const QVector<QStringList>& rows, bool exhausted)
{
    if (!rows.isEmpty()) {
        beginInsertRows(QModelIndex(), int(m_cells.size()), int(m_cells.size() + rows.size() - 1));
        m_cells += rows;
        endInsertRows();
    }
    m_exhausted = exhausted;
}

QString SearchResultModel::Cell(int row, int column) const { return m_cells.value(row).value(column); }

int SearchResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_cells.size()); }

int SearchResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return Cell(index.row(), index.column());
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return m_headers.value(section);
    return section + 1;
}

bool SearchResultModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_held && !m_exhausted && m_rows;
}

void SearchResultModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    QVector<QStringList> more;
    try {
        Read(*m_rows, int(m_headers.size()), kMoreRows, more);
        Append(more, m_rows->IsEOF());
    } catch (const std::exception& e) {
        // The view asked from its painting: the message comes once the event loop runs again.
        Append(more, true);
        const QString text = OraError::TextOf(e);
        QMetaObject::invokeMethod(this, [this, text] { emit FetchFailed(text); }, Qt::QueuedConnection);
    }
}
