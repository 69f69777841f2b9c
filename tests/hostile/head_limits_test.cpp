// Oversized heads and huge header counts: a clear refusal, and the gateway keeps serving.
#include "hostile_support.hpp"

#include <sys/socket.h>

#include <thread>

namespace fnostest {
namespace {

std::string repeatLines(const std::string& line, std::size_t n) {
    std::string s;
    s.reserve(line.size() * n);
    for (std::size_t i = 0; i < n; ++i) s += line;
    return s;
}

TEST(HostileHead, OversizedHeadsAndHeaderFloods) {
    struct Case {
        const char* name;
        std::string (*build)(const Listener&);
        int status;  // 431 over the head limit; within it, what the request asks for
    } cases[] = {
        {"one 2 MiB field",
         [](const Listener& l) { return get(std::string(l.base) + "/api/x", "X-Big: " + std::string(2 << 20, 'a') + "\r\n"); },
         431},
        {"a 1.1 MiB target",
         [](const Listener& l) { return get(std::string(l.base) + "/api/" + std::string(1100 << 10, 'p')); }, 431},
        {"300,000 tiny fields", [](const Listener& l) { return get(std::string(l.base) + "/api/x", repeatLines("a:b\r\n", 300000)); },
         431},
        {"100,000 tiny fields to the proxy",
         [](const Listener& l) { return get(std::string(l.base) + "/api/x", repeatLines("a:b\r\n", 100000)); }, 200},
        {"100,000 tiny fields to the web files",
         [](const Listener& l) { return get(std::string(l.base) + "/index.html", repeatLines("a:b\r\n", 100000)); }, 200},
        // The first Range field decides, as with one.
        {"50,000 Range fields",
         [](const Listener& l) { return get(std::string(l.base) + "/favicon.ico", repeatLines("Range: bytes=0-0\r\n", 50000)); },
         206},
        {"an endless field name",
         [](const Listener& l) { return get(std::string(l.base) + "/api/x", std::string(2 << 20, 'N')); }, 431},
    };
    FakeUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    for (const auto& l : kListeners) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + l.name);
            auto client = connect(g, l);
            // The gateway may stop reading half-way: send from the side, read the answer here.
            std::thread sender([&client, raw = c.build(l)] { client.send(raw); });
            auto r = client.read(false, 30);
            ::shutdown(client.fd(), SHUT_RDWR);  // unblocks the sender if the gateway stopped reading
            sender.join();
            EXPECT_EQ(r.status, c.status);
            expectStillServing(g, l, c.name);
        }
    }
}

}  // namespace
}  // namespace fnostest
