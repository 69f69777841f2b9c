// Fields too large for a header set, and chunk lines or trailers that never end: each ends
// one request with an error, never the process, and no connection grows without bound.
#include "hostile_support.hpp"

#include <sys/socket.h>

#include <fstream>
#include <thread>

namespace fnostest {
namespace {

using namespace std::string_literals;

// Resident memory of process `pid` in KiB, from /proc.
long residentKiB(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

std::string chunkedPost(const std::string& target, const std::string& chunks) {
    return "POST " + target + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks;
}

// Sends `raw` from the side (the gateway may stop reading half-way) and reads the answer here.
Response sendAndRead(Client& client, const std::string& raw) {
    std::thread sender([&client, &raw] { client.send(raw); });
    auto r = client.read(false, 30);
    ::shutdown(client.fd(), SHUT_RDWR);  // unblocks the sender if the gateway stopped reading
    sender.join();
    return r;
}

class OversizedFields : public ::testing::TestWithParam<Listener> {};

// A trailer field the header set cannot hold used to throw out of the event loop and end the
// process, leaving the socket file behind.
TEST_P(OversizedFields, OneRequestNoLongerEndsTheProcess) {
    struct Case {
        const char* name;
        std::string (*build)(const Listener&);
        int want;
    } cases[] = {
        {"a trailer field over 64 KiB",
         [](const Listener& l) {
             return chunkedPost(std::string(l.base) + "/upload", "5\r\nhello\r\n0\r\nX-Big: " + std::string(70 << 10, 'a') + "\r\n\r\n");
         },
         400},
        {"a trailer field name over 64 KiB",
         [](const Listener& l) {
             return chunkedPost(std::string(l.base) + "/upload", "5\r\nhello\r\n0\r\n" + std::string(70 << 10, 'N') + ": v\r\n\r\n");
         },
         400},
        {"a trailer section of 300 KiB in small fields",
         [](const Listener& l) {
             std::string trailers;
             for (int i = 0; i < 30000; ++i) trailers += "T: 12345\r\n";
             return chunkedPost(std::string(l.base) + "/upload", "5\r\nhello\r\n0\r\n" + trailers + "\r\n");
         },
         400},
        {"a head field over 64 KiB",
         [](const Listener& l) { return get(std::string(l.base) + "/api/x", "X-Big: " + std::string(70 << 10, 'a') + "\r\n"); },
         431},
        {"a head field over 64 KiB to the web files",
         [](const Listener& l) { return get(std::string(l.base) + "/index.html", "X-Big: " + std::string(70 << 10, 'a') + "\r\n"); },
         431},
    };
    const Listener& l = GetParam();
    FakeUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = connect(g, l);
        const std::string raw = c.build(l);
        EXPECT_EQ(sendAndRead(client, raw).status, c.want);
        expectStillServing(g, l, c.name);
        EXPECT_TRUE(pathExists(g.socketPath));
    }
    EXPECT_EQ(g.proc->err().find("terminate called"), std::string::npos) << g.proc->err();
}

INSTANTIATE_TEST_SUITE_P(BothListeners, OversizedFields, ::testing::ValuesIn(kListeners),
                         [](const auto& info) { return std::string(info.param.name); });

class EndlessChunkLines : public ::testing::TestWithParam<Listener> {};

// An endless chunk extension or chunk-size line used to grow the connection's read buffer
// with everything the client sent.
TEST_P(EndlessChunkLines, OneConnectionCannotTakeTheMemory) {
    constexpr std::size_t kSent = 50 << 20;
    constexpr long kGrowthBoundKiB = 16 << 10;
    struct Case {
        const char* name;
        const char* start;  // the chunk line's beginning; 'a's follow without end
        const char* path;   // under the listener's base
        int want;           // 0: the connection only has to end (the relay owns that answer)
    } cases[] = {
        {"endless chunk extension to the web files", "5;ext=", "/upload", 400},
        {"endless chunk-size line to the web files", "000000", "/upload", 400},
        {"endless chunk extension to the proxy", "5;ext=", "/api/upload", 0},
    };
    const Listener& l = GetParam();
    FakeUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long before = residentKiB(g.proc->pid());
        ASSERT_GT(before, 0);
        auto client = connect(g, l);
        long peak = before;
        std::thread sender([&] {
            if (!client.send(chunkedPost(std::string(l.base) + c.path, "") + c.start)) return;
            const std::string piece(1 << 20, c.start[0] == '0' ? '0' : 'a');
            for (std::size_t sent = 0; sent < kSent; sent += piece.size()) {
                if (!client.send(piece)) break;
                peak = std::max(peak, residentKiB(g.proc->pid()));
            }
        });
        Response r = client.read(false, 30);
        if (c.want != 0) {
            EXPECT_EQ(r.status, c.want);
        }
        ::shutdown(client.fd(), SHUT_RDWR);
        sender.join();
        peak = std::max(peak, residentKiB(g.proc->pid()));
        EXPECT_LT(peak - before, kGrowthBoundKiB) << "resident KiB before " << before << ", peak " << peak;
        expectStillServing(g, l, c.name);
    }
}

INSTANTIATE_TEST_SUITE_P(BothListeners, EndlessChunkLines, ::testing::ValuesIn(kListeners),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fnostest
