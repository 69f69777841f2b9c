// The executable's own tree, the file behind its bytes, and the handler over it.
#include "embedded.hpp"
#include "handler_impl.hpp"
#include "reply_writer.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <link.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fnoswebui {

const FileTree& builtinTree() {
    static const FileTree tree = [] {
        std::vector<FileTree::File> files;
        std::vector<std::string> directories;
        for (const embedded::Entry& e : embedded::entries()) {
            if (e.directory) {
                directories.emplace_back(e.name);
            } else {
                files.push_back({e.name, std::string_view(reinterpret_cast<const char*>(e.begin),
                                                          static_cast<std::size_t>(e.end - e.begin))});
            }
        }
        return FileTree(std::move(files), std::move(directories));
    }();
    return tree;
}

namespace {

// The embedded bytes sit in a loaded segment of the executable: find their file offset from
// the program headers, then compare the file with memory so that a packed or replaced file is
// never sent in their place.
FileBacking findBuiltinBacking() {
    const char* lo = nullptr;
    const char* hi = nullptr;
    for (const embedded::Entry& e : embedded::entries()) {
        if (e.directory || e.begin == e.end) continue;
        const char* b = reinterpret_cast<const char*>(e.begin);
        const char* end = reinterpret_cast<const char*>(e.end);
        lo = lo ? std::min(lo, b) : b;
        hi = hi ? std::max(hi, end) : end;
    }
    if (!lo) return {};

    struct Search {
        std::uintptr_t lo, hi;
        std::int64_t offset = -1;
    } search{reinterpret_cast<std::uintptr_t>(lo), reinterpret_cast<std::uintptr_t>(hi)};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* arg) -> int {
            auto& s = *static_cast<Search*>(arg);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD) continue;
                const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
                if (s.lo >= start && s.hi <= start + ph.p_filesz) {
                    s.offset = static_cast<std::int64_t>(ph.p_offset + (s.lo - start));
                }
            }
            return 1;  // the first object is the executable itself
        },
        &search);
    if (search.offset < 0) return {};

    const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    // Everything is compared (about half a megabyte, read from the page cache once).
    std::vector<char> sample(64 * 1024);
    for (const char* at = lo; at < hi;) {
        const std::size_t n = std::min<std::size_t>(sample.size(), static_cast<std::size_t>(hi - at));
        const auto off = static_cast<off_t>(search.offset + (at - lo));
        if (::pread(fd, sample.data(), n, off) != static_cast<ssize_t>(n) || std::memcmp(sample.data(), at, n) != 0) {
            ::close(fd);
            return {};
        }
        at += n;
    }
    return FileBacking{fd, lo, hi, search.offset};
}

}  // namespace

const FileBacking* builtinBacking() {
    static const FileBacking backing = findBuiltinBacking();  // the descriptor stays open
    return backing.fd >= 0 ? &backing : nullptr;
}

Handler NewHandler() { return newDistHandler(builtinTree(), builtinBacking()); }

}  // namespace fnoswebui
