/*
 * Percent-decodes, escapes and checks URL paths, and quotes values for error texts. Two nested
 * byte sets decide escaping: pathSafe bytes stay as they are when escapePath escapes a path, and
 * rawPathAllowed adds a few more that are accepted in a path the client escaped itself.
 * escapedPathOf joins both directions, reusing the client's escaped form when it is valid and
 * decodes to the same path, and escaping afresh otherwise. Lexical cleaning is delegated to the
 * web UI's functions.
 */
#include "paths.hpp"

#include "webui/paths.hpp"

#include <cstdint>

namespace fnosgw {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

// Bytes a path keeps unescaped when we escape it ourselves.
bool pathSafe(unsigned char c) {
    if (isUnreserved(c)) return true;
    switch (c) {
        case '$': case '&': case '+': case ',': case '/': case ':': case ';': case '=': case '@':
            return true;
        default:
            return false;
    }
}

// Bytes accepted unescaped in a path somebody else escaped.
bool rawPathAllowed(unsigned char c) {
    if (pathSafe(c)) return true;
    switch (c) {
        case '!': case '\'': case '(': case ')': case '*': case '[': case ']':
            return true;
        default:
            return false;
    }
}

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

std::optional<std::string> percentDecodePath(std::string_view raw) {
    // Most paths carry no escape: copy them whole.
    const std::size_t first = raw.find('%');
    // Without any '%', the decoded path equals the raw one.
    if (first == std::string_view::npos) return std::string(raw);
    std::string out;
    out.reserve(raw.size());
    out.append(raw.substr(0, first));
    for (std::size_t i = first; i < raw.size(); ++i) {
        char c = raw[i];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        // An escape needs two characters after '%': "/a%4" fails, while "/a%41" (i = 2, size 5)
        // passes.
        if (i + 2 >= raw.size()) return std::nullopt;
        int hi = hexValue(raw[i + 1]);
        int lo = hexValue(raw[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // A decoded byte can be anything, "/" included: "%2F" becomes a slash in the result.
        out.push_back(static_cast<char>(hi * 16 + lo));
        // Skips both hex digits; the loop's ++i moves past the second.
        i += 2;
    }
    return out;
}

// Lexical cleaning is shared with the web UI handler, which must agree on every path.
std::string cleanPath(std::string_view p) { return fnoswebui::cleanPath(p); }

std::string cleanRequestPath(std::string_view decoded) { return fnoswebui::cleanRequestPath(decoded); }

std::string escapePath(std::string_view decoded) {
    // The part before the first byte to escape goes over whole.
    std::size_t safe = 0;
    while (safe < decoded.size() && pathSafe(static_cast<unsigned char>(decoded[safe]))) ++safe;
    // Nothing to escape: the input goes back unchanged.
    if (safe == decoded.size()) return std::string(decoded);
    std::string out;
    out.reserve(decoded.size() + 8);
    out.append(decoded.substr(0, safe));
    for (unsigned char c : decoded.substr(safe)) {
        if (pathSafe(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // Uppercase hex digits: a space becomes "%20", byte 0xE9 becomes "%E9".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

bool validEncodedPath(std::string_view raw) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(raw[i]);
        if (c == '%') {
            // The same two-character check as in decoding.
            if (i + 2 >= raw.size()) return false;
            if (hexValue(raw[i + 1]) < 0 || hexValue(raw[i + 2]) < 0) return false;
            i += 2;
            continue;
        }
        // Any byte outside the set, such as a space, '?' or a non-ASCII byte, makes the path
        // unacceptable.
        if (!rawPathAllowed(c)) return false;
    }
    return true;
}

std::string escapedPathOf(std::string_view decoded, std::string_view raw) {
    // Raw "/a%2Fb" decodes to "/a/b"; when that is the decoded path, raw goes out as it came,
    // keeping the client's "%2F", which fresh escaping would send as "/". An empty raw is always
    // escaped afresh.
    if (!raw.empty() && validEncodedPath(raw)) {
        auto d = percentDecodePath(raw);
        if (d && *d == decoded) return std::string(raw);
    }
    return escapePath(decoded);
}

std::string quote(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out.push_back('"');
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\a': out += "\\a"; continue;
            case '\b': out += "\\b"; continue;
            case '\f': out += "\\f"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            case '\v': out += "\\v"; continue;
            default: break;
        }
        // Printable ASCII goes out as it is.
        if (c >= 0x20 && c < 0x7f) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // Keep well-formed multi-byte UTF-8 sequences; escape everything else.
        std::size_t len = 0;
        // Lead bytes 0xC2 to 0xDF start two-byte sequences, 0xE0 to 0xEF three, 0xF0 to 0xF4 four;
        // other high bytes are never kept.
        if (c >= 0xc2 && c < 0xe0) len = 2;
        else if (c >= 0xe0 && c < 0xf0) len = 3;
        else if (c >= 0xf0 && c < 0xf5) len = 4;
        // A sequence cut off by the end of the string is escaped byte by byte.
        bool ok = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k)
            ok = (static_cast<unsigned char>(s[i + k]) & 0xc0) == 0x80;
        if (ok) {
            out.append(s.substr(i, len));
            // Skips the rest of the sequence; the loop's ++i covers its last byte.
            i += len - 1;
            continue;
        }
        // Lowercase hex here: byte 0xFF becomes "\xff".
        out += "\\x";
        out.push_back("0123456789abcdef"[c >> 4]);
        out.push_back("0123456789abcdef"[c & 15]);
    }
    out.push_back('"');
    return out;
}

}  // namespace fnosgw
