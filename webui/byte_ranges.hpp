// Parsing of the Range request header ("bytes=" ranges only).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fnoswebui {

struct ByteRange {
    std::uint64_t start = 0;
    std::uint64_t length = 0;
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

struct RangeParse {
    enum class Outcome {
        ok,         // `ranges` holds every satisfiable range, in request order (may be empty)
        invalid,    // malformed header
        no_overlap  // well-formed, but no range overlaps the content
    };
    Outcome outcome = Outcome::ok;
    std::vector<ByteRange> ranges;
};

// Removes the optional white space around a header list element.
inline std::string_view trimOWS(std::string_view s) {
    const auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

// `header` is the Range field's value ("" when absent); `size` the content length.
// Safe on any input (fuzzing entry point).
RangeParse parseRange(std::string_view header, std::uint64_t size);

}  // namespace fnoswebui
