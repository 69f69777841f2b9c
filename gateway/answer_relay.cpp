// The upstream's answer on its way to the client: head rewritten, body streamed piece by
// piece, trailers passed on; and the answers the relay gives itself (502, 400).
#include "http_text.hpp"
#include "log.hpp"
#include "relay_parts.hpp"
#include "server.hpp"
#include "splice_body.hpp"
#include "text.hpp"

#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>

namespace fnosgw {

namespace http = boost::beast::http;

std::string errorText(const boost::system::error_code& ec) {
    if (ec == http::error::end_of_stream) return "EOF";
    if (ec == http::error::partial_message) return "unexpected EOF";
    if (ec.category() == boost::system::system_category()) return errnoText(ec.value());
    return ec.message();
}

asio::awaitable<boost::system::error_code> readAnswerHead(Exchange& ex, bool isHead, bool interim) {
    for (;;) {
        ex.rp.emplace(kMaxUpstreamHead);
        ex.rp->header_limit(static_cast<std::uint32_t>(kMaxUpstreamHead));
        ex.rp->body_limit(boost::none);
        if (isHead) ex.rp->skip(true);
        auto [ec, n] = co_await http::async_read_header(ex.u->sock, ex.u->buf, *ex.rp, use_tuple);
        if (ec) co_return ec;
        const unsigned code = ex.rp->get().result_int();
        if (interim || code / 100 != 1 || code == 101) co_return ec;
    }
}

asio::awaitable<bool> badGateway(ClientConn& c, const std::string& cause, bool keep) {
    textLog("http: proxy error: " + cause);
    c.head.clear();
    appendSimpleHead(c.head, 502, "", 0, !keep, false);
    auto [ec, n] = co_await asio::async_write(c.sock, asio::buffer(c.head), use_tuple);
    co_return keep && !ec;
}

asio::awaitable<void> badRequest(ClientConn& c) {
    static constexpr std::string_view kBody = "400 Bad Request";
    c.head.clear();
    appendSimpleHead(c.head, 400, "text/plain; charset=utf-8", kBody.size(), true, false);
    c.head.append(kBody);
    co_await asio::async_write(c.sock, asio::buffer(c.head), use_tuple);
}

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
    bool splicedAll = false;  // the rest of the body went by splice: the parser never saw it
    for (;;) {
        std::size_t got = 0;
        // Hold the head back only when body bytes are already here to go with it.
        if (!rp.is_done() && (headSent || u->buf.size() != 0)) {
            res.body().data = piece;
            res.body().size = cap;
            // u->buf has a maximum: an endless chunk-size line or trailer section ends the
            // answer with `buffer_overflow`; the parser bounds trailer fields.
            auto [ec, n] = co_await http::async_read_some(u->sock, u->buf, rp, use_tuple);
            if (ec == http::error::need_buffer) ec = {};
            if (ec && !headSent) {
                // Nothing of the answer went out yet: the client hears that the upstream failed.
                c.stopWatching();
                co_await badGateway(c, errorText(ec), false);
                co_return false;
            }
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

        auto [wec, wn] = co_await asio::async_write(c.sock, c.gathered(), use_tuple);
        headSent = true;
        if (wec) {
            c.clientGone = true;
            upstreamOk = false;
            break;
        }
        if (done) break;
        // A large rest of known length goes by splice: the bytes never enter this process.
        if (!chunkOut && u->buf.size() == 0 && rp.content_length_remaining().value_or(0) >= kSpliceMin) {
            const SpliceResult sr = co_await spliceBody(u->sock, c.sock, *rp.content_length_remaining());
            if (sr.outcome == SpliceOutcome::Done) {
                splicedAll = true;
                break;
            }
            if (sr.outcome == SpliceOutcome::ClientFailed) c.clientGone = true;
            if (sr.outcome != SpliceOutcome::Unavailable) {
                upstreamOk = false;
                if (!c.clientGone) {
                    textLog("httputil: ReverseProxy read error during body copy: " +
                            (sr.error ? errnoText(sr.error) : std::string("unexpected EOF")));
                }
                break;
            }
        }
        if (got == cap && cap < kRelayChunk) {
            piece = c.relayBuffer(cap = kRelayChunk);
            u->buf.reserve(cap);
        }
    }
    c.stopWatching();
    if (!upstreamOk) {
        c.close();  // the answer cannot be completed: cut it off (the upstream half with it)
        co_return false;
    }
    // An answer that came before the whole request went up leaves the connection mid-request.
    if (rp.keep_alive() && (rp.is_done() || splicedAll) && !ex.bodyCut) {
        ex.unbind();
        px.pool()->put(px.poolKey(), std::move(ex.u));
    }
    co_return keep && !ex.bodyCut;
}

}  // namespace fnosgw
