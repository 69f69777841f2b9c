// The `healthcheck` command of the real executable against a fake upstream.
#include "harness.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>

namespace fnostest {
namespace {

// Each row probes an upstream that answers a fixed status. Only 200 gives exit 0. Any other
// status, including a 2xx such as 204, gives exit 1 and one error line naming the status. The
// trailing "extra" argument must neither change the outcome nor print anything to stdout.
TEST(Healthcheck, StatusTable) {
    struct Case {
        int status;
        int exit;
        std::string err;
    } cases[] = {
        {200, 0, ""},
        {204, 1, "upstream healthcheck returned status 204\n"},
        {503, 1, "upstream healthcheck returned status 503\n"},
        {404, 1, "upstream healthcheck returned status 404\n"},
    };
    for (const auto& c : cases) {
        FakeUpstream up([&](const Recorded&, int fd) {
            // A 204 answer carries no body, so it gets an empty one. The other rows carry "body",
            // which shows that the body content plays no part in the verdict.
            return FakeUpstream::send(fd, FakeUpstream::answer(c.status, c.status == 204 ? "" : "body"));
        });
        auto r = runGateway({{"FNOS_UPSTREAM_URL", up.url()}}, {"healthcheck", "extra"});
        EXPECT_EQ(r.status, c.exit) << c.status;
        EXPECT_EQ(r.err, c.err) << c.status;
        EXPECT_EQ(r.out, "");
        // ASSERT ends the whole test rather than just the row when the probe count is not exactly
        // one, so the [0] lookups below never run on an empty list.
        ASSERT_EQ(up.requests().size(), 1u);
        EXPECT_EQ(up.requests()[0].method, "GET");
        EXPECT_EQ(up.requests()[0].target, "/healthz");
    }
}

// The probe path "healthz" is joined onto the path of the upstream URL. A trailing slash on the
// base is not doubled, so "/media/" gives "/media/healthz", and a query on the base moves behind
// the joined path.
TEST(Healthcheck, ProbePathJoinsTheBase) {
    struct Case {
        const char* suffix;
        const char* want;
    } cases[] = {
        {"", "/healthz"}, {"/media", "/media/healthz"}, {"/media/", "/media/healthz"}, {"/media?k=v", "/media/healthz?k=v"},
    };
    for (const auto& c : cases) {
        FakeUpstream up;
        auto r = runGateway({{"FNOS_UPSTREAM_URL", up.url() + c.suffix}}, {"healthcheck"});
        // A default-constructed upstream must answer the probe with 200, since exit 0 is required
        // here.
        EXPECT_EQ(r.status, 0) << c.suffix << r.err;
        ASSERT_EQ(up.requests().size(), 1u) << c.suffix;
        EXPECT_EQ(up.requests()[0].target, c.want) << c.suffix;
    }
}

TEST(Healthcheck, RedirectsAreFollowed) {
    // Only "/healthz" is redirected, to the relative "/ready", and any other target gets 500.
    // Success therefore proves that Location was resolved against the upstream and that exactly
    // one hop was followed.
    FakeUpstream up([](const Recorded& r, int fd) {
        if (r.target == "/healthz") return FakeUpstream::send(fd, FakeUpstream::answer(302, "", "Location: /ready\r\n"));
        return FakeUpstream::send(fd, FakeUpstream::answer(r.target == "/ready" ? 200 : 500, ""));
    });
    auto r = runGateway({{"FNOS_UPSTREAM_URL", up.url()}}, {"healthcheck"});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(up.requests().size(), 2u);
    EXPECT_EQ(up.requests()[1].target, "/ready");
}

TEST(Healthcheck, FailuresTable) {
    // The port from freePort() has no listener behind it, so the connect in the "refused" row
    // fails.
    const int dead = freePort();
    FakeUpstream garbage([](const Recorded&, int fd) {
        // Writes a first line that is no HTTP status line, so the probe fails while reading the
        // answer rather than while connecting.
        FakeUpstream::send(fd, "NOT HTTP AT ALL\r\n\r\n");
        return false;
    });
    struct Case {
        const char* name;
        std::string url;
        std::string errPrefix;
    } cases[] = {
        {"bad URL", "ftp://x", "FNOS_UPSTREAM_URL must be an absolute HTTP URL\n"},
        {"refused", "http://127.0.0.1:" + std::to_string(dead),
         "Get \"http://127.0.0.1:" + std::to_string(dead) + "/healthz\": dial tcp 127.0.0.1:" + std::to_string(dead) +
             ": connect: "},
        {"garbage", garbage.url(), "Get \"" + garbage.url() + "/healthz\": "},
    };
    for (const auto& c : cases) {
        auto r = runGateway({{"FNOS_UPSTREAM_URL", c.url}}, {"healthcheck"});
        EXPECT_EQ(r.status, 1) << c.name;
        // rfind(prefix, 0) == 0 is a starts-with test. The refused row ends in a system error text
        // after "connect: ", and only the part before that is compared.
        EXPECT_EQ(r.err.rfind(c.errPrefix, 0), 0u) << c.name << ": " << r.err;
        // Exactly one newline: each failure is reported as a single line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    }
}

TEST(Healthcheck, SilentUpstreamFailsAfterTheLimit) {
    Latch done;
    FakeUpstream up([&](const Recorded&, int) {
        // The handler blocks until done.open() runs after the gateway has exited, so the gateway's
        // own header timeout must fire first. The bound on the wait only keeps a hung run from
        // stalling the test.
        done.wait(20);  // accepts, reads, never answers
        return false;
    });
    auto r = runGateway({{"FNOS_UPSTREAM_URL", up.url()}}, {"healthcheck"});
    // Opened only after runGateway has returned, so the blocked handler can finish before `up` is
    // destroyed.
    done.open();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Client.Timeout exceeded while awaiting headers"), std::string::npos) << r.err;
}

TEST(Healthcheck, DefaultUpstreamIsLoopbackPort39217) {
    FakeUpstream up(nullptr, 39217);
    // port() of 0 means the fixed port could not be bound, and the test is skipped instead of
    // failing.
    if (up.port() == 0) GTEST_SKIP() << "127.0.0.1:39217 is taken (a development upstream is running)";
    auto r = runGateway({}, {"healthcheck"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(up.requests().size(), 1u);
    EXPECT_EQ(up.requests()[0].target, "/healthz");
}

}  // namespace
}  // namespace fnostest
