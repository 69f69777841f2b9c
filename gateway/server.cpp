/*
 * Keeps two connection lists: live_ holds every open connection, and tracked_ holds those a
 * graceful shutdown waits for. Each connection stores its own list iterators and flags, so removal
 * is constant time and repeated removal does nothing.
 */
#include "server.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

namespace fnosgw {

HttpServer::HttpServer(asio::io_context& ioc, std::unique_ptr<Listener> listener,
                       std::shared_ptr<const RequestHandler> handler, ServerLimits limits)
    : ioc_(ioc),
      listener_(std::move(listener)),
      handler_(std::move(handler)),
      limits_(limits),
      drained_(ioc),
      sweepTimer_(ioc) {}

void HttpServer::adopt(ClientConn& c) {
    c.pos = tracked_.insert(tracked_.end(), &c);
    c.tracked = true;
    c.livePos = live_.insert(live_.end(), &c);
    c.live = true;
    if (live_.size() > liveHigh_) liveHigh_ = live_.size();
    // Only the first adopted connection starts the sweep loop; the flag keeps a second one from
    // being spawned.
    if (!sweeping_) {
        sweeping_ = true;
        asio::co_spawn(ioc_, sweepLoop(shared_from_this()), asio::detached);
    }
}

void HttpServer::untrack(ClientConn& c) {
    if (!c.tracked) return;
    tracked_.erase(c.pos);
    c.tracked = false;
    // The last tracked connection to end during shutdown cancels drained_, the timer a shutdown
    // waits on.
    if (shuttingDown_ && tracked_.empty()) drained_.cancel();
}

void HttpServer::release(ClientConn& c) {
    // untrack runs first, so a connection that ends while still tracked also counts toward the
    // drain.
    untrack(c);
    if (!c.live) return;
    live_.erase(c.livePos);
    c.live = false;
}

}  // namespace fnosgw
