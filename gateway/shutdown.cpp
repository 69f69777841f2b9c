// Graceful shutdown: stop accepting, close idle connections, wait for active ones.
#include "awaitable.hpp"
#include "server.hpp"

namespace fnosgw {

// Only idle connections close here. Busy ones finish their current exchange, and serveRequests
// stops at its next empty buffer because shuttingDown_ is now set.
void HttpServer::beginShutdown() {
    shuttingDown_ = true;
    listener_->close();
    for (ClientConn* c : tracked_) {
        if (c->idle) c->close();
    }
}

// Waits on drained_ until the deadline, checking tracked_ again after each wake; returns false if
// connections remain when the deadline passes.
asio::awaitable<bool> HttpServer::waitDrained(Clock::time_point deadline) {
    while (!tracked_.empty()) {
        if (Clock::now() >= deadline) co_return false;
        drained_.expires_at(deadline);
        co_await drained_.async_wait(use_tuple);
    }
    co_return true;
}

asio::awaitable<std::string> shutdownServer(std::shared_ptr<HttpServer> srv, Clock::time_point deadline) {
    srv->beginShutdown();
    const bool drained = co_await srv->waitDrained(deadline);
    co_return drained ? std::string() : std::string("context deadline exceeded");
}

}  // namespace fnosgw
