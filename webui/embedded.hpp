// The entries compiled into the executable by the embed generator.
#pragma once

#include <cstddef>
#include <span>

namespace fnoswebui::embedded {

struct Entry {
    const char* name;  // "dist", "dist/index.html", ...
    bool directory;
    const unsigned char* begin;  // file bytes; null for directories
    const unsigned char* end;
};

// Defined in the generated source.
std::span<const Entry> entries();

}  // namespace fnoswebui::embedded
