#include "page_blocks.hpp"

#include "limits.hpp"

#include <array>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace fnosgw::pages {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Sanitized builds take blocks from the heap, where overruns are caught, and poison spares,
// so that a block used after it was given back is caught too.
void* mapBlock(std::size_t n) { return ::operator new(n); }
void unmapBlock(void* p, std::size_t) noexcept { ::operator delete(p); }
void parked(void* p, std::size_t n) noexcept { ASAN_POISON_MEMORY_REGION(p, n); }
void unparked(void* p, std::size_t n) noexcept { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
void* mapBlock(std::size_t n) {
    void* p = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}
void unmapBlock(void* p, std::size_t n) noexcept { ::munmap(p, n); }
void parked(void*, std::size_t) noexcept {}
void unparked(void*, std::size_t) noexcept {}
#endif

const std::size_t kPage = [] {
    const long v = ::sysconf(_SC_PAGESIZE);
    return v > 0 ? static_cast<std::size_t>(v) : std::size_t{4096};
}();

// Spares are kept for blocks of up to this many pages (a bulk relay buffer and then some);
// larger blocks are rare and mapped for each use.
constexpr std::size_t kMaxSparePages = 32;

struct Spares {
    std::array<std::vector<void*>, kMaxSparePages + 1> bySize;  // index: pages
    std::size_t bytes = 0;
    void release() noexcept {
        for (std::size_t n = 1; n <= kMaxSparePages; ++n) {
            for (void* p : bySize[n]) {
                unparked(p, n * kPage);
                unmapBlock(p, n * kPage);
            }
            bySize[n].clear();
        }
        bytes = 0;
    }
    ~Spares() { release(); }
};

thread_local Spares spares;

}  // namespace

std::size_t roundUp(std::size_t bytes) noexcept {
    if (bytes == 0) bytes = 1;
    return (bytes + kPage - 1) / kPage * kPage;
}

void* take(std::size_t bytes) {
    const std::size_t n = roundUp(bytes);
    const std::size_t count = n / kPage;
    if (count <= kMaxSparePages) {
        auto& list = spares.bySize[count];
        if (!list.empty()) {
            void* p = list.back();
            list.pop_back();
            spares.bytes -= n;
            unparked(p, n);
            return p;
        }
    }
    return mapBlock(n);
}

void give(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    const std::size_t n = roundUp(bytes);
    const std::size_t count = n / kPage;
    if (count <= kMaxSparePages && spares.bytes + n <= kSpareBufferBytes) {
        auto& list = spares.bySize[count];
        if (list.capacity() == 0) {
            // Room for the most this size could ever hold, made once: pushing never allocates.
            try {
                list.reserve(kSpareBufferBytes / n);
            } catch (const std::bad_alloc&) {
                unmapBlock(p, n);
                return;
            }
        }
        parked(p, n);
        list.push_back(p);
        spares.bytes += n;
        return;
    }
    unmapBlock(p, n);
}

std::size_t spareBytes() noexcept { return spares.bytes; }

void releaseSpares() noexcept { spares.release(); }

}  // namespace fnosgw::pages
