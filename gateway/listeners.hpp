// The Unix-socket listener the platform forwards to and the optional LAN TCP listener.
#pragma once

#include "config.hpp"

#include <boost/asio/basic_socket_acceptor.hpp>
#include <boost/asio/generic/stream_protocol.hpp>
#include <boost/asio/io_context.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace fnosgw {

struct Listener {
    explicit Listener(boost::asio::io_context& ioc) : acceptor(ioc) {}
    boost::asio::basic_socket_acceptor<boost::asio::generic::stream_protocol> acceptor;
    std::string unixPath;  // set for the Unix listener: closing removes the socket file
    bool tcp = false;
    std::string describe;  // "unix /path" or "tcp host:port", for error texts

    // Closes the listening socket (for the Unix listener also removes its file); errors ignored.
    void close();
};

Result<std::unique_ptr<Listener>> listenUnixSocket(boost::asio::io_context& ioc, const std::string& path);

// `address` in host:port form; an empty host listens on every interface.
Result<std::unique_ptr<Listener>> listenTCP(boost::asio::io_context& ioc, const std::string& address);

}  // namespace fnosgw
