/*
 * Guesses a media type from the leading bytes of a body by trying signature tables in a fixed
 * order and returning the first match. Markup tags and "<?xml" are matched after leading
 * whitespace is skipped, while every binary signature must start at byte 0 of the untrimmed data.
 * Fixed prefixes use hasPrefix, patterns with don't-care bytes use maskedMatch, and MP4 gets its
 * own box parser. When nothing matches, the presence of control bytes decides between plain text
 * and octet-stream.
 */
#include "sniff.hpp"

#include <array>

namespace fnoswebui {
namespace {

using Bytes = std::string_view;

// Only tab, LF, FF, CR and space count; any other control byte stops the trimming.
bool isWS(unsigned char b) noexcept {
    return b == '\t' || b == '\n' || b == '\x0c' || b == '\r' || b == ' ';
}

bool isTagTerminator(unsigned char b) noexcept { return b == ' ' || b == '>'; }

// substr clamps to the data's length, so data shorter than sig compares unequal instead of reading
// past the end.
bool hasPrefix(Bytes data, Bytes sig) noexcept { return data.substr(0, sig.size()) == sig; }

// Pattern with a mask: data[i] & mask[i] must equal pat[i].
bool maskedMatch(Bytes data, Bytes pat, Bytes mask) noexcept {
    // mask must be at least as long as pat; every table below gives them equal lengths.
    if (data.size() < pat.size()) return false;
    for (std::size_t i = 0; i < pat.size(); ++i) {
        if ((static_cast<unsigned char>(data[i]) & static_cast<unsigned char>(mask[i])) !=
            static_cast<unsigned char>(pat[i]))
            return false;
    }
    return true;
}

// An HTML tag opener, letters compared case-insensitively, followed by space or '>'.
bool htmlMatch(Bytes data, Bytes tag) noexcept {
    if (data.size() < tag.size() + 1) return false;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(tag[i]);
        unsigned char d = static_cast<unsigned char>(data[i]);
        // Clearing bit 0x20 folds a lowercase ASCII letter to uppercase, and this happens only
        // where the tag has a letter, so '<' and '!' are compared exactly.
        if (b >= 'A' && b <= 'Z') d &= 0xDF;
        if (b != d) return false;
    }
    // The terminator keeps short tags apart from longer ones: for "<body>" the tag "<B" fails
    // because data[2] is 'o', and "<BODY" then matches.
    return isTagTerminator(static_cast<unsigned char>(data[tag.size()]));
}

bool mp4Match(Bytes data) noexcept {
    if (data.size() < 12) return false;
    const auto u = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    // The first four bytes are the big-endian size of the leading box.
    const std::size_t box = (std::size_t{u(0)} << 24) | (std::size_t{u(1)} << 16) | (std::size_t{u(2)} << 8) | u(3);
    // The whole box must lie within the sniffed bytes and be a multiple of 4. For a size of 24 the
    // loop checks the brands at offsets 8, 16 and 20.
    if (data.size() < box || box % 4 != 0) return false;
    if (data.substr(4, 4) != "ftyp") return false;
    for (std::size_t st = 8; st < box; st += 4) {
        if (st == 12) continue;  // version of the major brand
        if (data.substr(st, 3) == "mp4") return true;
    }
    return false;
}

bool looksBinary(Bytes data) noexcept {
    for (unsigned char b : data) {
        // Bytes 0x00-0x08, 0x0B, 0x0E-0x1A and 0x1C-0x1F mean binary; tab, LF, FF, CR and ESC
        // (0x1B) still pass as text.
        if (b <= 0x08 || b == 0x0B || (b >= 0x0E && b <= 0x1A) || (b >= 0x1C && b <= 0x1F)) return true;
    }
    return false;
}

using namespace std::string_view_literals;

// Tags are written in uppercase because htmlMatch folds only the data side.
constexpr std::array kHtmlTags = {
    "<!DOCTYPE HTML"sv, "<HTML"sv, "<HEAD"sv, "<SCRIPT"sv, "<IFRAME"sv, "<H1"sv, "<DIV"sv,   "<FONT"sv, "<TABLE"sv,
    "<A"sv,             "<STYLE"sv, "<TITLE"sv, "<B"sv,    "<BODY"sv,   "<BR"sv, "<P"sv,    "<!--"sv,
};

struct Exact {
    Bytes sig;
    Bytes type;
};

// These are matched against the untrimmed data, so a byte order mark or "%PDF-" counts only at
// byte 0.
constexpr std::array kAfterMarkup = {
    Exact{"%PDF-"sv, "application/pdf"sv},
    Exact{"%!PS-Adobe-"sv, "application/postscript"sv},
    // Byte order marks.
    Exact{"\xFE\xFF"sv, "text/plain; charset=utf-16be"sv},
    Exact{"\xFF\xFE"sv, "text/plain; charset=utf-16le"sv},
    Exact{"\xEF\xBB\xBF"sv, "text/plain; charset=utf-8"sv},
    // Images.
    Exact{"\x00\x00\x01\x00"sv, "image/x-icon"sv},
    Exact{"\x00\x00\x02\x00"sv, "image/x-icon"sv},
    Exact{"BM"sv, "image/bmp"sv},
    Exact{"GIF87a"sv, "image/gif"sv},
    Exact{"GIF89a"sv, "image/gif"sv},
};

struct Masked {
    Bytes pat;
    Bytes mask;
    Bytes type;
};

// The zero mask bytes ignore the RIFF size field at bytes 4 to 7.
constexpr Masked kWebp{"RIFF\0\0\0\0WEBPVP"sv, "\xFF\xFF\xFF\xFF\0\0\0\0\xFF\xFF\xFF\xFF\xFF\xFF"sv, "image/webp"sv};

constexpr std::array kImagesTail = {
    Exact{"\x89PNG\x0D\x0A\x1A\x0A"sv, "image/png"sv},
    Exact{"\xFF\xD8\xFF"sv, "image/jpeg"sv},
};

constexpr std::array kAudioVideo = {
    Masked{".snd"sv, "\xFF\xFF\xFF\xFF"sv, "audio/basic"sv},
    Masked{"FORM\0\0\0\0AIFF"sv, "\xFF\xFF\xFF\xFF\0\0\0\0\xFF\xFF\xFF\xFF"sv, "audio/aiff"sv},
    Masked{"ID3"sv, "\xFF\xFF\xFF"sv, "audio/mpeg"sv},
    Masked{"OggS\0"sv, "\xFF\xFF\xFF\xFF\xFF"sv, "application/ogg"sv},
    Masked{"MThd\0\0\0\x06"sv, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"sv, "audio/midi"sv},
    Masked{"RIFF\0\0\0\0AVI "sv, "\xFF\xFF\xFF\xFF\0\0\0\0\xFF\xFF\xFF\xFF"sv, "video/avi"sv},
    Masked{"RIFF\0\0\0\0WAVE"sv, "\xFF\xFF\xFF\xFF\0\0\0\0\xFF\xFF\xFF\xFF"sv, "audio/wave"sv},
};

// 34 bytes of anything, then "LP".
constexpr Masked kEmbeddedOpenType{
    "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0LP"sv,
    "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xFF\xFF"sv,
    "application/vnd.ms-fontobject"sv};

constexpr std::array kFontsArchives = {
    Exact{"\x00\x01\x00\x00"sv, "font/ttf"sv},
    Exact{"OTTO"sv, "font/otf"sv},
    Exact{"ttcf"sv, "font/collection"sv},
    Exact{"wOFF"sv, "font/woff"sv},
    Exact{"wOF2"sv, "font/woff2"sv},
    Exact{"\x1F\x8B\x08"sv, "application/x-gzip"sv},
    Exact{"PK\x03\x04"sv, "application/zip"sv},
    // RAR Labs' signatures (the sniffing standard's own are known to be wrong).
    Exact{"Rar!\x1A\x07\x00"sv, "application/x-rar-compressed"sv},
    Exact{"Rar!\x1A\x07\x01\x00"sv, "application/x-rar-compressed"sv},
    Exact{"\x00\x61\x73\x6D"sv, "application/wasm"sv},
};

}  // namespace

std::string_view detectContentType(std::string_view data) noexcept {
    // Truncating bounds the work, so a signature or control byte beyond kSniffLen is never seen.
    if (data.size() > kSniffLen) data = data.substr(0, kSniffLen);
    std::size_t first = 0;
    while (first < data.size() && isWS(static_cast<unsigned char>(data[first]))) ++first;
    const Bytes trimmed = data.substr(first);

    for (Bytes tag : kHtmlTags) {
        if (htmlMatch(trimmed, tag)) return "text/html; charset=utf-8";
    }
    // Unlike the HTML tags, "<?xml" is case-sensitive and needs no terminator.
    if (hasPrefix(trimmed, "<?xml")) return "text/xml; charset=utf-8";
    for (const Exact& e : kAfterMarkup) {
        if (hasPrefix(data, e.sig)) return e.type;
    }
    if (maskedMatch(data, kWebp.pat, kWebp.mask)) return kWebp.type;
    for (const Exact& e : kImagesTail) {
        if (hasPrefix(data, e.sig)) return e.type;
    }
    for (const Masked& m : kAudioVideo) {
        if (maskedMatch(data, m.pat, m.mask)) return m.type;
    }
    if (mp4Match(data)) return "video/mp4";
    if (hasPrefix(data, "\x1A\x45\xDF\xA3")) return "video/webm";
    if (maskedMatch(data, kEmbeddedOpenType.pat, kEmbeddedOpenType.mask)) return kEmbeddedOpenType.type;
    for (const Exact& e : kFontsArchives) {
        if (hasPrefix(data, e.sig)) return e.type;
    }
    // trimmed differs from data only by skipped whitespace, which looksBinary never flags.
    if (!looksBinary(trimmed)) return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

}  // namespace fnoswebui
