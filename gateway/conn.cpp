#include "conn.hpp"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace fnosgw {

namespace {

// The client hung up while its exchange waits on the upstream: end the upstream half.
void clientLeft(ClientConn& c) {
    c.clientGone = true;
    if (c.watchUpstream) {
        boost::system::error_code ignored;
        c.watchUpstream->close(ignored);
    }
}

}  // namespace

char* ClientConn::relayBuffer(std::size_t size) {
    if (chunk && chunkSize == size) return chunk;
    if (chunk) {
        pages::give(chunk, chunkSize);
        chunk = nullptr;
    }
    chunk = static_cast<char*>(pages::take(size));
    chunkSize = size;
    return chunk;
}

void ClientConn::releaseBuffers() {
    if (chunk) {
        pages::give(chunk, chunkSize);
        chunk = nullptr;
    }
    if (buf.size() == 0 && buf.capacity() > kKeepCapacity) buf.shrink_to_fit();
    if (head.capacity() > kKeepCapacity) std::string().swap(head);
    if (upHead.capacity() > kKeepCapacity) std::string().swap(upHead);
    if (gather.capacity() > 64) std::vector<asio::const_buffer>().swap(gather);
}

void ClientConn::sweep(Clock::time_point now) {
    if (deadlineAt <= now) {
        deadlineAt = Clock::time_point::max();
        close();
        return;
    }
    // Seen waiting at two sweeps: it has waited at least one whole sweep interval.
    if (watchUpstream && !watchArmed && ++watchSweeps >= 2) watchClient(watchUpstream);
}

void ClientConn::watchLater(asio::ip::tcp::socket* upstream) {
    ++watchGen;
    watchUpstream = upstream;
    watchSweeps = 0;
}

void ClientConn::watchClient(asio::ip::tcp::socket* upstream) {
    unsigned gen = ++watchGen;
    watchUpstream = upstream;
    // Bytes of a pipelined request keep the socket readable, so waiting for readability
    // tells nothing then: look for the peer's half-close instead, again at every sweep.
    pollfd pfd{sock.native_handle(), POLLIN | POLLRDHUP, 0};
    if (::poll(&pfd, 1, 0) > 0) {
        if (pfd.revents & (POLLRDHUP | POLLHUP | POLLERR)) {
            clientLeft(*this);
            return;
        }
        if (pfd.revents & POLLIN) {
            watchArmed = false;  // the sweep calls again
            return;
        }
    }
    watchArmed = true;
    sock.async_wait(ClientSocket::wait_read, [self = shared_from_this(), gen](boost::system::error_code ec) {
        if (ec || self->watchGen != gen || !self->sock.is_open()) return;
        self->watchArmed = false;  // this wait is over: the sweep arms the next one
        char b;
        ssize_t n = ::recv(self->sock.native_handle(), &b, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)))
            return;  // the client is sending its next request: it is still there
        clientLeft(*self);
    });
}

void ClientConn::stopWatching() {
    ++watchGen;
    watchUpstream = nullptr;
    if (!watchArmed) return;
    watchArmed = false;
    boost::system::error_code ignored;
    if (sock.is_open()) sock.cancel(ignored);  // no other operation is pending between steps
}

void ClientConn::close() {
    boost::system::error_code ignored;
    sock.shutdown(ClientSocket::shutdown_both, ignored);
    sock.close(ignored);
    if (exchangeUpstream) exchangeUpstream->close(ignored);
}

}  // namespace fnosgw
