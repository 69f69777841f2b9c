// SIGTERM under load: answers in flight are finished, then the process exits 0.
#include "fault_support.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace fnostest {
namespace {

TEST(FaultShutdown, SigtermFinishesRequestsInFlight) {
    // Every upstream answer waits 800 ms. This keeps all 20 requests in flight when SIGTERM is
    // sent.
    FakeUpstream up([](const Recorded& r, int fd) {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        return FakeUpstream::send(fd, FakeUpstream::answer(200, "done " + r.target));
    });
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    constexpr int kClients = 20;
    std::vector<Client> cs;
    for (int i = 0; i < kClients; ++i) {
        // Odd clients use the socket with the /app/tunebarn prefix and even ones use the lan
        // without it. For example, i=3 sends /app/tunebarn/api/slow?i=3. The check below expects
        // "done /api/slow?i=3", so the upstream sees the target without the prefix.
        cs.push_back(i % 2 ? g.socket() : g.lan());
        cs.back().send(get(std::string(i % 2 ? "/app/tunebarn" : "") + "/api/slow?i=" + std::to_string(i)));
    }
    // An idle keep-alive connection and a web request in the same moment.
    auto idle = g.lan();
    EXPECT_EQ(idle.exchange(get("/favicon.ico")).status, 200);
    // Signalling only after the upstream holds all 20 requests means the test covers answers
    // already under way, not connections refused at shutdown.
    ASSERT_TRUE(up.waitForRequests(kClients));
    g.proc->signal(SIGTERM);
    for (int i = 0; i < kClients; ++i) {
        auto r = cs[static_cast<std::size_t>(i)].read(false, 15);
        EXPECT_EQ(r.status, 200) << i;
        EXPECT_TRUE(r.complete) << i;
        EXPECT_EQ(r.body, "done /api/slow?i=" + std::to_string(i));
    }
    // The idle keep-alive connection must be closed by the gateway during shutdown rather than
    // left open.
    EXPECT_TRUE(idle.closedByPeer(10));
    auto result = g.proc->wait(20);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(pathExists(g.socketPath));
    EXPECT_EQ(result.out.find("shutdown failed"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace fnostest
