// Slow and silent clients: the read limits cut them off and nothing stays open afterwards.
#include "fault_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace fnostest {
namespace {

using Clock = std::chrono::steady_clock;

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Sends `raw` a byte at a time every `gap` until the gateway closes the connection or
// `limit` passes. Returns whether the gateway closed it.
bool trickleUntilClosed(Client& c, const std::string& raw, std::chrono::milliseconds gap, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    for (std::size_t i = 0; Clock::now() < end; ++i) {
        if (i < raw.size() && !c.send(raw.substr(i, 1))) return true;
        if (c.closedByPeer(gap.count() / 1000.0)) return true;
    }
    return false;
}

TEST(FaultSlowClient, HeadTrickledPastTheHeadLimitIsCut) {
    FakeUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    const std::string head = get("/app/tunebarn/api/x", std::string(200, ' ').replace(0, 8, "X-Slow: ") + "\r\n");
    for (bool viaSocket : {true, false}) {
        SCOPED_TRACE(viaSocket ? "socket" : "lan");
        auto c = viaSocket ? g.socket() : g.lan();
        // Progress every 250 ms never extends the 5 s allowance.
        EXPECT_TRUE(trickleUntilClosed(c, head, std::chrono::milliseconds(250), std::chrono::seconds(12)));
    }
    EXPECT_TRUE(up.requests().empty());
}

TEST(FaultSlowClient, BodyTrickledPastTheRequestLimitIsCut) {
    FakeUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    struct Case {
        const char* name;
        bool viaSocket;
        std::string head;
    } cases[] = {
        {"proxied, socket", true, "POST /app/tunebarn/api/upload HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n"},
        {"proxied chunked, lan", false, "POST /api/upload HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"},
        {"web files, lan", false, "POST /index.html HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n"},
    };
    // Run side by side: each waits out the same 15 s.
    std::vector<std::thread> runs;
    std::vector<int> closed(std::size(cases), 0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        runs.emplace_back([&, i] {
            auto c = cases[i].viaSocket ? g.socket() : g.lan();
            if (!c.send(cases[i].head)) return;
            const std::string body = cases[i].head.find("chunked") != std::string::npos ? repeat("1\r\nb\r\n", 200) : std::string(1000, 'b');
            closed[i] = trickleUntilClosed(c, body, std::chrono::milliseconds(400), std::chrono::seconds(25));
        });
    }
    for (auto& t : runs) t.join();
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_TRUE(closed[i]) << cases[i].name;
    auto c = g.lan();
    EXPECT_EQ(c.exchange(get("/api/after")).status, 200);
}

TEST(FaultSlowClient, SilentConnectionsKeepNothingOpen) {
    FakeUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    const int pid = g.proc->pid();
    const int baseline = openFds(pid);
    ASSERT_GT(baseline, 0);
    std::vector<Client> silent;
    for (int i = 0; i < 100; ++i) silent.push_back(i % 2 ? g.socket() : g.lan());
    // Keep-alive connections that answered once and then fall silent.
    for (int i = 0; i < 20; ++i) {
        silent.push_back(i % 2 ? g.socket() : g.lan());
        auto& c = silent.back();
        EXPECT_EQ(c.exchange(get(i % 2 ? "/app/tunebarn/api/x" : "/api/x")).status, 200);
    }
    // The first 100 are cut after the head limit; the keep-alive ones after the idle limit (60 s):
    // close those from our side and check the silent ones were cut by the gateway.
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(silent[static_cast<std::size_t>(i)].closedByPeer(15)) << i;
    silent.clear();
    int fds = -1;
    for (int i = 0; i < 100; ++i) {
        fds = openFds(pid);
        if (fds <= baseline + 2) break;  // the pooled upstream connection may stay
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_LE(fds, baseline + 2);
}

TEST(FaultLoad, TwoThousandIdleConnectionsServedAndReleased) {
    raiseOpenFiles(8192);
    FakeUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    const int pid = g.proc->pid();
    const int baseline = openFds(pid);
    constexpr int kConns = 2000;
    std::vector<Client> conns;
    conns.reserve(kConns);
    auto ask = [](Client& c, int i) {
        std::string target = i % 3 == 0 ? "/favicon.ico" : "/api/n" + std::to_string(i);
        if (i % 2) target = "/app/tunebarn" + target;
        return c.exchange(get(target)).status;
    };
    // Each connection is served once and then stays open and idle beside all the others...
    for (int i = 0; i < kConns; ++i) {
        conns.push_back(i % 2 ? g.socket() : g.lan());
        ASSERT_TRUE(conns.back().ok()) << "connection " << i;
        ASSERT_EQ(ask(conns.back(), i), 200) << "connection " << i;
    }
    // ...and is still served once all of them are open.
    for (int i = 0; i < kConns; ++i) ASSERT_EQ(ask(conns[static_cast<std::size_t>(i)], i), 200) << "again " << i;
    EXPECT_GE(openFds(pid), baseline + kConns);
    conns.clear();
    int fds = -1;
    for (int i = 0; i < 200; ++i) {
        fds = openFds(pid);
        if (fds <= baseline + 4) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_LE(fds, baseline + 4);  // a few pooled upstream connections may stay
    auto c = g.lan();
    EXPECT_EQ(c.exchange(get("/api/after")).status, 200);
}

}  // namespace
}  // namespace fnostest
