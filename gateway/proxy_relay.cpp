// One proxied exchange: the upstream connection (pooled, or dialed), the request head and
// body, the answer head, and the retry when a pooled connection turns out closed. The
// answer itself is relayed by answer_relay.cpp, upgrades by upgrade_tunnel.cpp.
#include "proxy_relay.hpp"

#include "http_text.hpp"
#include "paths.hpp"
#include "relay_parts.hpp"
#include "retry_policy.hpp"
#include "server.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>

namespace fnosgw {

namespace http = boost::beast::http;
using asio::ip::tcp;

namespace {

// The upstream closed or reset the connection.
bool connectionClosedError(const boost::system::error_code& ec) {
    return ec == http::error::end_of_stream || ec == asio::error::connection_reset ||
           ec == asio::error::broken_pipe || ec == asio::error::eof;
}

asio::awaitable<bool> sendContinue(ClientConn& c) {
    static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    auto [ec, n] = co_await asio::async_write(c.sock, asio::buffer(kContinue.data(), kContinue.size()), use_tuple);
    co_return !ec;
}

enum class Before { Body, Answered, Failed };

// The request went up with `Expect: 100-continue`: the client hears the upstream's 100,
// or the final answer instead of sending a body the upstream refuses. An upstream that
// says nothing for a while gets the body anyway, and the client hears our own 100.
asio::awaitable<Before> awaitContinue(ClientConn& c, Exchange& ex, bool isHead) {
    using namespace asio::experimental::awaitable_operators;
    asio::steady_timer quiet(co_await asio::this_coro::executor, kExpectWait);
    for (;;) {
        auto r = co_await (ex.u->sock.async_wait(tcp::socket::wait_read, use_tuple) || quiet.async_wait(use_tuple));
        if (r.index() == 1) break;
        const boost::system::error_code ec = co_await readAnswerHead(ex, isHead, true);
        if (ec) {
            ex.failure = errorText(ec);
            co_return Before::Failed;
        }
        const unsigned code = ex.rp->get().result_int();
        if (code == 100) break;
        if (code / 100 != 1 || code == 101) co_return Before::Answered;
    }
    const bool told = co_await sendContinue(c);
    if (!told) ex.abandon = true;  // the client is gone
    co_return told ? Before::Body : Before::Failed;
}

// The request body, with what the upstream says while it goes up. Leaves either an answer
// head in `ex.rp` (an early answer), nothing (the body went up; the answer is still to come),
// or an outcome in `ex` (failed, abandon, badRequest).
asio::awaitable<void> bodyPhase(ClientConn& c, Exchange& ex, RequestParser& p, bool isHead, bool expectContinue) {
    if (expectContinue) {
        const Before b = co_await awaitContinue(c, ex, isHead);
        if (b == Before::Failed) {
            ex.failed = !ex.abandon;
            co_return;
        }
        if (b == Before::Answered) {
            ex.bodyCut = true;
            co_return;
        }
    }
    ex.rp.reset();
    const BodySent b = co_await sendBody(c, ex, p, isHead, ex.failure);
    switch (b) {
        case BodySent::Ok:
            co_return;
        case BodySent::Answered:
            ex.bodyCut = true;
            co_return;
        case BodySent::ClientFailed:
            ex.abandon = true;
            co_return;
        case BodySent::ClientBad:
            ex.badRequest = true;
            co_return;
        case BodySent::UpstreamFailed:
            ex.failed = true;
            co_return;
        case BodySent::WriteFailed:
            break;
    }
    // An upstream that refuses a body may answer and close without reading it: its answer
    // can still be waiting on the connection.
    const boost::system::error_code ec = co_await readAnswerHead(ex, isHead, false);
    if (ec) {
        ex.rp.reset();
        ex.failed = true;
        co_return;
    }
    ex.bodyCut = true;
}

// Sends the request head (c.upHead) and body and reads the answer head into `ex`.
asio::awaitable<void> exchangeHead(ClientConn& c, const ReverseProxy& px, RequestParser& p, bool keep,
                                   bool expectContinue, Exchange& ex) {
    const std::string_view method = p.get().method_string();
    const bool isHead = method == "HEAD";
    const bool hasBody = !p.is_done();
    ExchangeFailure f;
    f.idempotentMethod = isIdempotentMethod(method);
    for (int attempt = 0;; ++attempt) {
        f.firstAttempt = attempt == 0;
        // Only a request the policy may send again after its head went up skips the pool's look.
        auto pooled = attempt == 0 ? px.pool()->take(px.poolKey(), f.idempotentMethod && !hasBody) : nullptr;
        f.reusedConnection = pooled != nullptr;
        if (!pooled) {
            DialResult d = co_await dialTCP(px.base().host, px.base().port, kDialTimeout);
            if (!d.conn) {
                ex.failed = true;
                ex.failure = std::move(d.error);
                ex.failKeep = keep && !hasBody;
                co_return;
            }
            pooled = std::move(d.conn);
        }
        ex.bind(std::move(pooled));

        auto [wec, wn] = co_await asio::async_write(ex.u->sock, asio::buffer(c.upHead), use_tuple);
        if (wec) {
            f.connectionClosed = connectionClosedError(wec);
            f.requestBytesWritten = wn != 0;
            f.clientGone = c.clientGone || !c.sock.is_open();
            if (mayRetryOnFreshConnection(f)) continue;
            ex.failed = true;
            ex.failure = errorText(wec);
            ex.failKeep = keep && !hasBody;
            co_return;
        }
        f.requestBytesWritten = true;

        if (hasBody) {
            co_await bodyPhase(c, ex, p, isHead, expectContinue);
            if (ex.failed || ex.abandon || ex.badRequest) co_return;
            if (ex.rp) break;  // answered before the body was all sent
        }
        c.disarmDeadline();  // the request is in; the answer may take as long as it takes
        c.watchLater(&ex.u->sock);
        const boost::system::error_code hec = co_await readAnswerHead(ex, isHead, false);
        if (!hec) co_return;
        c.stopWatching();
        f.connectionClosed = connectionClosedError(hec);
        f.clientGone = c.clientGone;
        f.bodyConsumed = hasBody;
        f.answerBytesSeen = ex.rp->got_some() || ex.u->buf.size() != 0;
        if (mayRetryOnFreshConnection(f)) continue;
        ex.failed = true;
        ex.failure = c.clientGone ? std::string("context canceled") : errorText(hec);
        ex.failKeep = keep && !hasBody;
        co_return;
    }
    c.disarmDeadline();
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
    Exchange ex(*c);
    if (!upType.empty() && !isPrintableAscii(upType)) {
        ex.failed = true;
        ex.failure = "client tried to switch to invalid protocol " + quote(upType);
        ex.failKeep = keep && !hasBody;
    } else {
        // A client that waits for 100 Continue (its body not sent yet) lets the upstream decide.
        const bool expectContinue =
            hasBody && !http10 && c->buf.size() == 0 && headerHasToken(req, "Expect", "100-continue");
        buildUpstreamHead(c->upHead, px, *p, hdr, *route, *target, c->peerIp, upType, expectContinue);
        co_await exchangeHead(*c, px, *p, keep, expectContinue, ex);
        if (ex.abandon) co_return false;
        if (ex.badRequest) {
            c->disarmDeadline();
            co_await badRequest(*c);
            co_return false;
        }
    }
    if (ex.failed) {
        c->disarmDeadline();
        const bool ok = co_await badGateway(*c, ex.failure, ex.failKeep && !ex.bodyCut);
        co_return ok;
    }
    if (ex.rp->get().result_int() == 101) {
        co_await switchProtocols(c, srv, ex.u.get(), ex.rp->get(), upType);
        co_return false;
    }
    // An answer that came before the whole body leaves both connections mid-request.
    const bool again = co_await relayAnswer(*c, srv, px, ex, isHead, http10, keep && !ex.bodyCut);
    co_return again;
}

}  // namespace fnosgw
