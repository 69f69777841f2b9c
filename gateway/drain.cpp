// Reading away what a request still carries: an unwanted body, and the tail of a
// connection being closed.
#include "awaitable.hpp"
#include "http_text.hpp"
#include "session.hpp"

#include <boost/beast/http/read.hpp>

namespace fnosgw {

namespace http = boost::beast::http;

namespace {

// The client left, or its read deadline closed the socket: no answer can reach it.
bool clientGone(const boost::system::error_code& ec) {
    if (ec.category() != http::make_error_code(http::error::end_of_stream).category()) return true;
    return ec == http::error::end_of_stream || ec == http::error::partial_message;
}

}  // namespace

asio::awaitable<Drained> drainBody(ClientConn& c, RequestParser& p) {
    if (p.is_done()) co_return Drained::Done;
    if (headerHasToken(p.get(), "Expect", "100-continue")) co_return Drained::Abandoned;  // the client waits for us
    std::size_t total = 0;
    char* piece = c.relayBuffer();
    while (!p.is_done()) {
        p.get().body().data = piece;
        p.get().body().size = kRelayChunk;
        auto [ec, n] = co_await http::async_read_some(c.sock, c.buf, p, use_tuple);
        if (ec == http::error::need_buffer) ec = {};
        if (ec) co_return clientGone(ec) ? Drained::Gone : Drained::Malformed;
        total += kRelayChunk - p.get().body().size;
        if (total > kMaxDrain) co_return Drained::Abandoned;
    }
    co_return Drained::Done;
}

// Closing a socket with unread input makes the kernel send a reset, which can destroy an
// answer (a 400 or 431) the client has not read yet. Half-close first and discard what the
// client still sends, briefly, as other HTTP servers do.
asio::awaitable<void> lingeringClose(ClientConn& c) {
    if (!c.sock.is_open()) co_return;
    boost::system::error_code ec;
    c.sock.shutdown(ClientSocket::shutdown_send, ec);
    if (ec) co_return;
    c.armDeadline(Clock::now() + kLingerTime);
    char* sink = c.relayBuffer(kSmallChunk);
    std::size_t discarded = 0;
    while (c.sock.is_open() && discarded < kLingerMax) {
        auto [rec, n] = co_await c.sock.async_read_some(asio::buffer(sink, kSmallChunk), use_tuple);
        if (rec || n == 0) break;
        discarded += n;
    }
    c.disarmDeadline();
}

}  // namespace fnosgw
