/*
 * Turns a Range header value into byte spans clipped to the content size, for the content server
 * to answer with one or many parts. Each comma-separated element is either a suffix ("-N") or a
 * start with an optional end. Empty elements are skipped, and one malformed element rejects the
 * whole header. Elements lying wholly past the end are only remembered, so the caller can tell
 * "nothing fits" from "nothing asked".
 */
#include "byte_ranges.hpp"

#include <limits>
#include <optional>

namespace fnoswebui {
namespace {

// Decimal digits only; no sign, no overflow.
std::optional<std::uint64_t> parseNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    // Values above the signed 64-bit maximum are refused: "9223372036854775807" parses, but
    // "9223372036854775808" does not.
    constexpr std::uint64_t max = std::numeric_limits<std::int64_t>::max();
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Rejecting before multiplying keeps v * 10 + digit from ever exceeding max.
        if (v > (max - digit) / 10) return std::nullopt;
        v = v * 10 + digit;
    }
    return v;
}

}  // namespace

RangeParse parseRange(std::string_view header, std::uint64_t size) {
    using Outcome = RangeParse::Outcome;
    RangeParse result;
    // No header yields ok with no ranges, which the caller serves as the whole content.
    if (header.empty()) return result;
    constexpr std::string_view unit = "bytes=";
    // The unit must match exactly, including case.
    if (header.substr(0, unit.size()) != unit) return {Outcome::invalid, {}};

    bool saw_no_overlap = false;
    std::string_view rest = header.substr(unit.size());
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view spec = trimOWS(rest.substr(0, comma));
        if (!spec.empty()) {
            const std::size_t dash = spec.find('-');
            if (dash == std::string_view::npos) return {Outcome::invalid, {}};
            const std::string_view first = trimOWS(spec.substr(0, dash));
            const std::string_view last = trimOWS(spec.substr(dash + 1));
            if (first.empty()) {
                // Suffix range: the final `last` bytes.
                const auto n = parseNumber(last);
                if (!n) return {Outcome::invalid, {}};
                if (*n == 0 || size == 0) {
                    // A zero-length suffix selects nothing.
                    saw_no_overlap = true;
                } else {
                    // For size 1000, "-200" gives {800, 200}, and "-5000" is clipped to {0, 1000}.
                    const std::uint64_t len = *n > size ? size : *n;
                    result.ranges.push_back({size - len, len});
                }
            } else {
                const auto start = parseNumber(first);
                if (!start) return {Outcome::invalid, {}};
                std::optional<std::uint64_t> end;
                if (!last.empty()) {
                    end = parseNumber(last);
                    if (!end || *end < *start) return {Outcome::invalid, {}};
                }
                if (*start >= size) {
                    saw_no_overlap = true;
                } else {
                    // An open or overlong end is clipped to the last byte: for size 1000,
                    // "900-1999" gives {900, 100}, while "1000-" only marks no overlap.
                    const std::uint64_t stop = (!end || *end >= size) ? size - 1 : *end;
                    result.ranges.push_back({*start, stop - *start + 1});
                }
            }
        }
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    // A mix of satisfiable and unsatisfiable elements stays ok and keeps only the satisfiable
    // ones.
    if (saw_no_overlap && result.ranges.empty()) result.outcome = Outcome::no_overlap;
    return result;
}

}  // namespace fnoswebui
