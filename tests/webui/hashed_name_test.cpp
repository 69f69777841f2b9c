#include "hashed_name.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace fnoswebui {
namespace {

TEST(IsHashedAssetName, AgreesWithTheRegularExpression) {
    const std::regex pattern("-[A-Za-z0-9_-]{8,}\\.[^./]+$");
    const std::pair<const char*, bool> cases[] = {
        {"index-CA2V3rrN.js", true},
        {"index-BJCEEC9x.css", true},
        {"tunebarn-logo-512.png", true},  // "-logo-512" is nine characters
        {"tunebarn-appreciation-code.jpg", true},
        {"tunebarn-qq-group.jpg", true},
        {"1b21b39164d4ad6ee94e35db23cf51f7.jpg", false},  // no hyphen
        {"scrape-sources.example.json", false},           // dot inside the run
        {"favicon-192.png", false},                       // three characters
        {"sw.js", false},
        {"index-1234567.js", false},  // seven
        {"index-12345678.js", true},  // eight
        {"index---------.js", true},  // hyphens count
        {"-abcdefgh.x", true},
        {"index-CA2V3rrN.", false},     // empty extension
        {"index-CA2V3rrN", false},      // no extension
        {"index-CA2V3rrN.js.map", false},  // the run before the last dot holds a dot
        {"index-CA2V3rrN.min.js", false},
        {"a-b-c-d-e-f-g-h.js", true},
        {"x-ab$cdefgh.js", false},  // '$' breaks the run
        {"x-ab$-cdefghij.js", true},
        {"name-ÄÖÜabcdefgh.js", false},
        {"", false},
        {".", false},
        {"-.a", false},
    };
    for (const auto& [name, want] : cases) {
        EXPECT_EQ(isHashedAssetName(name), want) << "name " << name;
        EXPECT_EQ(std::regex_search(name, pattern), want) << "regex disagrees with the table for " << name;
    }
}

}  // namespace
}  // namespace fnoswebui
