#include "ora/embedded/plsql/PlsqlCollection.h"

#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/plsql/PlsqlErrors.h"

#include <type_traits>

// The elements move, never copy, when a collection outgrows its block.
static_assert(std::is_nothrow_move_constructible_v<PlsqlValue>);

namespace {
PlsqlException BeyondCount()
{
    return PlsqlException(6533, QStringLiteral("Subscript beyond count"));
}

PlsqlException OutsideLimit()
{
    return PlsqlException(6532, QStringLiteral("Subscript outside of limit"));
}
} // namespace

PlsqlCollection::PlsqlCollection(PlsqlTypePtr type)
    : m_type(std::move(type))
{
}

PlsqlCollection::PlsqlCollection(const PlsqlCollection& other)
    : m_type(other.m_type), m_ints(other.m_ints), m_texts(other.m_texts), m_items(other.m_items), m_gone(other.m_gone),
      m_deleted(other.m_deleted)
{
}

PlsqlCollection& PlsqlCollection::operator=(const PlsqlCollection& other)
{
    if (this != &other) {
        m_type = other.m_type;
        m_ints = other.m_ints;
        m_texts = other.m_texts;
        m_items = other.m_items;
        m_gone = other.m_gone;
        m_deleted = other.m_deleted;
    }
    return *this;
}

bool PlsqlCollection::Texts() const
{
    return m_type->form == PlsqlType::Form::Associative && m_type->indexType && m_type->indexType->IsText();
}

qint64 PlsqlCollection::IntKey(const PlsqlValue& index) const
{
    if (index.IsNull())
        throw PlsqlErrors::ValueError(QStringLiteral("NULL index table key value"));
    if (index.GetKind() == PlsqlValue::Kind::Integer)
        return index.IntValue();
    EmbeddedNumber n;
    if (index.IsNumber()) {
        n = index.Decimal();
    } else if (index.GetKind() == PlsqlValue::Kind::Text) {
        const auto parsed = EmbeddedNumber::Parse(index.TextValue().trimmed());
        if (!parsed)
            throw PlsqlErrors::ValueError(QStringLiteral("character to number conversion error"));
        n = *parsed;
    } else {
        throw PlsqlErrors::ValueError();
    }
    const auto v = n.Round(0).ToInt64();
    if (!v)
        throw PlsqlErrors::NumericOverflow();
    return *v;
}

QString PlsqlCollection::TextKey(const PlsqlValue& index) const
{
    if (index.IsNull())
        throw PlsqlErrors::ValueError(QStringLiteral("NULL index table key value"));
    if (index.GetKind() == PlsqlValue::Kind::Text)
        return index.TextValue();
    if (index.GetKind() == PlsqlValue::Kind::Integer)
        return QString::number(index.IntValue());
    return index.Decimal().ToString();
}

PlsqlValue PlsqlCollection::KeyValue(qint64 k) const
{
    return PlsqlValue::Int(k);
}

qint64 PlsqlCollection::Place(const PlsqlValue& index) const
{
    const qint64 k = IntKey(index);
    if (k < 1 || (m_type->form == PlsqlType::Form::Varray && k > m_type->limit))
        throw OutsideLimit();
    if (k > qint64(m_items.size()))
        throw BeyondCount();
    return k;
}

qint64 PlsqlCollection::Count() const
{
    if (Dense())
        return qint64(m_items.size()) - m_deleted;
    return Texts() ? qint64(m_texts.size()) : qint64(m_ints.size());
}

PlsqlValue PlsqlCollection::First() const
{
    if (Dense())
        return Next(PlsqlValue::Int(0));
    if (Texts())
        return m_texts.empty() ? PlsqlValue() : PlsqlValue::Text(m_texts.begin()->first);
    return m_ints.empty() ? PlsqlValue() : KeyValue(m_ints.begin()->first);
}

PlsqlValue PlsqlCollection::Last() const
{
    if (Dense())
        return Prior(PlsqlValue::Int(qint64(m_items.size()) + 1));
    if (Texts())
        return m_texts.empty() ? PlsqlValue() : PlsqlValue::Text(m_texts.rbegin()->first);
    return m_ints.empty() ? PlsqlValue() : KeyValue(m_ints.rbegin()->first);
}

PlsqlValue PlsqlCollection::Next(const PlsqlValue& index) const
{
    if (index.IsNull())
        return PlsqlValue();
    if (Dense()) {
        const qint64 n = qint64(m_items.size());
        for (qint64 k = qMax<qint64>(IntKey(index) + 1, 1); k <= n; ++k)
            if (!m_gone[k - 1])
                return KeyValue(k);
        return PlsqlValue();
    }
    if (Texts()) {
        const auto it = m_texts.upper_bound(TextKey(index));
        return it == m_texts.end() ? PlsqlValue() : PlsqlValue::Text(it->first);
    }
    const auto it = m_ints.upper_bound(IntKey(index));
    return it == m_ints.end() ? PlsqlValue() : KeyValue(it->first);
}

PlsqlValue PlsqlCollection::Prior(const PlsqlValue& index) const
{
    if (index.IsNull())
        return PlsqlValue();
    if (Dense()) {
        for (qint64 k = qMin<qint64>(IntKey(index) - 1, qint64(m_items.size())); k >= 1; --k)
            if (!m_gone[k - 1])
                return KeyValue(k);
        return PlsqlValue();
    }
    if (Texts()) {
        auto it = m_texts.lower_bound(TextKey(index));
        if (it == m_texts.begin())
            return PlsqlValue();
        return PlsqlValue::Text((--it)->first);
    }
    auto it = m_ints.lower_bound(IntKey(index));
    if (it == m_ints.begin())
        return PlsqlValue();
    return KeyValue((--it)->first);
}

bool PlsqlCollection::Exists(const PlsqlValue& index) const
{
    if (index.IsNull())
        return false;
    if (Dense()) {
        const qint64 k = IntKey(index);
        return k >= 1 && k <= qint64(m_items.size()) && !m_gone[k - 1];
    }
    if (Texts())
        return m_texts.count(TextKey(index)) > 0;
    return m_ints.count(IntKey(index)) > 0;
}

PlsqlValue PlsqlCollection::Limit() const
{
    return m_type->form == PlsqlType::Form::Varray ? PlsqlValue::Int(m_type->limit) : PlsqlValue();
}

const PlsqlValue& PlsqlCollection::At(const PlsqlValue& index) const
{
    if (Dense()) {
        const qint64 k = Place(index);
        if (m_gone[k - 1])
            throw PlsqlErrors::NoDataFound();
        return m_items[k - 1];
    }
    if (Texts()) {
        const auto it = m_texts.find(TextKey(index));
        if (it == m_texts.end())
            throw PlsqlErrors::NoDataFound();
        return it->second;
    }
    const auto it = m_ints.find(IntKey(index));
    if (it == m_ints.end())
        throw PlsqlErrors::NoDataFound();
    return it->second;
}

PlsqlValue& PlsqlCollection::Element(const PlsqlValue& index)
{
    if (Dense()) {
        // A deleted element is there again once assigned.
        const qint64 k = Place(index);
        if (m_gone[k - 1]) {
            m_gone[k - 1] = false;
            --m_deleted;
            m_items[k - 1] = PlsqlValue();
        }
        return m_items[k - 1];
    }
    if (Texts())
        return m_texts[TextKey(index)];
    return m_ints[IntKey(index)];
}

void PlsqlCollection::Append(const PlsqlValue& v)
{
    Append(PlsqlValue(v));
}

void PlsqlCollection::Append(PlsqlValue&& v)
{
    if (Dense()) {
        if (m_type->form == PlsqlType::Form::Varray && qint64(m_items.size()) >= m_type->limit)
            throw OutsideLimit();
        m_items.push_back(std::move(v));
        m_gone.push_back(false);
        return;
    }
    const qint64 k = m_ints.empty() ? 1 : m_ints.rbegin()->first + 1;
    m_ints[k] = std::move(v);
}

void PlsqlCollection::Extend(qint64 n, const PlsqlValue* copyOf)
{
    if (n < 0)
        throw PlsqlErrors::ValueError();
    if (m_type->form == PlsqlType::Form::Varray && qint64(m_items.size()) + n > m_type->limit)
        throw OutsideLimit();
    const PlsqlValue copy = copyOf ? *copyOf : PlsqlValue();
    m_items.insert(m_items.end(), size_t(n), copy);
    m_gone.insert(m_gone.end(), size_t(n), false);
}

void PlsqlCollection::Trim(qint64 n)
{
    if (n < 0)
        throw PlsqlErrors::ValueError();
    if (n > qint64(m_items.size()))
        throw BeyondCount();
    for (qint64 i = 0; i < n; ++i) {
        if (m_gone.back())
            --m_deleted;
        m_items.pop_back();
        m_gone.pop_back();
    }
}

void PlsqlCollection::DeleteAll()
{
    m_ints.clear();
    m_texts.clear();
    m_items.clear();
    m_gone.clear();
    m_deleted = 0;
}

void PlsqlCollection::Delete(const PlsqlValue& from, const PlsqlValue& to)
{
    if (from.IsNull() || to.IsNull())
        return;
    if (Texts()) {
        const QString a = TextKey(from), b = TextKey(to);
        if (a > b)
            return;
        m_texts.erase(m_texts.lower_bound(a), m_texts.upper_bound(b));
        return;
    }
    const qint64 a = IntKey(from), b = IntKey(to);
    if (a > b)
        return;
    if (Dense()) {
        // A nested table keeps the places of deleted elements: EXTEND goes on after them.
        for (qint64 k = qMax<qint64>(a, 1); k <= qMin<qint64>(b, qint64(m_items.size())); ++k)
            if (!m_gone[k - 1]) {
                m_gone[k - 1] = true;
                m_items[k - 1] = PlsqlValue();
                ++m_deleted;
            }
        return;
    }
    m_ints.erase(m_ints.lower_bound(a), m_ints.upper_bound(b));
}
