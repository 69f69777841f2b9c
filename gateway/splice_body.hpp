// Answer bodies of known length relayed with splice(2): upstream socket → pipe → client socket.
// The bytes never enter this process: no read buffer, no parser copy, no copy back out.
// Included by the answer relay only.
#pragma once

#include "conn.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace fnosgw {

// Bodies with at least this much still to come go through a pipe; for less, making the pipe
// costs more than the copies it saves.
inline constexpr std::uint64_t kSpliceMin = 256 * 1024;
// What the pipe holds at most (page references, not copies): fewer calls per megabyte.
inline constexpr int kSplicePipe = 1 << 20;

enum class SpliceOutcome { Done, UpstreamFailed, ClientFailed, Unavailable };

struct SpliceResult {
    SpliceOutcome outcome;
    int error = 0;  // errno of the failed call; 0 when the upstream ended early
};

namespace splice_detail {

struct Pipe {
    int r = -1, w = -1;
    std::size_t capacity = 0;
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
        r = fds[0];
        w = fds[1];
        const int got = ::fcntl(w, F_SETPIPE_SZ, kSplicePipe);  // may be refused: the default then
        capacity = got > 0 ? static_cast<std::size_t>(got) : 64 * 1024;
    }
    ~Pipe() {
        if (r >= 0) ::close(r);
        if (w >= 0) ::close(w);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
};

}  // namespace splice_detail

// Moves exactly `length` bytes from `from` to `to`; both are sockets Asio already drives (so
// non-blocking). Unavailable: no pipe could be made and nothing moved (copy instead). Waits
// only on the two sockets: whoever closes either (the client watch, the deadline sweep, a
// shutdown) ends it.
inline asio::awaitable<SpliceResult> spliceBody(asio::ip::tcp::socket& from, ClientSocket& to,
                                                std::uint64_t length) {
    splice_detail::Pipe pipe;
    if (pipe.r < 0) co_return SpliceResult{SpliceOutcome::Unavailable, errno};
    constexpr unsigned kFlags = SPLICE_F_MOVE | SPLICE_F_NONBLOCK;
    std::uint64_t left = length;  // still in the upstream socket
    std::size_t held = 0;         // in the pipe
    while (left > 0 || held > 0) {
        bool moved = false;
        if (left > 0 && held < pipe.capacity) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, pipe.capacity - held));
            const ssize_t n = ::splice(from.native_handle(), nullptr, pipe.w, nullptr, want, kFlags);
            if (n > 0) {
                left -= static_cast<std::uint64_t>(n);
                held += static_cast<std::size_t>(n);
                moved = true;
            } else if (n == 0) {
                co_return SpliceResult{SpliceOutcome::UpstreamFailed};  // ended before its Content-Length
            } else if (errno != EAGAIN && errno != EINTR) {
                co_return SpliceResult{SpliceOutcome::UpstreamFailed, errno};
            }
        }
        if (held > 0) {
            const unsigned more = left > 0 ? SPLICE_F_MORE : 0;
            const ssize_t n = ::splice(pipe.r, nullptr, to.native_handle(), nullptr, held, kFlags | more);
            if (n > 0) {
                held -= static_cast<std::size_t>(n);
                moved = true;
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                co_return SpliceResult{SpliceOutcome::ClientFailed, n == 0 ? EPIPE : errno};
            }
        }
        if (moved) continue;
        // Nothing moved: wait for the side that holds things up.
        if (held > 0) {
            auto [ec] = co_await to.async_wait(ClientSocket::wait_write, asio::as_tuple(asio::use_awaitable));
            if (ec) co_return SpliceResult{SpliceOutcome::ClientFailed, ec.value()};
        } else {
            auto [ec] = co_await from.async_wait(asio::ip::tcp::socket::wait_read,
                                                 asio::as_tuple(asio::use_awaitable));
            if (ec) co_return SpliceResult{SpliceOutcome::UpstreamFailed, ec.value()};
        }
    }
    co_return SpliceResult{SpliceOutcome::Done};
}

}  // namespace fnosgw
