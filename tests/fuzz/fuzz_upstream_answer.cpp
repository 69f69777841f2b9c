// A hostile upstream: whatever bytes it answers a proxied request with, then closing its side,
// the gateway survives and its client gets an HTTP answer or a close, never a stall.
// Input: one byte choosing the client's request, then the upstream's answer.
#include "fuzz_world.hpp"

#include "paths.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

struct ClientRequest {
    bool lan;
    std::string_view raw;
};

constexpr ClientRequest kRequests[] = {
    {false, "GET /app/tunebarn/api/v1/tracks HTTP/1.1\r\nHost: x\r\n\r\n"},
    {false, "HEAD /app/tunebarn/api/v1/tracks HTTP/1.1\r\nHost: x\r\n\r\n"},
    {false, "GET /app/tunebarn/api/t HTTP/1.1\r\nHost: x\r\nTe: trailers\r\nConnection: close\r\n\r\n"},
    {true, "GET /api/ws HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n"},
    {true, "POST /api/p HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello"},
    {true, "GET /api/e HTTP/1.0\r\n\r\n"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fnosfuzz::World& world = fnosfuzz::World::get();
    if (size < 1) return 0;
    const ClientRequest& req = kRequests[data[0] % std::size(kRequests)];
    std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);
    world.answerWith(answer);
    const bool ended = world.exchange(req.lan, req.raw.data(), req.raw.size());
    const std::string& got = world.answer();
    // Upstream bytes are never passed on raw: the client sees the gateway's own status line.
    const bool framed = got.empty() || got.starts_with("HTTP/1.1 ");
    if (!ended || !framed) {
        std::fprintf(stderr, "fuzz_upstream_answer: %s to %s; upstream answered %s; client got %s\n",
                     ended ? "unframed answer" : "no answer and no close", fnosgw::quote(req.raw).c_str(),
                     fnosgw::quote(answer.substr(0, 512)).c_str(), fnosgw::quote(got).c_str());
        std::abort();
    }
    return 0;
}
