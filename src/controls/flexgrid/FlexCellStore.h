#pragma once

#include "platform/PageArena.h"

#include <QHash>
#include <QString>

#include <vector>

// The cells of a flex grid, row 0 and column 0 included. Each row is one record of
// length-prefixed texts in large shared pages (ASCII as bytes, other text as UTF-8), so a
// loaded row costs its text plus a few bytes; a changed row is written again at the end.
// Back colours are kept per row, and back colours, text colours and bold per cell only where
// a cell was set alone.
class FlexCellStore {
public:
    static constexpr quint32 kNoColour = 0xFFFFFFFFu;

    FlexCellStore();

    int Rows() const { return int(m_rows.size()); }
    int Cols() const { return m_cols; }
    // Appends empty rows or drops rows from the end.
    void SetRows(int rows);
    // Texts of dropped columns are no longer read; added ones read empty.
    void SetCols(int cols) { m_cols = cols < 0 ? 0 : cols; }

    QString Text(int r, int c) const;
    void SetText(int r, int c, const QString& text);
    qint64 RowData(int r) const;
    void SetRowData(int r, qint64 v);

    // OLE colour, or kNoColour.
    quint32 BackColor(int r, int c) const;
    void SetCellBackColor(int r, int c, quint32 colour);
    void SetRowBackColor(int r, quint32 colour);
    bool Bold(int r, int c) const;
    void SetBold(int r, int c, bool bold);
    // OLE colour of a cell's text, or kNoColour for the grid's own.
    quint32 ForeColor(int r, int c) const;
    void SetCellForeColor(int r, int c, quint32 colour);

    struct Row {
        std::vector<QString> cells;
        qint64 rowData = 0;
        quint32 backColor = kNoColour;
    };
    // Inserts whole rows before index (index Rows() appends).
    void Insert(int index, const std::vector<Row>& rows);
    void Remove(int r);
    // Reorders rows first to first + order.size() - 1: the row now at first + i is the one that
    // was at first + order[i]. Cell styles move with their rows.
    void Permute(int first, const std::vector<int>& order);

    // Bytes held by the pages and the row table.
    size_t MemoryBytes() const;

private:
    struct RowRef {
        qint64 rowData = 0;
        quint32 page = 0;
        quint32 offset = 0;
        quint32 backColor = kNoColour;
        quint32 flags = 0;
    };
    struct CellStyle {
        quint32 backColor = kNoColour;
        quint32 foreColor = kNoColour;
        bool bold = false;
        bool Plain() const { return backColor == kNoColour && foreColor == kNoColour && !bold; }
    };

    RowRef Encode(const QString* cells, int n);
    // The record's texts; fewer than Cols() when the row was written with fewer columns.
    void Decode(const RowRef& ref, std::vector<QString>& out) const;
    const char* Locate(const RowRef& ref, int c, size_t* len, bool* utf8) const;
    void ShiftStyles(int from, int by);
    // Moves every cell style to the row rowTo gives for its row; below 0 drops the style.
    template <typename RowTo> void RemapStyles(RowTo rowTo);
    static quint64 Key(int r, int c) { return (quint64(quint32(r)) << 32) | quint32(c); }

    int m_cols = 0;
    std::vector<RowRef> m_rows;
    PageArena m_pages;
    RowRef m_emptyRow;
    QHash<quint64, CellStyle> m_styles;
};
