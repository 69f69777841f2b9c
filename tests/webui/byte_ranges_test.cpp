/*
 * Tests parseRange, which turns a Range header value and a content size into an outcome and a list
 * of byte ranges. A table pins exact results for well-formed, whitespace-padded, past-the-end,
 * unsatisfiable and malformed headers. A seeded random test checks that every accepted range is
 * non-empty and ends within the content.
 */
#include "byte_ranges.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace fnoswebui {
namespace {

using Outcome = RangeParse::Outcome;

// ranges holds ByteRange values as {start, length}, not {first, last}: "bytes=10-" on 100 bytes is
// {10, 90}.
struct RangeCase {
    const char* header;
    std::uint64_t size;
    Outcome outcome;
    std::vector<ByteRange> ranges;
};

TEST(ParseRange, Table) {
    // An empty header is ok with no ranges. A suffix longer than the content clamps to all of it,
    // so -1000 on 100 bytes gives {0, 100}. A part that starts at or past the end is dropped, and
    // only when every part is dropped is the outcome no_overlap. A zero-size file can never
    // overlap.
    const RangeCase cases[] = {
        {"", 100, Outcome::ok, {}},
        {"bytes=0-99", 100, Outcome::ok, {{0, 100}}},
        {"bytes=0-0", 100, Outcome::ok, {{0, 1}}},
        {"bytes=10-", 100, Outcome::ok, {{10, 90}}},
        {"bytes=-10", 100, Outcome::ok, {{90, 10}}},
        {"bytes=-1000", 100, Outcome::ok, {{0, 100}}},
        {"bytes=50-1000", 100, Outcome::ok, {{50, 50}}},
        {"bytes=0-1,5-9", 100, Outcome::ok, {{0, 2}, {5, 5}}},
        {"bytes= 0-1 , ,\t5 - 9 ", 100, Outcome::ok, {{0, 2}, {5, 5}}},
        {"bytes=0-1,200-300", 100, Outcome::ok, {{0, 2}}},  // the part past the end is dropped
        {"bytes=", 100, Outcome::ok, {}},
        {"bytes=100-", 100, Outcome::no_overlap, {}},
        {"bytes=100-200,300-", 100, Outcome::no_overlap, {}},
        {"bytes=-0", 100, Outcome::no_overlap, {}},
        {"bytes=0-", 0, Outcome::no_overlap, {}},
        {"bytes=-5", 0, Outcome::no_overlap, {}},
        {"bytes=5-4", 100, Outcome::invalid, {}},
        {"bytes=abc", 100, Outcome::invalid, {}},
        {"bytes=-", 100, Outcome::invalid, {}},
        {"bytes=--5", 100, Outcome::invalid, {}},
        {"bytes=+5-", 100, Outcome::invalid, {}},
        {"bytes=1-2x", 100, Outcome::invalid, {}},
        {"bytes=0-1,x", 100, Outcome::invalid, {}},
        {"Bytes=0-1", 100, Outcome::invalid, {}},
        {"items=0-1", 100, Outcome::invalid, {}},
        {"bytes=99999999999999999999-", 100, Outcome::invalid, {}},
        {"bytes=0-99999999999999999999", 100, Outcome::invalid, {}},
        {"bytes=9223372036854775807-", 100, Outcome::no_overlap, {}},
    };
    for (const auto& c : cases) {
        // A number too large for 64 bits makes the header invalid, while one that fits but lies
        // past the end only fails to overlap.
        const RangeParse got = parseRange(c.header, c.size);
        EXPECT_EQ(got.outcome, c.outcome) << c.header;
        EXPECT_EQ(got.ranges, c.ranges) << c.header;
    }
}

TEST(ParseRange, AcceptedRangesAlwaysLieInsideTheContent) {
    // Fixed seed: the same headers every run.
    std::mt19937 gen(20260812);
    // '-' and ',' appear twice so range syntax comes up more often than under a uniform choice;
    // space and x produce padding and malformed input.
    const std::string alphabet = "0123456789--,, =x";
    const std::uint64_t sizes[] = {0, 1, 2, 10, 300};
    for (int i = 0; i < 5000; ++i) {
        std::string header = "bytes=";
        const int len = static_cast<int>(gen() % 16);
        for (int j = 0; j < len; ++j) header += alphabet[gen() % alphabet.size()];
        for (std::uint64_t size : sizes) {
            const RangeParse got = parseRange(header, size);
            // Any outcome other than ok must leave ranges empty.
            if (got.outcome != Outcome::ok) {
                EXPECT_TRUE(got.ranges.empty()) << header;
                continue;
            }
            for (const ByteRange& r : got.ranges) {
                EXPECT_GT(r.length, 0u) << header << " size " << size;
                EXPECT_LE(r.start + r.length, size) << header << " size " << size;
            }
        }
    }
}

}  // namespace
}  // namespace fnoswebui
