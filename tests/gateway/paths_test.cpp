#include "paths.hpp"

#include <gtest/gtest.h>

namespace fnosgw {
namespace {

TEST(CleanPath, Table) {
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"", "."},          {"/", "/"},           {"//", "/"},         {"/a//b", "/a/b"},
        {"/a/b/", "/a/b"},  {"/a/./b", "/a/b"},   {"/a/../b", "/b"},   {"/../a", "/a"},
        {"/a/b/..", "/a"},  {"a/../..", ".."},    {"./a", "a"},        {"/app/x/..", "/app"},
        {"/..", "/"},       {"/a/...", "/a/..."}, {"/a/.b", "/a/.b"},
    };
    for (const auto& c : cases) EXPECT_EQ(cleanPath(c.in), c.want) << c.in;
}

TEST(CleanRequestPath, AddsRoot) {
    EXPECT_EQ(cleanRequestPath(""), "/");
    EXPECT_EQ(cleanRequestPath("app/tunebarn/"), "/app/tunebarn");
    EXPECT_EQ(cleanRequestPath("/x/../api/v1/me"), "/api/v1/me");
}

TEST(PercentDecodePath, Table) {
    struct Case {
        const char* in;
        bool ok;
        const char* want;
    } cases[] = {
        {"/a%2Fb", true, "/a/b"}, {"/%e4%b8%ad", true, "/\xe4\xb8\xad"}, {"/a+b", true, "/a+b"},
        {"/%", false, ""},        {"/%2", false, ""},                    {"/%zz", false, ""},
        {"/%41%42", true, "/AB"},
    };
    for (const auto& c : cases) {
        auto got = percentDecodePath(c.in);
        EXPECT_EQ(got.has_value(), c.ok) << c.in;
        if (got && c.ok) {
            EXPECT_EQ(*got, c.want) << c.in;
        }
    }
}

TEST(EscapePath, Table) {
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"/api/v1/tracks", "/api/v1/tracks"},
        {"/a b", "/a%20b"},
        {"/a?b#c", "/a%3Fb%23c"},
        {"/\xe4\xb8\xad", "/%E4%B8%AD"},
        {"/$&+,:;=@-_.~", "/$&+,:;=@-_.~"},
        {"/a%b", "/a%25b"},
    };
    for (const auto& c : cases) EXPECT_EQ(escapePath(c.in), c.want) << c.in;
}

TEST(EscapedPathOf, KeepsValidRawForm) {
    EXPECT_EQ(escapedPathOf("/api/v1/a/b", "/api/v1/a%2Fb"), "/api/v1/a%2Fb");
    EXPECT_EQ(escapedPathOf("/a b", "/a%20b"), "/a%20b");
    // A raw form that does not decode to the path is not trusted.
    EXPECT_EQ(escapedPathOf("/x", "/y"), "/x");
    // Bytes that must be escaped make the raw form invalid.
    EXPECT_EQ(escapedPathOf("/a b", "/a b"), "/a%20b");
    EXPECT_EQ(escapedPathOf("/a", ""), "/a");
}

TEST(Quote, Table) {
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"/run/x.sock", "\"/run/x.sock\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"a\nb\tc", "\"a\\nb\\tc\""},
        {"\x01", "\"\\x01\""},
        {"\xe4\xb8\xad", "\"\xe4\xb8\xad\""},
        {"\xff", "\"\\xff\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quote(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace fnosgw
