#include "hashed_name.hpp"

namespace fnoswebui {
namespace {

bool isHashChar(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

}  // namespace

bool isHashedAssetName(std::string_view name) noexcept {
    // The extension runs from the last dot to the end and holds neither '.' nor '/'.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) return false;
    if (name.find('/', dot + 1) != std::string_view::npos) return false;
    // Walk the run of hash characters before the dot; the earliest '-' in it
    // leaves the most characters after it.
    std::size_t start = dot;
    while (start > 0 && isHashChar(name[start - 1])) --start;
    for (std::size_t i = start; i < dot; ++i) {
        if (name[i] == '-') return dot - i - 1 >= 8;
    }
    return false;
}

}  // namespace fnoswebui
