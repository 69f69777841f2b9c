#include "conn.hpp"

#include <cerrno>
#include <sys/socket.h>

namespace fnosgw {

void ClientConn::armDeadline(Clock::time_point when) {
    deadline.expires_at(when);
    deadline.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (ec) return;  // re-armed or cancelled
        if (self->deadline.expiry() <= Clock::now()) self->close();
    });
}

void ClientConn::watchClient(asio::ip::tcp::socket* upstream) {
    unsigned gen = ++watchGen;
    watchUpstream = upstream;
    sock.async_wait(ClientSocket::wait_read, [self = shared_from_this(), gen](boost::system::error_code ec) {
        if (ec || self->watchGen != gen || !self->sock.is_open()) return;
        char b;
        ssize_t n = ::recv(self->sock.native_handle(), &b, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)))
            return;  // the client is sending its next request: it is still there
        self->clientGone = true;
        if (self->watchUpstream) {
            boost::system::error_code ignored;
            self->watchUpstream->close(ignored);
        }
    });
}

void ClientConn::stopWatching() {
    ++watchGen;
    watchUpstream = nullptr;
    boost::system::error_code ignored;
    if (sock.is_open()) sock.cancel(ignored);  // no other operation is pending between steps
}

void ClientConn::close() {
    boost::system::error_code ignored;
    sock.shutdown(ClientSocket::shutdown_both, ignored);
    sock.close(ignored);
}

}  // namespace fnosgw
