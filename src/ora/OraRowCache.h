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
    QVector<OraValue> Row(int i) const;
    int Columns(int i) const;
    // NULL for a column the row does not have; columns gets the row's column count.
    OraValue Value(int i, int column, int* columns = nullptr) const;
    void Replace(int i, const QVector<OraValue>& row);
    void Remove(int i);
    void RemoveFirst(int n);
    // Bytes held by the pages, the row table and the values kept aside.
    size_t MemoryBytes() const;

private:
    using Ref = PageArena::Ref;

    Ref Encode(const QVector<OraValue>& row);
    // The start of the record's value column, or nullptr; count gets the row's columns.
    const char* Locate(const Ref& ref, int column, int* count) const;
    OraValue Decode(const char*& p) const;

    std::vector<Ref> m_rows;
    PageArena m_pages;
    std::vector<OraValue> m_aside;
};
