/*
 * Text helpers for the gateway. trimSpace strips white space from both ends: ASCII space, the
 * tab-to-carriage-return bytes, and the multi-byte UTF-8 white-space code points, which it matches
 * by their byte patterns. equalsFold compares two strings while folding only ASCII letters.
 * errnoText returns strerror's text with its first letter lower-cased.
 */
#include "text.hpp"

#include <cstring>

namespace fnosgw {
namespace {

// Length of the white-space code point starting at s[i], or 0.
std::size_t spaceAt(std::string_view s, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The range \t to \r covers tab, line feed, vertical tab, form feed and carriage return.
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    auto at = [&](std::size_t k) -> unsigned char {
        // A byte past the end reads as 0, so a multi-byte sequence cut off at the end of s never
        // matches.
        if (i + k >= s.size()) return 0;
        return static_cast<unsigned char>(s[i + k]);
    };
    if (c == 0xc2 && (at(1) == 0x85 || at(1) == 0xa0)) return 2;  // NEL, NBSP
    if (c == 0xe1 && at(1) == 0x9a && at(2) == 0x80) return 3;    // U+1680
    if (c == 0xe2 && at(1) == 0x80) {
        unsigned char d = at(2);
        if ((d >= 0x80 && d <= 0x8a) || d == 0xa8 || d == 0xa9 || d == 0xaf) return 3;  // U+2000-200A, 2028, 2029, 202F
    }
    if (c == 0xe2 && at(1) == 0x81 && at(2) == 0x9f) return 3;  // U+205F
    if (c == 0xe3 && at(1) == 0x80 && at(2) == 0x80) return 3;  // U+3000
    return 0;
}

// Length of the white-space code point ending just before s[end], or 0.
std::size_t spaceBefore(std::string_view s, std::size_t end) {
    // Tries lengths 1 to 3 back from end, and a match must end exactly at end: a three-byte U+3000
    // just before end returns 3.
    for (std::size_t len = 1; len <= 3 && len <= end; ++len) {
        if (spaceAt(s, end - len) == len) return len;
    }
    return 0;
}

}  // namespace

std::string_view trimSpace(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size()) {
        std::size_t n = spaceAt(s, b);
        if (n == 0) break;
        b += n;
    }
    std::size_t e = s.size();
    // The scan stops at b, so it never re-trims what the leading scan took; a string of only white
    // space gives an empty view at b.
    while (e > b) {
        std::size_t n = spaceBefore(s, e);
        if (n == 0) break;
        e -= n;
    }
    return s.substr(b, e - b);
}

bool equalsFold(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string errnoText(int e) {
    std::string s = std::strerror(e);
    // The first letter is lowered only when the second is not also a capital, so a leading acronym
    // keeps its case.
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z' && !(s.size() > 1 && s[1] >= 'A' && s[1] <= 'Z'))
        s[0] = static_cast<char>(s[0] - 'A' + 'a');
    return s;
}

}  // namespace fnosgw
