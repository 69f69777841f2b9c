// After a 101 the client and upstream connections become one byte pipe, both ways.
#include "http_text.hpp"
#include "paths.hpp"
#include "relay_parts.hpp"
#include "server.hpp"
#include "text.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/write.hpp>

#include <array>

namespace fnosgw {

namespace http = boost::beast::http;

namespace {

// Copies one socket to the other until a read or a write fails. Bytes that arrive together with a
// read error are still written before the copy stops.
template <class From, class To>
asio::awaitable<void> pump(From& from, To& to) {
    std::array<char, 16 * 1024> buf;
    for (;;) {
        auto [ec, n] = co_await from.async_read_some(asio::buffer(buf), use_tuple);
        if (n > 0) {
            auto [wec, wn] = co_await asio::async_write(to, asio::buffer(buf.data(), n), use_tuple);
            if (wec) co_return;
        }
        if (ec) co_return;
    }
}

// Both connections become one byte pipe; the client connection is no longer an HTTP one.
asio::awaitable<void> relayUpgrade(std::shared_ptr<ClientConn> c, HttpServer* srv, UpstreamConn* u,
                                   const AnswerHeader& res, std::string_view upType) {
    using namespace asio::experimental::awaitable_operators;
    srv->untrack(*c);  // a shutdown no longer waits for it, as for any taken-over connection
    c->stopWatching();
    // A fieldCount of max size_t lets every answer field through; keep is true, so no Connection:
    // close is added, and upType adds Connection: Upgrade and Upgrade.
    buildClientHead(c->head, res, static_cast<std::size_t>(-1), false, true, false, upType);
    c->gather.clear();
    c->gather.emplace_back(c->head.data(), c->head.size());
    // Upstream bytes already buffered past the 101 head go out in the same gathered write, right
    // after the head.
    if (u->buf.size()) c->gather.emplace_back(u->buf.data());
    auto [ec, n] = co_await asio::async_write(c->sock, c->gathered(), use_tuple);
    if (ec) co_return;
    u->buf.consume(u->buf.size());
    // Client bytes already read past its request head are likewise sent upstream before pumping
    // starts, so no byte is lost or reordered.
    if (c->buf.size()) {
        auto [wec, wn] = co_await asio::async_write(u->sock, c->buf.data(), use_tuple);
        if (wec) co_return;
        c->buf.consume(c->buf.size());
    }
    // The || operator ends the tunnel as soon as either direction finishes, and cancels the other
    // one.
    co_await (pump(c->sock, u->sock) || pump(u->sock, c->sock));
}

}  // namespace

asio::awaitable<void> switchProtocols(std::shared_ptr<ClientConn> c, HttpServer* srv, UpstreamConn* u,
                                      const AnswerHeader& res, std::string_view upType) {
    auto it = res.find(http::field::upgrade);
    std::string_view resUp = it != res.end() ? std::string_view(it->value()) : std::string_view{};
    // The 101 is refused through badGateway when no upgrade was requested or when the answer's
    // Upgrade differs from the requested type, compared ignoring ASCII case.
    if (upType.empty() || !equalsFold(resUp, upType)) {
        c->stopWatching();
        const std::string cause =
            "backend tried to switch protocol " + quote(resUp) + " when " + quote(upType) + " was requested";
        co_await badGateway(*c, cause, false);
        co_return;
    }
    co_await relayUpgrade(c, srv, u, res, resUp);
}

}  // namespace fnosgw
