/*
 * Answers a GET or HEAD for one in-memory file by applying conditional headers, choosing a media
 * type, and sending the whole body, one range, or a multipart/byteranges body. serveContent checks
 * If-Match and If-None-Match with listMatchesAny, drops Range when If-Range is present, and asks
 * parseRange for spans. It then either sets a static body or hands the spans to serveMultipart.
 * Body pieces are views into the file bytes or into strings kept alive through reply.storage, so
 * the file bytes must outlive the reply.
 */
#include "content.hpp"

#include "byte_ranges.hpp"
#include "media_types.hpp"
#include "replies.hpp"
#include "sniff.hpp"

#include <random>
#include <string>
#include <vector>

namespace fnoswebui {

namespace http = boost::beast::http;

namespace {

// Requests with more ranges than this get the whole file instead of a multipart reply.
constexpr std::size_t kMaxRangeParts = 100;

// One entity tag (W/"x" or "x") at the start of `s`; false when malformed.
bool scanETag(std::string_view s, std::string_view& rest) {
    // An optional weak prefix is allowed, then an opening quote and at least one more character
    // are required; on success `rest` starts just past the closing quote.
    std::size_t i = s.starts_with("W/") ? 2 : 0;
    if (s.size() < i + 2 || s[i] != '"') return false;
    for (++i; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"') {
            rest = s.substr(i + 1);
            return true;
        }
        // Tag characters are 0x21, 0x23 through 0x7E, and any byte from 0x80 up, so a '"' can only
        // close the tag.
        if (!(c == 0x21 || (c >= 0x23 && c <= 0x7E) || c >= 0x80)) return false;
    }
    return false;
}

// Whether an If-Match / If-None-Match list holds "*" before it ends or turns
// malformed. Our files have no entity tag, so "*" is the only thing that can match.
bool listMatchesAny(std::string_view list) {
    while (true) {
        list = trimOWS(list);
        if (list.empty()) return false;
        // Empty list elements, as in ", ,", are skipped.
        if (list.front() == ',') {
            list.remove_prefix(1);
            continue;
        }
        // A "*" after any number of well-formed tags matches, as in `"a", *`; the scan stops with
        // false at the first malformed element.
        if (list.front() == '*') return true;
        std::string_view rest;
        if (!scanETag(list, rest)) return false;
        list = rest;
    }
}

std::string contentRange(const ByteRange& r, std::uint64_t size) {
    // Renders inclusive positions: {start 0, length 100} of a 1000-byte file gives "bytes
    // 0-99/1000". Every range parseRange produces has a length of at least 1, so the end never
    // wraps below start.
    return "bytes " + std::to_string(r.start) + "-" + std::to_string(r.start + r.length - 1) + "/" +
           std::to_string(size);
}

std::string randomBoundary() {
    thread_local std::random_device device;
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(60);
    // Each draw yields eight hex digits, so eight draws give 64 digits, which are trimmed to 60.
    while (out.size() < 60) {
        auto bits = device();
        for (int i = 0; i < 8; ++i, bits >>= 4) out.push_back(hex[bits & 0xF]);
    }
    out.resize(60);
    return out;
}

void bodyless(Reply& reply, http::status status) {
    reply.status = status;
    reply.body.clear();
}

void serveMultipart(Reply& reply, const std::vector<ByteRange>& ranges, std::string_view data,
                    std::string_view ctype) {
    const std::string boundary = randomBoundary();
    // The part strings live on the heap behind a shared pointer that ends up in reply.storage, so
    // the views taken into them below stay valid as long as the reply holds it.
    auto storage = std::make_shared<std::vector<std::string>>();
    storage->reserve(ranges.size() + 1);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        // Every part header after the first begins with CRLF, which ends the previous part's
        // bytes.
        std::string head = i == 0 ? "--" : "\r\n--";
        head += boundary;
        head += "\r\nContent-Range: ";
        head += contentRange(ranges[i], data.size());
        head += "\r\nContent-Type: ";
        head += ctype;
        head += "\r\n\r\n";
        storage->push_back(std::move(head));
    }
    storage->push_back("\r\n--" + boundary + "--\r\n");

    // Pointers are taken only once the strings are in their final place.
    std::uint64_t total = 0;
    reply.body.clear();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const std::string& head = (*storage)[i];
        reply.body.emplace_back(head.data(), head.size());
        reply.body.emplace_back(data.data() + ranges[i].start, ranges[i].length);
        // Content-Length counts headers, slices and the closing delimiter exactly as they are
        // sent.
        total += head.size() + ranges[i].length;
    }
    reply.body.emplace_back(storage->back().data(), storage->back().size());
    total += storage->back().size();

    reply.storage = std::move(storage);
    reply.status = http::status::partial_content;
    reply.headers.set(http::field::content_type, "multipart/byteranges; boundary=" + boundary);
    reply.headers.set(http::field::content_length, std::to_string(total));
}

}  // namespace

void serveContent(Reply& reply, const http::fields& req, std::string_view name, std::string_view data,
                  const MediaTypes& types) {
    // Conditional requests: without validators only "*" can match.
    if (const auto im = headerValue(req, http::field::if_match); !im.empty() && !listMatchesAny(im)) {
        // A failed If-Match gets 412 with an empty body and an explicit zero length.
        reply.headers.erase(http::field::content_type);
        reply.headers.erase(http::field::cache_control);
        reply.headers.set(http::field::content_length, "0");
        bodyless(reply, http::status::precondition_failed);
        return;
    }
    if (const auto inm = headerValue(req, http::field::if_none_match); !inm.empty() && listMatchesAny(inm)) {
        reply.headers.erase(http::field::content_type);
        // A 304 carries no body and no length.
        reply.headers.erase(http::field::content_length);
        bodyless(reply, http::status::not_modified);
        return;
    }
    std::string_view range_header = headerValue(req, http::field::range);
    // No validator can satisfy If-Range: send the whole content.
    if (!headerValue(req, http::field::if_range).empty()) range_header = {};

    // A Content-Type already set by the caller wins; otherwise the extension table is tried, then
    // sniffing of the bytes.
    if (reply.headers.find(http::field::content_type) == reply.headers.end()) {
        std::string_view ctype = types.byExtension(fileExtension(name));
        if (ctype.empty()) ctype = detectContentType(data);
        reply.headers.set(http::field::content_type, ctype);
    }
    reply.headers.set(http::field::accept_ranges, "bytes");

    const std::uint64_t size = data.size();
    RangeParse parsed = parseRange(range_header, size);
    if (parsed.outcome != RangeParse::Outcome::ok) {
        const bool no_overlap = parsed.outcome == RangeParse::Outcome::no_overlap;
        if (no_overlap) reply.headers.set(http::field::content_range, "bytes */" + std::to_string(size));
        // An error must not be cached for as long as the file would be.
        reply.headers.erase(http::field::cache_control);
        plainError(reply, http::status::range_not_satisfiable,
                   no_overlap ? "invalid range: failed to overlap\n" : "invalid range\n");
        return;
    }

    // Ranges adding up to more than the file are an attack or a confused client;
    // so are swarms of tiny ranges, each costing a part header. Both get the whole file.
    std::uint64_t requested = 0;
    for (const ByteRange& r : parsed.ranges) {
        requested += r.length;
        // Stopping once past size keeps the sum from overflowing, since each length is at most
        // size.
        if (requested > size) break;
    }
    // For size 1000, the ranges 0-599 and 500-999 sum to 1100, so the file is served whole with
    // 200.
    if (requested > size || parsed.ranges.size() > kMaxRangeParts) parsed.ranges.clear();

    if (parsed.ranges.size() == 1) {
        const ByteRange& r = parsed.ranges.front();
        reply.status = http::status::partial_content;
        reply.headers.set(http::field::content_range, contentRange(r, size));
        setStaticBody(reply, data.substr(r.start, r.length));
        return;
    }
    if (parsed.ranges.size() > 1) {
        // A copy is taken because serveMultipart sets Content-Type on these same headers, which
        // would invalidate a view into them.
        const std::string ctype(headerValue(reply.headers, http::field::content_type));
        serveMultipart(reply, parsed.ranges, data, ctype);
        return;
    }
    // No ranges left, whether none were asked or they were dropped above, means 200 with the whole
    // content.
    reply.status = http::status::ok;
    setStaticBody(reply, data);
}

}  // namespace fnoswebui
