// HTTP/1.1 server over one listener: the connections it owns, their deadline sweep, and
// its graceful shutdown. The connection loop itself is in session.cpp.
#pragma once

#include "conn.hpp"
#include "limits.hpp"
#include "listeners.hpp"
#include "routes.hpp"
#include "webui_port.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <list>
#include <memory>
#include <string>

namespace fnosgw {

struct ServerLimits {
    std::chrono::milliseconds readHead = kReadHeadTimeout;        // request line and headers
    std::chrono::milliseconds readRequest = kReadRequestTimeout;  // whole request, body included
    std::chrono::milliseconds idle = kIdleTimeout;                // keep-alive wait for the next request
    std::size_t maxHead = kMaxHead;                               // larger heads get 431
};

class HttpServer : public std::enable_shared_from_this<HttpServer> {
public:
    HttpServer(asio::io_context& ioc, std::unique_ptr<Listener> listener,
               std::shared_ptr<const RequestHandler> handler, ServerLimits limits = {});
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    asio::io_context& ioc() const { return ioc_; }
    Listener& listener() const { return *listener_; }
    const RequestHandler& handler() const { return *handler_; }
    const ServerLimits& limits() const { return limits_; }
    bool shuttingDown() const { return shuttingDown_; }

    // A new connection: swept for its deadlines, and waited for by a graceful shutdown.
    void adopt(ClientConn& c);
    // The connection ended.
    void release(ClientConn& c);
    // The connection is no longer HTTP (taken over after a 101): a shutdown stops waiting for it.
    void untrack(ClientConn& c);

    // Stops accepting and closes idle connections; active ones finish their exchange.
    void beginShutdown();
    // Waits until no tracked connection is left. False when `deadline` passes first.
    asio::awaitable<bool> waitDrained(Clock::time_point deadline);

private:
    void sweepOnce(Clock::time_point now);
    static asio::awaitable<void> sweepLoop(std::shared_ptr<HttpServer> self);
    // Trims when `closed` connections or more have ended since the last trim.
    void trimMemoryIfShrunk(std::size_t closed);

    asio::io_context& ioc_;
    std::unique_ptr<Listener> listener_;
    std::shared_ptr<const RequestHandler> handler_;
    ServerLimits limits_;

    bool shuttingDown_ = false;
    std::list<ClientConn*> tracked_;  // HTTP connections a shutdown waits for
    asio::steady_timer drained_;      // cancelled when the last tracked connection ends during shutdown

    std::list<ClientConn*> live_;  // every open connection, tracked or taken over
    asio::steady_timer sweepTimer_;
    bool sweeping_ = false;
    std::size_t liveHigh_ = 0;  // most live connections since memory was last trimmed
};

// Accepts until the listener closes. Returns "" after a shutdown, the error text otherwise.
asio::awaitable<std::string> serve(std::shared_ptr<HttpServer> srv);

// Closes the listener and idle connections, then waits for active ones until `deadline`.
// Returns "" on success, the error text when the deadline passes first.
asio::awaitable<std::string> shutdownServer(std::shared_ptr<HttpServer> srv, Clock::time_point deadline);

}  // namespace fnosgw
