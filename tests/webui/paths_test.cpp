/*
 * Table tests for path normalisation. cleanRequestPath always yields a rooted path with no ".",
 * "..", empty segment or trailing slash. cleanPath keeps a relative path relative, and
 * isValidTreeName accepts only names already in the canonical form that FileTree uses as keys.
 */
#include "paths.hpp"

#include <gtest/gtest.h>

namespace fnoswebui {
namespace {

struct CleanCase {
    const char* in;
    const char* want;
};

TEST(CleanRequestPath, Table) {
    // A ".." at the root is dropped rather than climbing out, so "/../../etc/passwd" stays under
    // "/". Only whole "." and ".." segments are special, which is why "..a", "b.." and "..." pass
    // through unchanged.
    const CleanCase cases[] = {
        {"", "/"},
        {"/", "/"},
        {"//", "/"},
        {"index.html", "/index.html"},
        {"/assets/", "/assets"},
        {"//favicon.ico", "/favicon.ico"},
        {"/x/../favicon.ico", "/favicon.ico"},
        {"/../../etc/passwd", "/etc/passwd"},
        {"/a/./b/.", "/a/b"},
        {"/a/b/..", "/a"},
        {"/a/b/../..", "/"},
        {"/v1.2/page", "/v1.2/page"},
        {"/a//b///c/", "/a/b/c"},
        {"/..a/b..", "/..a/b.."},
        {"/%2e%2e", "/%2e%2e"},  // already decoded: percent signs are literal
        {"/assets/index-CA2V3rrN.js", "/assets/index-CA2V3rrN.js"},
        {"/a/.", "/a"},
        {"/a/..", "/"},
        {"/.hidden", "/.hidden"},
        {"/a..b/...", "/a..b/..."},
    };
    for (const auto& c : cases) EXPECT_EQ(cleanRequestPath(c.in), c.want) << "input " << c.in;
}

TEST(CleanPath, UnrootedKeepsLeadingDotDot) {
    // With no root to stop at, a leading ".." has nothing to cancel and is kept, e.g. "a/../../b"
    // becomes "../b"; an empty result becomes ".".
    const CleanCase cases[] = {
        {"", "."}, {"a/..", "."}, {"../a", "../a"}, {"a/../../b", "../b"}, {"./a/", "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(cleanPath(c.in), c.want) << "input " << c.in;
}

TEST(IsValidTreeName, Table) {
    // A valid name is "." or a relative path whose segments are all non-empty and none is "." or
    // "..", with no leading or trailing slash.
    const std::pair<const char*, bool> cases[] = {
        {".", true},        {"index.html", true}, {"assets/x.js", true}, {"", false},
        {"/index.html", false}, {"a/", false},     {"a//b", false},      {"a/./b", false},
        {"a/../b", false},  {"..", false},        {"./a", false},
    };
    for (const auto& [name, valid] : cases) EXPECT_EQ(isValidTreeName(name), valid) << "name " << name;
}

}  // namespace
}  // namespace fnoswebui
