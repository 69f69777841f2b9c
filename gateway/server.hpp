// HTTP/1.1 server over one listener: connection loop, limits, session tracking, shutdown.
#pragma once

#include "conn.hpp"
#include "listeners.hpp"
#include "routes.hpp"
#include "webui_port.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <list>
#include <memory>
#include <string>

namespace fnosgw {

struct ServerLimits {
    std::chrono::milliseconds readHead{5000};       // request line and headers
    std::chrono::milliseconds readRequest{15000};   // whole request, body included
    std::chrono::milliseconds idle{60000};          // keep-alive wait for the next request
    std::size_t maxHead = 1 << 20;                  // larger heads get 431
};

class HttpServer {
public:
    HttpServer(asio::io_context& ioc, std::unique_ptr<Listener> listener,
               std::shared_ptr<const RequestHandler> handler, ServerLimits limits = {});

    asio::io_context& ioc;
    std::unique_ptr<Listener> listener;
    std::shared_ptr<const RequestHandler> handler;
    ServerLimits limits;

    bool shuttingDown = false;
    std::list<ClientConn*> conns;  // tracked connections
    asio::steady_timer drained;    // cancelled when the last tracked connection ends during shutdown

    // Every open connection, tracked or taken over, for the periodic deadline sweep.
    std::list<ClientConn*> live;
    asio::steady_timer sweepTimer;
    bool sweeping = false;

    void track(ClientConn& c);
    void untrack(ClientConn& c);
};

// How often connection deadlines and client watches are checked: deadlines fire up to this
// late, and an exchange gets its client watch after one to two of these.
inline constexpr std::chrono::milliseconds kSweepInterval{100};

// Accepts until the listener closes. Returns "" after a shutdown, the error text otherwise.
asio::awaitable<std::string> serve(std::shared_ptr<HttpServer> srv);

// Closes the listener and idle connections, then waits for active ones until `deadline`.
// Returns "" on success, the error text when the deadline passes first.
asio::awaitable<std::string> shutdownServer(std::shared_ptr<HttpServer> srv, Clock::time_point deadline);

}  // namespace fnosgw
