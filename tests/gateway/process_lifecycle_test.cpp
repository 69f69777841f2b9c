// Signals, draining and exit statuses of the real executable.
#include "harness.hpp"

#include <gtest/gtest.h>

#include <csignal>

namespace fnostest {
namespace {

TEST(GatewayLifecycle, SignalOnIdleServiceExitsCleanly) {
    for (int sig : {SIGTERM, SIGINT}) {
        FakeUpstream up;
        RunningGateway g(up.url());
        ASSERT_TRUE(g.started) << g.proc->err();
        {
            auto idle = g.socket();  // an idle keep-alive connection does not hold the drain
            ASSERT_EQ(idle.exchange(get("/app/tunebarn/api/x")).status, 200);
            g.proc->signal(sig);
            auto r = g.proc->wait();
            EXPECT_EQ(r.status, 0) << sig << r.err;
            EXPECT_FALSE(pathExists(g.socketPath)) << sig;
            // Only the two started events: nothing is logged for the shutdown.
            EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
            EXPECT_EQ(r.out.find("shutdown"), std::string::npos) << r.out;
        }
    }
}

// Holds an event stream open until released.
struct EndlessStream {
    Latch release;
    Latch opened;
    FakeUpstream up{[this](const Recorded&, int fd) {
        FakeUpstream::send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n"
                               "8\r\ndata: 1\n\r\n");
        opened.open();
        release.wait(60);
        FakeUpstream::send(fd, "8\r\ndata: 2\n\r\n0\r\n\r\n");
        return true;
    }};
};

TEST(GatewayLifecycle, RepeatedSignalDoesNotCutTheDrainShort) {
    EndlessStream s;
    RunningGateway g(s.up.url(), false);
    ASSERT_TRUE(g.started);
    auto c = g.socket();
    c.send(get("/app/tunebarn/api/v1/events"));
    ASSERT_NE(c.readUntil("data: 1").find("data: 1"), std::string::npos);
    g.proc->signal(SIGINT);
    // The listener closes first: the socket file disappears while the stream is still active.
    for (int i = 0; i < 500 && pathExists(g.socketPath); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(pathExists(g.socketPath));
    g.proc->signal(SIGINT);
    g.proc->signal(SIGTERM);
    // Still draining: the stream keeps flowing to its end.
    s.release.open();
    std::string rest = c.readUntil("\r\n0\r\n\r\n");
    EXPECT_NE(rest.find("data: 2"), std::string::npos) << rest;
    auto r = g.proc->wait();
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(GatewayLifecycle, ActiveStreamPastTheDeadlineFailsTheShutdown) {
    EndlessStream s;
    RunningGateway g(s.up.url(), false);
    ASSERT_TRUE(g.started);
    auto c = g.socket();
    c.send(get("/app/tunebarn/api/v1/events"));
    ASSERT_NE(c.readUntil("data: 1").find("data: 1"), std::string::npos);
    g.proc->signal(SIGTERM);
    auto r = g.proc->wait(30);
    s.release.open();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"level\":\"ERROR\",\"msg\":\"fnOS gateway shutdown failed\",\"error\":\""), std::string::npos)
        << r.out;
}

}  // namespace
}  // namespace fnostest
