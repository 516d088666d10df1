#pragma once

#include "ora/core/OraValue.h"
#include "platform/PageArena.h"

#include <QVector>

#include <vector>

// The rows a dynaset has fetched, packed: each row is one record of tagged values in large
// shared pages (NULL and numbers in a few bytes, texts as Latin-1 or UTF-8), so a cached
// row costs about what its values print as. Values of other kinds (dates, decimals, RAW,
// LOBs) are kept aside as they came. A replaced row is written again at the end.
class OraRowCache {
public:
    int Size() const { return int(m_rows.size()); }
    void Clear();
    void Append(const QVector<OraValue>& row);
    // One value of a row a driver appends as it reads it: NULL, a number, UTF-8 text that
    // is copied once, into the page, or any other value.
    struct Cell {
        enum Kind : quint8 { Null, Integer, Double, Utf8, Date, Value };
        Kind kind = Null;
        qint64 integer = 0; // a Date's too, as OraValue::WallClockMs
        double real = 0;
        const char* text = nullptr;
        qsizetype bytes = 0;
        OraValue value;
    };
    void AppendCells(const std::vector<Cell>& cells);
    QVector<OraValue> Row(int i) const;
    int Columns(int i) const;
    // NULL for a column the row does not have; columns gets the row's column count.
    // stripBlanks: a text comes without its trailing blanks. Texts come as they are stored,
    // made QStrings when they are read. Reading a row's columns in order costs no search.
    OraValue Value(int i, int column, int* columns = nullptr, bool stripBlanks = false) const;
    // Value (...).ToInvariantString () of a NULL, a whole number or a text, read from the record
    // with no value made on the way; false, and nothing read, for a value of another kind.
    bool PlainText(int i, int column, QString& out, int* columns = nullptr, bool stripBlanks = false) const;
    void Replace(int i, const QVector<OraValue>& row);
    void Remove(int i);
    void RemoveFirst(int n);
    // Bytes held by the pages, the row table and the values kept aside.
    size_t MemoryBytes() const;

private:
    using Ref = PageArena::Ref;

    Ref Encode(const QVector<OraValue>& row);
    static size_t Worst(const OraValue& v);
    void Put(char* out, size_t& len, const OraValue& v);
    // The start of the record's value column, or nullptr; count gets the row's columns.
    const char* Locate(const Ref& ref, int column, int* count) const;
    OraValue Decode(const Ref& ref, const char*& p, bool stripBlanks = false) const;
    // The record position of column of row i, the next one read in order costing no search.
    const char* Seek(int i, int column, int* columns) const;

    std::vector<Ref> m_rows;
    PageArena m_pages;
    std::vector<OraValue> m_aside;
    // Where the last Value read ended: the next column of the same row starts there.
    mutable int m_lastRow = -1, m_lastColumn = -1, m_lastCount = 0;
    mutable const char* m_lastEnd = nullptr;
};
