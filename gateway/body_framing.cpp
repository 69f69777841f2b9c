// The request body on its way up: read from the client a piece at a time, framed again
// for the upstream, and cut short when the upstream answers before it has all of it.
#include "http_text.hpp"
#include "relay_parts.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/beast/core/buffers_suffix.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <iterator>
#include <sys/socket.h>

namespace fnosgw {

namespace http = boost::beast::http;
using asio::ip::tcp;

void appendChunkSize(std::string& out, std::size_t n) {
    char digits[2 * sizeof n];
    char* p = std::end(digits);
    do {
        *--p = "0123456789abcdef"[n & 15];
        n >>= 4;
    } while (n != 0);
    out.append(p, static_cast<std::size_t>(std::end(digits) - p));
    out.append("\r\n", 2);
}

namespace {

// The upstream sent something, or closed, while the body was still going up.
bool upstreamSpoke(tcp::socket& s) {
    char b;
    ssize_t n = ::recv(s.native_handle(), &b, 1, MSG_PEEK | MSG_DONTWAIT);
    return n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

// A failure of the client's own framing (as opposed to the client going away).
bool clientFramingError(const boost::system::error_code& ec) {
    if (ec.category() != http::make_error_code(http::error::end_of_stream).category()) return false;
    return ec != http::error::end_of_stream && ec != http::error::partial_message;
}

// Parses the next piece of the request body into the parser's buffer, reading from the
// client as needed. Beast's own read would grow the buffer without bound on an endless
// chunk line, and a trailer field too large for the header set would throw outside this
// coroutine: here both are errors of this one request.
asio::awaitable<boost::system::error_code> readBodyPiece(ClientConn& c, RequestParser& p) {
    for (;;) {
        boost::system::error_code ec;
        if (c.buf.size() != 0) {
            std::size_t used = 0;
            try {
                used = p.put(c.buf.data(), ec);
            } catch (const std::length_error&) {
                co_return http::error::header_limit;
            }
            c.buf.consume(used);
            if (ec != http::error::need_more) co_return ec;
            if (used != 0 && c.buf.size() != 0) continue;
        }
        // The connection's buffer has a maximum (kClientBufferMax): one chunk-size line with
        // its extensions, or the whole trailer section (the parser wants it complete), fits.
        const std::size_t room = std::min(kBodyRead, c.buf.max_size() - std::min(c.buf.max_size(), c.buf.size()));
        if (room == 0) co_return http::error::buffer_overflow;
        auto [rec, n] = co_await c.sock.async_read_some(c.buf.prepare(room), use_tuple);
        c.buf.commit(n);
        if (rec == asio::error::eof) co_return http::error::partial_message;
        if (rec) co_return rec;
    }
}

enum class Heard { Interim, Final, Failed };

// The upstream spoke while the body goes up: an interim answer (a late 100 Continue, 102)
// lets the body go on; a final one ends it.
asio::awaitable<Heard> hear(Exchange& ex, bool isHead, boost::system::error_code& ec) {
    ec = co_await readAnswerHead(ex, isHead, true);
    if (ec) co_return Heard::Failed;
    const unsigned code = ex.rp->get().result_int();
    if (code / 100 == 1 && code != 101) {
        ex.rp.reset();
        co_return Heard::Interim;
    }
    co_return Heard::Final;
}

enum class WriteUp { Done, Answered, Failed, NotHeard };

// Writes all of `bufs`. An upstream that answers early (a 413) may read nothing more, so
// when it stops taking bytes the relay waits for room or for an answer, whichever comes
// first, instead of for room alone. The upstream socket is in non-blocking mode.
// While it waits, the client cannot be read (its bytes have nowhere to go), so the client
// watch looks for its departure, which closes the upstream half and ends the wait.
template <class Buffers>
asio::awaitable<WriteUp> writeUp(ClientConn& c, Exchange& ex, bool isHead, const Buffers& bufs,
                                 boost::system::error_code& ec) {
    using namespace asio::experimental::awaitable_operators;
    tcp::socket& s = ex.u->sock;
    boost::beast::buffers_suffix<Buffers> rest(bufs);
    for (;;) {
        const std::size_t n = s.write_some(rest, ec);
        rest.consume(n);
        if (!ec) {
            if (boost::beast::buffer_bytes(rest) == 0) co_return WriteUp::Done;
            continue;
        }
        if (ec != asio::error::would_block && ec != asio::error::try_again) co_return WriteUp::Failed;
        c.watchLater(&s);
        auto r = co_await (s.async_wait(tcp::socket::wait_write, use_tuple) ||
                           s.async_wait(tcp::socket::wait_read, use_tuple));
        c.stopWatching();
        ec = r.index() == 0 ? std::get<0>(std::get<0>(r)) : std::get<0>(std::get<1>(r));
        if (ec) co_return WriteUp::Failed;
        if (r.index() == 0) continue;
        const Heard h = co_await hear(ex, isHead, ec);
        if (h == Heard::Failed) co_return WriteUp::NotHeard;
        if (h == Heard::Final) co_return WriteUp::Answered;
    }
}

}  // namespace

asio::awaitable<BodySent> sendBody(ClientConn& c, Exchange& ex, RequestParser& p, bool isHead, std::string& cause) {
    auto& req = p.get();
    const bool chunkedUp = p.chunked();
    // Trailers land in the same header set, after the head's fields.
    const auto headFields = chunkedUp ? std::distance(req.begin(), req.end()) : 0;
    char* piece = c.relayBuffer();
    std::string frame;  // a chunk-size line fits the string's own storage
    bool first = true;
    boost::system::error_code ec;
    while (!p.is_done()) {
        req.body().data = piece;
        req.body().size = kRelayChunk;
        boost::system::error_code rec = co_await readBodyPiece(c, p);
        if (rec == http::error::need_buffer) rec = {};
        if (rec) co_return clientFramingError(rec) ? BodySent::ClientBad : BodySent::ClientFailed;
        const std::size_t got = kRelayChunk - req.body().size;
        if (got == 0) continue;
        // One look per piece after the first: small bodies go up in one piece and pay nothing.
        if (!first && upstreamSpoke(ex.u->sock)) {
            const Heard h = co_await hear(ex, isHead, ec);
            if (h == Heard::Final) co_return BodySent::Answered;
            if (h == Heard::Failed) {
                cause = errorText(ec);
                co_return BodySent::UpstreamFailed;
            }
        }
        first = false;
        std::array<asio::const_buffer, 3> bufs{};
        if (chunkedUp) {
            frame.clear();
            appendChunkSize(frame, got);
            bufs = {asio::buffer(frame), asio::buffer(piece, got), asio::buffer("\r\n", 2)};
        } else {
            bufs[0] = asio::buffer(piece, got);
        }
        const WriteUp w = co_await writeUp(c, ex, isHead, bufs, ec);
        if (w == WriteUp::Answered) co_return BodySent::Answered;
        if (c.clientGone) co_return BodySent::ClientFailed;
        if (w == WriteUp::Failed || w == WriteUp::NotHeard) {
            cause = errorText(ec);
            co_return w == WriteUp::Failed ? BodySent::WriteFailed : BodySent::UpstreamFailed;
        }
    }
    if (chunkedUp) {
        // The last chunk with the client's trailers, less those that would change the framing.
        frame.assign("0\r\n");
        for (auto it = std::next(req.begin(), headFields); it != req.end(); ++it) {
            switch (it->name()) {
                case http::field::content_length:
                case http::field::transfer_encoding:
                case http::field::trailer:
                case http::field::host:
                    continue;
                default:
                    appendField(frame, it->name_string(), it->value());
            }
        }
        frame.append("\r\n");
        const std::array<asio::const_buffer, 1> last{asio::buffer(frame)};
        const WriteUp w = co_await writeUp(c, ex, isHead, last, ec);
        if (w == WriteUp::Answered) co_return BodySent::Answered;
        if (c.clientGone) co_return BodySent::ClientFailed;
        if (w == WriteUp::Failed || w == WriteUp::NotHeard) {
            cause = errorText(ec);
            co_return w == WriteUp::Failed ? BodySent::WriteFailed : BodySent::UpstreamFailed;
        }
    }
    co_return BodySent::Ok;
}

}  // namespace fnosgw
