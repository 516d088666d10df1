#pragma once

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

// Records packed one after another into large pages that are only ever given back whole:
// the packed row and cell stores keep a million rows at little more than their bytes.
class PageArena {
public:
    struct Ref {
        quint32 page = 0;
        quint32 offset = 0;
    };

    bool IsEmpty() const { return m_pages.empty(); }
    void Clear() { m_pages.clear(); }
    // Room for bytes at the end of the last page, or on a new one.
    char* Reserve(size_t bytes, Ref* ref)
    {
        if (m_pages.empty() || m_pages.back().size - m_pages.back().used < bytes) {
            Page pg;
            pg.size = bytes > kPageSize ? bytes : kPageSize;
            pg.data.reset(new char[pg.size]);
            m_pages.push_back(std::move(pg));
        }
        Page& pg = m_pages.back();
        ref->page = quint32(m_pages.size() - 1);
        ref->offset = quint32(pg.used);
        char* p = pg.data.get() + pg.used;
        pg.used += bytes;
        return p;
    }
    // Gives back the unused end of the last reservation, which was reserved at its worst size.
    void GiveBack(size_t unused) { m_pages.back().used -= unused; }
    const char* At(const Ref& ref) const { return m_pages[ref.page].data.get() + ref.offset; }
    size_t MemoryBytes() const
    {
        size_t n = 0;
        for (const Page& p : m_pages)
            n += p.size;
        return n;
    }

private:
    static constexpr size_t kPageSize = size_t(1) << 20;
    struct Page {
        std::unique_ptr<char[]> data;
        size_t used = 0;
        size_t size = 0;
    };
    std::vector<Page> m_pages;
};
