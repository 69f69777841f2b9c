// Shared pieces of the hostile-input tables: one gateway with both listeners and
// a recording upstream, and the "still serving" check run after every case.
#pragma once

#include "harness.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace fnostest {

// Both listeners carry the same table; targets differ only by the prefix.
struct Listener {
    const char* name;
    bool viaSocket;
    const char* base;  // prepended to backend paths: the socket only serves under the prefix
};
inline constexpr Listener kListeners[] = {{"socket", true, "/app/tunebarn"}, {"lan", false, ""}};
inline void PrintTo(const Listener& l, std::ostream* os) { *os << l.name; }

inline Client connect(const RunningGateway& g, const Listener& l) { return l.viaSocket ? g.socket() : g.lan(); }

// A normal request on a fresh connection is still answered.
inline void expectStillServing(const RunningGateway& g, const Listener& l, const std::string& context) {
    auto c = connect(g, l);
    auto r = c.exchange(get(std::string(l.base) + "/api/still-serving"));
    EXPECT_EQ(r.status, 200) << "after " << context << " on " << l.name;
}

// True when any request the upstream saw has `needle` in its target or any header value.
inline bool upstreamSaw(const FakeUpstream& up, const std::string& needle) {
    for (const auto& r : up.requests()) {
        if (r.target.find(needle) != std::string::npos) return true;
        for (const auto& [k, v] : r.headers)
            if (v.find(needle) != std::string::npos || k.find(needle) != std::string::npos) return true;
        if (r.body.find(needle) != std::string::npos) return true;
    }
    return false;
}

}  // namespace fnostest
