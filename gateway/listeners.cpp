/*
 * Opens the gateway's listening sockets: a Unix socket at a filesystem path, and a TCP socket from
 * "host:port" text. Both go through bindAndListen, which makes a raw socket, binds it, listens
 * with kBacklog and hands the descriptor to the Listener's acceptor. Every failure comes back as
 * text in Result::error, not as an exception. listenUnixSocket first removes a stale socket file
 * but refuses to replace anything else, and Listener::close removes the file again. listenTCP
 * either listens on every interface (dual-stack IPv6, with IPv4 as fallback) or on one resolved
 * address.
 */
#include "listeners.hpp"

#include "limits.hpp"
#include "paths.hpp"
#include "text.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/local/stream_protocol.hpp>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fnosgw {
namespace asio = boost::asio;
using generic_proto = asio::generic::stream_protocol;

void Listener::close() {
    boost::system::error_code ec;
    acceptor.close(ec);
    if (!unixPath.empty()) {
        ::unlink(unixPath.c_str());
        // Clearing the path makes a second close leave the filesystem alone.
        unixPath.clear();
    }
}

namespace {


// Binds and listens on a raw socket, then hands it to an acceptor. Returns errno text on failure.
std::string bindAndListen(Listener& l, int family, const sockaddr* addr, socklen_t len, const char* stage_prefix,
                          bool v6only_off) {
    // SOCK_CLOEXEC keeps the listening descriptor out of any program the process starts through
    // exec.
    int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::string(stage_prefix) + "socket: " + errnoText(errno);
    int one = 1;
    // SO_REUSEADDR lets a restart bind a TCP port that still has connections in TIME_WAIT; a Unix
    // socket has its stale file removed instead.
    if (family != AF_UNIX) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // With IPV6_V6ONLY cleared, an IPv6 wildcard socket also accepts IPv4 clients as mapped
    // addresses.
    if (v6only_off) {
        int zero = 0;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
    }
    if (::bind(fd, addr, len) != 0) {
        // errno is saved first because close may overwrite it.
        int e = errno;
        ::close(fd);
        return std::string(stage_prefix) + "bind: " + errnoText(e);
    }
    if (::listen(fd, kBacklog) != 0) {
        int e = errno;
        ::close(fd);
        return std::string(stage_prefix) + "listen: " + errnoText(e);
    }
    boost::system::error_code ec;
    l.acceptor.assign(generic_proto(family, 0), fd, ec);
    // Only a failed assign leaves the descriptor with this function to close; after success the
    // acceptor holds it.
    if (ec) {
        ::close(fd);
        return std::string(stage_prefix) + ec.message();
    }
    return {};
}

}  // namespace

Result<std::unique_ptr<Listener>> listenUnixSocket(asio::io_context& ioc, const std::string& path) {
    Result<std::unique_ptr<Listener>> r;
    struct stat st {};
    // lstat rather than stat, so a symlink at the path is judged itself: it is not a socket and is
    // refused, never followed.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            r.error = "refusing to replace non-socket path " + quote(path);
            return r;
        }
        // ENOENT means the file vanished between lstat and unlink, which leaves the path free
        // anyway.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            r.error = "remove stale socket " + quote(path) + ": remove " + path + ": " + errnoText(errno);
            return r;
        }
    } else if (errno != ENOENT) {
        r.error = "inspect socket path " + quote(path) + ": lstat " + path + ": " + errnoText(errno);
        return r;
    }

    std::string prefix = "listen unix " + path + ": ";
    sockaddr_un sun{};
    sun.sun_family = AF_UNIX;
    // The path and its terminating zero byte must both fit, so a path as long as sun_path is
    // refused before any socket is made.
    if (path.size() >= sizeof sun.sun_path) {
        r.error = "listen on socket " + quote(path) + ": " + prefix + "bind: invalid argument";
        return r;
    }
    std::memcpy(sun.sun_path, path.data(), path.size());
    auto l = std::make_unique<Listener>(ioc);
    // The length counts the family field, the path and its zero byte, which is there because sun
    // was zeroed.
    std::string err = bindAndListen(*l, AF_UNIX, reinterpret_cast<sockaddr*>(&sun),
                                    static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1),
                                    prefix.c_str(), false);
    if (!err.empty()) {
        r.error = "listen on socket " + quote(path) + ": " + err;
        return r;
    }
    // Set only after success, so close never unlinks a path this listener did not bind.
    l->unixPath = path;
    l->describe = "unix " + path;
    r.value = std::move(l);
    return r;
}

Result<std::unique_ptr<Listener>> listenTCP(asio::io_context& ioc, const std::string& address) {
    Result<std::unique_ptr<Listener>> r;
    // Every error return goes through here, so each text names the address the same way.
    auto fail = [&](const std::string& cause) {
        r.error = "listen on TCP address " + quote(address) + ": listen tcp " + address + ": " + cause;
        return std::move(r);
    };
    // The last colon separates the port: "[::1]:8080" gives host "[::1]" and port "8080".
    auto colon = address.rfind(':');
    if (colon == std::string::npos) return fail("address " + address + ": missing port in address");
    std::string host = address.substr(0, colon);
    std::string port = address.substr(colon + 1);
    // Brackets are stripped, so "[::1]" becomes "::1"; an unbracketed host with a colon, as in
    // "::1:80", cannot be split unambiguously and is refused.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string::npos) {
        return fail("address " + address + ": too many colons in address");
    }

    auto l = std::make_unique<Listener>(ioc);
    l->tcp = true;
    l->describe = "tcp " + address;
    // An empty host, as in ":8080".
    if (host.empty()) {
        // Every interface: dual-stack IPv6 when the host has it, IPv4 otherwise.
        asio::ip::tcp::resolver res(ioc);
        boost::system::error_code ec;
        auto eps = res.resolve(asio::ip::tcp::v4(), "0.0.0.0", port, asio::ip::resolver_base::numeric_host, ec);
        if (ec || eps.empty()) return fail("lookup port " + port + ": " + (ec ? ec.message() : "unknown port"));
        unsigned short p = eps.begin()->endpoint().port();
        sockaddr_in6 a6{};
        a6.sin6_family = AF_INET6;
        a6.sin6_port = htons(p);
        a6.sin6_addr = in6addr_any;
        // An empty prefix returns errors bare; fail adds the address.
        std::string err = bindAndListen(*l, AF_INET6, reinterpret_cast<sockaddr*>(&a6), sizeof a6, "", true);
        // If IPv6 fails, IPv4 is tried on the same port; the Listener can be reused because a
        // failed bindAndListen never assigned its acceptor.
        if (!err.empty()) {
            sockaddr_in a4{};
            a4.sin_family = AF_INET;
            a4.sin_port = htons(p);
            a4.sin_addr.s_addr = htonl(INADDR_ANY);
            std::string err4 = bindAndListen(*l, AF_INET, reinterpret_cast<sockaddr*>(&a4), sizeof a4, "", false);
            // Only the IPv4 error is reported.
            if (!err4.empty()) return fail(err4);
        }
        r.value = std::move(l);
        return r;
    }

    asio::ip::tcp::resolver res(ioc);
    boost::system::error_code ec;
    auto eps = res.resolve(host, port, ec);
    if (ec || eps.empty()) return fail("lookup " + host + ": " + (ec ? ec.message() : "no such host"));
    // Prefer an IPv4 address, as the usual resolver order for listening does.
    asio::ip::tcp::endpoint chosen = eps.begin()->endpoint();
    for (const auto& e : eps) {
        if (e.endpoint().address().is_v4()) {
            chosen = e.endpoint();
            break;
        }
    }
    // The socket family follows the chosen address, and data() with size() give its sockaddr and
    // length.
    std::string err = bindAndListen(*l, chosen.address().is_v4() ? AF_INET : AF_INET6, chosen.data(),
                                    static_cast<socklen_t>(chosen.size()), "", false);
    if (!err.empty()) return fail(err);
    r.value = std::move(l);
    return r;
}

}  // namespace fnosgw
