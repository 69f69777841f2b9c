/*
 * Checks detectContentType, which picks a media type from the leading bytes of some content. It
 * first runs a table of signatures and text cases, then feeds truncated and random short inputs
 * that must always receive a non-empty type. The s literals keep embedded zero bytes, which a
 * plain C string would cut off at the first zero.
 */
#include "sniff.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace fnoswebui {
namespace {

using namespace std::string_literals;

struct SniffCase {
    const char* label;
    std::string data;
    const char* want;
};

TEST(DetectContentType, Signatures) {
    // HTML is recognised after leading white space and in either case, but the tag must be
    // followed by a space or '>', so "<htmlx>" is plain text. The mp4 box declares 0x40 = 64 bytes
    // while only 16 are given, so it falls back to binary. The "eot" case needs "LP" at offsets 34
    // and 35. JSON counts as plain text, escape and form feed count as text, and a vertical tab
    // counts as binary. Only the first 512 bytes are examined, so a control byte at offset 512 is
    // never seen.
    const SniffCase cases[] = {
        {"empty", ""s, "text/plain; charset=utf-8"},
        {"binary", "\x01\x02\x03"s, "application/octet-stream"},
        {"html doctype", "<!DOCTYPE HTML>..."s, "text/html; charset=utf-8"},
        {"html lower case after white space", "\n\t <html><body>"s, "text/html; charset=utf-8"},
        {"html tag needs a terminator", "<htmlx>"s, "text/plain; charset=utf-8"},
        {"html comment", "<!-- x -->"s, "text/html; charset=utf-8"},
        {"paragraph", "<p >x"s, "text/html; charset=utf-8"},
        {"xml", "  <?xml version=\"1.0\"?><a/>"s, "text/xml; charset=utf-8"},
        {"pdf", "%PDF-1.7\n"s, "application/pdf"},
        {"postscript", "%!PS-Adobe-3.0"s, "application/postscript"},
        {"utf-16be bom", "\xFE\xFF\x00h"s, "text/plain; charset=utf-16be"},
        {"utf-16le bom", "\xFF\xFEh\x00"s, "text/plain; charset=utf-16le"},
        {"utf-8 bom", "\xEF\xBB\xBFhello"s, "text/plain; charset=utf-8"},
        {"ico", "\x00\x00\x01\x00\x07\x00"s, "image/x-icon"},
        {"cursor", "\x00\x00\x02\x00"s, "image/x-icon"},
        {"bmp", "BM\x00\x00"s, "image/bmp"},
        {"gif87", "GIF87a..."s, "image/gif"},
        {"gif89", "GIF89a..."s, "image/gif"},
        {"webp", "RIFF\x10\x00\x00\x00WEBPVP8 "s, "image/webp"},
        {"png", "\x89PNG\x0D\x0A\x1A\x0A\x00\x00"s, "image/png"},
        {"jpeg", "\xFF\xD8\xFF\xE0"s, "image/jpeg"},
        {"au", ".snd\x00\x00"s, "audio/basic"},
        {"aiff", "FORM\x00\x00\x00\x10" "AIFF"s, "audio/aiff"},
        {"mp3 with id3", "ID3\x04\x00"s, "audio/mpeg"},
        {"ogg", "OggS\x00\x02"s, "application/ogg"},
        {"midi", "MThd\x00\x00\x00\x06\x00\x01"s, "audio/midi"},
        {"avi", "RIFF\x00\x00\x00\x00" "AVI LIST"s, "video/avi"},
        {"wave", "RIFF\x24\x00\x00\x00WAVEfmt "s, "audio/wave"},
        {"mp4", "\x00\x00\x00\x18" "ftypmp42\x00\x00\x00\x00mp42isom"s, "video/mp4"},
        {"mp4 box longer than data", "\x00\x00\x00\x40" "ftypmp42\x00\x00\x00\x00"s, "application/octet-stream"},
        {"webm", "\x1A\x45\xDF\xA3\x01"s, "video/webm"},
        {"eot", std::string(34, '\x01') + "LP", "application/vnd.ms-fontobject"},
        {"ttf", "\x00\x01\x00\x00\x00"s, "font/ttf"},
        {"otf", "OTTO\x00"s, "font/otf"},
        {"ttc", "ttcf\x00"s, "font/collection"},
        {"woff", "wOFF\x00"s, "font/woff"},
        {"woff2", "wOF2\x00"s, "font/woff2"},
        {"gzip", "\x1F\x8B\x08\x00"s, "application/x-gzip"},
        {"zip", "PK\x03\x04\x14"s, "application/zip"},
        {"rar4", "Rar!\x1A\x07\x00\x01"s, "application/x-rar-compressed"},
        {"rar5", "Rar!\x1A\x07\x01\x00\x01"s, "application/x-rar-compressed"},
        {"wasm", "\x00" "asm\x01\x00\x00\x00"s, "application/wasm"},
        {"json text", "{\n  \"name\": \"Tunebarn\"\n}\n"s, "text/plain; charset=utf-8"},
        {"utf-8 text", "琴坞 Tunebarn"s, "text/plain; charset=utf-8"},
        {"escape and form feed are text", "a\x1B\x0C" "b"s, "text/plain; charset=utf-8"},
        {"vertical tab is binary", "a\x0B"s, "application/octet-stream"},
        {"binary beyond 512 bytes is ignored", std::string(512, 'a') + "\x01", "text/plain; charset=utf-8"},
    };
    for (const auto& c : cases) EXPECT_EQ(detectContentType(c.data), c.want) << c.label;
}

TEST(DetectContentType, ShortInputsNeverOverrun) {
    // Every prefix of every signature-like input must be safe (checked under ASan).
    const std::string probes[] = {"RIFF\x00\x00\x00\x00WEBPVP"s, "\x00\x00\x00\x18" "ftypmp42"s, "<!DOCTYPE HTML"s};
    for (const auto& p : probes) {
        for (std::size_t n = 0; n <= p.size(); ++n) EXPECT_FALSE(detectContentType(p.substr(0, n)).empty());
    }
}

TEST(DetectContentType, RandomBytesAlwaysGetAType) {
    // Fixed seed; short inputs around signature lengths, checked under ASan.
    std::mt19937 gen(512);
    for (int i = 0; i < 5000; ++i) {
        // Lengths run from 0 to 39. One byte in four is random, and the rest come from signature
        // fragments, so partial matches are frequent.
        std::string data(gen() % 40, '\0');
        for (char& c : data) c = static_cast<char>(gen() % 4 == 0 ? gen() % 256 : "\0\x01RIFFWEBPftypmp4<P >"[gen() % 20]);
        EXPECT_FALSE(detectContentType(data).empty());
    }
}

}  // namespace
}  // namespace fnoswebui
