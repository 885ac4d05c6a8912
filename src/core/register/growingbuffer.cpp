/*
 * Supplies and releases the blocks behind TGrowingBuffer, on the heap or, for large sizes on
 * Linux, as mappings. No flag records which kind a block is; its byte size alone decides. Callers
 * must therefore keep the size Regrow leaves in `bytes` and pass it to the next Regrow or Free.
 */
#include "core/register/growingbuffer.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace GrowingMemory {

namespace {

#ifdef __linux__
// From this size a block is a mapping of its own, grown by moving its page tables (mremap) rather
// than its bytes; below it, the heap.
constexpr std::size_t MappedFrom = std::size_t(4) << 20;
constexpr std::size_t Page = 4096;

bool IsMapped(std::size_t bytes)
{
    return bytes >= MappedFrom;
}
#endif

} // namespace

void *Regrow(void *block, std::size_t blockBytes, std::size_t used, std::size_t &bytes)
{
#ifdef __linux__
    if (IsMapped(bytes)) {
        // Rounded up to whole pages, so 4,194,305 bytes become 4,198,400 and the caller can use
        // the rest.
        bytes = (bytes + Page - 1) & ~(Page - 1);
        if (IsMapped(blockBytes)) {
            void *grown = mremap(block, blockBytes, bytes, MREMAP_MAYMOVE);
            if (grown == MAP_FAILED)
                throw std::bad_alloc();
            return grown;
        }
        void *fresh = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (fresh == MAP_FAILED)
            throw std::bad_alloc();
        // The block crosses from heap to mapping here, so its used bytes are copied once and the
        // heap block freed.
        if (block) {
            std::memcpy(fresh, block, used);
            std::free(block);
        }
        return fresh;
    }
#endif
    (void)blockBytes;
    (void)used;
    // At least one byte is asked for, because realloc of zero bytes may return null, which would
    // pass for a failure.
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
