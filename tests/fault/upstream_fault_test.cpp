// The upstream failing under the gateway: killed mid-answer, restarted, closing idle
// pooled connections, slow to answer, and the client leaving while it thinks.
#include "fault_support.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <thread>

namespace fnostest {
namespace {

void resetOnClose(int fd) {
    linger l{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

// Waits until the peer of `fd` closes (or `seconds` pass); true when it did.
bool peerClosed(int fd, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 100};
        if (::poll(&p, 1, 100) > 0) {
            char b[256];
            if (::recv(fd, b, sizeof b, 0) <= 0) return true;
        }
    }
    return false;
}

TEST(FaultUpstream, KilledMidAnswerAbortsTheClientsAnswer) {
    FakeUpstream up([](const Recorded& r, int fd) {
        const std::string& t = r.target;
        if (t.find("/ok") != std::string::npos) return FakeUpstream::send(fd, FakeUpstream::answer(200, "ok"));
        if (t.find("length") != std::string::npos) {
            FakeUpstream::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(5000, 'x'));
        } else if (t.find("chunked") != std::string::npos) {
            FakeUpstream::send(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n0123456789abcdef\r\n");
        } else if (t.find("events") != std::string::npos) {
            FakeUpstream::send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n"
                                   "b\r\ndata: one\n\n\r\n");
        } else {  // head cut in half
            FakeUpstream::send(fd, "HTTP/1.1 200 OK\r\nContent-Le");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return false;
    });
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    for (bool viaSocket : {true, false}) {
                // The upstream ends each answer early by closing its connection (a reset is covered by
        // the restart test, where the whole upstream goes away).
        for (const char* kind : {"length", "chunked", "events"}) {
            SCOPED_TRACE(std::string(kind) + (viaSocket ? " on socket" : " on lan"));
            const std::string base = viaSocket ? "/app/tunebarn" : "";
            auto c = viaSocket ? g.socket() : g.lan();
            auto r = c.exchange(get(base + "/api/" + kind));
            EXPECT_EQ(r.status, 200);
            EXPECT_FALSE(r.complete);  // never a short answer passed off as whole
            EXPECT_TRUE(c.closedByPeer(10));
            auto next = viaSocket ? g.socket() : g.lan();
            EXPECT_EQ(next.exchange(get(base + "/api/ok")).status, 200);
        }
        for (const char* kind : {"head"}) {
            SCOPED_TRACE(std::string(kind) + (viaSocket ? " on socket" : " on lan"));
            const std::string base = viaSocket ? "/app/tunebarn" : "";
            auto c = viaSocket ? g.socket() : g.lan();
            auto r = c.exchange(get(base + "/api/" + kind));
            EXPECT_EQ(r.status, 502);
            EXPECT_EQ(r.body, "");
            EXPECT_EQ(c.exchange(get(base + "/api/ok")).status, 200);  // the client's connection survives a 502
        }
    }
}

TEST(FaultUpstream, RestartedUpstreamPoolRecovers) {
    RestartableUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    // Fill the pool with several connections.
    {
        std::vector<Client> cs;
        for (int i = 0; i < 6; ++i) cs.push_back(i % 2 ? g.socket() : g.lan());
        for (std::size_t i = 0; i < cs.size(); ++i) cs[i].send(get(i % 2 ? "/app/tunebarn/api/warm" : "/api/warm"));
        for (auto& c : cs) EXPECT_EQ(c.read().status, 200);
    }
    auto keep = g.lan();
    EXPECT_EQ(keep.exchange(get("/api/before")).status, 200);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("restart " + std::to_string(round));
        up.kill();
        EXPECT_EQ(keep.exchange(get("/api/while-down")).status, 502);
        up.start();
        // Every pooled connection died with the old process: none may turn into a 502.
        for (int i = 0; i < 10; ++i) {
            auto r = i % 2 ? keep.exchange(get("/api/after")) : g.socket().exchange(get("/app/tunebarn/api/after"));
            EXPECT_EQ(r.status, 200) << "request " << i;
        }
    }
}

TEST(FaultUpstream, IdleCloseRaceNeverGives502) {
    std::atomic<unsigned> seed{1};
    // Answers as if keeping the connection, then closes it a moment later.
    FakeUpstream up([&](const Recorded&, int fd) {
        FakeUpstream::send(fd, FakeUpstream::answer(200, "ok"));
        std::mt19937 rng(seed++);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
        if (rng() % 2) resetOnClose(fd);
        return false;
    });
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    std::mt19937 rng(7);
    auto sock = g.socket();
    auto lan = g.lan();
    for (int i = 0; i < 300; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 5000));
        auto r = i % 2 ? sock.exchange(get("/app/tunebarn/api/n")) : lan.exchange(get("/api/n"));
        ASSERT_EQ(r.status, 200) << "request " << i << "\n" << g.proc->err();
    }
}

// A request with a body is not retried once its body went up, so a pooled connection the
// upstream closed moments ago must be noticed before the request goes out on it.
TEST(FaultUpstream, BodyRequestAfterAQuickIdleCloseNeverGives502) {
    std::atomic<int> closed{0};
    FakeUpstream up([&closed](const Recorded&, int fd) {
        FakeUpstream::send(fd, FakeUpstream::answer(200, "ok"));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ::shutdown(fd, SHUT_WR);  // closed without saying so in the answer
        closed.fetch_add(1);
        return false;
    });
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    struct Case {
        const char* name;
        bool viaSocket;
        std::string target;
    } cases[] = {
        {"socket", true, "/app/tunebarn/api/n"},
        {"lan", false, "/api/n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = c.viaSocket ? g.socket() : g.lan();
        for (int i = 0; i < 20; ++i) {
            // A GET first puts a connection in the pool; the POST follows once the upstream has
            // closed it (waiting on the close itself: a loaded machine may delay it by any time).
            ASSERT_EQ(client.exchange(get(c.target)).status, 200) << "get " << i;
            const auto handled = [&] { return static_cast<int>(up.requests().size()); };
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (closed.load() < handled() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_EQ(closed.load(), handled()) << "get " << i;
            auto r = client.exchange("POST " + c.target + " HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello");
            ASSERT_EQ(r.status, 200) << "post " << i << "\n" << g.proc->err();
        }
    }
}

TEST(FaultUpstream, SlowUpstreamHasNoLimitButTheClientLeavingCancelsIt) {
    struct Case {
        const char* name;
        bool viaSocket;
        std::string raw;
    } leaving[] = {
        {"get on socket", true, get("/app/tunebarn/api/wait?c=1")},
        {"get on lan", false, get("/api/wait?c=2")},
        {"post on lan", false, "POST /api/wait?c=3 HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello"},
        {"stream under way on socket", true, get("/app/tunebarn/api/stream?c=4")},
        {"stream under way on lan", false, get("/api/stream?c=5")},
    };
    std::mutex mu;
    std::map<std::string, bool> sawClose;
    FakeUpstream up([&](const Recorded& r, int fd) {
        if (r.target.find("/api/late") != std::string::npos) {
            std::this_thread::sleep_for(std::chrono::seconds(16));  // longer than any client-side read limit
            return FakeUpstream::send(fd, FakeUpstream::answer(200, "late"));
        }
        bool closed = false;
        if (r.target.find("/api/stream") != std::string::npos) {
            FakeUpstream::send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n");
            for (int i = 0; i < 300 && !closed; ++i) {  // an event every 50 ms until the gateway hangs up
                closed = !FakeUpstream::send(fd, "c\r\ndata: tick\n\n\r\n") || peerClosed(fd, 0.05);
            }
        } else {
            closed = peerClosed(fd, 15);
        }
        std::lock_guard lock(mu);
        sawClose[r.target] = closed;
        return false;
    });
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    std::thread late([&] {
        auto c = g.socket();
        c.send(get("/app/tunebarn/api/late"));
        auto r = c.read(false, 40);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, "late");
    });
    ASSERT_TRUE(up.waitForRequests(1));  // the late one is in
    std::size_t n = 1;
    for (const auto& c : leaving) {
        auto client = c.viaSocket ? g.socket() : g.lan();
        client.send(c.raw);
        ASSERT_TRUE(up.waitForRequests(++n)) << c.name;
        if (c.raw.find("stream") != std::string::npos) client.readUntil("data: tick", 5);
    }  // each client leaves here
    for (int i = 0; i < 150; ++i) {
        {
            std::lock_guard lock(mu);
            if (sawClose.size() >= std::size(leaving)) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    {
        std::lock_guard lock(mu);
        for (int i = 1; i <= 5; ++i) {
            bool found = false;
            for (const auto& [target, closed] : sawClose) {
                if (target.ends_with("c=" + std::to_string(i))) {
                    found = true;
                    EXPECT_TRUE(closed) << target;
                }
            }
            EXPECT_TRUE(found) << leaving[i - 1].name;
        }
    }
    late.join();
}

}  // namespace
}  // namespace fnostest
