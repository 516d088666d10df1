#include "monitor/counters/CounterRows.h"

#include "common/TextUtil.h"
#include "companion/RptCommon.h"
#include "monitor/MonitorFormat.h"
#include "ora/OraDynaset.h"

#include <algorithm>
#include <cmath>

namespace {
double FieldNumber(OraDynaset& dynaset, int field, int fields)
{
    if (field >= fields)
        return 0;
    const OraValue value = dynaset.Fields()[field].Value();
    if (value.IsNumber())
        return value.ToDouble();
    double number = 0;
    return ParseNumber(GetFieldString(dynaset, field), &number) ? number : 0;
}
} // namespace

qint64 CounterRows::KeyIndex(double number)
{
    // Far outside any table: kept out of range without overflowing.
    constexpr double kFar = double(qint64(1) << 52);
    if (number > kFar)
        return qint64(kFar);
    if (number < -kFar)
        return -qint64(kFar);
    return qint64(MonitorFormat::RoundHalfEven(number));
}

void CounterRows::AddIndex(qint64 index)
{
    if (m_index.size() == std::size_t(m_named)) {
        m_lowest = index;
        m_highest = index;
    } else {
        m_lowest = std::min(m_lowest, index);
        m_highest = std::max(m_highest, index);
    }
    m_index.push_back(index);
    m_names.emplace_back();
}

void CounterRows::AddKey(const QString& text)
{
    double number = 0;
    if (ParseNumber(text, &number)) {
        AddIndex(KeyIndex(number));
    } else {
        m_index.push_back(kNamed);
        m_names.push_back(text);
        ++m_named;
    }
}

void CounterRows::Add(const QString& key, const std::vector<double>& values)
{
    AddKey(key);
    for (int j = 0; j < m_valueCount; ++j)
        m_values.push_back(std::size_t(j) < values.size() ? values[std::size_t(j)] : 0.0);
}

CounterRows CounterRows::Fetch(OraDynaset& dynaset)
{
    CounterRows rows;
    const int fields = dynaset.Fields().Count();
    rows.m_valueCount = fields > 1 ? fields - 1 : 0;
    while (!dynaset.IsEOF()) {
        const OraValue key = fields > 0 ? dynaset.Fields()[0].Value() : OraValue();
        if (key.IsNumber()) {
            rows.AddIndex(KeyIndex(key.ToDouble()));
        } else {
            rows.AddKey(fields > 0 ? GetFieldString(dynaset, 0) : QString());
        }
        for (int j = 1; j < fields; ++j)
            rows.m_values.push_back(FieldNumber(dynaset, j, fields));
        dynaset.MoveNext();
    }
    return rows;
}
