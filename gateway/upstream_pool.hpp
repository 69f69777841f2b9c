// Keep-alive connections to the upstream, shared by every proxy of the process.
#pragma once

#include "conn.hpp"
#include "limits.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace fnosgw {

struct UpstreamConn {
    explicit UpstreamConn(asio::ip::tcp::socket s) : sock(std::move(s)), buf(kUpstreamBufferMax) {}
    asio::ip::tcp::socket sock;  // non-blocking: the body relay tries writes before waiting
    ConnBuffer buf;  // bounded: an answer cannot grow it past kUpstreamBufferMax
    Clock::time_point idleSince{};
};

struct DialResult {
    std::unique_ptr<UpstreamConn> conn;
    std::string error;  // "dial tcp host:port: ..." when conn is null
};

// Connects to host:port (names resolved, IP literals used as they are), no_delay set.
asio::awaitable<DialResult> dialTCP(std::string host, std::string port, std::chrono::milliseconds timeout);

class UpstreamPool {
public:
    explicit UpstreamPool(std::size_t maxIdlePerHost = kPoolMaxIdle, std::chrono::seconds idleTimeout = kPoolIdleTimeout)
        : maxIdle_(maxIdlePerHost), idleTimeout_(idleTimeout) {}

    // A pooled connection that still looks open, most recently used first; null when none.
    // `retryable`: the caller retries on a fresh connection when a reused one turns out closed,
    // so one that came back moments ago is handed out without a look (a system call saved).
    std::unique_ptr<UpstreamConn> take(const std::string& key, bool retryable = false);
    void put(const std::string& key, std::unique_ptr<UpstreamConn> conn);
    std::size_t idleCount(const std::string& key) const;

private:
    std::size_t maxIdle_;
    std::chrono::seconds idleTimeout_;
    std::unordered_map<std::string, std::vector<std::unique_ptr<UpstreamConn>>> idle_;
};

}  // namespace fnosgw
