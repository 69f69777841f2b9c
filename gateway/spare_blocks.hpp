// Allocators that hand freed blocks of one size to the next user on the same thread, from a
// short list, instead of to malloc: for allocations made and dropped on every request.
#pragma once

#include <boost/beast/http/fields.hpp>

#include <cstddef>
#include <new>

namespace fnosgw {

namespace spare {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kRecycle = false;  // keep use-after-free visible to the sanitizer
#else
inline constexpr bool kRecycle = true;
#endif

// Spare blocks of `Block` bytes, at most `MaxSpare` per thread (the rest go back to malloc,
// so that a burst of connections leaves no lasting memory behind).
template <std::size_t Block, std::size_t MaxSpare>
struct Blocks {
    static void* fresh() { return ::operator new(Block); }
    static void release(void* p) noexcept { ::operator delete(p); }
    struct Node {
        Node* next;
    };
    Node* head = nullptr;
    std::size_t count = 0;
    Blocks() = default;
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;
    ~Blocks() { drain(); }
    // Every spare back to malloc (after many connections have closed).
    void drain() noexcept {
        while (head) {
            Node* n = head;
            head = n->next;
            release(n);
        }
        count = 0;
    }

    static Blocks& mine() {
        thread_local Blocks b;
        return b;
    }
    // Any request up to `Block` bytes gets a whole block.
    static void* take(std::size_t bytes) {
        if (!kRecycle || bytes > Block) return ::operator new(bytes);
        Blocks& b = mine();
        if (Node* n = b.head) {
            b.head = n->next;
            --b.count;
            return n;
        }
        return fresh();
    }
    static void give(void* p, std::size_t bytes) noexcept {
        if (!kRecycle || bytes > Block) {
            ::operator delete(p);
            return;
        }
        Blocks& b = mine();
        if (b.count >= MaxSpare) {
            release(p);
            return;
        }
        b.head = new (p) Node{b.head};
        ++b.count;
    }
};

}  // namespace spare

template <class T, std::size_t Block, std::size_t MaxSpare>
struct SpareAlloc {
    using value_type = T;
    using Source = spare::Blocks<Block, MaxSpare>;
    template <class U>
    struct rebind {
        using other = SpareAlloc<U, Block, MaxSpare>;
    };
    SpareAlloc() = default;
    template <class U>
    SpareAlloc(const SpareAlloc<U, Block, MaxSpare>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(Source::take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Source::give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const SpareAlloc<U, Block, MaxSpare>&) const noexcept {
        return true;
    }
};

// Header sets of upstream answers: one block per field (Beast's bookkeeping, name and value
// fit 256 bytes unless long), a few dozen answers' worth kept.
using FieldAlloc = SpareAlloc<char, 256, 512>;
using AnswerFields = boost::beast::http::basic_fields<FieldAlloc>;

// Gives this thread's spare field blocks back to malloc: spares left over from a burst sit
// between freed blocks and keep malloc_trim from handing their pages back.
inline void releaseSpareFieldBlocks() noexcept { FieldAlloc::Source::mine().drain(); }

}  // namespace fnosgw
