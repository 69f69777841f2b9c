#include "reply_writer.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <cerrno>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/uio.h>

namespace fnoswebui {

namespace asio = boost::asio;
using Socket = asio::generic::stream_protocol::socket;

namespace {

// Done: all sent. Blocked: the socket is full, wait for room. Failed: the connection is broken.
// Fallback: sendfile refused the file (or it shrank): send the rest from memory.
enum class Step { Done, Blocked, Failed, Fallback };

// Position in the sequence head, body[0], body[1], ...
struct Cursor {
    std::size_t part = 0;
    std::size_t offset = 0;
};

asio::const_buffer partAt(std::string_view head, const Reply& r, std::size_t i) {
    return i == 0 ? asio::const_buffer(head.data(), head.size()) : r.body[i - 1];
}

Step blockedOrFailed(int err) {
    return err == EAGAIN || err == EWOULDBLOCK ? Step::Blocked : Step::Failed;
}

// Sends parts [cur, last) in one sendmsg per batch of buffers. A short write means the socket
// is full: the caller waits rather than asking again at once for an EAGAIN.
Step sendParts(int fd, std::string_view head, const Reply& r, std::size_t last, Cursor& cur, int flags) {
    constexpr std::size_t kBatch = 32;  // multipart bodies have more parts than this
    for (;;) {
        while (cur.part < last && partAt(head, r, cur.part).size() == cur.offset) {
            ++cur.part;
            cur.offset = 0;
        }
        if (cur.part >= last) return Step::Done;
        iovec iov[kBatch];
        std::size_t n = 0;
        std::size_t want = 0;
        for (std::size_t i = cur.part; i < last && n < kBatch; ++i) {
            const asio::const_buffer b = partAt(head, r, i);
            const std::size_t skip = i == cur.part ? cur.offset : 0;
            if (b.size() == skip) continue;
            iov[n].iov_base = const_cast<char*>(static_cast<const char*>(b.data()) + skip);
            iov[n].iov_len = b.size() - skip;
            want += iov[n].iov_len;
            ++n;
        }
        msghdr msg{};
        msg.msg_iov = iov;
        msg.msg_iovlen = n;
        const ssize_t sent = ::sendmsg(fd, &msg, MSG_DONTWAIT | MSG_NOSIGNAL | flags);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return blockedOrFailed(errno);
        }
        for (std::size_t left = static_cast<std::size_t>(sent); left > 0;) {
            const std::size_t rest = partAt(head, r, cur.part).size() - cur.offset;
            if (left < rest) {
                cur.offset += left;
                left = 0;
            } else {
                left -= rest;
                ++cur.part;
                cur.offset = 0;
            }
        }
        if (static_cast<std::size_t>(sent) < want) return Step::Blocked;
    }
}

// Sends bytes [done, size) of `data`, which lies inside `fb`, from the file.
Step sendFromFile(int fd, const FileBacking& fb, const char* data, std::size_t size, std::size_t& done) {
    while (done < size) {
        off_t off = static_cast<off_t>(fb.offset + (data - fb.begin) + static_cast<std::ptrdiff_t>(done));
        const ssize_t n = ::sendfile(fd, fb.fd, &off, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EIO) return Step::Fallback;
            return blockedOrFailed(errno);
        }
        if (n == 0) return Step::Fallback;
        done += static_cast<std::size_t>(n);
        if (done < size) return Step::Blocked;
    }
    return Step::Done;
}

}  // namespace

asio::awaitable<bool> writeReply(Socket& sock, std::string_view head, const Reply& reply) {
    const int fd = sock.native_handle();
    const FileBacking* fb = reply.backing;
    // sendfile would block the whole thread on a blocking socket: then copy as usual. Asio
    // records whether the socket is non-blocking (asked for by its user, or made so for an
    // asynchronous operation), so asking costs no fcntl per reply.
    const bool nonBlocking = sock.non_blocking() || sock.native_non_blocking();
    bool viaFile = fb && reply.body.size() == 1 && reply.body[0].size() >= kSendfileMin &&
                   fb->contains(reply.body[0].data(), reply.body[0].size()) && nonBlocking;
    Cursor cur;
    std::size_t fileDone = 0;
    for (;;) {
        Step s;
        if (viaFile) {
            // MSG_MORE: the head waits for the first file bytes and shares their packet.
            s = sendParts(fd, head, reply, 1, cur, MSG_MORE);
            if (s == Step::Done) {
                s = sendFromFile(fd, *fb, static_cast<const char*>(reply.body[0].data()), reply.body[0].size(),
                                 fileDone);
            }
            if (s == Step::Fallback) {
                viaFile = false;
                cur = Cursor{1, fileDone};
                continue;
            }
        } else {
            s = sendParts(fd, head, reply, reply.body.size() + 1, cur, 0);
        }
        if (s == Step::Done) co_return true;
        if (s == Step::Failed) co_return false;
        auto [ec] = co_await sock.async_wait(Socket::wait_write, asio::as_tuple(asio::use_awaitable));
        if (ec) co_return false;
    }
}

}  // namespace fnoswebui
