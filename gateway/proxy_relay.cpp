#include "proxy_relay.hpp"

#include "http_text.hpp"
#include "log.hpp"
#include "paths.hpp"
#include "proxy.hpp"
#include "server.hpp"
#include "text.hpp"
#include "upstream_pool.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>

#include <array>
#include <optional>

namespace fnosgw {

namespace http = boost::beast::http;
using asio::ip::tcp;

namespace {

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);
constexpr auto kDialTimeout = std::chrono::seconds(30);
constexpr std::uint32_t kMaxUpstreamHead = 1 << 20;

using ResponseParser = http::response_parser<http::buffer_body>;

std::string errorText(const boost::system::error_code& ec) {
    if (ec == http::error::end_of_stream) return "EOF";
    if (ec == http::error::partial_message) return "unexpected EOF";
    if (ec.category() == boost::system::system_category()) return errnoText(ec.value());
    return ec.message();
}

bool idempotent(std::string_view m) { return m == "GET" || m == "HEAD" || m == "OPTIONS" || m == "TRACE"; }

// The connection failed before any of the answer arrived: nothing of the request can have
// been acted on when the pooled connection was already closed by the upstream.
bool staleConnectionError(const boost::system::error_code& ec) {
    return ec == http::error::end_of_stream || ec == asio::error::connection_reset ||
           ec == asio::error::broken_pipe || ec == asio::error::eof;
}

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

// Request head toward the upstream: hop-by-hop headers dropped, framing rewritten.
void buildUpstreamHead(std::string& h, const ReverseProxy& px, const RequestParser& p, const Fields& hdr,
                       const Route& route, const RequestTarget& target, const std::string& peerIp,
                       std::string_view upgrade) {
    const auto& req = p.get();
    h.clear();
    h.append(req.method_string());
    h.push_back(' ');
    h.append(upstreamTarget(px.base(), route, target.rawQuery));
    h.append(" HTTP/1.1\r\n", 11);
    auto host = hdr.find(http::field::host);
    appendField(h, "Host", host != hdr.end() ? std::string_view(host->value()) : std::string_view(px.base().hostPort));

    const HopByHop hopByHop(hdr);
    std::string xff;
    bool hadXff = false;
    for (const auto& f : hdr) {
        std::string_view name = f.name_string();
        switch (f.name()) {
            case http::field::host:
            case http::field::content_length:
            case http::field::transfer_encoding:
            case http::field::expect:  // 100-continue is answered here, not upstream
                continue;
            default:
                break;
        }
        if (hopByHop(f)) continue;
        if (!peerIp.empty() && f.name() == http::field::unknown && equalsFold(name, "X-Forwarded-For")) {
            if (hadXff) xff.append(", ");
            xff.append(f.value());
            hadXff = true;
            continue;
        }
        appendField(h, name, f.value());
    }
    if (headerHasToken(hdr, "Te", "trailers")) appendField(h, "Te", "trailers");
    if (!upgrade.empty()) {
        appendField(h, "Connection", "Upgrade");
        appendField(h, "Upgrade", upgrade);
    }
    if (!peerIp.empty()) {
        if (hadXff) xff.append(", ");
        xff.append(peerIp);
        appendField(h, "X-Forwarded-For", xff);
    }
    if (p.chunked()) {
        appendField(h, "Transfer-Encoding", "chunked");
    } else if (auto len = p.content_length(); len && *len > 0) {
        appendField(h, "Content-Length", std::to_string(*len));
    } else {
        std::string_view m = req.method_string();
        if (m == "POST" || m == "PUT" || m == "PATCH") appendField(h, "Content-Length", "0");
    }
    h.append("\r\n");
}

// Answer head toward the client.
void buildClientHead(std::string& h, const http::response_header<>& res, std::size_t fieldCount, bool chunkOut,
                     bool keep, bool http10, std::string_view upgrade) {
    h.clear();
    appendStatusLine(h, res.result_int());
    bool hasDate = false;
    bool hasTrailer = false;
    const HopByHop hopByHop(res);
    std::size_t i = 0;
    for (const auto& f : res) {
        if (i++ >= fieldCount) break;
        if (f.name() == http::field::date) hasDate = true;
        if (f.name() == http::field::trailer) hasTrailer = true;
        if (hopByHop(f)) continue;
        appendField(h, f.name_string(), f.value());
    }
    // Announced trailers follow the body.
    if (hasTrailer) {
        for (auto [b, e] = res.equal_range(http::field::trailer); b != e; ++b) appendField(h, "Trailer", b->value());
    }
    if (!hasDate) appendField(h, "Date", httpDateNow());
    if (!upgrade.empty()) {
        appendField(h, "Connection", "Upgrade");
        appendField(h, "Upgrade", upgrade);
    } else {
        if (chunkOut) appendField(h, "Transfer-Encoding", "chunked");
        if (!keep) {
            appendField(h, "Connection", "close");
        } else if (http10) {
            appendField(h, "Connection", "keep-alive");
        }
    }
    h.append("\r\n");
}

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

asio::awaitable<bool> badGateway(ClientConn& c, const std::string& cause, bool keep) {
    textLog("http: proxy error: " + cause);
    c.head.clear();
    appendSimpleHead(c.head, 502, "", 0, !keep, false);
    auto [ec, n] = co_await asio::async_write(c.sock, asio::buffer(c.head), use_tuple);
    co_return keep && !ec;
}

// Both connections become one byte pipe; the client connection is no longer an HTTP one.
asio::awaitable<void> relayUpgrade(std::shared_ptr<ClientConn> c, HttpServer* srv, UpstreamConn* u,
                                   const http::response_header<>& res, std::string_view upType) {
    using namespace asio::experimental::awaitable_operators;
    srv->untrack(*c);  // a shutdown no longer waits for it, as for any taken-over connection
    c->stopWatching();
    buildClientHead(c->head, res, static_cast<std::size_t>(-1), false, true, false, upType);
    c->gather.clear();
    c->gather.emplace_back(c->head.data(), c->head.size());
    if (u->buf.size()) c->gather.emplace_back(u->buf.data());
    auto [ec, n] = co_await asio::async_write(c->sock, c->gather, use_tuple);
    if (ec) co_return;
    u->buf.consume(u->buf.size());
    if (c->buf.size()) {
        auto [wec, wn] = co_await asio::async_write(u->sock, c->buf.data(), use_tuple);
        if (wec) co_return;
        c->buf.consume(c->buf.size());
    }
    co_await (pump(c->sock, u->sock) || pump(u->sock, c->sock));
}

// The request is one the client may repeat: a reused connection that turns out closed before
// any answer is retried once on a fresh one.
struct Exchange {
    std::unique_ptr<UpstreamConn> u;
    std::optional<ResponseParser> rp;
    bool failed = false;    // answer 502 with `failure` as the cause
    std::string failure;
    bool failKeep = false;  // the client connection may carry another request after that 502
    bool abandon = false;   // the client failed mid-request: nothing to answer
};

enum class BodySent { Ok, ClientFailed, UpstreamFailed };

// Request body: each piece goes up as it arrives.
asio::awaitable<BodySent> sendBody(ClientConn& c, UpstreamConn& u, RequestParser& p, bool chunkedUp,
                                   std::string& cause) {
    auto& req = p.get();
    char* piece = c.relayBuffer();
    std::string frame;
    while (!p.is_done()) {
        req.body().data = piece;
        req.body().size = kRelayChunk;
        auto [rec, rn] = co_await http::async_read_some(c.sock, c.buf, p, use_tuple);
        if (rec == http::error::need_buffer) rec = {};
        if (rec) co_return BodySent::ClientFailed;  // client gone or too slow: nothing to answer
        std::size_t got = kRelayChunk - req.body().size;
        if (got == 0) continue;
        std::array<asio::const_buffer, 3> bufs{};
        if (chunkedUp) {
            frame.clear();
            appendChunkSize(frame, got);
            bufs = {asio::buffer(frame), asio::buffer(piece, got), asio::buffer("\r\n", 2)};
        } else {
            bufs[0] = asio::buffer(piece, got);
        }
        auto [bec, bn] = co_await asio::async_write(u.sock, bufs, use_tuple);
        if (bec) {
            cause = errorText(bec);
            co_return BodySent::UpstreamFailed;
        }
    }
    if (chunkedUp) {
        auto [bec, bn] = co_await asio::async_write(u.sock, asio::buffer("0\r\n\r\n", 5), use_tuple);
        if (bec) {
            cause = errorText(bec);
            co_return BodySent::UpstreamFailed;
        }
    }
    co_return BodySent::Ok;
}

// Sends the request head (c.upHead) and body and reads the answer head into `ex`.
asio::awaitable<void> exchangeHead(ClientConn& c, const ReverseProxy& px, RequestParser& p, bool keep,
                                   Exchange& ex) {
    const std::string_view method = p.get().method_string();
    const bool isHead = method == "HEAD";
    const bool hasBody = !p.is_done();
    const bool chunkedUp = p.chunked();
    for (int attempt = 0;; ++attempt) {
        ex.u = attempt == 0 ? px.pool()->take(px.poolKey(), !hasBody) : nullptr;
        const bool reused = ex.u != nullptr;
        if (!ex.u) {
            DialResult d = co_await dialTCP(px.base().host, px.base().port, kDialTimeout);
            if (!d.conn) {
                ex.failed = true;
                ex.failure = std::move(d.error);
                ex.failKeep = keep && !hasBody;
                co_return;
            }
            ex.u = std::move(d.conn);
        }

        auto [wec, wn] = co_await asio::async_write(ex.u->sock, asio::buffer(c.upHead), use_tuple);
        if (wec) {
            if (reused && attempt == 0) continue;  // closed while idle: nothing reached it
            ex.failed = true;
            ex.failure = errorText(wec);
            ex.failKeep = keep && !hasBody;
            co_return;
        }

        bool bodySent = false;
        if (hasBody) {
            BodySent b = co_await sendBody(c, *ex.u, p, chunkedUp, ex.failure);
            if (b == BodySent::ClientFailed) {
                ex.abandon = true;
                co_return;
            }
            if (b == BodySent::UpstreamFailed) {
                ex.failed = true;
                ex.failKeep = false;
                co_return;
            }
            bodySent = true;
        }
        c.disarmDeadline();  // the request is in; the answer may take as long as it takes
        c.watchLater(&ex.u->sock);

        boost::system::error_code hec;
        for (;;) {
            ex.rp.emplace();
            ex.rp->header_limit(kMaxUpstreamHead);
            ex.rp->body_limit(boost::none);
            if (isHead) ex.rp->skip(true);
            auto [ec, n] = co_await http::async_read_header(ex.u->sock, ex.u->buf, *ex.rp, use_tuple);
            hec = ec;
            if (hec) break;
            unsigned code = ex.rp->get().result_int();
            if (code / 100 != 1 || code == 101) break;
            // Interim answers (100, 102, 103) are not relayed; the final one follows.
        }
        if (!hec) co_return;
        c.stopWatching();
        if (reused && attempt == 0 && !c.clientGone && staleConnectionError(hec) && !bodySent &&
            (idempotent(method) || !hasBody) && ex.u->buf.size() == 0) {
            continue;  // closed while idle before it read anything: try a fresh connection
        }
        ex.failed = true;
        ex.failure = c.clientGone ? std::string("context canceled") : errorText(hec);
        ex.failKeep = keep && !hasBody;
        co_return;
    }
}

// A 101 answer: joins the two connections when it switches to the protocol asked for.
asio::awaitable<void> switchProtocols(std::shared_ptr<ClientConn> c, HttpServer* srv, UpstreamConn* u,
                                      const http::response_header<>& res, std::string_view upType) {
    auto it = res.find(http::field::upgrade);
    std::string_view resUp = it != res.end() ? std::string_view(it->value()) : std::string_view{};
    if (upType.empty() || !equalsFold(resUp, upType)) {
        c->stopWatching();
        const std::string cause =
            "backend tried to switch protocol " + quote(resUp) + " when " + quote(upType) + " was requested";
        co_await badGateway(*c, cause, false);
        co_return;
    }
    co_await relayUpgrade(c, srv, u, res, resUp);
}

// Streams the answer whose head `ex.rp` holds to the client. Returns whether the client
// connection may carry another request.
asio::awaitable<bool> relayAnswer(ClientConn& c, HttpServer* srv, const ReverseProxy& px, Exchange& ex,
                                  bool isHead, bool http10, bool keep) {
    auto& rp = *ex.rp;
    auto& res = rp.get();
    UpstreamConn* u = ex.u.get();
    const unsigned code = res.result_int();
    const bool bodyAllowed = !(isHead || code == 204 || code == 304);
    const bool hasLength = res.has_content_length();
    const bool chunkOut = bodyAllowed && !hasLength && !http10;
    if (bodyAllowed && !hasLength && http10) keep = false;  // the end of the body is the end of the connection
    keep = keep && !srv->shuttingDown();
    const std::size_t fieldCount = static_cast<std::size_t>(std::distance(res.begin(), res.end()));
    buildClientHead(c.head, res, fieldCount, chunkOut, keep, http10, {});

    bool headSent = false;
    // Small answers and streams start small; a read that fills the buffer means bulk data.
    std::size_t cap = hasLength && rp.content_length().value_or(0) > kSmallChunk ? kRelayChunk : kSmallChunk;
    char* piece = c.relayBuffer(cap);
    // The parser reads through u->buf, as much as its free space: without room it reads
    // a few hundred bytes per call and a download crawls.
    u->buf.reserve(cap);
    std::string frame;
    bool upstreamOk = true;
    for (;;) {
        std::size_t got = 0;
        // Hold the head back only when body bytes are already here to go with it.
        if (!rp.is_done() && (headSent || u->buf.size() != 0)) {
            res.body().data = piece;
            res.body().size = cap;
            auto [ec, n] = co_await http::async_read_some(u->sock, u->buf, rp, use_tuple);
            if (ec == http::error::need_buffer) ec = {};
            if (ec) {
                upstreamOk = false;
                if (!c.clientGone) textLog("httputil: ReverseProxy read error during body copy: " + errorText(ec));
                break;
            }
            got = cap - res.body().size;
        }
        const bool done = rp.is_done();
        if (got == 0 && headSent && !done) continue;

        c.gather.clear();
        if (!headSent) c.gather.emplace_back(c.head.data(), c.head.size());
        frame.clear();
        if (got) {
            if (chunkOut) {
                appendChunkSize(frame, got);
                c.gather.emplace_back(frame.data(), frame.size());
            }
            c.gather.emplace_back(piece, got);
            if (chunkOut) c.gather.emplace_back("\r\n", 2);
        }
        std::size_t frameMark = frame.size();
        if (done && chunkOut) {
            frame.append("0\r\n");
            std::size_t i = 0;
            for (const auto& f : res) {
                if (i++ < fieldCount) continue;
                appendField(frame, f.name_string(), f.value());
            }
            frame.append("\r\n");
        }
        // `frame` may have grown: refer to both parts only after the last append.
        if (got && chunkOut) c.gather[headSent ? 0 : 1] = asio::buffer(frame.data(), frameMark);
        if (frame.size() > frameMark) c.gather.emplace_back(frame.data() + frameMark, frame.size() - frameMark);

        auto [wec, wn] = co_await asio::async_write(c.sock, c.gather, use_tuple);
        headSent = true;
        if (wec) {
            c.clientGone = true;
            upstreamOk = false;
            break;
        }
        if (done) break;
        if (got == cap && cap < kRelayChunk) {
            piece = c.relayBuffer(cap = kRelayChunk);
            u->buf.reserve(cap);
        }
    }
    c.stopWatching();
    if (!upstreamOk) {
        c.close();  // the answer cannot be completed: cut it off
        co_return false;
    }
    if (rp.keep_alive() && rp.is_done()) px.pool()->put(px.poolKey(), std::move(ex.u));
    co_return keep;
}

}  // namespace

// Split into several coroutines on purpose: each frame stays small enough for Asio's
// frame recycling, where one large frame would cost a heap allocation per request.
asio::awaitable<bool> proxyRequest(std::shared_ptr<ClientConn> c, HttpServer* srv, RequestParser* p,
                                   const Route* route, const RequestTarget* target, bool keep) {
    const ReverseProxy& px = *route->proxy;
    auto& req = p->get();
    const Fields& hdr = route->headers ? *route->headers : static_cast<const Fields&>(req);
    const bool isHead = req.method_string() == "HEAD";
    const bool http10 = req.version() < 11;
    const bool hasBody = !p->is_done();

    std::string_view upType;
    if (headerHasToken(hdr, "Connection", "Upgrade")) {
        auto it = hdr.find(http::field::upgrade);
        if (it != hdr.end()) upType = it->value();
    }
    Exchange ex;
    if (!upType.empty() && !isPrintableAscii(upType)) {
        ex.failed = true;
        ex.failure = "client tried to switch to invalid protocol " + quote(upType);
        ex.failKeep = keep && !hasBody;
    } else {
        buildUpstreamHead(c->upHead, px, *p, hdr, *route, *target, c->peerIp, upType);
        // Expect: 100-continue is answered here before the body is read.
        if (hasBody && headerHasToken(req, "Expect", "100-continue")) {
            static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            auto [ec, n] =
                co_await asio::async_write(c->sock, asio::buffer(kContinue.data(), kContinue.size()), use_tuple);
            if (ec) co_return false;
        }
        co_await exchangeHead(*c, px, *p, keep, ex);
        if (ex.abandon) co_return false;
    }
    if (ex.failed) {
        c->disarmDeadline();
        const bool ok = co_await badGateway(*c, ex.failure, ex.failKeep);
        co_return ok;
    }
    if (ex.rp->get().result_int() == 101) {
        co_await switchProtocols(c, srv, ex.u.get(), ex.rp->get(), upType);
        co_return false;
    }
    const bool again = co_await relayAnswer(*c, srv, px, ex, isHead, http10, keep);
    co_return again;
}

}  // namespace fnosgw
