// Connection buffers in whole pages of their own, outside the malloc heap.
//
// In the heap, the read and relay buffers of a thousand connections sit between small blocks
// that outlive them (the reactor's socket records, pooled upstream connections); once the
// connections close, the freed space is split by those survivors and malloc_trim can hand back
// little of it. Mapped separately, a buffer's pages go back to the system when it is let go.
// A bounded list of spare blocks per thread keeps busy connections from paying a mapping per
// request.
#pragma once

#include <cstddef>
#include <new>

namespace fnosgw {

namespace pages {

// At least `bytes` (rounded up to whole pages); throws std::bad_alloc.
void* take(std::size_t bytes);
// Back to the spare list, or to the system when the list holds kSpareBufferBytes already.
void give(void* p, std::size_t bytes) noexcept;
// Bytes this thread holds as spares.
std::size_t spareBytes() noexcept;
// Hands this thread's spares back to the system (after many connections have closed).
void releaseSpares() noexcept;
// The size `take(bytes)` really hands out.
std::size_t roundUp(std::size_t bytes) noexcept;

}  // namespace pages

// For Beast's basic_flat_buffer: every block it grows into comes from `pages`.
template <class T>
struct PageAllocator {
    using value_type = T;
    PageAllocator() noexcept = default;
    template <class U>
    PageAllocator(const PageAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(pages::take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pages::give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PageAllocator<U>&) const noexcept { return true; }
};

}  // namespace fnosgw
