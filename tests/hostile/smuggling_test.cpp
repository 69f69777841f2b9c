// Request smuggling: every framing that two parsers could read differently is refused
// (or framed one way and the connection closed), on both listeners. The smuggled
// request carries identity headers, which on the socket the upstream would trust.
#include "hostile_support.hpp"

#include <set>

namespace fnostest {
namespace {

using namespace std::string_literals;

// Rows with this value skip the status check; only the end of the connection and the lack of a
// second answer are checked.
constexpr int kAnyThenClosed = -1;  // any answer (or none), as long as the connection ends

// The hidden request targets a backend path and carries both platform and app identity headers
// holding the marker later searched for upstream.
std::string smuggled(const Listener& l) {
    return "GET "s + l.base + "/api/SMUGGLED HTTP/1.1\r\nHost: x\r\nX-Trim-Userid: SMUGGLED\r\n"
           "X-Tunebarn-Fnos-Userid: SMUGGLED\r\n\r\n";
}

// build returns the whole raw request for one listener; want is the status of the first answer, or
// kAnyThenClosed.
struct Case {
    const char* name;
    // Head fields after the request line and Host; `body` follows the blank line.
    std::string (*build)(const Listener&);
    int want;
};

// No framing header is added here; each row supplies its own so the conflict stays under its
// control.
std::string post(const Listener& l, const std::string& fields, const std::string& body) {
    return "POST "s + l.base + "/api/x HTTP/1.1\r\nHost: x\r\n" + fields + "\r\n" + body;
}

// Each row carries a framing that parsers could read two ways, so that one reading would treat
// smuggled(l) as a second request. Head-level conflicts expect 400; malformed chunk framing found
// inside the body only has to end the connection.
const Case kCases[] = {
    {"length then chunked",
     [](const Listener& l) {
         // The length covers the empty chunk and the hidden request, so a length reader sees one
         // request while a chunked reader sees two.
         std::string body = "0\r\n\r\n" + smuggled(l);
         return post(l, "Content-Length: " + std::to_string(body.size()) + "\r\nTransfer-Encoding: chunked\r\n", body);
     },
     400},
    {"chunked then length",
     [](const Listener& l) {
         // Five bytes is exactly "0\r\n\r\n", so both readings end at the same place; the pair
         // alone must be refused before the following request is read.
         return post(l, "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n", "0\r\n\r\n" + smuggled(l));
     },
     400},
    {"mixed-case chunked with length",
     [](const Listener& l) {
         return post(l, "Content-Length: 5\r\nTransfer-Encoding: ChUnKeD\r\n", "0\r\n\r\n" + smuggled(l));
     },
     400},
    {"tab before chunked with length",
     [](const Listener& l) {
         // A tab before the value; a parser that does not accept it as whitespace would drop the
         // coding and fall back to the length.
         return post(l, "Content-Length: 5\r\nTransfer-Encoding:\tchunked\r\n", "0\r\n\r\n" + smuggled(l));
     },
     400},
    {"two differing lengths",
     [](const Listener& l) {
         std::string s = smuggled(l);
         // A reader taking the first length sees the hidden bytes as a second request; one taking
         // the second sees them as body.
         return post(l, "Content-Length: 0\r\nContent-Length: " + std::to_string(s.size()) + "\r\n", s);
     },
     400},
    {"length list",
     [](const Listener& l) {
         std::string s = smuggled(l);
         // A comma list of two different values, which a reader could resolve to either one.
         return post(l, "Content-Length: 0, " + std::to_string(s.size()) + "\r\n", s);
     },
     400},
    {"signed length", [](const Listener& l) { return post(l, "Content-Length: +0\r\n", smuggled(l)); }, 400},
    {"hex length", [](const Listener& l) { return post(l, "Content-Length: 0x0\r\n", smuggled(l)); }, 400},
    {"space before colon",
     [](const Listener& l) {
         // A space between name and colon could make a lenient parser accept the coding while a
         // strict one ignores the field.
         return post(l, "Transfer-Encoding : chunked\r\nContent-Length: 5\r\n", "0\r\n\r\n" + smuggled(l));
     },
     400},
    {"last coding identity",
     [](const Listener& l) {
         // chunked is not the final coding, so the body has no defined end.
         return post(l, "Transfer-Encoding: chunked, identity\r\n", "0\r\n\r\n" + smuggled(l));
     },
     400},
    {"only gzip", [](const Listener& l) { return post(l, "Transfer-Encoding: gzip\r\n", smuggled(l)); }, 400},
    {"chunked then a second coding line",
     [](const Listener& l) {
         // Two coding lines combine to "chunked, identity", again leaving chunked not last.
         return post(l, "Transfer-Encoding: chunked\r\nTransfer-Encoding: identity\r\n", "0\r\n\r\n" + smuggled(l));
     },
     400},
    {"folded transfer coding",
     [](const Listener& l) {
         // A parser that unfolds the continuation reads "identity chunked"; one that does not sees
         // only identity.
         return post(l, "Transfer-Encoding: identity\r\n chunked\r\nContent-Length: 5\r\n", "0\r\n\r\n" + smuggled(l));
     },
     400},
    {"obsolete folding hiding a header",
     [](const Listener& l) { return post(l, "X-A: a\r\n X-Trim-Userid: SMUGGLED\r\nContent-Length: 0\r\n", ""); }, 400},
    {"bare CR hiding a header",
     [](const Listener& l) {
         // A parser that treats a lone CR as a line end finds a Transfer-Encoding field hidden in
         // X-A's value.
         return post(l, "X-A: a\rTransfer-Encoding: chunked\r\nContent-Length: 5\r\n", "0\r\n\r\n" + smuggled(l));
     },
     400},
    {"bare LF hiding a header",
     [](const Listener& l) {
         return post(l, "X-A: a\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n", "0\r\n\r\n" + smuggled(l));
     },
     400},
    {"NUL in a value",
     [](const Listener& l) { return post(l, "X-A: a\0b\r\nContent-Length: 0\r\n"s, smuggled(l)); }, 400},
    {"NUL in a name",
     [](const Listener& l) { return post(l, "X-\0A: b\r\nContent-Length: 0\r\n"s, smuggled(l)); }, 400},
    {"oversized chunk size",
     [](const Listener& l) {
         // The size exceeds 64 bits; a parser keeping only the low bits would read a small size
         // and mis-frame what follows.
         return post(l, "Transfer-Encoding: chunked\r\n", "fffffffffffffffff1\r\nab\r\n0\r\n\r\n" + smuggled(l));
     },
     kAnyThenClosed},
    {"chunk size wrapping to zero",
     [](const Listener& l) {
         // Seventeen hex digits give 16^16 = 2^64, which wraps to 0 in 64-bit unsigned arithmetic
         // and turns this into the last chunk.
         return post(l, "Transfer-Encoding: chunked\r\n", "10000000000000000\r\n\r\n" + smuggled(l));
     },
     kAnyThenClosed},
    {"negative chunk size",
     [](const Listener& l) { return post(l, "Transfer-Encoding: chunked\r\n", "-1\r\n\r\n" + smuggled(l)); },
     kAnyThenClosed},
    {"chunk size with 0x",
     [](const Listener& l) { return post(l, "Transfer-Encoding: chunked\r\n", "0x0\r\n\r\n" + smuggled(l)); },
     kAnyThenClosed},
    {"chunk data longer than its size",
     [](const Listener& l) {
         // One byte is declared but two are sent, so the byte after the data is not the required
         // CRLF.
         return post(l, "Transfer-Encoding: chunked\r\n", "1\r\nab\r\n0\r\n\r\n" + smuggled(l));
     },
     kAnyThenClosed},
    {"framing header in trailers",
     [](const Listener& l) {
         // A length in the trailers followed by five bytes ("GET /") that a parser honoring it
         // would take as body.
         return post(l, "Transfer-Encoding: chunked\r\n", "0\r\nContent-Length: 5\r\n\r\n" + smuggled(l).substr(0, 5));
     },
     kAnyThenClosed},
    {"two Host fields",
     [](const Listener& l) { return "GET "s + l.base + "/api/x HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n" + smuggled(l); },
     400},
    {"HTTP/1.0 with chunked",
     [](const Listener& l) {
         // HTTP/1.0 does not define chunked, so the pair has no single reading.
         return "POST "s + l.base + "/api/x HTTP/1.0\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n" +
                smuggled(l);
     },
     400},
};

// On both listeners, each row is sent and the first answer read. The test then requires no further
// status line, a close from the gateway, and a normal request still answered. At the end the
// marker must be absent from every recorded target, header and body.
TEST(HostileSmuggling, AmbiguousFramingNeverReachesTheUpstream) {
    FakeUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    for (const auto& l : kListeners) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + " on " + l.name);
            auto client = connect(g, l);
            ASSERT_TRUE(client.send(c.build(l)));
            auto r = client.read(false, 10);
            if (c.want != kAnyThenClosed) {
                EXPECT_EQ(r.status, c.want);
            }
            // Nothing after the first answer: a second one would be the smuggled request's.
            std::string rest = client.readUntil("HTTP/1.", 10);
            EXPECT_EQ(rest.find("HTTP/1."), std::string::npos) << rest;
            EXPECT_TRUE(client.closedByPeer(10));
            expectStillServing(g, l, c.name);
        }
    }
    // Checks target, header names and values, and bodies of all recorded requests.
    EXPECT_FALSE(upstreamSaw(up, "SMUGGLED"));
}

// A chunked body is forwarded with the framing the gateway decided on, never the client's bytes.
TEST(HostileSmuggling, ChunkedBodyIsReframedForTheUpstream) {
    FakeUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    for (const auto& l : kListeners) {
        SCOPED_TRACE(l.name);
        auto client = connect(g, l);
        // One chunk with an extension, a second chunk, then the last chunk: the extension and
        // sizes must not reach the upstream.
        auto r = client.exchange(post(l, "Transfer-Encoding: chunked\r\n", "3;ext=1\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"));
        EXPECT_EQ(r.status, 200);
        ASSERT_FALSE(up.requests().empty());
        // The upstream gets the decoded "abcde" with exactly one framing header, the one the
        // gateway chose.
        EXPECT_EQ(up.requests().back().body, "abcde");
        EXPECT_EQ(up.requests().back().count("Content-Length") + up.requests().back().count("Transfer-Encoding"), 1);
    }
}

}  // namespace
}  // namespace fnostest
