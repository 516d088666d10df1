#include "monitor/counters/clsTable.h"

#include "common/TextUtil.h"
#include "companion/RptCommon.h"
#include "monitor/MonitorFormat.h"
#include "monitor/counters/CounterRows.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

namespace {
constexpr int kReadOnly = 4;

// A field's text as a whole number in [low, high], rounded halves to even.
qint64 WholeNumber(const QString& text, qint64 low, qint64 high)
{
    double number = 0;
    if (!ParseNumber(text, &number))
        throw std::runtime_error("Type mismatch");
    const double rounded = MonitorFormat::RoundHalfEven(number);
    if (rounded < double(low) || rounded > double(high))
        throw std::runtime_error("Overflow");
    return qint64(rounded);
}

QString FailureText(OraDatabase& db, const std::exception& e)
{
    const QString server = db.LastServerErrText();
    return server.isEmpty() ? OraError::TextOf(e) : server;
}

QVariant Stamp(const QVariant& now)
{
    return now.isNull() ? QVariant(QDateTime::currentDateTime()) : now;
}
} // namespace

void clsTable::NextCounter()
{
    if (m_counter == -1) {
        // A table of one column has no column 1: its passes stand on column 0 alone.
        m_counter = m_pS < 0 ? std::min(1, m_maxCol) : Step(m_pS);
    } else if (m_counter == m_pE) {
        return;
    } else {
        m_counter = Step(m_counter);
    }
    if (m_invalidCount > 0)
        while (m_counter != m_pE && IsValid(m_counter) == false)
            m_counter = Step(m_counter);
}

bool clsTable::LastOfCounter() const
{
    if (m_counter == m_pE)
        return true;
    if (m_invalidCount == 0 || m_counter < 0)
        return false;
    // Only invalid columns left up to the newest: the pass has nothing more to give.
    for (int c = Step(m_counter);; c = Step(c)) {
        if (IsValid(c))
            return false;
        if (c == m_pE)
            return true;
    }
}

void clsTable::NextColumn()
{
    ++m_pE;
    if (m_pE > m_maxCol) {
        m_pE = 0;
        m_pS = 1;
    }
    if (m_pS >= 0) {
        m_pS = m_pE + 1;
        if (m_pS > m_maxCol)
            m_pS = 0;
    }
    // The column takes a new sample: whatever it held before no longer counts.
    if (std::size_t(m_pE) < m_invalid.size() && m_invalid[std::size_t(m_pE)]) {
        m_invalid[std::size_t(m_pE)] = 0;
        --m_invalidCount;
    }
}

void clsTable::Invalidate(int column)
{
    if (std::size_t(column) < m_invalid.size() && !m_invalid[std::size_t(column)]) {
        m_invalid[std::size_t(column)] = 1;
        ++m_invalidCount;
    }
}

bool clsTable::IsValid(int column) const
{
    return std::size_t(column) >= m_invalid.size() || !m_invalid[std::size_t(column)];
}

int clsTable::ValidBefore(int p) const
{
    // Stepping back from the oldest sample leads round to the newest: nothing is before it.
    if (p == m_pE)
        return -1;
    for (int steps = 0; steps < m_maxCol; ++steps) {
        if (p == 0) {
            if (m_pS == -1)
                return -1;
            p = m_maxCol;
        } else if (p == 1 && m_pS == -1) {
            return -1;
        } else {
            --p;
        }
        if (p == m_pE)
            return -1;
        if (IsValid(p))
            return p;
    }
    return -1;
}

void clsTable::SetMax(int pMN, int pMC, int pD)
{
    if (pMN < 0 || pMC < 0 || pD < 1)
        throw std::out_of_range("Subscript out of range");
    const std::size_t rows = std::size_t(pMN) + 1;
    const std::size_t cols = std::size_t(pMC) + 1;
    std::vector<double> values(rows * cols * std::size_t(pD), 0.0);
    m_values.swap(values);
    m_names.assign(rows, QString());
    m_times.assign(cols, QVariant());
    m_invalid.assign(cols, 0);
    m_invalidCount = 0;
    m_maxName = pMN;
    m_maxCol = pMC;
    m_numValues = pD;
    m_rows = rows;
    m_byName.clear();
    m_byNameBuilt = false;
}

void clsTable::SetName(int pIdx, const QString& pN)
{
    if (unsigned(pIdx) >= m_names.size())
        throw std::out_of_range("Subscript out of range");
    m_names[std::size_t(pIdx)] = pN;
    m_byNameBuilt = false;
}

void clsTable::BuildNameIndex() const
{
    m_byName.clear();
    m_byName.reserve(qsizetype(m_names.size()));
    // From the last row up, so that the lowest row of a name is the one kept.
    for (std::size_t i = m_names.size(); i-- > 0;)
        m_byName.insert(m_names[i], int(i));
    m_byNameBuilt = true;
}

int clsTable::GetIdxByName(const QString& pN) const
{
    if (!m_byNameBuilt)
        BuildNameIndex();
    return m_byName.value(pN, -1);
}

int clsTable::RowOfKey(const QString& key) const
{
    double number = 0;
    if (ParseNumber(key, &number)) {
        const qint64 index = CounterRows::KeyIndex(number);
        return index < std::numeric_limits<int>::min() || index > std::numeric_limits<int>::max() ? -1 : int(index);
    }
    // Row 0 is never found by name: it is the unnamed row of tables named from 1.
    const int row = GetIdxByName(key);
    return row <= 0 ? std::numeric_limits<int>::min() : row;
}

void clsTable::SetValue(const QString& pIdx, const QString& pV, int pD)
{
    const int row = RowOfKey(pIdx);
    if (row == std::numeric_limits<int>::min())
        return;
    double v = 0;
    if (!ParseNumber(pV, &v))
        v = 0;
    SetValue(row, v, pD);
}

void clsTable::SetValue(int row, double pV, int pD)
{
    m_values[Slot(row, m_pE, pD)] = pV;
}

double clsTable::GetValue(const QString& pIdx, int pCol, int pD) const
{
    const int row = RowOfKey(pIdx);
    if (row == std::numeric_limits<int>::min())
        return 0;
    return GetValue(row, pCol, pD);
}

QVariant clsTable::GetColumnValue(int pIdx) const
{
    if (unsigned(pIdx) >= m_times.size())
        throw std::out_of_range("Subscript out of range");
    return m_times[std::size_t(pIdx)];
}

void clsTable::LoadRec2(const QVariantList& pVs)
{
    NextColumn();
    try {
        if (unsigned(m_pE) >= m_times.size())
            throw std::out_of_range("Subscript out of range");
        m_times[std::size_t(m_pE)] = QDateTime::currentDateTime();
        for (int i = 0; i <= m_maxName; ++i) {
            if (i >= pVs.size())
                throw std::out_of_range("Subscript out of range");
            const QVariant& v = pVs[i];
            bool numeric = false;
            const double number = v.typeId() == QMetaType::QString ? 0.0 : v.toDouble(&numeric);
            if (numeric)
                SetValue(i, number);
            else
                SetValue(QString::number(i), v.toString());
        }
    } catch (const std::exception& e) {
        Invalidate(m_pE);
        MsgBox(OraError::TextOf(e));
    }
}

QString clsTable::LoadRec(OraDatabase& db, const QVariant& pNow)
{
    db.LastServerErrReset();
    CounterRows rows;
    try {
        OraDynasetPtr dyn = db.CreateDynaset(sqlLoad, kReadOnly);
        rows = CounterRows::Fetch(*dyn);
    } catch (const std::exception& e) {
        return FailureText(db, e);
    }
    return LoadRec(rows, pNow);
}

QString clsTable::LoadRec(const CounterRows& rows, const QVariant& pNow)
{
    NextColumn();
    try {
        if (m_values.empty())
            throw std::out_of_range("Subscript out of range");
        const std::size_t column = std::size_t(m_pE);
        m_times[column] = Stamp(pNow);
        const std::size_t block = m_rows * std::size_t(m_numValues);
        double* const base = m_values.data() + column * block;
        std::fill(base, base + block, 0.0);
        const int n = rows.Count();
        const int fields = std::min(rows.ValueCount(), m_numValues);
        if (rows.AllIndexed() && rows.LowestIndex() >= 0 && rows.HighestIndex() <= m_maxName) {
            // Every key a row of the table: no lookups and no checks per row.
            const qint64* keys = rows.Indexes();
            const double* values = rows.Values();
            const std::size_t stride = std::size_t(rows.ValueCount());
            for (int d = 0; d < fields; ++d) {
                double* to = base + std::size_t(d) * m_rows;
                for (int i = 0; i < n; ++i)
                    to[keys[i]] = values[std::size_t(i) * stride + std::size_t(d)];
            }
            m_isLoaded = true;
            return QString();
        }
        for (int i = 0; i < n; ++i) {
            qint64 row = rows.Index(i);
            if (row == CounterRows::kNamed) {
                row = GetIdxByName(rows.Name(i));
                if (row <= 0)
                    continue;
            } else if (row < 0 || row > m_maxName) {
                throw std::out_of_range("Subscript out of range");
            }
            const double* values = rows.RowValues(i);
            // Values the result lacks stay 0, as the column was cleared.
            for (int d = 0; d < fields; ++d)
                base[std::size_t(d) * m_rows + std::size_t(row)] = values[d];
        }
    } catch (const std::exception& e) {
        Invalidate(m_pE);
        return OraError::TextOf(e);
    }
    m_isLoaded = true;
    return QString();
}

void clsTable::SkipSample(const QVariant& pNow)
{
    NextColumn();
    if (std::size_t(m_pE) < m_times.size())
        m_times[std::size_t(m_pE)] = Stamp(pNow);
    Invalidate(m_pE);
}

void clsTable::GetRecord(int pIdx, std::vector<double>& pVs, QVariantList& pCs, int& pCols, int pD, bool pDeta)
{
    pVs.assign(std::size_t(m_maxCol) + 1, 0.0);
    pCs.clear();
    pCols = 0;
    ResetCounter();
    do {
        NextCounter();
        const int c = GetCounter();
        // A pass stands on an invalid newest column only when no valid one is left.
        if (!IsValid(c))
            continue;
        pVs[std::size_t(pCols)] = GetValueD(pIdx, c, pD, pDeta);
        pCs << m_times[std::size_t(c)];
        ++pCols;
    } while (!LastOfCounter());
}

void clsTable::GetColumn(int pIdx, std::vector<double>& pVs, QVariant& pCs, QStringList& pRs, int pD, bool pDeta) const
{
    const int column = pIdx < 0 ? 0 : pIdx;
    pVs.assign(m_rows, 0.0);
    pRs.clear();
    for (int i = 0; i <= m_maxName && !m_names.empty(); ++i) {
        pRs << m_names[std::size_t(i)];
        pVs[std::size_t(i)] = GetValueD(i, column, pD, pDeta);
    }
    pCs = GetColumnValue(column);
}

void clsTable::InitTable2(int pMaxItems, const QStringList& pNs, int pMCol, int pD)
{
    try {
        SetMax(pMaxItems, pMCol, pD);
        for (int i = 0; i <= pMaxItems; ++i) {
            if (i >= pNs.size())
                throw std::out_of_range("Subscript out of range");
            SetName(i, pNs[i]);
        }
    } catch (const std::exception& e) {
        MsgBox(OraError::TextOf(e));
    }
}

void clsTable::InitTable(OraDatabase& db, const QString& sqlMax, const QString& sqlName, const QString& sqlLData,
                         int pMCol, int pD)
{
    sqlLoad = sqlLData;
    try {
        db.LastServerErrReset();
        OraDynasetPtr max = db.CreateDynaset(sqlMax, kReadOnly);
        const int highest = int(WholeNumber(GetFieldString(*max, 0), -32768, 32767));
        max.reset();
        SetMax(highest, pMCol, pD);
        OraDynasetPtr names = db.CreateDynaset(sqlName, kReadOnly);
        const bool indexed = names->Fields().Count() == 2;
        int k = 0;
        while (!names->IsEOF()) {
            if (indexed) {
                const qint64 row = WholeNumber(GetFieldString(*names, 0), std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max());
                SetName(int(row), GetFieldString(*names, 1));
            } else {
                SetName(++k, GetFieldString(*names, 0));
            }
            names->MoveNext();
        }
    } catch (const std::exception& e) {
        MsgBox(FailureText(db, e));
    }
}
