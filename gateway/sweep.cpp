// The deadline sweep: one timer per server instead of one per connection.
#include "awaitable.hpp"
#include "page_blocks.hpp"
#include "server.hpp"
#include "spare_blocks.hpp"

#include <malloc.h>

namespace fnosgw {

namespace {

// Trimming walks the heap: worth it only after many connections have gone, while others
// are served; once none is left, after fewer.
constexpr std::size_t kTrimAfterClosing = 256;
constexpr std::size_t kTrimWhenAllClosed = 32;

}  // namespace

// Runs while the server has open connections.
asio::awaitable<void> HttpServer::sweepLoop(std::shared_ptr<HttpServer> self) {
    while (!self->live_.empty()) {
        self->sweepTimer_.expires_after(kSweepInterval);
        co_await self->sweepTimer_.async_wait(use_tuple);
        self->sweepOnce(Clock::now());
        self->trimMemoryIfShrunk(kTrimAfterClosing);
    }
    self->sweeping_ = false;
    self->trimMemoryIfShrunk(kTrimWhenAllClosed);
}

void HttpServer::sweepOnce(Clock::time_point now) {
    for (auto it = live_.begin(); it != live_.end();) {
        ClientConn* c = *it++;  // a sweep never ends a connection's coroutine synchronously
        c->sweep(now);
        // Idle through a whole interval: park it, so that its read buffer goes back.
        if (c->idle && !c->parkIdle && c->sock.is_open() && ++c->idleSweeps >= 2) {
            c->parkIdle = true;
            boost::system::error_code ignored;
            c->sock.cancel(ignored);  // only the idle read is pending
        }
    }
}

// Memory freed by closed connections stays with the allocator, scattered between blocks
// still in use, until it is handed back explicitly; so do the spare buffers and blocks.
void HttpServer::trimMemoryIfShrunk(std::size_t closed) {
    if (liveHigh_ < live_.size() + closed) return;
    liveHigh_ = live_.size();
    pages::releaseSpares();
    releaseSpareFieldBlocks();
    malloc_trim(0);
}

}  // namespace fnosgw
