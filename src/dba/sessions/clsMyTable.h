#pragma once

#include "dba/sessions/RecordValue.h"

#include <QString>

#include <deque>
#include <vector>

// An in-memory table of keyed columns and numbered rows whose cells hold variant values; the
// session details keep their samples in it, one row per sample. A row's cells live in a slot
// of the cell store: removing a row queues its slot for reuse and moves only the small row
// records, so dropping the oldest sample and appending a new one never moves cells.
//
// Column references are RecordValues: one that reads as a number is a column number
// (rounded, halves to even), any other is a key. Strict members fail with "Column not
// found" for a reference that names no column; lenient ones (the cell reads and writes)
// take numbers as they are and read an invalid cell as empty or 0. Failures are thrown as
// RecordTableError.
class clsMyTable {
public:
    struct Column {
        qint32 position = 0;
        qint32 itemData = 0;
        QString key;
        RecordValue tag;
        QString cls;
        QString name;
    };
    struct Row {
        qint32 slot = 0;
        qint32 itemData = 0;
        RecordValue tag;
    };

    void Clear(bool removeColumns);
    qint32 rows() const { return m_rowCount; }
    void setRows(qint32 n);
    qint32 Columns() const { return m_columnCount; }
    void setColumns(qint32 n);

    QString ColumnKey(const RecordValue& column) const;
    void setColumnKey(const RecordValue& column, const QString& key);
    RecordValue ColumnTag(const RecordValue& column) const;
    void setColumnTag(const RecordValue& column, const RecordValue& value);
    QString ColumnClass(const RecordValue& column) const;
    void setColumnClass(const RecordValue& column, const RecordValue& value);
    QString ColumnName(const RecordValue& column) const;
    void setColumnName(const RecordValue& column, const RecordValue& value);
    qint32 ColumnItemData(const RecordValue& column) const;
    void setColumnItemData(const RecordValue& column, qint32 value);
    // The first column whose key equals key exactly; 0 when there is none.
    qint32 ColumnIndexByKey(const QString& key) const;

    // Returns the new column's number; before (strict) inserts there instead of appending.
    qint32 AddColumn(const QString& key, const RecordValue* before = nullptr);
    void AddRow(qint32 before = 0);
    void RemoveColumn(const RecordValue& column);
    void RemoveRow(qint32 row);

    bool isValidRow(qint32 row) const { return row >= 1 && row <= m_rowCount; }
    bool isValidColumn(qint32 column) const { return column >= 1 && column <= m_columnCount; }
    bool isValidCell(qint32 row, qint32 column) const { return isValidRow(row) && isValidColumn(column); }

    RecordValue CellText(qint32 row, const RecordValue& column) const;
    void setCellText(qint32 row, const RecordValue& column, const RecordValue& value);
    qint32 CellLong(qint32 row, qint32 column) const;
    double CellDouble(qint32 row, const RecordValue& column) const;
    double CellDoubleLast(const RecordValue& column) const;
    RecordValue CellTextLast(const RecordValue& column) const;
    // The cell as a number; with delta, that minus the same cell of the row before (0 in row 1).
    double CellValue(qint32 row, const RecordValue& column, bool delta) const;

    RecordValue RowTag(qint32 row) const;
    void setRowTag(qint32 row, const RecordValue& value);
    qint32 RowItemData(qint32 row) const;
    void setRowItemData(qint32 row, qint32 value);

    // The table file ("KGrid003.000.000"), written to a temporary file and renamed over the
    // target, so a failed save leaves the old file as it was.
    void SaveGridData(const QString& file) const;
    // Replaces the rows (and, for a file with rows and columns, the columns). A file that is
    // not a table file, or is cut short or inconsistent, fails with "Unsupported data version"
    // and leaves the columns with no rows; one that cannot be opened leaves the table as it was.
    void LoadGridData(const QString& file);

    // The storage behind the rows, for callers that check the reuse of slots.
    qint32 Capacity() const { return m_capacity; }
    qint32 RowSlot(qint32 row) const { return isValidRow(row) ? m_rows[size_t(row)].slot : 0; }
    std::vector<qint32> FreeSlots() const { return {m_free.begin(), m_free.end()}; }

private:
    [[noreturn]] void Fail(quint32 code, const QString& description) const;
    qint32 Strict(const RecordValue& column) const;
    // A number unchanged (it may be invalid); a key resolved strictly.
    qint32 Lenient(const RecordValue& column) const;
    void CheckKey(const QString& key, qint32 except) const;
    RecordValue& Cell(qint32 slot, qint32 column);
    const RecordValue& Cell(qint32 slot, qint32 column) const;
    void BlankSlot(qint32 slot);
    static bool StoreText(RecordValue& field, const RecordValue& value);
    static bool StoreText(QString& field, const RecordValue& value);

    std::vector<Column> m_columns = std::vector<Column>(1);
    std::vector<RecordValue> m_cells;
    std::vector<Row> m_rows = std::vector<Row>(1);
    qint32 m_columnCount = 0;
    qint32 m_rowCount = 0;
    qint32 m_capacity = 0;
    std::deque<qint32> m_free;
};
