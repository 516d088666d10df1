#include "ora/core/OraRowCache.h"

#include "platform/Varint.h"

#include <charconv>
#include <cstring>

namespace {
enum Tag : quint8 { kNull, kInteger, kDouble, kLatin1, kUtf8, kAside, kDate };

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
    case kDate:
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

// A stored text's bytes, p moved past them; a blank is one byte in both forms, never part of
// another character.
qsizetype TextBytes(const char*& p, bool stripBlanks, const char*& text)
{
    qsizetype n = qsizetype(Varint::Get(p));
    text = p;
    p += n;
    if (stripBlanks)
        while (n > 0 && text[n - 1] == ' ')
            --n;
    return n;
}
} // namespace

void OraRowCache::Clear()
{
    m_lastRow = -1;
    m_rows.clear();
    m_pages.Reset();
    m_aside.clear();
}

size_t OraRowCache::Worst(const OraValue& v)
{
    size_t worst = 1 + 10;
    if (v.GetKind() == OraValue::Kind::Text)
        worst += size_t(v.ToInvariantString().size()) * 3;
    else if (v.GetKind() == OraValue::Kind::Double)
        worst += sizeof(double);
    return worst;
}

void OraRowCache::Put(char* out, size_t& len, const OraValue& v)
{
    switch (v.GetKind()) {
    case OraValue::Kind::Null:
        out[len++] = char(kNull);
        return;
    case OraValue::Kind::Integer:
        out[len++] = char(kInteger);
        len += Varint::Put(out + len, ZigZag(v.ToInt64()));
        return;
    case OraValue::Kind::Date:
        out[len++] = char(kDate);
        len += Varint::Put(out + len, ZigZag(v.WallClockMs()));
        return;
    case OraValue::Kind::Double: {
        out[len++] = char(kDouble);
        const double d = v.ToDouble();
        std::memcpy(out + len, &d, sizeof d);
        len += sizeof d;
        return;
    }
    case OraValue::Kind::Text: {
        const QString s = v.ToInvariantString();
        if (IsLatin1(s)) {
            out[len++] = char(kLatin1);
            len += Varint::Put(out + len, quint64(s.size()));
            const ushort* u = s.utf16();
            for (qsizetype k = 0; k < s.size(); ++k)
                out[len++] = char(u[k]);
            return;
        }
        // A text that UTF-8 would not give back the same is kept aside.
        if (s.isValidUtf16()) {
            const QByteArray b = s.toUtf8();
            out[len++] = char(kUtf8);
            len += Varint::Put(out + len, quint64(b.size()));
            std::memcpy(out + len, b.constData(), size_t(b.size()));
            len += size_t(b.size());
            return;
        }
        break;
    }
    default:
        break;
    }
    out[len++] = char(kAside);
    len += Varint::Put(out + len, quint64(m_aside.size()));
    m_aside.push_back(v);
}

OraRowCache::Ref OraRowCache::Encode(const QVector<OraValue>& row)
{
    size_t worst = 10;
    for (const OraValue& v : row)
        worst += Worst(v);
    Ref ref;
    char* out = m_pages.Reserve(worst, &ref);
    size_t len = Varint::Put(out, quint64(row.size()));
    for (const OraValue& v : row)
        Put(out, len, v);
    m_pages.GiveBack(worst - len);
    return ref;
}

void OraRowCache::AppendCells(const std::vector<Cell>& cells)
{
    size_t worst = 10;
    for (const Cell& c : cells) {
        switch (c.kind) {
        case Cell::Utf8:
            worst += 1 + 10 + size_t(c.bytes);
            break;
        case Cell::Value:
            worst += Worst(c.value);
            break;
        default:
            worst += 1 + 10;
        }
    }
    Ref ref;
    char* out = m_pages.Reserve(worst, &ref);
    size_t len = Varint::Put(out, quint64(cells.size()));
    for (const Cell& c : cells) {
        switch (c.kind) {
        case Cell::Null:
            out[len++] = char(kNull);
            break;
        case Cell::Integer:
            out[len++] = char(kInteger);
            len += Varint::Put(out + len, ZigZag(c.integer));
            break;
        case Cell::Date:
            out[len++] = char(kDate);
            len += Varint::Put(out + len, ZigZag(c.integer));
            break;
        case Cell::Double:
            out[len++] = char(kDouble);
            std::memcpy(out + len, &c.real, sizeof c.real);
            len += sizeof c.real;
            break;
        case Cell::Utf8: {
            // Plain ASCII reads back faster as Latin-1, which it also is.
            // Tested eight bytes at a time.
            quint64 high = 0;
            qsizetype k = 0;
            for (; k + 8 <= c.bytes; k += 8) {
                quint64 word;
                std::memcpy(&word, c.text + k, sizeof word);
                high |= word;
            }
            for (; k < c.bytes; ++k)
                high |= static_cast<unsigned char>(c.text[k]);
            const bool ascii = (high & 0x8080808080808080ULL) == 0;
            out[len++] = char(ascii ? kLatin1 : kUtf8);
            len += Varint::Put(out + len, quint64(c.bytes));
            std::memcpy(out + len, c.text, size_t(c.bytes));
            len += size_t(c.bytes);
            break;
        }
        case Cell::Value:
            Put(out, len, c.value);
            break;
        }
    }
    m_pages.GiveBack(worst - len);
    m_rows.push_back(ref);
}

OraValue OraRowCache::Decode(const Ref& ref, const char*& p, bool stripBlanks) const
{
    switch (quint8(*p++)) {
    case kInteger:
        return OraValue(UnZigZag(Varint::Get(p)));
    case kDate:
        return OraValue::FromWallClockMs(UnZigZag(Varint::Get(p)));
    case kDouble: {
        double d;
        std::memcpy(&d, p, sizeof d);
        p += sizeof d;
        return OraValue(d);
    }
    case kLatin1:
    case kUtf8: {
        const bool latin1 = quint8(p[-1]) == kLatin1;
        const char* text;
        const qsizetype n = TextBytes(p, stripBlanks, text);
        return OraValue::FromStoredText(m_pages.Share(ref, text), n, latin1);
    }
    case kAside: {
        const OraValue& v = m_aside[size_t(Varint::Get(p))];
        if (stripBlanks && v.GetKind() == OraValue::Kind::Text) {
            const QString s = v.ToInvariantString();
            qsizetype n = s.size();
            while (n > 0 && s[n - 1] == QLatin1Char(' '))
                --n;
            if (n < s.size())
                return OraValue(s.left(n));
        }
        return v;
    }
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
        out.push_back(Decode(m_rows[size_t(i)], p));
    return out;
}

int OraRowCache::Columns(int i) const
{
    int n = 0;
    Locate(m_rows[size_t(i)], -1, &n);
    return n;
}

const char* OraRowCache::Seek(int i, int column, int* columns) const
{
    const char* p = nullptr;
    int n = 0;
    if (i == m_lastRow && column == m_lastColumn + 1 && column < m_lastCount) {
        p = m_lastEnd;
        n = m_lastCount;
    } else {
        p = Locate(m_rows[size_t(i)], column, &n);
    }
    if (columns)
        *columns = n;
    if (!p) {
        m_lastRow = -1;
        return nullptr;
    }
    m_lastRow = i;
    m_lastCount = n;
    return p;
}

OraValue OraRowCache::Value(int i, int column, int* columns, bool stripBlanks) const
{
    const char* p = Seek(i, column, columns);
    if (!p)
        return OraValue();
    m_lastColumn = column;
    m_lastEnd = p;
    // Decoded straight into the result, which moving it out of a local would cost for every
    // value read; the record position moves on as it is decoded.
    return Decode(m_rows[size_t(i)], m_lastEnd, stripBlanks);
}

bool OraRowCache::PlainText(int i, int column, QString& out, int* columns, bool stripBlanks) const
{
    const char* p = Seek(i, column, columns);
    if (!p) {
        out = QString();
        return true;
    }
    const quint8 tag = quint8(*p);
    if (tag != kNull && tag != kInteger && tag != kLatin1 && tag != kUtf8) {
        // Left where Value of the same column finds it without a search.
        m_lastColumn = column - 1;
        m_lastEnd = p;
        return false;
    }
    ++p;
    switch (tag) {
    case kNull:
        out = QString();
        break;
    case kInteger: {
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, UnZigZag(Varint::Get(p)));
        out = QString::fromLatin1(digits, r.ptr - digits);
        break;
    }
    default: {
        const char* text;
        const qsizetype n = TextBytes(p, stripBlanks, text);
        out = tag == kLatin1 ? QString::fromLatin1(text, n) : QString::fromUtf8(text, n);
    }
    }
    m_lastColumn = column;
    m_lastEnd = p;
    return true;
}

void OraRowCache::Replace(int i, const QVector<OraValue>& row)
{
    m_lastRow = -1;
    m_rows[size_t(i)] = Encode(row);
}

void OraRowCache::Remove(int i)
{
    m_lastRow = -1;
    m_rows.erase(m_rows.begin() + i);
}

void OraRowCache::RemoveFirst(int n)
{
    m_lastRow = -1;
    n = qBound(0, n, Size());
    if (n == 0)
        return;
    if (n < Size() - n) {
        m_rows.erase(m_rows.begin(), m_rows.begin() + n);
        return;
    }
    // Most rows go: write the few that stay afresh, so the pages of the others are freed.
    std::vector<QVector<OraValue>> keep;
    for (int i = n; i < Size(); ++i) {
        QVector<OraValue> row = Row(i);
        for (OraValue& v : row)
            if (v.GetKind() == OraValue::Kind::Text)
                v = OraValue(v.ToInvariantString()); // its own copy: the page can be used again
        keep.push_back(std::move(row));
    }
    Clear();
    for (const QVector<OraValue>& row : keep)
        Append(row);
}

size_t OraRowCache::MemoryBytes() const
{
    return m_rows.capacity() * sizeof(Ref) + m_aside.capacity() * sizeof(OraValue) + m_pages.MemoryBytes();
}
