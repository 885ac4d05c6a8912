#include "core/register/growingbuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace GrowingMemory {

namespace {

#ifdef __linux__
// From this size a block is a mapping of its own, in 2 MiB steps on a 2 MiB boundary (where the
// system can back it with large pages); below it, the heap.
constexpr std::size_t LargePage = std::size_t(2) << 20;
constexpr std::size_t MappedFrom = 2 * LargePage;

bool IsMapped(std::size_t bytes)
{
    return bytes >= MappedFrom;
}

// `bytes` (a multiple of LargePage) of fresh memory on a LargePage boundary; nullptr when refused.
void *MapAligned(std::size_t bytes)
{
    const std::size_t reserved = bytes + LargePage;
    void *p = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + LargePage - 1) & ~std::uintptr_t(LargePage - 1);
    if (aligned > start)
        munmap(p, aligned - start);
    if (start + reserved > aligned + bytes)
        munmap(reinterpret_cast<void *>(aligned + bytes), start + reserved - (aligned + bytes));
    void *block = reinterpret_cast<void *>(aligned);
    // Only advice: where large pages are off or scarce, small ones are used.
    static const bool off = getenv("VELMORA_NOHUGE") != nullptr;
    if (!off) madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}
#endif

} // namespace

void *Regrow(void *block, std::size_t blockBytes, std::size_t used, std::size_t &bytes)
{
#ifdef __linux__
    if (IsMapped(bytes) || IsMapped(blockBytes)) {
        bytes = (std::max(bytes, MappedFrom) + LargePage - 1) & ~(LargePage - 1);
        void *fresh = MapAligned(bytes);
        if (!fresh)
            throw std::bad_alloc();
        if (IsMapped(blockBytes)) {
            // The pages move with their tables (whole large pages where both ends are aligned),
            // nothing is copied; mremap takes the place of the fresh block's start.
            if (mremap(block, blockBytes, blockBytes, MREMAP_MAYMOVE | MREMAP_FIXED, fresh) == MAP_FAILED) {
                std::memcpy(fresh, block, used);
                munmap(block, blockBytes);
            }
        } else if (block) {
            std::memcpy(fresh, block, used);
            std::free(block);
        }
        return fresh;
    }
#endif
    (void)blockBytes;
    (void)used;
    void *grown = std::realloc(block, bytes ? bytes : 1);
    if (!grown)
        throw std::bad_alloc();
    return grown;
}

void Free(void *block, std::size_t bytes)
{
    if (!block)
        return;
#ifdef __linux__
    if (IsMapped(bytes)) {
        munmap(block, bytes);
        return;
    }
#endif
    (void)bytes;
    std::free(block);
}

} // namespace GrowingMemory
