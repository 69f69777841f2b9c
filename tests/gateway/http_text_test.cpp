#include "http_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fnosgw {
namespace {

using Fields = boost::beast::http::fields;
using Lines = std::vector<std::pair<std::string, std::string>>;

Fields make(const Lines& lines) {
    Fields f;
    for (const auto& [k, v] : lines) f.insert(k, v);
    return f;
}

TEST(HeadHasForbiddenBytes, Table) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string head;
        bool atLineStart;
        bool forbidden;
    } cases[] = {
        {"clean head", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", false, false},
        {"empty piece", "", true, false},
        {"bare LF lines", "GET / HTTP/1.1\nHost: x\n\n", false, false},
        {"NUL in a value", "GET / HTTP/1.1\r\nX: a\0b\r\n\r\n"s, false, true},
        {"bare CR inside a line", "GET / HTTP/1.1\r\nX: a\rb\r\n\r\n", false, true},
        {"CR ending the piece", "GET / HTTP/1.1\r", false, true},
        {"folded line after CRLF", "GET / HTTP/1.1\r\nX: a\r\n b\r\n\r\n", false, true},
        {"folded line with a tab", "GET / HTTP/1.1\nX: a\n\tb\n\n", false, true},
        {"piece starting a folded line", " b\r\n", true, true},
        {"piece starting mid-line with a space", " b\r\n", false, false},
        {"space inside a line", "X: a b\r\n", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(headHasForbiddenBytes(c.head, c.atLineStart), c.forbidden) << c.name;
    }
}

// The per-message rule agrees with the per-name lookup for every field.
TEST(HopByHop, AgreesWithTheLookupForEveryField) {
    struct Case {
        const char* name;
        Lines fields;
        std::vector<std::string> hop;  // names that must be hop-by-hop
    } cases[] = {
        {"fixed set in any case",
         {{"connection", "keep-alive"}, {"KEEP-ALIVE", "timeout=5"}, {"te", "trailers"}, {"Trailer", "X"},
          {"Transfer-Encoding", "chunked"}, {"upgrade", "websocket"}, {"Proxy-Connection", "x"},
          {"Proxy-Authenticate", "x"}, {"proxy-authorization", "x"}, {"Content-Type", "a/b"}, {"X-Custom", "1"}},
         {"connection", "KEEP-ALIVE", "te", "Trailer", "Transfer-Encoding", "upgrade", "Proxy-Connection",
          "Proxy-Authenticate", "proxy-authorization"}},
        {"names listed in Connection, over two lines",
         {{"Connection", "close, x-one"}, {"Connection", " X-Two ,,"}, {"X-One", "1"}, {"x-two", "2"},
          {"X-Three", "3"}, {"Content-Length", "4"}},
         {"Connection", "X-One", "x-two"}},
        {"more listed names than the rule keeps at hand",
         {{"Connection", "a1, a2, a3, a4, a5, a6, a7, a8, a9, a10"}, {"A10", "x"}, {"a1", "x"}, {"B", "x"}},
         {"Connection", "A10", "a1"}},
        {"no Connection header", {{"Host", "h"}, {"X-Forwarded-For", "1.2.3.4"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fields f = make(c.fields);
        const HopByHop hop(f);
        for (const auto& field : f) {
            std::string name(field.name_string());
            bool want = std::find(c.hop.begin(), c.hop.end(), name) != c.hop.end();
            EXPECT_EQ(hop(field), want) << name;
            EXPECT_EQ(isHopByHop(f, name), want) << name;
        }
    }
}

TEST(AppendStatusLine, Table) {
    struct Case {
        unsigned code;
        const char* want;
    } cases[] = {
        {200, "HTTP/1.1 200 OK\r\n"},
        {502, "HTTP/1.1 502 Bad Gateway\r\n"},
        {101, "HTTP/1.1 101 Switching Protocols\r\n"},
        {299, "HTTP/1.1 299 status code 299\r\n"},
        {7, "HTTP/1.1 007 status code 007\r\n"},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        appendStatusLine(out, c.code);
        EXPECT_EQ(out, std::string("x") + c.want) << c.code;
    }
}

}  // namespace
}  // namespace fnosgw
