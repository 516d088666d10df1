#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

// Allocator for the grid's cell block. Large blocks are asked for in huge pages, since
// touching a fresh 4 KB page at a time is what dominates filling a grid of many rows.
template <typename T> class BlockAllocator {
public:
    using value_type = T;
    BlockAllocator() = default;
    template <typename U> BlockAllocator(const BlockAllocator<U>&) {}

    T* allocate(std::size_t n);
    void deallocate(T* p, std::size_t) { std::free(p); }

    template <typename U> bool operator==(const BlockAllocator<U>&) const { return true; }
    template <typename U> bool operator!=(const BlockAllocator<U>&) const { return false; }
};

void* BlockAllocateBytes(std::size_t bytes);

template <typename T> T* BlockAllocator<T>::allocate(std::size_t n)
{
    return static_cast<T*>(BlockAllocateBytes(n * sizeof(T)));
}
