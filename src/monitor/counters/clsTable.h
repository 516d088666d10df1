#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

class CounterRows;
class OraDatabase;

// The monitor's store of sampled counters: named rows 0 to pMaxName, each with a fixed number
// of values, sampled into a ring of time columns 0 to pMaxCol with a time stamp per column.
// Before the ring first wraps the samples lie in columns 1 to pE; afterwards pS is the
// oldest column and pE the newest. Readers take a value, the difference to the sample before
// (negative differences read 0) and passes over the columns in time order.
//
// A sample whose rows could not all be stored leaves its column invalid: passes skip it, a
// difference across it is taken to the last valid sample, and its own values read 0.
//
// The values are one block sized once; a read is index arithmetic on it. Index errors raise
// std::out_of_range. A table is only touched on the thread that owns it; the rows of a sample
// may be fetched anywhere (CounterRows) and handed in.
class clsTable {
public:
    int pS() const { return m_pS; }
    int pE() const { return m_pE; }
    bool isLoaded() const { return m_isLoaded; }
    int pMaxName() const { return m_maxName; }
    int pMaxCol() const { return m_maxCol; }
    // The query LoadRec runs.
    QString sqlLoad;

    // Passes over the columns, oldest first: ResetCounter, then NextCounter and GetCounter
    // until LastOfCounter is true after a step.
    void ResetCounter() { m_counter = -1; }
    int GetCounter() const { return m_counter; }
    void NextCounter();
    bool LastOfCounter() const;

    // A new sample of value 0 of every row from pVs (index = row), stamped now; the column is
    // not cleared first. A failure is shown in a message box.
    void LoadRec2(const QVariantList& pVs);
    // Runs sqlLoad (read-only) and stores its rows as a new sample; "" on success, else the
    // server's error text or the failure's description. A query that fails changes nothing.
    QString LoadRec(OraDatabase& db, const QVariant& pNow = QVariant());
    // Stores fetched rows as a new sample, stamped pNow, or the current date and time when
    // pNow is null. The new column is cleared first, so rows not in the result read 0; a key
    // naming no row is skipped; a numeric key outside the rows fails the load and leaves the
    // column invalid.
    QString LoadRec(const CounterRows& rows, const QVariant& pNow = QVariant());
    // A sample that could not be taken: the ring moves on to a column stamped pNow (or now)
    // and left invalid, so this table stays in step with tables sampled at the same time.
    void SkipSample(const QVariant& pNow = QVariant());

    // Sizes the table afresh (all values 0, names and stamps empty); the ring position stays.
    void SetMax(int pMN, int pMC, int pD = 1);
    void SetName(int pIdx, const QString& pN);
    // Value pD of a row in the newest column. The row is a number (its index) or a name; an
    // unknown name, or one that finds row 0, stores nothing. A pV that is not a number stores 0.
    void SetValue(const QString& pIdx, const QString& pV, int pD = 0);
    void SetValue(int row, double pV, int pD = 0);
    // The lowest row of the name (case-sensitive), -1 when none.
    int GetIdxByName(const QString& pN) const;
    // The column's time stamp; null before it was sampled.
    QVariant GetColumnValue(int pIdx) const;
    QString GetName(int pIdx) const { return Name(pIdx); }
    // The same without a copy, for a pass over every row.
    const QString& Name(int pIdx) const
    {
        if (unsigned(pIdx) >= m_names.size())
            throw std::out_of_range("Subscript out of range");
        return m_names[std::size_t(pIdx)];
    }
    double GetValue(const QString& pIdx, int pCol, int pD = 0) const;
    double GetValue(int row, int pCol, int pD = 0) const { return m_values[Slot(row, pCol, pD)]; }
    void NextColumn();
    // One row over time: one pass, pVs(n) and pCs(n) for the n-th column visited; pCols of them.
    void GetRecord(int pIdx, std::vector<double>& pVs, QVariantList& pCs, int& pCols, int pD = 0, bool pDeta = false);
    // With pDeta the difference between column idx and the sample before it, else the value;
    // a negative result reads 0.
    double GetValueD(int rIdx, int idx, int pD = 0, bool pDeta = false) const;
    // One column (column 0 for a negative pIdx) for every row: values, the stamp and the names.
    void GetColumn(int pIdx, std::vector<double>& pVs, QVariant& pCs, QStringList& pRs, int pD = 0,
                   bool pDeta = false) const;
    // SetMax(pMaxItems, pMCol, pD) and the names of rows 0 to pMaxItems; a failure is shown.
    void InitTable2(int pMaxItems, const QStringList& pNs, int pMCol, int pD = 1);
    // Sizes the table by sqlMax (field 0 of its first row: the highest row index, or the count
    // of one-field names) and names the rows by sqlName: two fields are index and name, one
    // field the names of rows 1, 2, 3 ... A failure is shown; what was done before it stays.
    void InitTable(OraDatabase& db, const QString& sqlMax, const QString& sqlName, const QString& sqlLData, int pMCol,
                   int pD = 1);

    // False for a column whose sample could not be stored whole.
    bool IsValid(int column) const;

private:
    std::size_t Slot(int row, int col, int d) const
    {
        if (unsigned(row) > unsigned(m_maxName) || unsigned(col) > unsigned(m_maxCol) || unsigned(d) >= unsigned(m_numValues))
            throw std::out_of_range("Subscript out of range");
        return (std::size_t(col) * std::size_t(m_numValues) + std::size_t(d)) * m_rows + std::size_t(row);
    }
    int Step(int c) const { return c + 1 > m_maxCol ? 0 : c + 1; }
    // The column of the last valid sample before the invalid column p, -1 when none.
    int ValidBefore(int p) const;
    int RowOfKey(const QString& key) const;
    void BuildNameIndex() const;
    void Invalidate(int column);

    int m_pS = -1;
    int m_pE = 0;
    bool m_isLoaded = false;
    int m_maxName = 0;
    int m_maxCol = 0;
    int m_numValues = 0;
    std::size_t m_rows = 0;
    int m_counter = 0;
    std::vector<double> m_values;
    std::vector<QString> m_names;
    std::vector<QVariant> m_times;
    std::vector<std::uint8_t> m_invalid;
    int m_invalidCount = 0;
    mutable QHash<QString, int> m_byName;
    mutable bool m_byNameBuilt = false;
};

inline double clsTable::GetValueD(int rIdx, int idx, int pD, bool pDeta) const
{
    const std::size_t at = Slot(rIdx, idx, pD);
    if (m_invalidCount > 0 && m_invalid[std::size_t(idx)])
        return 0;
    const double* values = m_values.data();
    double x = values[at];
    if (pDeta) {
        int before;
        if (idx == 0) {
            if (m_pS == -1)
                return 0;
            before = m_maxCol;
        } else if (idx == 1 && m_pS == -1) {
            return 0;
        } else {
            before = idx - 1;
        }
        if (m_invalidCount > 0 && m_invalid[std::size_t(before)]) {
            before = ValidBefore(before);
            if (before < 0)
                return 0;
        }
        // The same row and value, whole columns away.
        x -= values[at + std::size_t(std::ptrdiff_t(before - idx) * std::ptrdiff_t(m_rows * std::size_t(m_numValues)))];
    }
    return x < 0 ? 0 : x;
}
