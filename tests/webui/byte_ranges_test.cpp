#include "byte_ranges.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace fnoswebui {
namespace {

using Outcome = RangeParse::Outcome;

struct RangeCase {
    const char* header;
    std::uint64_t size;
    Outcome outcome;
    std::vector<ByteRange> ranges;
};

TEST(ParseRange, Table) {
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
        const RangeParse got = parseRange(c.header, c.size);
        EXPECT_EQ(got.outcome, c.outcome) << c.header;
        EXPECT_EQ(got.ranges, c.ranges) << c.header;
    }
}

}  // namespace
}  // namespace fnoswebui
