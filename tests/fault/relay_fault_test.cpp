// An upstream or a client that breaks the rules in the middle of a proxied exchange: the
// exchange ends with the one right answer, and nothing outlives it or takes the process.
#include "fault_support.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace fnostest {
namespace {

using namespace std::chrono_literals;

// The cases append chunk data, a chunk-size line, or trailers directly after this head.
std::string chunkedHead() { return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"; }

// Sends `piece` over and over until the gateway stops taking it (or `limit` bytes went).
void flood(int fd, const std::string& first, const std::string& piece, std::size_t limit) {
    // The flood ends at the first piece not taken whole within 5 s, which is how a gateway that
    // stopped reading or closed is noticed. Otherwise it ends once limit bytes have gone.
    if (!FakeUpstream::send(fd, first)) return;
    for (std::size_t sent = 0; sent < limit; sent += piece.size()) {
        if (sendFor(fd, piece, 5) != piece.size()) return;
    }
}

// The upstream serves each case at /api/case/N, where N indexes cases. A field over 64 KiB, or
// 2048 fields of about 1 KiB each (about 2 MiB), fails while the head is parsed, so the client
// gets a whole 502. The oversized trailer comes after the 200 head and body were relayed, so that
// answer is cut short instead.
TEST(RelayFault, OversizedUpstreamHeadOrTrailerEndsOnlyThatAnswer) {
    struct Case {
        const char* name;
        std::string answer;
        int status;     // what the client sees
        bool complete;  // whether the answer arrives whole
    } cases[] = {
        {"head field over 64 KiB",
         "HTTP/1.1 200 OK\r\nX-Big: " + std::string(70 * 1024, 'v') + "\r\nContent-Length: 2\r\n\r\nok", 502, true},
        {"head of 2 MiB in small fields",
         [] {
             std::string h = "HTTP/1.1 200 OK\r\n";
             for (int i = 0; i < 2048; ++i) h += "X-F" + std::to_string(i) + ": " + std::string(1000, 'v') + "\r\n";
             return h + "Content-Length: 2\r\n\r\nok";
         }(),
         502, true},
        {"trailer field over 64 KiB",
         chunkedHead() + "2\r\nok\r\n0\r\nX-Trailer: " + std::string(70 * 1024, 't') + "\r\n\r\n", 200, false},
    };
    // After sending the case's answer, the upstream reads until the gateway closes, for at most 5
    // s. The gateway's response to the bad answer therefore decides the outcome, not an upstream
    // close.
    FakeUpstream up([&](const Recorded& r, int fd) {
        if (r.target == "/api/ok") return FakeUpstream::send(fd, FakeUpstream::answer(200, "fine"));
        // Takes the digits after the last slash of the target, so "/api/case/2" gives 2.
        const auto i = static_cast<std::size_t>(std::stoi(r.target.substr(r.target.rfind('/') + 1)));
        FakeUpstream::send(fd, cases[i].answer);
        drainUntilClosed(fd, 5);
        return false;
    });
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        auto c = g.lan();
        auto r = c.exchange(get("/api/case/" + std::to_string(i)));
        EXPECT_EQ(r.status, cases[i].status);
        // A 502 comes from the gateway itself, so no byte of the upstream's body may appear in it.
        if (r.status == 502) {
            EXPECT_EQ(r.body, "");
        }
        EXPECT_EQ(r.complete, cases[i].complete);
        // After each case, a new request on a new connection must still get 200. This shows only
        // that one exchange failed, not the process.
        auto next = g.socket();
        EXPECT_EQ(next.exchange(get("/app/tunebarn/api/ok")).status, 200) << g.proc->err();
    }
}

TEST(RelayFault, EndlessUpstreamFramingIsCutWithBoundedMemory) {
    // Sent in one piece with the head, the first body bytes hold the head back until they
    // parse: a failure before that is a 502, a failure after it cuts the answer short.
    struct Case {
        const char* name;
        std::string first;  // sent once
        std::string piece;  // then repeated
        int status;
        bool complete;
    } cases[] = {
        {"chunk extension", chunkedHead() + "5;ext=", std::string(64 * 1024, 'e'), 502, true},
        {"chunk-size line", chunkedHead() + "5", std::string(64 * 1024, ' '), 502, true},
        {"trailer section", chunkedHead() + "2\r\nok\r\n0\r\n", "X-T: " + std::string(100, 't') + "\r\n", 200,
         false},
    };
    // 96 MiB per case, far above the 16 MiB growth allowed below. A gateway that buffered the
    // endless framing would fail the memory check.
    constexpr std::size_t kFlood = 96u << 20;
    FakeUpstream up([&](const Recorded& r, int fd) {
        if (r.target == "/api/ok") return FakeUpstream::send(fd, FakeUpstream::answer(200, "fine"));
        const auto& c = cases[static_cast<std::size_t>(std::stoi(r.target.substr(r.target.rfind('/') + 1)))];
        flood(fd, c.first, c.piece, kFlood);
        return false;
    });
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    // The baseline is taken once, so growth from all the cases together must stay under 16 MiB.
    const long before = rssKiB(g.proc->pid());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        auto c = g.lan();
        c.send(get("/api/case/" + std::to_string(i)));
        auto r = c.read(false, 30);
        EXPECT_EQ(r.status, cases[i].status);
        EXPECT_EQ(r.complete, cases[i].complete);
        // Every case, whether a 502 or a cut answer, must end with the gateway closing the client
        // within 30 s.
        EXPECT_TRUE(c.closedByPeer(30));
        EXPECT_LT(rssKiB(g.proc->pid()) - before, 16 * 1024) << "KiB grown";
        EXPECT_EQ(g.lan().exchange(get("/api/ok")).status, 200) << g.proc->err();
    }
}

// Here the client sends the endless framing itself, and the gateway must refuse it with 400
// without buffering it.
TEST(RelayFault, ClientBodyFramingOverALimitGets400) {
    struct Case {
        const char* name;
        std::string first;
        std::string piece;
    } cases[] = {
        {"endless chunk extension", "5;ext=", std::string(64 * 1024, 'e')},
        {"trailer field over 64 KiB", "2\r\nok\r\n0\r\nX-Trailer: ", std::string(64 * 1024, 't')},
    };
    FakeUpstream up([](const Recorded&, int fd) { return FakeUpstream::send(fd, FakeUpstream::answer(200, "fine")); });
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    const long before = rssKiB(g.proc->pid());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = g.lan();
        c.send("POST /api/upload HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" + k.first);
        // The flood runs on its own thread while the main thread reads the 400. It sends at most
        // 256 pieces of 64 KiB (16 MiB) and stops once a piece is not taken whole within 5 s.
        std::thread sender([&] {
            for (int i = 0; i < 256 && sendFor(c.fd(), k.piece, 5) == k.piece.size(); ++i) {
            }
        });
        auto r = c.read(false, 20);
        sender.join();
        EXPECT_EQ(r.status, 400);
        EXPECT_LT(rssKiB(g.proc->pid()) - before, 16 * 1024) << "KiB grown";
        EXPECT_EQ(g.lan().exchange(get("/api/ok")).status, 200) << g.proc->err();
    }
}

// The upstream takes the head of a large upload, then reads nothing more. With every buffer
// between them full, a client that closes gracefully is not seen (its end waits behind its
// unsent bytes) before its deadline; one that resets is seen at once.
TEST(RelayFault, UpstreamThatStopsReadingEndsWithTheClient) {
    struct Case {
        const char* name;
        bool clientLeaves;  // otherwise it stays, stuck, until its 15 s request limit
    } cases[] = {{"client resets", true}, {"client deadline passes", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Latch headIn, readAgain;
        std::atomic<bool> sawEof{false};
        // The script opens headIn once the head has arrived, then reads nothing until readAgain
        // opens, so the socket buffers fill. Afterwards it records whether the gateway's upstream
        // socket closes within 10 s.
        ScriptedUpstream up([&](int fd, int) {
            std::string rest;
            if (readHeadFrom(fd, rest).empty()) return;
            headIn.open();
            readAgain.wait(60);
            sawEof = drainUntilClosed(fd, 10);
        });
        RunningGateway g(up.url());
        ASSERT_TRUE(g.started) << g.proc->err();
        auto c = g.lan();
        // The Content-Length is 64 MiB but at most 16 MiB is sent, so the body never completes on
        // its own.
        c.send("POST /api/upload HTTP/1.1\r\nHost: x\r\nContent-Length: 67108864\r\n\r\n");
        ASSERT_TRUE(headIn.wait());
        sendFor(c.fd(), std::string(16 << 20, 'b'), 2);  // until both sockets' buffers are full
        if (k.clientLeaves) {
            // A zero linger timeout makes close send a reset, which the gateway notices even with
            // every buffer full.
            linger l{1, 0};
            ::setsockopt(c.fd(), SOL_SOCKET, SO_LINGER, &l, sizeof l);
            c.close();
            std::this_thread::sleep_for(1s);
        } else {
            // A client that stays must be closed by the gateway once its 15 s request limit
            // passes.
            EXPECT_TRUE(c.closedByPeer(20));
        }
        // SIGTERM must end the process with status 0 within 5 s and with no "shutdown failed"
        // output, even with the upstream still stuck.
        g.proc->signal(SIGTERM);
        auto result = g.proc->wait(5);
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_EQ(result.out.find("shutdown failed"), std::string::npos) << result.out;
        // The script reads again only now, so the EOF it drains shows that the gateway closed its
        // upstream connection. Up to 150 × 100 ms (15 s) is allowed.
        readAgain.open();
        for (int i = 0; i < 150 && !sawEof; ++i) std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(sawEof);
    }
}

// The upstream answers before it has read the whole body.
TEST(RelayFault, EarlyUpstreamAnswerReachesTheClient) {
    // Sent mid-body with Connection: close, after which the upstream half-closes.
    const std::string refusal = FakeUpstream::answer(413, "too large", "Connection: close\r\n");
    struct Case {
        const char* name;
        bool expectContinue;  // the client waits for 100 Continue before its body
        std::function<void(int fd, std::string& rest)> upstream;
        int status;
        std::string body;
    } cases[] = {
        {"413 mid-body, then close", false,
         [&](int fd, std::string& rest) {
             // Reads at least 100000 body bytes first, so the 413 arrives mid-body. The half close
             // and the 300 ms pause keep the socket open while the gateway reads the answer.
             while (rest.size() < 100000) {
                 char b[65536];
                 ssize_t n = ::recv(fd, b, sizeof b, 0);
                 if (n <= 0) return;
                 rest.append(b, static_cast<std::size_t>(n));
             }
             FakeUpstream::send(fd, refusal);
             ::shutdown(fd, SHUT_WR);
             std::this_thread::sleep_for(300ms);
         },
         413, "too large"},
        {"413 at once, connection kept but never read", false,
         [&](int fd, std::string&) {
             // Answers at once and then reads nothing for 3 s. The gateway must relay the 413 even
             // though most of the 8 MiB body cannot go up.
             FakeUpstream::send(fd, FakeUpstream::answer(413, "too large"));
             std::this_thread::sleep_for(3s);
         },
         413, "too large"},
        {"expectation refused", true,
         [&](int fd, std::string&) {
             FakeUpstream::send(fd, FakeUpstream::answer(417, "no"));
             std::this_thread::sleep_for(1s);
         },
         417, "no"},
        {"expectation met", true,
         [&](int fd, std::string& rest) {
             // After the 100, it reads the whole 1 MiB and answers 201 with the byte count, so the
             // expected body is "1048576" (1 << 20).
             FakeUpstream::send(fd, "HTTP/1.1 100 Continue\r\n\r\n");
             const std::size_t want = 1 << 20;
             while (rest.size() < want) {
                 char b[65536];
                 ssize_t n = ::recv(fd, b, sizeof b, 0);
                 if (n <= 0) return;
                 rest.append(b, static_cast<std::size_t>(n));
             }
             FakeUpstream::send(fd, FakeUpstream::answer(201, std::to_string(rest.size())));
         },
         201, std::to_string(1 << 20)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::atomic<bool> sawExpect{false};
        ScriptedUpstream up([&](int fd, int) {
            std::string rest;
            const std::string head = readHeadFrom(fd, rest);
            if (head.empty()) return;
            sawExpect = head.find("Expect: 100-continue") != std::string::npos;
            k.upstream(fd, rest);
        });
        RunningGateway g(up.url());
        ASSERT_TRUE(g.started) << g.proc->err();
        auto c = g.lan();
        // 1 MiB when the client waits for 100 Continue. Otherwise 8 MiB is sent from a thread
        // while the main thread reads, because the answer can come while the body is still going.
        const std::size_t size = k.expectContinue ? 1u << 20 : 8u << 20;
        const std::string head = "POST /api/upload HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(size) +
                                 "\r\n" + (k.expectContinue ? "Expect: 100-continue\r\n" : "") + "\r\n";
        c.send(head);
        Response r;
        if (k.expectContinue) {
            r = c.read(false, 10);
            // The body is sent only after an interim 100. A final status such as 417 ends the
            // exchange with no body sent.
            if (r.status == 100) {
                sendFor(c.fd(), std::string(size, 'b'), 10);
                r = c.read(false, 10);
            }
            EXPECT_TRUE(sawExpect);
        } else {
            std::thread sender([&] { sendFor(c.fd(), std::string(size, 'b'), 10); });
            r = c.read(false, 10);
            sender.join();
        }
        EXPECT_EQ(r.status, k.status);
        EXPECT_EQ(r.body, k.body);
    }
}

// The first request on each upstream connection is answered and the connection kept; the
// next one on it finds the connection closed after its head went up.
TEST(RelayFault, ClosedPooledConnectionIsRetriedOnlyWhenThatIsSafe) {
    struct Case {
        const char* name;
        std::string request;
        int status;
        int arrivals;  // how often the request reached the upstream
    } cases[] = {
        {"GET is retried once", get("/api/second"), 200, 2},
        {"body-less POST is not sent twice", "POST /api/second HTTP/1.1\r\nHost: x\r\n\r\n", 502, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::atomic<int> arrivals{0};
        // Each upstream connection answers its first head and then closes without answering its
        // second. A GET can be resent on a new connection (2 arrivals, 200), while a POST must not
        // be sent twice (1 arrival, 502).
        ScriptedUpstream up([&](int fd, int) {
            std::string rest;
            for (int served = 0;; ++served) {
                const std::string head = readHeadFrom(fd, rest);
                if (head.empty()) return;
                if (head.find("/api/second") != std::string::npos) ++arrivals;
                if (served == 1) return;  // closed with the request unanswered
                FakeUpstream::send(fd, FakeUpstream::answer(200, "ok"));
            }
        });
        RunningGateway g(up.url());
        ASSERT_TRUE(g.started) << g.proc->err();
        auto c = g.lan();
        EXPECT_EQ(c.exchange(get("/api/first")).status, 200);
        auto r = c.exchange(k.request);
        EXPECT_EQ(r.status, k.status);
        std::this_thread::sleep_for(200ms);  // a second arrival would be in by now
        EXPECT_EQ(arrivals.load(), k.arrivals);
    }
}

// Each upstream only reads until the gateway closes and records the result for its target. Each
// client sends a long poll, pipelines a second request and then leaves. The gateway must close
// both upstream connections.
TEST(RelayFault, ClientLeavingAfterPipelinedBytesCancelsTheLongPoll) {
    std::mutex mu;
    std::map<std::string, bool> sawClose;
    FakeUpstream up([&](const Recorded& r, int fd) {
        const bool closed = drainUntilClosed(fd, 10);
        std::lock_guard lock(mu);
        sawClose[r.target] = closed;
        return false;
    });
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    struct Case {
        const char* name;
        bool viaSocket;
        std::string target;
    } cases[] = {{"socket", true, "/app/tunebarn/api/poll?c=1"}, {"lan", false, "/api/poll?c=2"}};
    std::size_t n = 0;
    for (const auto& k : cases) {
        auto c = k.viaSocket ? g.socket() : g.lan();
        c.send(get(k.target));
        ASSERT_TRUE(up.waitForRequests(++n)) << k.name;
        std::this_thread::sleep_for(400ms);  // the exchange now has its client watch
        c.send(get(k.target + "&next"));
        std::this_thread::sleep_for(300ms);
    }  // each client leaves here
    // Waits up to 50 × 100 ms (5 s) for both upstream results.
    for (int i = 0; i < 50; ++i) {
        {
            std::lock_guard lock(mu);
            if (sawClose.size() == std::size(cases)) break;
        }
        std::this_thread::sleep_for(100ms);
    }
    std::lock_guard lock(mu);
    EXPECT_EQ(sawClose.size(), std::size(cases));
    for (const auto& [target, closed] : sawClose) EXPECT_TRUE(closed) << target;
}

}  // namespace
}  // namespace fnostest
