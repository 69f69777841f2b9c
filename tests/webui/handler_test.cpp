#include "handler_impl.hpp"
#include "media_types.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace fnoswebui {
namespace {

using namespace fnoswebui::testing;
using namespace std::string_literals;

// There are two Cache-Control values for files: kYear for base names that match the handler's
// pattern and kHour for the rest; the page shell gets no-store instead.
constexpr const char* kYear = "public, max-age=31536000, immutable";
constexpr const char* kHour = "public, max-age=3600";

// Served for /, /index.html and every extension-less path that names no file, so many rows expect
// these bytes.
const std::string kIndex = "<!doctype html><html lang=\"zh-CN\"><body><div id=\"root\"></div></body></html>\n";
// The logo and tip contents each appear under two names, so those replies must carry equal bodies;
// the s literals keep their full length, embedded NUL bytes included, as in the favicon.
const std::string kLogo = "\x89PNG\r\n\x1a\nLOGO-BYTES"s;
const std::string kTip = "\xFF\xD8\xFF\xE0TIP-QR"s;

// Exactly 300 bytes of script text; the range tests rely on this size in every Content-Range
// total.
std::string scriptBytes() {
    std::string s;
    for (int i = 0; s.size() < 300; ++i) s += "export const v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    // The loop stops partway through a line past 300, so resize trims to the exact size.
    s.resize(300);
    return s;
}

// The bundle's layout with small stand-in contents.
std::map<std::string, std::string> bundle() {
    return {
        {"index.html", kIndex},
        {"favicon-192.png", "\x89PNG\r\n\x1a\nICON192"s},
        {"favicon.ico", "\x00\x00\x01\x00\x07\x00ICO"s},
        {"logo.png", kLogo},
        {"manifest.webmanifest", "{\"id\":\"/\",\"name\":\"Tunebarn · 琴坞\"}\n"},
        {"sw.js", "self.addEventListener('install', () => {});\n"},
        {"assets/index-BJCEEC9x.css", ":root{color-scheme:dark}\n"},
        {"assets/index-CA2V3rrN.js", scriptBytes()},
        {"brand/tunebarn-logo-512.png", kLogo},
        {"support/1b21b39164d4ad6ee94e35db23cf51f7.jpg", kTip},
        {"support/tunebarn-appreciation-code.jpg", kTip},
        {"support/tunebarn-qq-group.jpg", "\x89PNG\r\n\x1a\nQQ"s},
        {"support/scrape-sources.example.json", "{\"sources\":[]}\n"},
    };
}

// Adds the dist/ prefix because newDistHandler re-roots the tree at dist and throws if dist or its
// index.html is missing.
Handler bundleHandler() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [name, bytes] : bundle()) files.emplace_back("dist/" + name, bytes);
    return newDistHandler(FileTree::fromContents(files));
}

const Handler& handler() {
    // Built once, on first use, and shared by every test, which only read through it.
    static const Handler h = bundleHandler();
    return h;
}

Reply serve(std::string_view method, std::string_view path, const http::fields& headers = {}) {
    return handler().ServeHTTP(method, path, headers);
}

// Uses the general table's type when it knows .webmanifest and falls back to plain text otherwise,
// so the routing row holds either way.
std::string manifestType() {
    const auto t = MediaTypes::general().byExtension(".webmanifest");
    return t.empty() ? "text/plain; charset=utf-8" : std::string(t);
}

struct Row {
    const char* method;
    const char* path;
    unsigned status;
    std::string body;  // of the GET; HEAD answers carry none
    std::string content_type;
    const char* cache_control;
};

TEST(ServeHTTP, Routing) {
    const auto b = bundle();
    const std::string notFound = "404 page not found\n";
    const std::string html = "text/html; charset=utf-8";
    const std::string js = "text/javascript; charset=utf-8";
    const std::string text = "text/plain; charset=utf-8";
    const Row rows[] = {
        {"GET", "/", 200, kIndex, html, "no-store"},
        {"GET", "", 200, kIndex, html, "no-store"},
        {"GET", "/index.html", 200, kIndex, html, "no-store"},
        {"HEAD", "/", 200, kIndex, html, "no-store"},
        {"GET", "/assets/index-CA2V3rrN.js", 200, b.at("assets/index-CA2V3rrN.js"), js, kYear},
        {"HEAD", "/assets/index-CA2V3rrN.js", 200, b.at("assets/index-CA2V3rrN.js"), js, kYear},
        {"GET", "/assets/index-BJCEEC9x.css", 200, b.at("assets/index-BJCEEC9x.css"), "text/css; charset=utf-8", kYear},
        {"GET", "/favicon.ico", 200, b.at("favicon.ico"), "image/vnd.microsoft.icon", kHour},
        {"GET", "/favicon-192.png", 200, b.at("favicon-192.png"), "image/png", kHour},
        {"GET", "/logo.png", 200, kLogo, "image/png", kHour},
        {"GET", "/manifest.webmanifest", 200, b.at("manifest.webmanifest"), manifestType(), kHour},
        {"GET", "/sw.js", 200, b.at("sw.js"), js, kHour},
        {"GET", "/brand/tunebarn-logo-512.png", 200, kLogo, "image/png", kYear},
        {"GET", "/support/1b21b39164d4ad6ee94e35db23cf51f7.jpg", 200, kTip, "image/jpeg", kHour},
        {"GET", "/support/tunebarn-appreciation-code.jpg", 200, kTip, "image/jpeg", kYear},
        {"GET", "/support/tunebarn-qq-group.jpg", 200, b.at("support/tunebarn-qq-group.jpg"), "image/jpeg", kYear},
        {"GET", "/support/scrape-sources.example.json", 200, b.at("support/scrape-sources.example.json"),
         "application/json; charset=utf-8", kHour},
        {"GET", "/library/albums", 200, kIndex, html, "no-store"},
        {"GET", "/brand", 200, kIndex, html, "no-store"},
        {"GET", "/brand/", 200, kIndex, html, "no-store"},
        {"GET", "/v1.2/page", 200, kIndex, html, "no-store"},
        {"GET", "/x/../favicon.ico", 200, b.at("favicon.ico"), "image/vnd.microsoft.icon", kHour},
        {"GET", "//favicon.ico", 200, b.at("favicon.ico"), "image/vnd.microsoft.icon", kHour},
        {"GET", "/../../index.html", 200, kIndex, html, "no-store"},
        {"GET", "/support/../assets/index-CA2V3rrN.js", 200, b.at("assets/index-CA2V3rrN.js"), js, kYear},
        {"GET", "/assets", 404, notFound, text, "<none>"},
        {"GET", "/assets/", 404, notFound, text, "<none>"},
        {"GET", "/assets/chunk", 404, notFound, text, "<none>"},
        {"GET", "/assets/missing.js", 404, notFound, text, "<none>"},
        {"GET", "/missing.png", 404, notFound, text, "<none>"},
        {"GET", "/INDEX.HTML", 404, notFound, text, "<none>"},
        {"GET", "/brand/.hidden", 404, notFound, text, "<none>"},
        {"HEAD", "/missing.png", 404, notFound, text, "<none>"},
        {"POST", "/", 405, "Method Not Allowed\n", text, "<none>"},
        {"PUT", "/assets/index-CA2V3rrN.js", 405, "Method Not Allowed\n", text, "<none>"},
        {"DELETE", "/missing.png", 405, "Method Not Allowed\n", text, "<none>"},
        {"OPTIONS", "/library", 405, "Method Not Allowed\n", text, "<none>"},
        {"get", "/", 405, "Method Not Allowed\n", text, "<none>"},
        {"head", "/", 405, "Method Not Allowed\n", text, "<none>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.method) + " " + row.path);
        const Reply r = serve(row.method, row.path);
        EXPECT_EQ(static_cast<unsigned>(r.status), row.status);
        EXPECT_EQ(headerOf(r, "Content-Type"), row.content_type);
        EXPECT_EQ(headerOf(r, "Cache-Control"), row.cache_control);
        // HEAD rows keep the GET body in row.body, so Content-Length must equal the GET length
        // even though the HEAD body is empty.
        EXPECT_EQ(headerOf(r, "Content-Length"), std::to_string(row.body.size()));
        EXPECT_EQ(bodyOf(r), std::string(row.method) == "HEAD" ? "" : row.body);
        // Replies carry no validators; the conditional tests below show how requests that name one
        // are treated.
        EXPECT_EQ(headerOf(r, "ETag"), "<none>");
        EXPECT_EQ(headerOf(r, "Last-Modified"), "<none>");
        if (row.status == 200) {
            EXPECT_EQ(headerOf(r, "Accept-Ranges"), "bytes");
        } else {
            // Error replies set nosniff along with their plain-text body.
            EXPECT_EQ(headerOf(r, "X-Content-Type-Options"), "nosniff");
        }
        EXPECT_EQ(headerOf(r, "Allow"), row.status == 405 ? "GET, HEAD" : "<none>");
    }
}

TEST(ServeHTTP, FileBodiesPointIntoTheTree) {
    const Reply a = serve("GET", "/assets/index-CA2V3rrN.js");
    const Reply b = serve("GET", "/assets/index-CA2V3rrN.js");
    // A whole-file reply is one body buffer, and equal data() pointers across two requests show
    // that it refers to the tree's bytes, not to a copy per request.
    ASSERT_EQ(a.body.size(), 1u);
    EXPECT_EQ(a.body[0].data(), b.body[0].data());
}

TEST(ServeHTTP, ReplyBodyStaysValidAfterMove) {
    std::vector<Reply> replies;
    for (int i = 0; i < 20; ++i)
        replies.push_back(serve("GET", "/assets/index-CA2V3rrN.js", makeHeaders({{"Range", "bytes=0-1,5-6"}})));
    for (const Reply& r : replies) EXPECT_NE(bodyOf(r).find("\r\n\r\nex"), std::string::npos);
}

struct RangeRow {
    const char* label;
    const char* range;
    unsigned status;
    // A start and a length, not an end offset; for 200 rows they cover the whole 300-byte script.
    std::uint64_t first;  // expected slice of the script for 200/206
    std::uint64_t length;
    const char* content_range;
};

TEST(ServeHTTP, SingleRanges) {
    const std::string script = bundle().at("assets/index-CA2V3rrN.js");
    // An empty set, and overlapping parts whose total (200 + 200) exceeds the 300-byte size, are
    // answered with the whole file at 200. Another unit is 416 with no Content-Range. After a part
    // past the end is dropped, the one part left gets a plain 206.
    const RangeRow rows[] = {
        {"first hundred", "bytes=0-99", 206, 0, 100, "bytes 0-99/300"},
        {"suffix", "bytes=-50", 206, 250, 50, "bytes 250-299/300"},
        {"suffix longer than file", "bytes=-1000", 206, 0, 300, "bytes 0-299/300"},
        {"open-ended", "bytes=290-", 206, 290, 10, "bytes 290-299/300"},
        {"end past the size", "bytes=250-1000", 206, 250, 50, "bytes 250-299/300"},
        {"one byte", "bytes=7-7", 206, 7, 1, "bytes 7-7/300"},
        {"unsatisfiable part dropped", "bytes=0-9,400-500", 206, 0, 10, "bytes 0-9/300"},
        {"empty set", "bytes=", 200, 0, 300, "<none>"},
        {"overlapping beyond size", "bytes=0-199,100-299", 200, 0, 300, "<none>"},
        {"other unit", "items=0-5", 416, 0, 0, "<none>"},
    };
    for (const RangeRow& row : rows) {
        SCOPED_TRACE(row.label);
        const Reply r = serve("GET", "/assets/index-CA2V3rrN.js", makeHeaders({{"Range", row.range}}));
        EXPECT_EQ(static_cast<unsigned>(r.status), row.status);
        EXPECT_EQ(headerOf(r, "Content-Range"), row.content_range);
        // 416 rows carry an error text, not a slice; their body and headers are checked in the
        // next test.
        if (row.status == 416) continue;
        EXPECT_EQ(bodyOf(r), script.substr(row.first, row.length));
        EXPECT_EQ(headerOf(r, "Content-Length"), std::to_string(row.length));
        EXPECT_EQ(headerOf(r, "Cache-Control"), kYear);
        EXPECT_EQ(headerOf(r, "Content-Type"), "text/javascript; charset=utf-8");
        EXPECT_EQ(headerOf(r, "Accept-Ranges"), "bytes");
    }
}

TEST(ServeHTTP, UnsatisfiableAndMalformedRanges) {
    struct Case {
        const char* range;
        const char* content_range;
        const char* body;
    };
    const Case cases[] = {
        {"bytes=300-", "bytes */300", "invalid range: failed to overlap\n"},
        {"bytes=-0", "bytes */300", "invalid range: failed to overlap\n"},
        {"bytes=1000-2000,500-", "bytes */300", "invalid range: failed to overlap\n"},
        {"bytes=x-y", "<none>", "invalid range\n"},
        {"bytes=9-3", "<none>", "invalid range\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        const Reply r = serve("GET", "/assets/index-CA2V3rrN.js", makeHeaders({{"Range", c.range}}));
        EXPECT_EQ(r.status, http::status::range_not_satisfiable);
        EXPECT_EQ(headerOf(r, "Content-Range"), c.content_range);
        EXPECT_EQ(bodyOf(r), c.body);
        EXPECT_EQ(headerOf(r, "Content-Type"), "text/plain; charset=utf-8");
        EXPECT_EQ(headerOf(r, "Content-Length"), std::to_string(std::string_view(c.body).size()));
        EXPECT_EQ(headerOf(r, "Cache-Control"), "<none>");
    }
}

struct Part {
    std::string content_range;
    std::string content_type;
    std::string data;
};

// Splits a multipart/byteranges body; fails the test on any framing fault.
std::vector<Part> parseMultipart(const std::string& body, const std::string& boundary) {
    std::vector<Part> parts;
    const std::string first = "--" + boundary + "\r\n";
    const std::string between = "\r\n--" + boundary + "\r\n";
    const std::string last = "\r\n--" + boundary + "--\r\n";
    // Expects the first delimiter without a leading CRLF, parts separated by CRLF--boundary CRLF,
    // and a closing delimiter that ends in --CRLF.
    EXPECT_TRUE(body.starts_with(first));
    EXPECT_TRUE(body.ends_with(last));
    if (!body.starts_with(first) || !body.ends_with(last)) return parts;
    std::size_t pos = first.size();
    // end is where the last part's data stops, just before the closing delimiter.
    const std::size_t end = body.size() - last.size();
    while (true) {
        const std::size_t head_end = body.find("\r\n\r\n", pos);
        EXPECT_NE(head_end, std::string::npos);
        if (head_end == std::string::npos) return parts;
        Part p;
        // The added CRLF lets the loop below treat every header line, the last one included, as
        // ending in CRLF.
        std::string head = body.substr(pos, head_end - pos) + "\r\n";
        for (std::size_t at = 0; at < head.size();) {
            const std::size_t eol = head.find("\r\n", at);
            const std::string line = head.substr(at, eol - at);
            at = eol + 2;
            if (line.starts_with("Content-Range: ")) p.content_range = line.substr(15);
            else if (line.starts_with("Content-Type: ")) p.content_type = line.substr(14);
            else ADD_FAILURE() << "unexpected part header " << line;
        }
        // The search for the next delimiter starts after the blank line, so part data may hold any
        // bytes but that delimiter; if none is found, the data runs to end.
        const std::size_t next = body.find(between, head_end + 4);
        const std::size_t data_end = next == std::string::npos ? end : next;
        p.data = body.substr(head_end + 4, data_end - head_end - 4);
        parts.push_back(p);
        if (next == std::string::npos) return parts;
        pos = next + between.size();
    }
}

TEST(ServeHTTP, MultipleRangesComeBackAsMultipart) {
    const std::string script = bundle().at("assets/index-CA2V3rrN.js");
    struct Case {
        const char* range;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> slices;  // first, last
    };
    const Case cases[] = {
        {"bytes=0-9,20-29", {{0, 9}, {20, 29}}},
        {"bytes=-5,0-0", {{295, 299}, {0, 0}}},  // request order kept
        {"bytes=0-1,0-1", {{0, 1}, {0, 1}}},     // small overlaps are served as asked
        {"bytes=10-19, 280-", {{10, 19}, {280, 299}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        const Reply r = serve("GET", "/assets/index-CA2V3rrN.js", makeHeaders({{"Range", c.range}}));
        ASSERT_EQ(r.status, http::status::partial_content);
        const std::string ctype = headerOf(r, "Content-Type");
        const std::string prefix = "multipart/byteranges; boundary=";
        ASSERT_TRUE(ctype.starts_with(prefix)) << ctype;
        const std::string boundary = ctype.substr(prefix.size());
        EXPECT_GE(boundary.size(), 30u);
        const std::string body = bodyOf(r);
        // Content-Length counts the whole multipart body, delimiters and part heads included.
        EXPECT_EQ(headerOf(r, "Content-Length"), std::to_string(body.size()));
        EXPECT_EQ(headerOf(r, "Content-Range"), "<none>");
        EXPECT_EQ(headerOf(r, "Cache-Control"), kYear);
        const std::vector<Part> parts = parseMultipart(body, boundary);
        ASSERT_EQ(parts.size(), c.slices.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto [a, z] = c.slices[i];
            EXPECT_EQ(parts[i].content_type, "text/javascript; charset=utf-8");
            EXPECT_EQ(parts[i].content_range,
                      "bytes " + std::to_string(a) + "-" + std::to_string(z) + "/300");
            // slices hold inclusive first and last offsets, so the length is z - a + 1.
            EXPECT_EQ(parts[i].data, script.substr(a, z - a + 1));
        }
        // HEAD announces the same length without a body.
        const Reply h = serve("HEAD", "/assets/index-CA2V3rrN.js", makeHeaders({{"Range", c.range}}));
        EXPECT_EQ(h.status, http::status::partial_content);
        EXPECT_EQ(headerOf(h, "Content-Length"), std::to_string(body.size()));
        EXPECT_TRUE(h.body.empty());
    }
}

TEST(ServeHTTP, ManyTinyRangesGetTheWholeFile) {
    std::string range = "bytes=";
    // 101 one-byte parts, 0-0 through 100-100; with this many parts the handler sends the whole
    // file at 200 instead of a multipart reply.
    for (int i = 0; i < 101; ++i) range += (i ? "," : "") + std::to_string(i) + "-" + std::to_string(i);
    const Reply r = serve("GET", "/assets/index-CA2V3rrN.js", makeHeaders({{"Range", range}}));
    EXPECT_EQ(r.status, http::status::ok);
    EXPECT_EQ(bodyOf(r), bundle().at("assets/index-CA2V3rrN.js"));
}

TEST(ServeHTTP, RangesWithConditionsAndHead) {
    struct Case {
        const char* label;
        const char* method;
        const char* path;
        http::fields headers;
        unsigned status;
        const char* content_length;
        const char* cache_control;
    };
    // If-Range with any value, tag or date, drops the range and serves all 300 bytes. Ranges on
    // the shell and on deep links give 206 with no-store. Date conditions are ignored.
    // If-None-Match gives 304 only for *, and If-Match passes only for *, while a specific tag
    // gives 412 with a zero length. 44 is the length of sw.js in the bundle.
    const Case cases[] = {
        {"If-Range with an entity tag", "GET", "/assets/index-CA2V3rrN.js",
         makeHeaders({{"Range", "bytes=0-9"}, {"If-Range", "\"abc\""}}), 200, "300", kYear},
        {"If-Range with a date", "GET", "/assets/index-CA2V3rrN.js",
         makeHeaders({{"Range", "bytes=0-9"}, {"If-Range", "Wed, 21 Oct 2015 07:28:00 GMT"}}), 200, "300", kYear},
        {"HEAD with a range", "HEAD", "/assets/index-CA2V3rrN.js", makeHeaders({{"Range", "bytes=0-9"}}), 206, "10",
         kYear},
        {"range on the shell", "GET", "/", makeHeaders({{"Range", "bytes=0-4"}}), 206, "5", "no-store"},
        {"range on a deep link", "GET", "/library", makeHeaders({{"Range", "bytes=-3"}}), 206, "3", "no-store"},
        {"dates never give 304", "GET", "/sw.js",
         makeHeaders({{"If-Modified-Since", "Wed, 21 Oct 2099 07:28:00 GMT"}}), 200, "44", kHour},
        {"dates never give 412", "GET", "/sw.js",
         makeHeaders({{"If-Unmodified-Since", "Wed, 21 Oct 2000 07:28:00 GMT"}}), 200, "44", kHour},
        {"If-None-Match with a tag", "GET", "/sw.js", makeHeaders({{"If-None-Match", "\"v1\", W/\"v2\""}}), 200, "44",
         kHour},
        {"If-None-Match any", "GET", "/sw.js", makeHeaders({{"If-None-Match", "*"}}), 304, "<none>", kHour},
        {"If-Match any", "GET", "/sw.js", makeHeaders({{"If-Match", "*"}}), 200, "44", kHour},
        {"If-Match with a tag", "GET", "/sw.js", makeHeaders({{"If-Match", "\"v1\""}}), 412, "0", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Reply r = serve(c.method, c.path, c.headers);
        EXPECT_EQ(static_cast<unsigned>(r.status), c.status);
        EXPECT_EQ(headerOf(r, "Content-Length"), c.content_length);
        EXPECT_EQ(headerOf(r, "Cache-Control"), c.cache_control);
        // HEAD, 304 and 412 replies carry no body, whatever their Content-Length says.
        if (std::string_view(c.method) == "HEAD" || c.status == 304 || c.status == 412) {
            EXPECT_TRUE(r.body.empty());
        }
    }
}

TEST(ServeHTTP, ContentTypeFallsBackToSniffing) {
    // No media type from the name: the first bytes decide.
    const Handler h = newHandler(std::make_shared<const FileTree>(FileTree::fromContents({
        {"index.html", kIndex},
        {"notes.unknownext", "plain words\n"},
        {"blob.unknownext", "\x01\x02\x03"s},
        {"pic.unknownext", "GIF89a"s},
        {"README", "readme text"},
    })));
    // newHandler takes the tree as the root, without dist/. An unknown or missing extension falls
    // to sniffing: plain text gives text/plain, control bytes give octet-stream, and a GIF
    // signature gives image/gif. All of these get kHour.
    const std::pair<const char*, const char*> cases[] = {
        {"/notes.unknownext", "text/plain; charset=utf-8"},
        {"/blob.unknownext", "application/octet-stream"},
        {"/pic.unknownext", "image/gif"},
        {"/README", "text/plain; charset=utf-8"},
    };
    for (const auto& [path, type] : cases) {
        const Reply r = h.ServeHTTP("GET", path, {});
        EXPECT_EQ(r.status, http::status::ok) << path;
        EXPECT_EQ(headerOf(r, "Content-Type"), type) << path;
        EXPECT_EQ(headerOf(r, "Cache-Control"), kHour) << path;
    }
}

TEST(AssetContentType, OwnTableThenGeneral) {
    // Extensions match regardless of case (.MJS, .PNG). An unknown or missing extension returns an
    // empty string, even when a directory name before the base name has a dot.
    const std::pair<const char*, const char*> cases[] = {
        {"assets/index-CA2V3rrN.js", "text/javascript; charset=utf-8"},
        {"a.MJS", "text/javascript; charset=utf-8"},
        {"a.css", "text/css; charset=utf-8"},
        {"a.html", "text/html; charset=utf-8"},
        {"a.json", "application/json; charset=utf-8"},
        {"a.js.map", "application/json; charset=utf-8"},
        {"a.svg", "image/svg+xml"},
        {"a.wasm", "application/wasm"},
        {"favicon.ico", "image/vnd.microsoft.icon"},
        {"a.PNG", "image/png"},
        {"x.jpg", "image/jpeg"},
        {"a.txt", "text/plain; charset=utf-8"},
        {"noext", ""},
        {"dir.d/noext", ""},
        {"a.unknownext", ""},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(assetContentType(name), type) << name;
}

TEST(SetAssetHeaders, CachePolicyByBaseName) {
    const std::pair<const char*, const char*> cases[] = {
        {"assets/index-CA2V3rrN.js", kYear},
        {"brand/tunebarn-logo-512.png", kYear},
        {"support/1b21b39164d4ad6ee94e35db23cf51f7.jpg", kHour},
        {"sw.js", kHour},
        {"dir-abcdefgh.v/file", kHour},  // the pattern must be in the base name
        {"noext", kHour},
    };
    for (const auto& [name, policy] : cases) {
        http::fields f;
        setAssetHeaders(f, name);
        EXPECT_EQ(std::string(f["Cache-Control"]), policy) << name;
    }
    // Cache-Control is set even when the name gives no type.
    http::fields f;
    setAssetHeaders(f, "noext");
    EXPECT_EQ(f.find(http::field::content_type), f.end()) << "unknown types are left to the content step";
}

TEST(NewHandler, UnusableTreesAreRefused) {
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> dirs;
        const char* message;
    };
    // Errors wrap the tree's own text in a context prefix. dist must open as a directory before
    // index.html is read, so an empty tree reports dist, not the index.
    const Case cases[] = {
        {"no dist", {{"web/index.html", kIndex}}, {}, "open fnOS web assets: open dist: file does not exist"},
        {"empty tree", {}, {}, "open fnOS web assets: open dist: file does not exist"},
        {"dist is a file", {{"dist", kIndex}}, {}, "open fnOS web assets: open dist: not a directory"},
        {"no index", {{"dist/assets/index-CA2V3rrN.js", "x"}}, {},
         "read fnOS web index: open index.html: file does not exist"},
        {"empty dist", {}, {"dist"}, "read fnOS web index: open index.html: file does not exist"},
        {"index is a directory", {{"dist/index.html/x", "x"}}, {},
         "read fnOS web index: read index.html: is a directory"},
    };
    for (const Case& c : cases) {
        try {
            (void)newDistHandler(FileTree::fromContents(c.files, c.dirs));
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.label;
        }
    }
}

TEST(NewHandler, ServesTheBuiltInShell) {
    // The built-in tree may hold no client; then NewHandler must throw and the rest of the test is
    // skipped.
    const FileTree::Node* index = builtinTree().find("dist/index.html");
    if (!index) {
        EXPECT_THROW(NewHandler(), std::runtime_error);
        GTEST_SKIP() << "this build embeds no web client";
    }
    const Handler h = NewHandler();
    const Reply r = h.ServeHTTP("GET", "/deep/link", {});
    EXPECT_EQ(r.status, http::status::ok);
    EXPECT_EQ(bodyOf(r), index->data);
    EXPECT_EQ(headerOf(r, "Cache-Control"), "no-store");

    // Every built-in file is served whole, with some media type.
    for (const auto& [name, node] : builtinTree().nodes()) {
        if (node.directory || !name.starts_with("dist/")) continue;
        // substr(4) keeps the slash after dist, turning dist/x into the request path /x.
        const Reply f = h.ServeHTTP("GET", name.substr(4), {});
        EXPECT_EQ(f.status, http::status::ok) << name;
        EXPECT_EQ(bodyOf(f), node.data) << name;
        EXPECT_NE(headerOf(f, "Content-Type"), "<none>") << name;
    }
}

}  // namespace
}  // namespace fnoswebui
