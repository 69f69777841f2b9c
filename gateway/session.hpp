// The steps of serving one client connection, each in a file of its own concern.
#pragma once

#include "conn.hpp"
#include "request_parser.hpp"

#include <boost/asio/awaitable.hpp>

#include <memory>
#include <string_view>

namespace fnoswebui {
struct Reply;
}

namespace fnosgw {

class HttpServer;

// Serves requests on `c` until it closes or fails, then closes it. (session.cpp)
asio::awaitable<void> serveConnection(std::shared_ptr<HttpServer> srv, std::shared_ptr<ClientConn> c);

// --- head_read.cpp ---

// Reads the first bytes of the next request into `c.buf`; a connection left idle for a
// sweep interval waits holding no read buffer. False when the connection ended.
asio::awaitable<bool> readAfterIdle(ClientConn& c);

enum class HeadOutcome { Ok, Closed, BadRequest, TooLarge };

// Parses the request head from `c.buf`, reading more as needed; at most `maxHead` bytes.
asio::awaitable<HeadOutcome> readHead(ClientConn& c, RequestParser& p, std::size_t maxHead);

// Framing and header rules the parser of this Boost version does not enforce.
bool headAcceptable(const RequestParser& p);

// --- drain.cpp ---

enum class Drained {
    Done,       // the body is read: the connection may carry another request
    Abandoned,  // too long to read, or the client waits for a 100 Continue: answer, then close
    Malformed,  // broken chunk framing or trailers, or more than a connection may buffer: 400
    Gone,       // the client went away or ran out of time: nothing to answer
};

// Reads and throws away the rest of a request body the handler did not want.
asio::awaitable<Drained> drainBody(ClientConn& c, RequestParser& p);

// Half-closes, then reads and drops what the client still sends, briefly.
asio::awaitable<void> lingeringClose(ClientConn& c);

// --- answers.cpp ---

// A small fixed answer from the gateway itself. False when the write failed.
asio::awaitable<bool> writeSimple(ClientConn& c, unsigned code, std::string_view contentType,
                                  std::string_view body, bool close, bool nosniff, bool headOnly);
inline asio::awaitable<bool> writeBadRequest(ClientConn& c) {
    return writeSimple(c, 400, "text/plain; charset=utf-8", "400 Bad Request", true, false, false);
}

// The web UI handler's answer.
asio::awaitable<bool> writeReply(ClientConn& c, const fnoswebui::Reply& reply, bool keep, bool http10);

}  // namespace fnosgw
