#pragma once

#include "controls/flexgrid/FlexRowSource.h"
#include "platform/PageArena.h"

#include <QHash>
#include <QString>

#include <memory>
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
    void SetCols(int cols)
    {
        m_cols = cols < 0 ? 0 : cols;
        ForgetTexts();
    }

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
        // The texts come from the row source, with rowData as the key, save column 0, which
        // shows the key's number; cells is not read.
        bool byKey = false;
    };
    // The source of the rows added by key; setting it forgets the texts kept.
    void SetSource(std::shared_ptr<FlexRowSource> source);
    // Forgets the kept texts of rows added by key, as when what their keys name has changed.
    void ForgetTexts() const;
    // Inserts whole rows before index (index Rows() appends).
    void Insert(int index, const std::vector<Row>& rows);
    void Remove(int r);
    // Reorders rows first to first + order.size() - 1: the row now at first + i is the one that
    // was at first + order[i]. Cell styles move with their rows.
    void Permute(int first, const std::vector<int>& order);

    // Bytes held by the pages, the row table and the kept texts.
    size_t MemoryBytes() const;

private:
    struct RowRef {
        qint64 rowData = 0;
        quint32 page = 0;
        quint32 offset = 0;
        quint32 backColor = kNoColour;
        quint32 flags = 0;
    };
    static constexpr quint32 kByKey = 1;
    static constexpr int kBlockRows = 128;
    static constexpr size_t kKeptBlocks = 24;
    struct KeptBlock {
        qint64 block = -1;
        quint64 used = 0;
        std::vector<std::vector<QString>> rows;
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
    static qint64 KeyOf(const RowRef& ref) { return qint64((quint64(ref.page) << 32) | ref.offset); }
    // The texts of the row added by key, from the kept blocks or the source; null when the
    // source cannot give them now.
    const std::vector<QString>* KeptRow(qint64 key) const;
    void ShiftStyles(int from, int by);
    // Moves every cell style to the row rowTo gives for its row; below 0 drops the style.
    template <typename RowTo> void RemapStyles(RowTo rowTo);
    static quint64 Key(int r, int c) { return (quint64(quint32(r)) << 32) | quint32(c); }

    int m_cols = 0;
    std::vector<RowRef> m_rows;
    PageArena m_pages;
    RowRef m_emptyRow;
    QHash<quint64, CellStyle> m_styles;
    std::shared_ptr<FlexRowSource> m_source;
    mutable std::vector<KeptBlock> m_kept;
    mutable size_t m_lastKept = 0;
    mutable quint64 m_tick = 0;
};
