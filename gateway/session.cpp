// One client connection: requests one after another until it closes, fails or times out.
#include "session.hpp"

#include "log.hpp"
#include "proxy_relay.hpp"
#include "server.hpp"

#include <algorithm>
#include <optional>

namespace fnosgw {

namespace {

constexpr std::string_view kTextPlain = "text/plain; charset=utf-8";

// Requests of the `*` form: only OPTIONS makes sense. False when the connection must close.
asio::awaitable<bool> answerAsterisk(ClientConn& c, RequestParser& p, bool keep, bool shuttingDown) {
    // Any method other than OPTIONS gets a 400, and because ok feeds keep below, that 400 also
    // closes the connection.
    const bool ok = p.get().method_string() == "OPTIONS";
    // The body is drained before the answer so that the next request starts on a message boundary;
    // Gone means nobody is left to answer, so nothing is written.
    const Drained drained = co_await drainBody(c, p);
    if (drained == Drained::Gone) co_return false;
    // The read deadline armed by serveRequests is dropped before the answer is written.
    c.disarmDeadline();
    if (drained == Drained::Malformed) {
        co_await writeBadRequest(c);
        co_return false;
    }
    // Keep-alive survives only if the client asked for it, the method was OPTIONS, the body was
    // read in full (Abandoned closes) and no shutdown has begun. For example, a PUT * with
    // keep-alive ends with a 400 and a close.
    keep = keep && ok && drained == Drained::Done && !shuttingDown;
    const unsigned code = ok ? 200 : 400;
    const bool written = co_await writeSimple(c, code, "", "", !keep, false, false);
    // A failed write closes the connection even when keep was true.
    co_return written && keep;
}

// Answers from the gateway itself: the web files, or the 404 of a path outside the prefix.
// False when the connection must close.
asio::awaitable<bool> answerLocally(const HttpServer& srv, ClientConn& c, RequestParser& p, const Route& route,
                                    bool keep) {
    const Drained drained = co_await drainBody(c, p);
    if (drained == Drained::Gone) co_return false;
    c.disarmDeadline();
    if (drained == Drained::Malformed) {
        co_await writeBadRequest(c);
        co_return false;
    }
    const auto& req = p.get();
    keep = keep && drained == Drained::Done && !srv.shuttingDown();
    bool ok;
    // The web UI answers only when the route chose it and a web UI exists; otherwise the request
    // falls through to the 404.
    if (route.kind == Route::Kind::WebUI && srv.handler().webui()) {
        // When the route carries its own header set, that set is served instead of the request's
        // headers.
        const Fields& h = route.headers ? *route.headers : static_cast<const Fields&>(req);
        fnoswebui::Reply reply = srv.handler().webui()->serve(req.method_string(), route.path, h);
        // A version below 11 (that is, HTTP/1.0) is passed on so that the reply is written for
        // that version.
        ok = co_await writeReply(c, reply, keep, req.version() < 11);
    } else {
        const bool headOnly = req.method_string() == "HEAD";
        // HEAD gets the 404 head without its body.
        ok = co_await writeSimple(c, 404, kTextPlain, "404 page not found\n", !keep, true, headOnly);
    }
    co_return keep && ok;
}

// Each pass reads one request head, checks it, and hands the request either to the proxy or to the
// local answers; each of these returns whether the connection may carry another request.
asio::awaitable<void> serveRequests(std::shared_ptr<HttpServer> srv, std::shared_ptr<ClientConn> c) {
    const ServerLimits& lim = srv->limits();
    std::optional<RequestParser> p;
    bool first = true;
    for (;;) {
        // Bytes left in buf by the previous request (pipelined) start the next head at once; only
        // an empty buffer means waiting for the client.
        if (c->buf.size() == 0) {
            if (srv->shuttingDown()) break;
            // While it waits, the connection gives back its buffers and is marked idle, so a
            // shutdown may close it and the sweep may park it.
            c->releaseBuffers();
            c->idle = true;
            // The first wait on a connection uses the head-read limit; later waits use the idle
            // limit.
            c->armDeadline(Clock::now() + (first ? lim.readHead : lim.idle));
            if (!co_await readAfterIdle(*c)) break;
        }
        c->idle = false;
        first = false;
        const auto t0 = Clock::now();
        // From the first byte onward, the whole head must arrive within readHead of t0.
        c->armDeadline(t0 + lim.readHead);

        c->buf.max_size(lim.maxHead);
        // Each request gets a fresh parser.
        p.emplace();
        p->header_limit(static_cast<std::uint32_t>(lim.maxHead));
        p->body_limit(boost::none);
        // No body limit and no eager parsing: the head is parsed first, and the body is left to
        // drainBody or the proxy.
        p->eager(false);
        HeadOutcome ho = co_await readHead(*c, *p, lim.maxHead);
        if (ho == HeadOutcome::Closed) break;
        // A head that parsed but breaks the extra framing rules is treated as a bad request.
        if (ho == HeadOutcome::Ok && !headAcceptable(*p)) ho = HeadOutcome::BadRequest;
        if (ho != HeadOutcome::Ok) {
            c->disarmDeadline();
            if (ho == HeadOutcome::TooLarge) {
                co_await writeSimple(*c, 431, kTextPlain, "431 Request Header Fields Too Large", true, false, false);
            } else {
                co_await writeBadRequest(*c);
            }
            break;
        }
        // The whole request gets readRequest, counted from the same t0 as the head.
        c->armDeadline(t0 + lim.readRequest);
        // After the head, buf may grow to kClientBufferMax, or stay at its current size if
        // pipelined bytes already make it larger.
        c->buf.max_size(std::max(kClientBufferMax, c->buf.size()));

        bool keep = p->keep_alive();
        const std::string_view rawTarget = p->get().target();
        if (rawTarget == "*") {
            if (!co_await answerAsterisk(*c, *p, keep, srv->shuttingDown())) break;
            continue;
        }
        auto target = parseRequestTarget(rawTarget);
        // A target that cannot be parsed gets a 400, and the connection closes.
        if (!target) {
            c->disarmDeadline();
            co_await writeBadRequest(*c);
            break;
        }

        Route route = srv->handler().route(*target, p->get());
        if (route.kind == Route::Kind::Proxy) {
            // The parser, route and target live in this frame; the proxy gets pointers to them and
            // returns its own keep verdict.
            keep = co_await proxyRequest(c, srv.get(), &*p, &route, &*target, keep);
        } else {
            keep = co_await answerLocally(*srv, *c, *p, route, keep);
        }
        // A socket closed during the exchange ends the loop even when the handler reported keep.
        if (!keep || !c->sock.is_open()) break;
    }
}

}  // namespace

namespace {

// Takes the connection off its server's lists however its coroutine ends, destroyed
// unfinished included.
struct ReleaseOnExit {
    HttpServer& srv;
    ClientConn& c;
    // Deadline and watch stop first, so nothing fires on a connection being closed; the server's
    // lists are updated last.
    ~ReleaseOnExit() {
        c.disarmDeadline();
        c.stopWatching();
        c.close();
        srv.release(c);
    }
};

}  // namespace

asio::awaitable<void> serveConnection(std::shared_ptr<HttpServer> srv, std::shared_ptr<ClientConn> c) {
    // The guard is built first, so release runs on a normal return, on a caught exception, and
    // when the frame is destroyed unfinished.
    ReleaseOnExit release{*srv, *c};
    try {
        co_await serveRequests(srv, c);
        // The watch stops before the lingering close, which reads and drops what the client still
        // sends.
        c->stopWatching();
        co_await lingeringClose(*c);
    } catch (const std::exception& e) {
        // A fault in one exchange ends that connection only.
        textLog(std::string("http: panic serving connection: ") + e.what());
    }
}

}  // namespace fnosgw
