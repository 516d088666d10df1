#pragma once

#include "schema/TableDesign.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// The partition page of the Create Table and Create Index dialogs, apart from the widgets:
// the key-column grid (name, data type per row) and the partition grid (name, tablespace,
// then one bound-value column per key row in range mode, one in list mode), with the
// page's row rules. The dialogs show it in two grids and read their designs from it.
class PartitionGrids {
public:
    enum class Mode { Range, Hash, List, Local };
    enum class Variant { Table, Index };

    explicit PartitionGrids(Variant variant);

    Variant variant() const { return m_variant; }
    Mode mode() const { return m_mode; }
    // A mode change empties the page (Local fills it through LoadLocal).
    void SetMode(Mode mode);
    void Reset();

    // Key-column rows: {name, data type}; at least one.
    const QVector<QStringList>& Columns() const { return m_columns; }
    // Partition grid: the headers of its cells and its rows, each as wide as the headers.
    const QStringList& Headers() const { return m_headers; }
    const QVector<QStringList>& Partitions() const { return m_rows; }
    void SetCell(int row, int cell, const QString& text);

    // A column chosen from the picker in key row: its name and type, the value column's
    // header, and an empty row below when it was the last (the table's list mode excepted).
    void ChooseColumn(int row, const QString& name, const QString& datatype);
    // A name typed into the picker and carried into key row without a choice: the type and
    // the value column's header stay as they were.
    void TypeColumnName(int row, const QString& name);
    // "" when a row was added, else the text to show.
    QString AddColumnRow();
    void DeleteColumnRow(int row);
    void AddPartitionRow();
    void DeletePartitionRow(int row);
    // Local mode: the table's columns {name, type} and partitions {name, tablespace, high value}.
    void LoadLocal(const QVector<QStringList>& columns, const QVector<QStringList>& partitions);

    // The design the builders read: the named key columns and every partition with its
    // tablespace and the cells under a headed value column.
    QStringList KeyColumns() const;
    QVector<TablePartition> Design() const;

    // The bound the calendar writes for a date: TO_DATE('2024/3/5','YYYY/MM/DD').
    static QString ToDateText(const QDate& date);
    // The header of a key column's value column in a mode ("" in hash mode).
    static QString ValueHeader(const QString& column, Mode mode);
    // Removes one column of a grid of rows, the header row among them: the cells to its
    // right move one place left.
    static void RemoveGridColumn(QVector<QStringList>& grid, int column);

    // The cell of the partition grid that holds key row's bound.
    static int ValueCell(int keyRow) { return keyRow + 2; }

private:
    Variant m_variant;
    Mode m_mode = Mode::Range;
    QVector<QStringList> m_columns;
    QStringList m_headers;
    QVector<QStringList> m_rows;
};
