#pragma once

#include <QString>

#include <vector>

class OraDynaset;

// The rows of one sample as a load query returns them: field 0 is the row's key (a row index
// written as a number, or a row name), the fields after it the row's values. They are read in
// one go, on whatever thread runs the query, and handed to the counter table on the thread
// that owns it.
class CounterRows {
public:
    // Every row of the result; raises what the fetch raises. A value that is Null or not a
    // number reads 0.
    static CounterRows Fetch(OraDynaset& dynaset);

    // A row as the query would give it: the key's text and the values.
    void Add(const QString& key, const std::vector<double>& values);

    int Count() const { return int(m_index.size()); }
    // Values per row: the result's fields less the key.
    int ValueCount() const { return m_valueCount; }
    void SetValueCount(int n) { m_valueCount = n < 0 ? 0 : n; }
    // A numeric key as a row index, else kNamed and the name.
    static constexpr qint64 kNamed = -(qint64(1) << 62);
    qint64 Index(int row) const { return m_index[std::size_t(row)]; }
    const QString& Name(int row) const { return m_names[std::size_t(row)]; }
    double Value(int row, int j) const { return m_values[std::size_t(row) * std::size_t(m_valueCount) + std::size_t(j)]; }
    const double* RowValues(int row) const { return m_values.data() + std::size_t(row) * std::size_t(m_valueCount); }
    // Whether every key is a row index, and the lowest and highest of them (none: 0 and -1).
    bool AllIndexed() const { return m_named == 0; }
    qint64 LowestIndex() const { return m_lowest; }
    qint64 HighestIndex() const { return m_highest; }
    const qint64* Indexes() const { return m_index.data(); }
    const double* Values() const { return m_values.data(); }

    // A key's number as a row index: rounded, halves to even; kNamed never results.
    static qint64 KeyIndex(double number);

private:
    void AddKey(const QString& text);
    void AddIndex(qint64 index);

    int m_valueCount = 0;
    int m_named = 0;
    qint64 m_lowest = 0;
    qint64 m_highest = -1;
    std::vector<qint64> m_index;
    std::vector<QString> m_names;
    std::vector<double> m_values;
};
