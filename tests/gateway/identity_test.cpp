#include "identity.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace fnosgw {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

Fields make(const Lines& lines) {
    Fields f;
    for (const auto& [k, v] : lines) f.insert(k, v);
    return f;
}

// Every line of the header set, names as written, in order.
Lines linesOf(const Fields& f) {
    Lines out;
    for (const auto& x : f) out.emplace_back(std::string(x.name_string()), std::string(x.value()));
    return out;
}

// The HTTP parser already drops spaces and tabs at both ends; Unicode spaces stay for us to trim.
constexpr const char* kSpaced1000 = "\xe3\x80\x80" "1000" "\xc2\xa0";

struct Case {
    const char* name;
    Lines in;
    bool copied;
    Lines want;  // lines after the step (when copied)
};

TEST(TranslateTrimIdentity, Table) {
    const Case cases[] = {
        {"full platform user",
         {{"X-Trim-Userid", kSpaced1000}, {"X-Trim-Username", "alice"}, {"X-Trim-Isadmin", "1"}},
         true,
         {{"X-Trim-Userid", kSpaced1000},
          {"X-Trim-Username", "alice"},
          {"X-Trim-Isadmin", "1"},
          {"X-Tunebarn-Fnos-Userid", "1000"},
          {"X-Tunebarn-Fnos-Isadmin", "1"},
          {"X-Tunebarn-Fnos-Username", "alice"}}},
        {"only user id: empty admin flag, no name",
         {{"X-Trim-Userid", "7"}},
         true,
         {{"X-Trim-Userid", "7"}, {"X-Tunebarn-Fnos-Userid", "7"}, {"X-Tunebarn-Fnos-Isadmin", ""}}},
        {"client-forged app headers without platform user",
         {{"X-Tunebarn-Fnos-Userid", "1"}, {"X-Tunebarn-Fnos-Isadmin", "true"}, {"Accept", "*/*"}},
         true,
         {{"Accept", "*/*"}}},
        {"forged name, platform sends empty name",
         {{"X-Tunebarn-Fnos-Username", "mallory"}, {"X-Trim-Userid", "5"}, {"X-Trim-Username", ""}},
         true,
         {{"X-Trim-Userid", "5"},
          {"X-Trim-Username", ""},
          {"X-Tunebarn-Fnos-Userid", "5"},
          {"X-Tunebarn-Fnos-Isadmin", ""}}},
        {"white-space user id counts as absent", {{"X-Trim-Userid", "   "}, {"X-Trim-Username", "bob"}}, false, {}},
        {"empty forged app header is still removed",
         {{"X-Tunebarn-Fnos-Isadmin", ""}},
         true,
         {}},
        {"lower-case platform names",
         {{"x-trim-userid", "42"}, {"x-trim-isadmin", "0"}, {"x-trim-username", "\xe3\x80\x80\xe5\xbc\xa0\xe4\xb8\x89"}},
         true,
         {{"x-trim-userid", "42"},
          {"x-trim-isadmin", "0"},
          {"x-trim-username", "\xe3\x80\x80\xe5\xbc\xa0\xe4\xb8\x89"},
          {"X-Tunebarn-Fnos-Userid", "42"},
          {"X-Tunebarn-Fnos-Isadmin", "0"},
          {"X-Tunebarn-Fnos-Username", "\xe5\xbc\xa0\xe4\xb8\x89"}}},
        {"admin flag passed untrimmed",
         {{"X-Trim-Userid", "1"}, {"X-Trim-Isadmin", "yes  x"}},
         true,
         {{"X-Trim-Userid", "1"}, {"X-Trim-Isadmin", "yes  x"}, {"X-Tunebarn-Fnos-Userid", "1"},
          {"X-Tunebarn-Fnos-Isadmin", "yes  x"}}},
        {"first value of a repeated platform header", {{"X-Trim-Userid", "1"}, {"X-Trim-Userid", "2"}}, true,
         {{"X-Trim-Userid", "1"}, {"X-Trim-Userid", "2"}, {"X-Tunebarn-Fnos-Userid", "1"},
          {"X-Tunebarn-Fnos-Isadmin", ""}}},
        {"no identity at all", {{"Accept", "text/html"}}, false, {}},
    };
    for (const auto& c : cases) {
        Fields in = make(c.in);
        const Lines before = linesOf(in);
        auto out = translateTrimIdentity(in);
        EXPECT_EQ(out.has_value(), c.copied) << c.name;
        EXPECT_EQ(linesOf(in), before) << c.name << ": the given request must not change";
        if (out && c.copied) {
            EXPECT_EQ(linesOf(*out), c.want) << c.name;
        }
    }
}

TEST(StripUntrustedIdentityHeaders, Table) {
    const Case cases[] = {
        {"platform user on the LAN",
         {{"X-Trim-Userid", "1000"}, {"X-Trim-Username", "alice"}, {"Accept", "*/*"}},
         true,
         {{"Accept", "*/*"}}},
        {"all six removed once any carries a value",
         {{"X-Trim-Isadmin", ""},
          {"X-Tunebarn-Fnos-Userid", "1"},
          {"X-Tunebarn-Fnos-Username", "u"},
          {"X-Tunebarn-Fnos-Isadmin", "1"},
          {"X-Trim-Username", ""}},
         true,
         {}},
        {"only an empty admin flag passes unchanged", {{"X-Trim-Isadmin", ""}}, false, {}},
        {"second line with a value behind an empty one",
         {{"X-Trim-Userid", ""}, {"X-Trim-Userid", "1000"}},
         true,
         {}},
        {"second app line behind an empty one",
         {{"X-Tunebarn-Fnos-Userid", ""}, {"x-tunebarn-fnos-userid", "9"}, {"Host", "h"}},
         true,
         {{"Host", "h"}}},
        {"nothing to remove", {{"Host", "h"}}, false, {}},
    };
    for (const auto& c : cases) {
        Fields in = make(c.in);
        const Lines before = linesOf(in);
        auto out = stripUntrustedIdentityHeaders(in);
        EXPECT_EQ(out.has_value(), c.copied) << c.name;
        EXPECT_EQ(linesOf(in), before) << c.name;
        if (out && c.copied) {
            EXPECT_EQ(linesOf(*out), c.want) << c.name;
        }
    }
}

}  // namespace
}  // namespace fnosgw
