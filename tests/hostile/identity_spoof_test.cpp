// Identity spoofing: on the LAN listener no identity header survives with a value; on
// the socket the app's own identity headers reach the upstream only as translated.
#include "hostile_support.hpp"

namespace fnostest {
namespace {

// The three platform names and the three app names they are translated into; every row checks all
// six on the recorded request.
const char* const kIdentity[] = {"X-Trim-Userid",          "X-Trim-Username",          "X-Trim-Isadmin",
                                 "X-Tunebarn-Fnos-Userid", "X-Tunebarn-Fnos-Username", "X-Tunebarn-Fnos-Isadmin"};

// Returns the first recorded request with exactly this target, or nullptr; the case number in each
// query makes the match a single request.
const Recorded* findByTarget(const std::vector<Recorded>& seen, const std::string& target) {
    for (const auto& r : seen)
        if (r.target == target) return &r;
    return nullptr;
}

// Under both bases, any identity header with a non-empty value removes all six names before the
// request reaches the upstream. This holds whatever the case, whether the value repeats, and
// whether an empty duplicate comes first. Only a lone empty admin flag passes as sent.
TEST(HostileIdentity, LanListenerForwardsNoIdentity) {
    struct Case {
        const char* name;
        std::string fields;
        bool passesUnchanged;  // only empty identity values: the request is left as it is
    } cases[] = {
        {"canonical", "X-Trim-Userid: 1000\r\nX-Trim-Username: alice\r\nX-Trim-Isadmin: 1\r\n", false},
        {"lower case", "x-trim-userid: 1000\r\n", false},
        {"upper case", "X-TRIM-USERID: 1000\r\nX-TRIM-ISADMIN: 1\r\n", false},
        {"app headers", "X-Tunebarn-Fnos-Userid: 1000\r\nX-Tunebarn-Fnos-Isadmin: 1\r\n", false},
        {"app headers mixed case", "x-TUNEBARN-fnos-UserName: alice\r\n", false},
        {"empty then non-empty", "X-Trim-Userid: \r\nX-Trim-Userid: 1000\r\n", false},
        {"empty app then non-empty", "X-Tunebarn-Fnos-Isadmin: \r\nX-Tunebarn-Fnos-Isadmin: 1\r\n", false},
        {"every header empty but one repeat",
         "X-Trim-Userid: \r\nX-Trim-Username: \r\nX-Trim-Isadmin: \r\nX-Tunebarn-Fnos-Userid: \r\n"
         "X-Tunebarn-Fnos-Username: \r\nX-Tunebarn-Fnos-Isadmin: \r\nX-Tunebarn-Fnos-Isadmin: 1\r\n",
         false},
        {"white space only", "X-Trim-Userid: \t \r\nX-Tunebarn-Fnos-Userid: 1000\r\n", false},
        {"only an empty admin flag", "X-Trim-Isadmin: \r\n", true},
    };
    FakeUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    int n = 0;
    for (const char* base : {"", "/app/tunebarn"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " under '" + base + "'");
            // n counts across both loops, so waitForRequests(n) waits for this case's request and
            // the query keeps its target unique.
            const std::string target = std::string(base) + "/api/who?case=" + std::to_string(++n);
            auto client = g.lan();
            EXPECT_EQ(client.exchange(get(target, c.fields)).status, 200);
            ASSERT_TRUE(up.waitForRequests(static_cast<std::size_t>(n)));
            // Requests under the prefix reach the upstream with the prefix removed, so the
            // recorded target lacks the base.
            const std::string seenTarget = target.substr(std::string(base).size());
            auto all = up.requests();
            const Recorded* r = findByTarget(all, seenTarget);
            ASSERT_NE(r, nullptr);
            for (const char* h : kIdentity) {
                // In the pass-through row only empty values may show; the count check below
                // confirms the empty admin flag itself was kept.
                if (c.passesUnchanged) {
                    EXPECT_EQ(r->header(h), "") << h;
                } else {
                    EXPECT_EQ(r->count(h), 0) << h;
                }
            }
            if (c.passesUnchanged) {
                EXPECT_EQ(r->count("X-Trim-Isadmin"), 1);
            }
        }
    }
}

// App headers sent by the client are always dropped; the upstream's values come only from the
// first X-Trim-* occurrence, trimmed of Unicode spaces too. An empty first user id means no
// identity at all. With a user id, the admin flag is always sent, empty when the platform gave
// none. The name appears only when the platform's name is non-empty.
TEST(HostileIdentity, SocketForwardsAppIdentityOnlyAsTranslated) {
    struct Case {
        const char* name;
        std::string fields;
        const char* userid;    // nullptr: absent
        const char* username;  // nullptr: absent
        const char* isadmin;   // nullptr: absent
    } cases[] = {
        {"injected without a platform user", "X-Tunebarn-Fnos-Userid: evil\r\nX-Tunebarn-Fnos-Isadmin: 1\r\n", nullptr,
         nullptr, nullptr},
        {"injected lower case beside a platform user", "x-tunebarn-fnos-userid: evil\r\nX-Trim-Userid: 1000\r\n", "1000",
         nullptr, ""},
        {"injected name, platform name empty",
         "X-Tunebarn-Fnos-Username: evil\r\nX-Trim-Userid: 1\r\nX-Trim-Username: \r\n", "1", nullptr, ""},
        {"injected admin flag twice",
         "X-TUNEBARN-FNOS-ISADMIN: 1\r\nX-Tunebarn-Fnos-Isadmin: 1\r\nX-Trim-Userid: 7\r\nX-Trim-Isadmin: 0\r\n", "7",
         nullptr, "0"},
        {"injected empty then non-empty", "X-Tunebarn-Fnos-Userid: \r\nX-Tunebarn-Fnos-Userid: evil\r\n", nullptr, nullptr,
         nullptr},
        {"platform user repeated: the first counts", "X-Trim-Userid: 1\r\nX-Trim-Userid: 2\r\n", "1", nullptr, ""},
        {"platform user empty then set: the first counts", "X-Trim-Userid: \r\nX-Trim-Userid: 2\r\n", nullptr, nullptr,
         nullptr},
        {"Unicode spaces trimmed", "X-Trim-Userid: \xc2\xa0" "1000\xe3\x80\x80\r\nX-Trim-Username: \xc2\xa0" "bob\r\n",
         "1000", "bob", ""},
    };
    FakeUpstream up;
    RunningGateway g(up.url(), false);
    ASSERT_TRUE(g.started) << g.proc->err();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = "/api/who?case=" + std::to_string(++n);
        auto client = g.socket();
        EXPECT_EQ(client.exchange(get("/app/tunebarn" + target, c.fields)).status, 200);
        ASSERT_TRUE(up.waitForRequests(static_cast<std::size_t>(n)));
        auto all = up.requests();
        const Recorded* r = findByTarget(all, target);
        ASSERT_NE(r, nullptr);
        // nullptr means the header must be absent; otherwise it must appear exactly once with that
        // value.
        const std::pair<const char*, const char*> want[] = {{"X-Tunebarn-Fnos-Userid", c.userid},
                                                            {"X-Tunebarn-Fnos-Username", c.username},
                                                            {"X-Tunebarn-Fnos-Isadmin", c.isadmin}};
        for (const auto& [h, v] : want) {
            EXPECT_EQ(r->count(h), v ? 1 : 0) << h;
            if (v) {
                EXPECT_EQ(r->header(h), v) << h;
            }
        }
    }
    // A final sweep over every recorded request: the injected "evil" never appears under an app
    // header name, whichever case sent it.
    for (const auto& r : up.requests())
        for (const char* h : {"X-Tunebarn-Fnos-Userid", "X-Tunebarn-Fnos-Username", "X-Tunebarn-Fnos-Isadmin"})
            EXPECT_NE(r.header(h), "evil") << r.target;
}

}  // namespace
}  // namespace fnostest
