// The accept loop of one listener.
#include "awaitable.hpp"
#include "log.hpp"
#include "server.hpp"
#include "session.hpp"
#include "text.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <cstring>

namespace fnosgw {

namespace {

using asio::ip::tcp;

// The peer's IP for X-Forwarded-For, IPv4-mapped addresses in their plain IPv4 form.
std::string peerIpOf(ClientSocket& s) {
    // A failed remote_endpoint, or a peer of any family other than IPv4 or IPv6, gives an empty
    // string.
    boost::system::error_code ec;
    auto gep = s.remote_endpoint(ec);
    if (ec) return {};
    const sockaddr* sa = static_cast<const sockaddr*>(gep.data());
    if (sa->sa_family != AF_INET && sa->sa_family != AF_INET6) return {};
    tcp::endpoint ep;
    // The raw sockaddr bytes are copied into a tcp::endpoint, with its length set to match, so
    // that address() can read them.
    std::memcpy(ep.data(), gep.data(), gep.size());
    ep.resize(gep.size());
    auto addr = ep.address();
    if (addr.is_v6() && addr.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, addr.to_v6()).to_string();
    return addr.to_string();
}

// Failures that pass (out of descriptors or memory, a peer that left in the queue): retry.
bool temporaryAcceptError(const boost::system::error_code& ec) {
    switch (ec.value()) {
        case EMFILE: case ENFILE: case ENOBUFS: case ENOMEM: case ECONNABORTED: case EINTR: case EPROTO:
        case EPERM:
            // These numbers count as temporary only as system errno values; the same value in
            // another error category is not retried.
            return ec.category() == boost::system::system_category();
        default:
            return false;
    }
}

}  // namespace

asio::awaitable<std::string> serve(std::shared_ptr<HttpServer> srv) {
    auto backoff = std::chrono::milliseconds(0);
    asio::steady_timer pause(srv->ioc());
    Listener& listener = srv->listener();
    for (;;) {
        ClientSocket s(srv->ioc());
        auto [ec] = co_await listener.acceptor.async_accept(s, use_tuple);
        if (ec) {
            // Once the server is shutting down, an accept error ends the loop with an empty
            // string, meaning no failure.
            if (srv->shuttingDown()) co_return std::string();
            if (temporaryAcceptError(ec)) {
                // The pause doubles with each consecutive temporary failure, starting at
                // kAcceptBackoffFirst and capped at kAcceptBackoffMax; a successful accept resets
                // it to zero.
                backoff = backoff.count() == 0 ? kAcceptBackoffFirst : std::min(backoff * 2, kAcceptBackoffMax);
                textLog("http: Accept error: accept " + listener.describe + ": " + errnoText(ec.value()) +
                        "; retrying in " + std::to_string(backoff.count()) + "ms");
                pause.expires_after(backoff);
                co_await pause.async_wait(use_tuple);
                continue;
            }
            // Any other error ends the loop, and its text is the returned failure.
            co_return "accept " + listener.describe + ": " + ec.message();
        }
        backoff = std::chrono::milliseconds(0);
        // The new socket is destroyed at the end of this iteration, which closes it.
        if (srv->shuttingDown()) continue;  // the listener is closing; drop it
        auto c = std::make_shared<ClientConn>(std::move(s));
        boost::system::error_code ignored;
        c->sock.non_blocking(true, ignored);  // idle connections read only once data is there
        if (listener.tcp) {
            c->sock.set_option(tcp::no_delay(true), ignored);
            // Only TCP listeners record a peer IP; connections on other listeners keep it empty.
            c->peerIp = peerIpOf(c->sock);
        }
        srv->adopt(*c);
        // From here the spawned coroutine holds the connection through the shared pointer.
        asio::co_spawn(srv->ioc(), serveConnection(srv, std::move(c)), asio::detached);
    }
}

}  // namespace fnosgw
