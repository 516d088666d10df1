#pragma once

#include <QtGlobal>

#include <cstddef>

// Unsigned whole numbers in 7-bit groups, low group first, for the packed row and cell stores.
namespace Varint {
// Writes v at p (at most 10 bytes); returns the bytes written.
inline size_t Put(char* p, quint64 v)
{
    size_t n = 0;
    while (v >= 0x80) {
        p[n++] = char(quint8(v) | 0x80);
        v >>= 7;
    }
    p[n++] = char(v);
    return n;
}

// Reads a number at p and moves p past it.
inline quint64 Get(const char*& p)
{
    quint64 v = 0;
    int shift = 0;
    for (;;) {
        const quint8 b = quint8(*p++);
        v |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
        shift += 7;
    }
}
} // namespace Varint
