// Relaying one request to the upstream and its answer back, streaming both ways.
#pragma once

#include "conn.hpp"
#include "request_parser.hpp"
#include "routes.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/parser.hpp>

namespace fnosgw {

class HttpServer;

// Sends the request whose head `p` has parsed to `route.proxy` and relays the answer.
// Returns whether the client connection may carry another request.
asio::awaitable<bool> proxyRequest(std::shared_ptr<ClientConn> c, HttpServer* srv, RequestParser* p,
                                   const Route* route, const RequestTarget* target, bool keepAlive);

}  // namespace fnosgw
