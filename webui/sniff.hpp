// Content sniffing by the WHATWG "rules for identifying an unknown MIME type".
#pragma once

#include <cstddef>
#include <string_view>

namespace fnoswebui {

// Only this many leading bytes are considered.
inline constexpr std::size_t kSniffLen = 512;

// Always returns a media type; "application/octet-stream" when nothing fits.
// Safe on any input (fuzzing entry point).
std::string_view detectContentType(std::string_view data) noexcept;

}  // namespace fnoswebui
