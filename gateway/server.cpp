#include "server.hpp"


#include "http_text.hpp"
#include "log.hpp"
#include "proxy_relay.hpp"
#include "text.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>

#include <array>
#include <cstring>
#include <optional>

namespace fnosgw {

namespace http = boost::beast::http;

// Most request heads fit; the buffer grows for the rest. Idle connections keep only this.
constexpr std::size_t kHeadRead = 4 * 1024;
using asio::ip::tcp;
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

HttpServer::HttpServer(asio::io_context& ioc_, std::unique_ptr<Listener> l,
                       std::shared_ptr<const RequestHandler> h, ServerLimits lim)
    : ioc(ioc_), listener(std::move(l)), handler(std::move(h)), limits(lim), drained(ioc_), sweepTimer(ioc_) {}

void HttpServer::track(ClientConn& c) {
    c.pos = conns.insert(conns.end(), &c);
    c.tracked = true;
}

void HttpServer::untrack(ClientConn& c) {
    if (!c.tracked) return;
    conns.erase(c.pos);
    c.tracked = false;
    if (shuttingDown && conns.empty()) drained.cancel();
}

namespace {

// Body bytes a non-proxied request may carry and still leave the connection reusable.
constexpr std::size_t kMaxDrain = 256 * 1024;

std::string peerIpOf(ClientSocket& s) {
    boost::system::error_code ec;
    auto gep = s.remote_endpoint(ec);
    if (ec) return {};
    const sockaddr* sa = static_cast<const sockaddr*>(gep.data());
    if (sa->sa_family != AF_INET && sa->sa_family != AF_INET6) return {};
    tcp::endpoint ep;
    std::memcpy(ep.data(), gep.data(), gep.size());
    ep.resize(gep.size());
    auto addr = ep.address();
    if (addr.is_v6() && addr.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, addr.to_v6()).to_string();
    return addr.to_string();
}

bool temporaryAcceptError(const boost::system::error_code& ec) {
    switch (ec.value()) {
        case EMFILE: case ENFILE: case ENOBUFS: case ENOMEM: case ECONNABORTED: case EINTR: case EPROTO:
        case EPERM:
            return ec.category() == boost::system::system_category();
        default:
            return false;
    }
}

asio::awaitable<bool> writeAll(ClientConn& c, const std::vector<asio::const_buffer>& bufs) {
    auto [ec, n] = co_await asio::async_write(c.sock, bufs, use_tuple);
    co_return !ec;
}

// A small fixed answer from the gateway itself.
asio::awaitable<bool> writeSimple(ClientConn& c, unsigned code, std::string_view contentType,
                                  std::string_view body, bool close, bool nosniff, bool headOnly) {
    c.head.clear();
    appendSimpleHead(c.head, code, contentType, body.size(), close, nosniff);
    c.gather.clear();
    c.gather.emplace_back(c.head.data(), c.head.size());
    if (!headOnly && !body.empty()) c.gather.emplace_back(body.data(), body.size());
    co_return co_await writeAll(c, c.gather);
}

// Reads and throws away the rest of a request body the handler did not want.
// False when the connection cannot carry another request afterwards.
asio::awaitable<bool> drainBody(ClientConn& c, RequestParser& p) {
    if (p.is_done()) co_return true;
    if (headerHasToken(p.get(), "Expect", "100-continue")) co_return false;  // the client waits for us
    std::size_t total = 0;
    char* piece = c.relayBuffer();
    while (!p.is_done()) {
        p.get().body().data = piece;
        p.get().body().size = kRelayChunk;
        auto [ec, n] = co_await http::async_read_some(c.sock, c.buf, p, use_tuple);
        if (ec == http::error::need_buffer) ec = {};
        if (ec) co_return false;
        total += kRelayChunk - p.get().body().size;
        if (total > kMaxDrain) co_return false;
    }
    co_return true;
}

asio::awaitable<bool> writeReply(ClientConn& c, const fnoswebui::Reply& reply, bool keep, bool http10) {
    c.head.clear();
    appendStatusLine(c.head, static_cast<unsigned>(reply.status));
    for (const auto& f : reply.headers) appendField(c.head, f.name_string(), f.value());
    if (reply.headers.find(http::field::date) == reply.headers.end()) appendField(c.head, "Date", httpDateNow());
    if (!keep) {
        appendField(c.head, "Connection", "close");
    } else if (http10) {
        appendField(c.head, "Connection", "keep-alive");
    }
    c.head.append("\r\n");
    c.gather.clear();
    c.gather.emplace_back(c.head.data(), c.head.size());
    for (const auto& b : reply.body) c.gather.push_back(b);
    co_return co_await writeAll(c, c.gather);
}

enum class HeadOutcome { Ok, Closed, BadRequest, TooLarge };

asio::awaitable<HeadOutcome> readHead(ClientConn& c, RequestParser& p, std::size_t maxHead) {
    // The parser takes the head a field at a time, so its own limit does not see the
    // whole head: count here.
    std::size_t headBytes = 0;
    bool atLineStart = false;
    for (;;) {
        if (c.buf.size() != 0) {
            boost::system::error_code ec;
            std::size_t used = 0;
            try {
                used = p.put(c.buf.data(), ec);
            } catch (const std::length_error&) {
                co_return HeadOutcome::TooLarge;  // one field line beyond what a header set can hold
            }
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
        auto [rec, n] = co_await c.sock.async_read_some(c.buf.prepare(kHeadRead), use_tuple);
        if (rec || n == 0) co_return HeadOutcome::Closed;
        c.buf.commit(n);
    }
}

// Framing and header rules the parser of this Boost version does not enforce.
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

asio::awaitable<void> serveRequests(std::shared_ptr<HttpServer> srv, std::shared_ptr<ClientConn> c) {
    const ServerLimits& lim = srv->limits;
    std::optional<RequestParser> p;
    bool first = true;
    for (;;) {
        if (c->buf.size() == 0) {
            if (srv->shuttingDown) break;
            c->releaseBuffers();
            c->idle = true;
            c->armDeadline(Clock::now() + (first ? lim.readHead : lim.idle));
            auto [ec, n] = co_await c->sock.async_read_some(c->buf.prepare(kHeadRead), use_tuple);
            if (ec || n == 0) break;
            c->buf.commit(n);
        }
        c->idle = false;
        first = false;
        const auto t0 = Clock::now();
        c->armDeadline(t0 + lim.readHead);

        p.emplace();
        p->header_limit(static_cast<std::uint32_t>(lim.maxHead));
        p->body_limit(boost::none);
        p->eager(false);
        HeadOutcome ho = co_await readHead(*c, *p, lim.maxHead);
        if (ho == HeadOutcome::Closed) break;
        if (ho == HeadOutcome::Ok && !headAcceptable(*p)) ho = HeadOutcome::BadRequest;
        if (ho != HeadOutcome::Ok) {
            c->disarmDeadline();
            if (ho == HeadOutcome::TooLarge) {
                co_await writeSimple(*c, 431, "text/plain; charset=utf-8", "431 Request Header Fields Too Large",
                                     true, false, false);
            } else {
                co_await writeSimple(*c, 400, "text/plain; charset=utf-8", "400 Bad Request", true, false, false);
            }
            break;
        }
        c->armDeadline(t0 + lim.readRequest);

        auto& req = p->get();
        const bool http10 = req.version() < 11;
        bool keep = p->keep_alive();
        const std::string_view method = req.method_string();
        const std::string_view rawTarget = req.target();
        const bool isHead = method == "HEAD";

        if (rawTarget == "*") {
            bool ok = method == "OPTIONS";
            bool drained = co_await drainBody(*c, *p);
            keep = keep && ok && drained && !srv->shuttingDown;
            c->disarmDeadline();
            const unsigned code = ok ? 200 : 400;
            const bool written = co_await writeSimple(*c, code, "", "", !keep, false, false);
            if (!written) break;
            if (!keep) break;
            continue;
        }
        auto target = parseRequestTarget(rawTarget);
        if (!target) {
            c->disarmDeadline();
            co_await writeSimple(*c, 400, "text/plain; charset=utf-8", "400 Bad Request", true, false, false);
            break;
        }

        Route route = srv->handler->route(*target, req);
        if (route.kind == Route::Kind::Proxy) {
            keep = co_await proxyRequest(c, srv.get(), &*p, &route, &*target, keep);
        } else {
            bool drained = co_await drainBody(*c, *p);
            keep = keep && drained && !srv->shuttingDown;
            c->disarmDeadline();
            bool ok;
            if (route.kind == Route::Kind::WebUI && srv->handler->webui()) {
                const Fields& h = route.headers ? *route.headers : static_cast<const Fields&>(req);
                fnoswebui::Reply reply = srv->handler->webui()->serve(method, route.path, h);
                ok = co_await writeReply(*c, reply, keep, http10);
            } else {
                ok = co_await writeSimple(*c, 404, "text/plain; charset=utf-8", "404 page not found\n", !keep, true,
                                          isHead);
            }
            keep = keep && ok;
        }
        if (!keep || !c->sock.is_open()) break;
    }
}

// Closing a socket with unread input makes the kernel send a reset, which can destroy an
// answer (a 400 or 431) the client has not read yet. Half-close first and discard what the
// client still sends, briefly, as other HTTP servers do.
asio::awaitable<void> lingeringClose(ClientConn& c) {
    if (!c.sock.is_open()) co_return;
    boost::system::error_code ec;
    c.sock.shutdown(ClientSocket::shutdown_send, ec);
    if (ec) co_return;
    c.armDeadline(Clock::now() + std::chrono::milliseconds(500));
    std::array<char, 4096> sink;
    std::size_t discarded = 0;
    while (c.sock.is_open() && discarded < 256 * 1024) {
        auto [rec, n] = co_await c.sock.async_read_some(asio::buffer(sink), use_tuple);
        if (rec || n == 0) break;
        discarded += n;
    }
    c.disarmDeadline();
}

// Runs while the server has open connections.
asio::awaitable<void> sweepConnections(std::shared_ptr<HttpServer> srv) {
    while (!srv->live.empty()) {
        srv->sweepTimer.expires_after(kSweepInterval);
        co_await srv->sweepTimer.async_wait(use_tuple);
        const auto now = Clock::now();
        for (auto it = srv->live.begin(); it != srv->live.end();) {
            ClientConn* c = *it++;  // a sweep never ends a connection's coroutine synchronously
            c->sweep(now);
        }
    }
    srv->sweeping = false;
}

void addLive(const std::shared_ptr<HttpServer>& srv, ClientConn& c) {
    c.livePos = srv->live.insert(srv->live.end(), &c);
    c.live = true;
    if (!srv->sweeping) {
        srv->sweeping = true;
        asio::co_spawn(srv->ioc, sweepConnections(srv), asio::detached);
    }
}

void removeLive(HttpServer& srv, ClientConn& c) {
    if (!c.live) return;
    srv.live.erase(c.livePos);
    c.live = false;
}

asio::awaitable<void> serveConnection(std::shared_ptr<HttpServer> srv, std::shared_ptr<ClientConn> c) {
    try {
        co_await serveRequests(srv, c);
        c->stopWatching();
        co_await lingeringClose(*c);
    } catch (const std::exception& e) {
        // A fault in one exchange ends that connection only.
        textLog(std::string("http: panic serving connection: ") + e.what());
    }
    c->disarmDeadline();
    c->stopWatching();
    c->close();
    srv->untrack(*c);
    removeLive(*srv, *c);
}

}  // namespace

asio::awaitable<std::string> serve(std::shared_ptr<HttpServer> srv) {
    auto backoff = std::chrono::milliseconds(0);
    asio::steady_timer pause(srv->ioc);
    for (;;) {
        ClientSocket s(srv->ioc);
        auto [ec] = co_await srv->listener->acceptor.async_accept(s, use_tuple);
        if (ec) {
            if (srv->shuttingDown) co_return std::string();
            if (temporaryAcceptError(ec)) {
                backoff = backoff.count() == 0 ? std::chrono::milliseconds(5)
                                               : std::min(backoff * 2, std::chrono::milliseconds(1000));
                textLog("http: Accept error: accept " + srv->listener->describe + ": " + errnoText(ec.value()) +
                        "; retrying in " + std::to_string(backoff.count()) + "ms");
                pause.expires_after(backoff);
                co_await pause.async_wait(use_tuple);
                continue;
            }
            co_return "accept " + srv->listener->describe + ": " + ec.message();
        }
        backoff = std::chrono::milliseconds(0);
        if (srv->shuttingDown) continue;  // the listener is closing; drop it
        auto c = std::make_shared<ClientConn>(std::move(s));
        if (srv->listener->tcp) {
            boost::system::error_code ignored;
            c->sock.set_option(tcp::no_delay(true), ignored);
            c->peerIp = peerIpOf(c->sock);
        }
        srv->track(*c);
        addLive(srv, *c);
        asio::co_spawn(srv->ioc, serveConnection(srv, std::move(c)), asio::detached);
    }
}

asio::awaitable<std::string> shutdownServer(std::shared_ptr<HttpServer> srv, Clock::time_point deadline) {
    srv->shuttingDown = true;
    srv->listener->close();
    for (ClientConn* c : srv->conns) {
        if (c->idle) c->close();
    }
    while (!srv->conns.empty()) {
        if (Clock::now() >= deadline) co_return std::string("context deadline exceeded");
        srv->drained.expires_at(deadline);
        co_await srv->drained.async_wait(use_tuple);
    }
    co_return std::string();
}

}  // namespace fnosgw
