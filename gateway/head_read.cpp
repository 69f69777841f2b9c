// Reading and checking a request head.
#include "awaitable.hpp"
#include "http_text.hpp"
#include "session.hpp"

#include <algorithm>

namespace fnosgw {

namespace http = boost::beast::http;

namespace {

// Waits for the client's next bytes holding no buffer, then reads them.
asio::awaitable<bool> readWhenReadable(ClientConn& c) {
    for (;;) {
        auto [wec] = co_await c.sock.async_wait(ClientSocket::wait_read, use_tuple);
        if (wec) co_return false;
        boost::system::error_code ec;
        const std::size_t n = c.sock.read_some(c.buf.prepare(kHeadRead), ec);  // non-blocking socket
        if (ec == asio::error::would_block) continue;
        if (ec || n == 0) co_return false;
        c.buf.commit(n);
        co_return true;
    }
}

}  // namespace

asio::awaitable<bool> readAfterIdle(ClientConn& c) {
    c.parkIdle = false;
    c.idleSweeps = 0;
    // Most clients send their next request at once: read straight into the buffer, which
    // costs no extra system call. One still silent at a sweep gets parked (the read is
    // cancelled) and gives its buffer back.
    auto [ec, n] = co_await c.sock.async_read_some(c.buf.prepare(kHeadRead), use_tuple);
    if (ec == asio::error::operation_aborted && c.parkIdle && c.sock.is_open()) {
        c.buf.shrink_to_fit();
        co_return co_await readWhenReadable(c);
    }
    if (ec || n == 0) co_return false;
    c.buf.commit(n);
    co_return true;
}

asio::awaitable<HeadOutcome> readHead(ClientConn& c, RequestParser& p, std::size_t maxHead) {
    // The parser takes the head a field at a time, so its own limit does not see the
    // whole head: count here.
    std::size_t headBytes = 0;
    bool atLineStart = false;
    for (;;) {
        if (c.buf.size() != 0) {
            boost::system::error_code ec;
            const std::size_t used = p.put(c.buf.data(), ec);
            if (used != 0) {
                std::string_view raw(static_cast<const char*>(c.buf.data().data()), used);
                if (headHasForbiddenBytes(raw, atLineStart)) co_return HeadOutcome::BadRequest;
                atLineStart = raw.back() == '\n';
                headBytes += used;
                c.buf.consume(used);
            }
            if (!ec && p.is_header_done()) co_return HeadOutcome::Ok;
            if (ec == http::error::header_limit) co_return HeadOutcome::TooLarge;
            if (ec && ec != http::error::need_more) co_return HeadOutcome::BadRequest;
            if (!ec && used != 0) continue;
        }
        if (headBytes + c.buf.size() > maxHead) co_return HeadOutcome::TooLarge;
        // Unconsumed bytes are one unfinished field line: a line that fills the buffer is too long.
        const std::size_t room = std::min(kHeadRead, c.buf.max_size() - c.buf.size());
        if (room == 0) co_return HeadOutcome::TooLarge;
        auto [rec, n] = co_await c.sock.async_read_some(c.buf.prepare(room), use_tuple);
        if (rec || n == 0) co_return HeadOutcome::Closed;
        c.buf.commit(n);
    }
}

bool headAcceptable(const RequestParser& p) {
    const auto& req = p.get();
    bool hasTE = false, hasCL = false;
    int hosts = 0;
    for (const auto& f : req) {  // one pass: cheaper than a lookup per name
        switch (f.name()) {
            case http::field::transfer_encoding: hasTE = true; break;
            case http::field::content_length: hasCL = true; break;
            case http::field::host: ++hosts; break;
            default: break;
        }
    }
    if (hasTE && hasCL) return false;
    if (hasTE && !p.chunked()) return false;  // the last coding must be chunked
    if (req.version() >= 11 && hosts != 1) return false;
    if (hosts > 1) return false;
    return true;
}

}  // namespace fnosgw
