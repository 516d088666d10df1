#include "platform/BlockAllocator.h"

#include <sys/mman.h>

void* BlockAllocateBytes(std::size_t bytes)
{
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    void* p = nullptr;
    if (bytes >= 2 * kHuge) {
        const std::size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
        p = std::aligned_alloc(kHuge, rounded);
        if (p)
            madvise(p, rounded, MADV_HUGEPAGE); // a hint: failure only costs speed
    } else {
        p = std::malloc(bytes ? bytes : 1);
    }
    if (!p)
        throw std::bad_alloc();
    return p;
}
