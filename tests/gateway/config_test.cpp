/*
 * Table-driven tests of configuration parsing: ASCII and Unicode whitespace trimming, environment
 * lookup with a default, the upstream URL parser and the gateway prefix normaliser. Each table
 * pairs an input with its expected parts or with a refusal, and each refusal must carry the exact
 * error text shown.
 */
#include "config.hpp"
#include "text.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fnosgw {
namespace {

TEST(TrimSpace, AsciiAndUnicode) {
    EXPECT_EQ(trimSpace("  1000 \t"), "1000");
    EXPECT_EQ(trimSpace("\xe3\x80\x80" "alice" "\xc2\xa0"), "alice");  // ideographic space, NBSP
    EXPECT_EQ(trimSpace(" \n "), "");
    EXPECT_EQ(trimSpace("a b"), "a b");
}

// A value that is blank after trimming and an unset variable both give the default; the variable
// is removed at the end so later tests see it unset.
TEST(EnvOrDefault, TrimsAndFallsBack) {
    ::setenv("FNOS_TEST_VAR", "  value  ", 1);
    EXPECT_EQ(envOrDefault("FNOS_TEST_VAR", "x"), "value");
    ::setenv("FNOS_TEST_VAR", "   ", 1);
    EXPECT_EQ(envOrDefault("FNOS_TEST_VAR", "x"), "x");
    ::unsetenv("FNOS_TEST_VAR");
    EXPECT_EQ(envOrDefault("FNOS_TEST_VAR", "x"), "x");
}

// Accepted URLs come back with the scheme lowercased but the host's case kept, userinfo dropped,
// port 80 filled in when absent and brackets stripped from an IPv6 host; text leaves out the
// default port and keeps the path and query.
TEST(ParseUpstreamURL, Table) {
    struct Case {
        const char* in;
        bool ok;
        const char* text;
        const char* host;
        const char* port;
        const char* path;
        const char* query;
    } cases[] = {
        {"http://127.0.0.1:39217", true, "http://127.0.0.1:39217", "127.0.0.1", "39217", "", ""},
        {"  http://127.0.0.1:39217  ", true, "http://127.0.0.1:39217", "127.0.0.1", "39217", "", ""},
        {"HTTP://Media.local:8080", true, "http://Media.local:8080", "Media.local", "8080", "", ""},
        {"http://host/media", true, "http://host/media", "host", "80", "/media", ""},
        {"http://host/media/?k=v", true, "http://host/media/?k=v", "host", "80", "/media/", "k=v"},
        {"http://user:pw@host:1/p", true, "http://host:1/p", "host", "1", "/p", ""},
        {"http://[::1]:9000", true, "http://[::1]:9000", "::1", "9000", "", ""},
        {"https://host", false, "", "", "", "", ""},
        {"127.0.0.1:39217", false, "", "", "", "", ""},
        {"localhost:39217", false, "", "", "", "", ""},
        {"/relative", false, "", "", "", "", ""},
        {"http:///nohost", false, "", "", "", "", ""},
        {"http:opaque", false, "", "", "", "", ""},
        {"http://u:pDh/x", false, "", "", "", "", ""},  // non-numeric port
        {"http://host:80x", false, "", "", "", "", ""},
        {"", false, "", "", "", "", ""},
    };
    // The ASSERT stops the test at the first case whose accept or refuse outcome differs, so the
    // field checks below never read from a refused result.
    for (const auto& c : cases) {
        auto r = parseUpstreamURL(c.in);
        ASSERT_EQ(bool(r), c.ok) << c.in;
        if (!c.ok) {
            EXPECT_EQ(r.error, "FNOS_UPSTREAM_URL must be an absolute HTTP URL");
            continue;
        }
        EXPECT_EQ(r.value->text, c.text) << c.in;
        EXPECT_EQ(r.value->host, c.host) << c.in;
        EXPECT_EQ(r.value->port, c.port) << c.in;
        EXPECT_EQ(r.value->path, c.path) << c.in;
        EXPECT_EQ(r.value->rawQuery, c.query) << c.in;
    }
}

// A leading slash is added, trailing and doubled slashes removed and spaces trimmed; anything that
// is not /app/ followed by at least one name, contains .., or differs in case is refused.
TEST(NormalizeGatewayPrefix, Table) {
    struct Case {
        const char* in;
        const char* want;  // nullptr: refused
    } cases[] = {
        {"/app/tunebarn", "/app/tunebarn"},
        {"app/tunebarn/", "/app/tunebarn"},
        {"/app//x", "/app/x"},
        {"  /app/x  ", "/app/x"},
        {"/app/a/b", "/app/a/b"},
        {"/app", nullptr},
        {"/app/", nullptr},
        {"/app/x/..", nullptr},
        {"/apps/x", nullptr},
        {"/App/x", nullptr},
    };
    for (const auto& c : cases) {
        auto r = normalizeGatewayPrefix(c.in);
        if (c.want) {
            ASSERT_TRUE(r) << c.in;
            EXPECT_EQ(*r.value, c.want) << c.in;
        } else {
            EXPECT_FALSE(r) << c.in;
            EXPECT_EQ(r.error, "FNOS_GATEWAY_PREFIX must use /app/<name>") << c.in;
        }
    }
}

}  // namespace
}  // namespace fnosgw
