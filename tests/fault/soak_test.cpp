// Soak-lite: many mixed requests over both listeners; every answer checked, and the
// gateway's descriptors and memory settle back to where they were after warm-up.
// FNOS_SOAK_REQUESTS raises the count (bench runs use a larger one).
#include "fault_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace fnostest {
namespace {

std::size_t soakRequests() {
    const char* v = std::getenv("FNOS_SOAK_REQUESTS");
    // An unset variable, text that atol reads as 0, or a negative value all fall back to 20000.
    long n = v ? std::atol(v) : 0;
    return n > 0 ? static_cast<std::size_t>(n) : 20000;
}

// This is the body the client must see once the chunking written in upstreamAnswer is removed. It
// is the three events joined together.
const std::string kEvents = "data: one\n\ndata: two\n\ndata: three\n\n";

bool upstreamAnswer(const Recorded& r, int fd) {
    if (r.target.starts_with("/api/events")) {
        std::string out = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n";
        for (const char* e : {"data: one\n\n", "data: two\n\n", "data: three\n\n"}) {
            char len[24];
            // Chunk sizes are written in hex. For example, "data: three\n\n" is 13 bytes and gets
            // the size line "d".
            std::snprintf(len, sizeof len, "%zx\r\n", std::strlen(e));
            out += len + std::string(e) + "\r\n";
        }
        return FakeUpstream::send(fd, out + "0\r\n\r\n");
    }
    // 256 << 10 is 262144 bytes. This is large enough that a client stopping after a few bytes
    // leaves most of the answer unsent.
    if (r.target.starts_with("/api/big")) return FakeUpstream::send(fd, FakeUpstream::answer(200, std::string(256 << 10, 'z')));
    return FakeUpstream::send(fd, FakeUpstream::answer(200, r.target));
}

// Each thread owns one Worker. favicon holds the size measured before the run, and failures keeps
// the text of up to five failed requests.
struct Worker {
    const RunningGateway* g;
    std::size_t favicon = 0;
    std::string failures;
    std::size_t failed = 0;

    void fail(const std::string& what) {
        // failed keeps counting past five, so the final expectation reports the true count
        // alongside a short log.
        if (++failed <= 5) failures += what + "\n";
    }

    void run(std::size_t from, std::size_t to) {
        std::optional<Client> sock, lan;
        for (std::size_t i = from; i < to; ++i) {
            // Even indexes use the socket and odd ones the lan, and kind = (i / 2) % 40 walks a
            // cycle of 40. The cycle holds 20 echo, 7 file, 3 range, 2 multipart, 4 events, 2
            // HEAD, 1 shell and 1 abandoned request. For example, i=61 goes to the lan with kind
            // 30, a multipart range.
            const bool viaSocket = i % 2 == 0;
            auto& slot = viaSocket ? sock : lan;
            // A connection is reopened when it has never been made, is no longer ok, or was
            // dropped after a failed check.
            if (!slot || !slot->ok()) slot.emplace(viaSocket ? g->socket() : g->lan());
            Client& c = *slot;
            const std::string base = viaSocket ? "/app/tunebarn" : "";
            const std::size_t kind = (i / 2) % 40;
            Response r;
            std::string what;
            if (kind < 20) {
                const std::string target = "/api/echo?i=" + std::to_string(i);
                r = c.exchange(get(base + target));
                if (r.status != 200 || r.body != target) what = "echo";
            } else if (kind < 27) {
                r = c.exchange(get(base + "/favicon.ico"));
                if (r.status != 200 || r.body.size() != favicon) what = "file";
            } else if (kind < 30) {
                r = c.exchange(get(base + "/favicon.ico", "Range: bytes=0-99\r\n"));
                // The min covers a favicon shorter than 100 bytes, where the 206 holds the whole
                // file.
                if (r.status != 206 || r.body.size() != std::min<std::size_t>(favicon, 100)) what = "range";
            } else if (kind < 32) {
                r = c.exchange(get(base + "/favicon.ico", "Range: bytes=0-0,5-9\r\n"));
                // find(...) != 0 fails unless the content type begins with multipart/byteranges.
                if (r.status != 206 || r.headers[boost::beast::http::field::content_type].find("multipart/byteranges") != 0)
                    what = "multipart";
            } else if (kind < 36) {
                r = c.exchange(get(base + "/api/events?i=" + std::to_string(i)));
                if (r.status != 200 || r.body != kEvents) what = "events";
            } else if (kind < 38) {
                r = c.exchange("HEAD " + base + "/ HTTP/1.1\r\nHost: x\r\n\r\n", true);
                if (r.status != 200 || !r.body.empty()) what = "head";
            } else if (kind < 39) {
                r = c.exchange(get(base + "/library/albums"));
                if (r.status != 200) what = "shell";
            } else {
                // Leaves part-way through a large answer.
                Client gone = viaSocket ? g->socket() : g->lan();
                gone.send(get(base + "/api/big"));
                gone.readUntil("zzzz", 5);
                continue;
            }
            if (!r.complete) what += " incomplete";
            if (!what.empty()) {
                fail("request " + std::to_string(i) + ": " + what + " status " + std::to_string(r.status));
                // After a failure the connection may hold leftover bytes, so it is dropped and the
                // next request on this listener reconnects.
                slot.reset();
            }
        }
    }
};

TEST(FaultSoak, MixedRequestsLeaveNothingBehind) {
    FakeUpstream up(upstreamAnswer);
    // A small allocator quarantine under the sanitiser, so freed memory shows as freed.
    RunningGateway g(up.url(), true, {{"ASAN_OPTIONS", "quarantine_size_mb=8:detect_leaks=0"}});
    ASSERT_TRUE(g.started) << g.proc->err();
    const int pid = g.proc->pid();
    std::size_t favicon = 0;
    {
        auto c = g.lan();
        auto r = c.exchange(get("/favicon.ico"));
        ASSERT_EQ(r.status, 200);
        favicon = r.body.size();
    }
    const std::size_t total = soakRequests();
    constexpr std::size_t kWorkers = 4;
    auto runPhase = [&](std::size_t from, std::size_t to) {
        // Every worker is copied from the same template with the measured favicon size and no
        // failures.
        std::vector<Worker> ws(kWorkers, Worker{&g, favicon, {}, 0});
        std::vector<std::thread> ts;
        // The last worker also takes the remainder of the division. For example, from 2000 to
        // 20000 gives per = 4500, and worker 3 runs 15500 to 20000.
        const std::size_t per = (to - from) / kWorkers;
        for (std::size_t w = 0; w < kWorkers; ++w)
            ts.emplace_back([&, w] { ws[w].run(from + w * per, w + 1 == kWorkers ? to : from + (w + 1) * per); });
        for (auto& t : ts) t.join();
        for (const auto& w : ws) EXPECT_EQ(w.failed, 0u) << w.failures;
    };
    // Warm-up is 2000 requests, or a quarter of the total when that is smaller. For example, a
    // total of 100 gives 25.
    const std::size_t warm = std::min<std::size_t>(2000, total / 4);
    runPhase(0, warm);
    // The pause lets connections from the warm-up close before the baseline is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int fds0 = openFds(pid);
    const long rss0 = rssKiB(pid);
    runPhase(warm, total);
    int fds = -1;
    // Descriptors are polled for up to 10 s for the closes to settle.
    for (int i = 0; i < 100; ++i) {
        fds = openFds(pid);
        if (fds <= fds0 + 4) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::printf("soak: %zu requests, fds %d -> %d, rss %ld KiB -> %ld KiB\n", total, fds0, fds, rss0, rssKiB(pid));
    EXPECT_LE(fds, fds0 + 4);  // pooled upstream connections may differ by a few
    // RSS may grow by the larger of 32 MiB and half the baseline. For example, rss0 = 100000 KiB
    // allows 50000 KiB more.
    EXPECT_LE(rssKiB(pid), rss0 + std::max<long>(32 * 1024, rss0 / 2));
    EXPECT_EQ(g.proc->err().find("panic"), std::string::npos) << g.proc->err();
}

}  // namespace
}  // namespace fnostest
