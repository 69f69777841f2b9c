#include "upstream_pool.hpp"

#include "awaitable.hpp"
#include "text.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

#include <cerrno>
#include <sys/socket.h>

namespace fnosgw {

namespace {

using asio::ip::tcp;

std::string causeText(const boost::system::error_code& ec) {
    if (ec.category() == boost::system::system_category()) return errnoText(ec.value());
    return ec.message();
}

// The upstream may have closed an idle connection: a pending end of stream or any
// unsolicited byte means it can no longer carry a request.
bool looksOpen(tcp::socket& s) {
    char b;
    ssize_t n = ::recv(s.native_handle(), &b, 1, MSG_PEEK | MSG_DONTWAIT);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

}  // namespace

asio::awaitable<DialResult> dialTCP(std::string host, std::string port, std::chrono::milliseconds timeout) {
    using namespace asio::experimental::awaitable_operators;
    auto ex = co_await asio::this_coro::executor;
    DialResult r;
    std::string where = "dial tcp " + (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + port;

    std::vector<tcp::endpoint> eps;
    boost::system::error_code ec;
    auto addr = asio::ip::make_address(host, ec);
    if (!ec) {
        char* end = nullptr;
        unsigned long p = std::strtoul(port.c_str(), &end, 10);
        if (end && *end == '\0' && p <= 65535) eps.emplace_back(addr, static_cast<unsigned short>(p));
    }
    if (eps.empty()) {
        tcp::resolver res(ex);
        auto [rec, results] = co_await res.async_resolve(host, port, use_tuple);
        if (rec) {
            r.error = "dial tcp: lookup " + host + ": " + rec.message();
            co_return r;
        }
        for (const auto& e : results) eps.push_back(e.endpoint());
    }

    asio::steady_timer timer(ex);
    timer.expires_after(timeout);
    boost::system::error_code last;
    for (const auto& ep : eps) {
        tcp::socket s(ex);
        auto outcome = co_await (s.async_connect(ep, use_tuple) || timer.async_wait(use_tuple));
        if (outcome.index() == 1) {
            r.error = where + ": i/o timeout";
            co_return r;
        }
        auto [cec] = std::get<0>(outcome);
        if (!cec) {
            s.set_option(tcp::no_delay(true), cec);
            s.non_blocking(true, cec);
            r.conn = std::make_unique<UpstreamConn>(std::move(s));
            co_return r;
        }
        last = cec;
    }
    r.error = where + ": connect: " + causeText(last);
    co_return r;
}

// kJustReturned is kept small so that anything an upstream sends out of turn is still seen by
// the check unless the connection is taken again at once, as under load, where the check costs most.

std::unique_ptr<UpstreamConn> UpstreamPool::take(const std::string& key, bool retryable) {
    auto it = idle_.find(key);
    if (it == idle_.end()) return nullptr;
    auto& v = it->second;
    auto now = Clock::now();
    while (!v.empty()) {
        std::unique_ptr<UpstreamConn> c = std::move(v.back());
        v.pop_back();
        const auto idle = now - c->idleSince;
        if (idle >= idleTimeout_ || c->buf.size() != 0) continue;
        if ((retryable && idle < kJustReturned) || looksOpen(c->sock)) return c;
    }
    return nullptr;
}

void UpstreamPool::put(const std::string& key, std::unique_ptr<UpstreamConn> conn) {
    if (conn->buf.size() != 0) return;  // bytes nobody asked for: not reusable
    auto& v = idle_[key];
    auto now = Clock::now();
    // The oldest sit at the front; let go of those past their idle time.
    std::size_t stale = 0;
    while (stale < v.size() && now - v[stale]->idleSince >= idleTimeout_) ++stale;
    if (stale) v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(stale));
    if (v.size() >= maxIdle_) return;  // dropping closes it
    // An idle connection holds no buffer: the next exchange takes a spare one when it reads.
    conn->buf.shrink_to_fit();
    conn->idleSince = now;
    v.push_back(std::move(conn));
}

std::size_t UpstreamPool::idleCount(const std::string& key) const {
    auto it = idle_.find(key);
    return it == idle_.end() ? 0 : it->second.size();
}

}  // namespace fnosgw
