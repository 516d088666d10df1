#include "ora/OraRowCache.h"

#include "platform/Varint.h"

#include <cstring>

namespace {
enum Tag : quint8 { kNull, kInteger, kDouble, kLatin1, kUtf8, kAside };

quint64 ZigZag(qint64 v) { return (quint64(v) << 1) ^ quint64(v >> 63); }
qint64 UnZigZag(quint64 v) { return qint64(v >> 1) ^ -qint64(v & 1); }

bool IsLatin1(const QString& s)
{
    const ushort* p = s.utf16();
    for (qsizetype i = 0, n = s.size(); i < n; ++i)
        if (p[i] > 0xFF)
            return false;
    return true;
}

void Skip(const char*& p)
{
    switch (quint8(*p++)) {
    case kInteger:
    case kAside:
        Varint::Get(p);
        break;
    case kDouble:
        p += sizeof(double);
        break;
    case kLatin1:
    case kUtf8:
        p += Varint::Get(p);
        break;
    default:
        break;
    }
}
} // namespace

void OraRowCache::Clear()
{
    m_rows.clear();
    m_pages.Clear();
    m_aside.clear();
}

OraRowCache::Ref OraRowCache::Encode(const QVector<OraValue>& row)
{
    size_t worst = 10;
    for (const OraValue& v : row) {
        worst += 1 + 10;
        if (v.GetKind() == OraValue::Kind::Text)
            worst += size_t(v.ToInvariantString().size()) * 3;
        else if (v.GetKind() == OraValue::Kind::Double)
            worst += sizeof(double);
    }
    Ref ref;
    char* out = m_pages.Reserve(worst, &ref);
    size_t len = Varint::Put(out, quint64(row.size()));
    for (int c = 0; c < row.size(); ++c) {
        const OraValue& v = row[c];
        switch (v.GetKind()) {
        case OraValue::Kind::Null:
            out[len++] = char(kNull);
            break;
        case OraValue::Kind::Integer:
            out[len++] = char(kInteger);
            len += Varint::Put(out + len, ZigZag(v.ToInt64()));
            break;
        case OraValue::Kind::Double: {
            out[len++] = char(kDouble);
            const double d = v.ToDouble();
            std::memcpy(out + len, &d, sizeof d);
            len += sizeof d;
            break;
        }
        case OraValue::Kind::Text: {
            const QString s = v.ToInvariantString();
            if (IsLatin1(s)) {
                out[len++] = char(kLatin1);
                len += Varint::Put(out + len, quint64(s.size()));
                const ushort* u = s.utf16();
                for (qsizetype k = 0; k < s.size(); ++k)
                    out[len++] = char(u[k]);
                break;
            }
            // A text that UTF-8 would not give back the same is kept aside.
            if (s.isValidUtf16()) {
                const QByteArray b = s.toUtf8();
                out[len++] = char(kUtf8);
                len += Varint::Put(out + len, quint64(b.size()));
                std::memcpy(out + len, b.constData(), size_t(b.size()));
                len += size_t(b.size());
                break;
            }
            [[fallthrough]];
        }
        default:
            out[len++] = char(kAside);
            len += Varint::Put(out + len, quint64(m_aside.size()));
            m_aside.push_back(v);
            break;
        }
    }
    m_pages.GiveBack(worst - len);
    return ref;
}

OraValue OraRowCache::Decode(const char*& p) const
{
    switch (quint8(*p++)) {
    case kInteger:
        return OraValue(UnZigZag(Varint::Get(p)));
    case kDouble: {
        double d;
        std::memcpy(&d, p, sizeof d);
        p += sizeof d;
        return OraValue(d);
    }
    case kLatin1: {
        const qsizetype n = qsizetype(Varint::Get(p));
        const OraValue v(QString::fromLatin1(p, n));
        p += n;
        return v;
    }
    case kUtf8: {
        const qsizetype n = qsizetype(Varint::Get(p));
        const OraValue v(QString::fromUtf8(p, n));
        p += n;
        return v;
    }
    case kAside:
        return m_aside[size_t(Varint::Get(p))];
    default:
        return OraValue();
    }
}

const char* OraRowCache::Locate(const Ref& ref, int column, int* count) const
{
    const char* p = m_pages.At(ref);
    *count = int(Varint::Get(p));
    if (column < 0 || column >= *count)
        return nullptr;
    for (int c = 0; c < column; ++c)
        Skip(p);
    return p;
}

void OraRowCache::Append(const QVector<OraValue>& row)
{
    m_rows.push_back(Encode(row));
}

QVector<OraValue> OraRowCache::Row(int i) const
{
    int n = 0;
    const char* p = Locate(m_rows[size_t(i)], 0, &n);
    QVector<OraValue> out;
    out.reserve(n);
    for (int c = 0; c < n; ++c)
        out.push_back(Decode(p));
    return out;
}

int OraRowCache::Columns(int i) const
{
    int n = 0;
    Locate(m_rows[size_t(i)], -1, &n);
    return n;
}

OraValue OraRowCache::Value(int i, int column, int* columns) const
{
    int n = 0;
    const char* p = Locate(m_rows[size_t(i)], column, &n);
    if (columns)
        *columns = n;
    return p ? Decode(p) : OraValue();
}

void OraRowCache::Replace(int i, const QVector<OraValue>& row)
{
    m_rows[size_t(i)] = Encode(row);
}

void OraRowCache::Remove(int i)
{
    m_rows.erase(m_rows.begin() + i);
}

void OraRowCache::RemoveFirst(int n)
{
    n = qBound(0, n, Size());
    if (n == 0)
        return;
    if (n < Size() - n) {
        m_rows.erase(m_rows.begin(), m_rows.begin() + n);
        return;
    }
    // Most rows go: write the few that stay afresh, so the pages of the others are freed.
    std::vector<QVector<OraValue>> keep;
    for (int i = n; i < Size(); ++i)
        keep.push_back(Row(i));
    Clear();
    for (const QVector<OraValue>& row : keep)
        Append(row);
}

size_t OraRowCache::MemoryBytes() const
{
    return m_rows.capacity() * sizeof(Ref) + m_aside.capacity() * sizeof(OraValue) + m_pages.MemoryBytes();
}
