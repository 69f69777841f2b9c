/*
 * Runs a single health probe of the upstream. runHealthcheck builds a /healthz URL from the
 * configured base and runs a private io_context until the probe coroutine ends. probeWithLimit
 * races probe against a timer. probe dials, sends a GET with Connection: close, reads only the
 * response head, and follows redirects by resolving Location against the current URL. Outcomes go
 * into a shared Probe as either error text or a status, which runHealthcheck turns into "" or a
 * message.
 */
#include "healthcheck.hpp"

#include "config.hpp"
#include "paths.hpp"
#include "upstream_pool.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

namespace fnosgw {

namespace http = boost::beast::http;
namespace {

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);
constexpr int kMaxRedirects = 10;

// Shared between probe and probeWithLimit, so the timeout message can still name the last URL
// tried after the timer wins the race.
struct Probe {
    std::string url;    // current URL text
    std::string error;  // set on failure
    unsigned status = 0;
};

std::string targetOf(const boost::urls::url_view& u) {
    std::string t(u.encoded_path());
    if (t.empty()) t = "/";
    if (u.has_query()) t += "?" + std::string(u.encoded_query());
    return t;
}

asio::awaitable<void> probe(std::shared_ptr<Probe> pr) {
    for (int redirects = 0;; ++redirects) {
        auto parsed = boost::urls::parse_uri(pr->url);
        // Only plain http with a non-empty authority passes; a text that fails to parse reports an
        // empty scheme.
        if (!parsed || parsed->scheme() != "http" || parsed->encoded_host_and_port().empty()) {
            pr->error = "Get " + quote(pr->url) + ": unsupported protocol scheme " +
                        quote(parsed ? std::string(parsed->scheme()) : std::string());
            co_return;
        }
        boost::urls::url_view u = *parsed;
        std::string host = u.host_address();
        if (host.empty()) host = "127.0.0.1";
        std::string port = u.has_port() && !u.port().empty() ? std::string(u.port()) : "80";
        // Whatever this dial allows, the timer in probeWithLimit bounds the whole probe.
        DialResult d = co_await dialTCP(host, port, std::chrono::milliseconds(3600 * 1000));
        if (!d.conn) {
            pr->error = "Get " + quote(pr->url) + ": " + d.error;
            co_return;
        }
        std::string head = "GET " + targetOf(u) + " HTTP/1.1\r\nHost: " + std::string(u.encoded_host_and_port()) +
                           "\r\nConnection: close\r\n\r\n";
        auto [wec, wn] = co_await asio::async_write(d.conn->sock, asio::buffer(head), use_tuple);
        if (wec) {
            pr->error = "Get " + quote(pr->url) + ": write: " + wec.message();
            co_return;
        }
        http::response_parser<http::empty_body> p;
        // The parser treats the answer as bodiless, so async_read_header returns once the head is
        // complete.
        p.skip(true);  // the body is never read
        auto [rec, rn] = co_await http::async_read_header(d.conn->sock, d.conn->buf, p, use_tuple);
        if (rec) {
            // The stream ending before any head byte reads as "EOF", and ending mid-head reads as
            // "unexpected EOF".
            std::string cause = rec == http::error::end_of_stream ? std::string("EOF")
                                : rec == http::error::partial_message
                                    ? std::string("unexpected EOF")
                                    : "malformed HTTP response: " + rec.message();
            pr->error = "Get " + quote(pr->url) + ": " + cause;
            co_return;
        }
        unsigned code = p.get().result_int();
        bool redirect = code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
        auto loc = p.get().find(http::field::location);
        // A redirect code without Location is final: a bare 302 becomes status 302, which
        // runHealthcheck reports as non-200.
        if (!redirect || loc == p.get().end()) {
            pr->status = code;
            co_return;
        }
        // `redirects` counts hops already followed, so after ten hops the eleventh redirect answer
        // stops the probe.
        if (redirects >= kMaxRedirects) {
            pr->error = "Get " + quote(std::string(loc->value())) + ": stopped after 10 redirects";
            co_return;
        }
        auto ref = boost::urls::parse_uri_reference(loc->value());
        if (!ref) {
            pr->error = "Get " + quote(pr->url) + ": failed to parse Location header " + quote(loc->value());
            co_return;
        }
        boost::urls::url next;
        // Relative Locations such as "/next" resolve against the URL just fetched; the fragment is
        // dropped before the next round.
        auto rr = boost::urls::resolve(u, *ref, next);
        if (!rr) {
            pr->error = "Get " + quote(pr->url) + ": failed to parse Location header " + quote(loc->value());
            co_return;
        }
        next.remove_fragment();
        pr->url = std::string(next.buffer());
    }
}

asio::awaitable<void> probeWithLimit(std::shared_ptr<Probe> pr, std::chrono::milliseconds limit) {
    using namespace asio::experimental::awaitable_operators;
    asio::steady_timer timer(co_await asio::this_coro::executor);
    timer.expires_after(limit);
    // When either side finishes, the || operator cancels the other; index 1 means the timer
    // finished first.
    auto r = co_await (probe(pr) || timer.async_wait(use_tuple));
    if (r.index() == 1) {
        pr->error = "Get " + quote(pr->url) + ": context deadline exceeded (Client.Timeout exceeded while awaiting headers)";
    }
}

}  // namespace

std::string healthcheckURL(const UpstreamURL& base) {
    std::string joined = cleanRequestPath(base.escapedPath + "/healthz");
    std::string out = "http://" + base.hostPort + joined;
    if (!base.rawQuery.empty()) out += "?" + base.rawQuery;
    return out;
}

std::string runHealthcheck(std::chrono::milliseconds limit) {
    auto base = parseUpstreamURL(envOrDefault("FNOS_UPSTREAM_URL", kDefaultUpstream));
    if (!base) return base.error;
    auto pr = std::make_shared<Probe>();
    pr->url = healthcheckURL(*base.value);
    asio::io_context ioc;
    asio::co_spawn(ioc, probeWithLimit(pr, limit), asio::detached);
    ioc.run();
    if (!pr->error.empty()) return pr->error;
    // A completed probe always has a status; anything but 200, a final redirect included, is
    // unhealthy.
    if (pr->status != 200) return "upstream healthcheck returned status " + std::to_string(pr->status);
    return {};
}

}  // namespace fnosgw
