// Pieces of the relay shared by its files (proxy_relay, upstream_head, body_framing,
// answer_relay, upgrade_tunnel). Included by those files only: it pulls in Beast.
#pragma once

#include "awaitable.hpp"
#include "conn.hpp"
#include "limits.hpp"
#include "proxy.hpp"
#include "proxy_relay.hpp"
#include "upstream_parser.hpp"
#include "upstream_pool.hpp"

#include <boost/beast/http/fields.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fnosgw {

class HttpServer;
struct Route;
struct RequestTarget;

using ResponseParser = AnswerParser;

// The text of an exchange error as the proxy's diagnostics quote it.
std::string errorText(const boost::system::error_code& ec);

// One exchange with the upstream. It owns the upstream half: while bound, closing the client
// connection closes the upstream connection too, so neither side can hold the other.
struct Exchange {
    explicit Exchange(ClientConn& client) : c(client) {}
    ~Exchange() { unbind(); }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    ClientConn& c;
    std::unique_ptr<UpstreamConn> u;
    std::optional<ResponseParser> rp;
    bool failed = false;      // answer 502 with `failure` as the cause
    std::string failure;
    bool failKeep = false;    // the client connection may carry another request after that 502
    bool abandon = false;     // the client failed mid-request: nothing to answer
    bool badRequest = false;  // the client's body framing broke a rule or limit: answer 400
    bool bodyCut = false;     // the answer came before the whole request body went up

    void bind(std::unique_ptr<UpstreamConn> conn) {
        u = std::move(conn);
        c.exchangeUpstream = u ? &u->sock : nullptr;
    }
    void unbind() {
        if (u && c.exchangeUpstream == &u->sock) c.exchangeUpstream = nullptr;
    }
};

// Request head toward the upstream: hop-by-hop headers dropped, framing rewritten.
void buildUpstreamHead(std::string& h, const ReverseProxy& px, const RequestParser& p, const Fields& hdr,
                       const Route& route, const RequestTarget& target, const std::string& peerIp,
                       std::string_view upgrade, bool expectContinue);

// Answer head toward the client, from the first `fieldCount` fields of `res`.
void buildClientHead(std::string& h, const AnswerHeader& res, std::size_t fieldCount,
                     bool chunkOut, bool keep, bool http10, std::string_view upgrade);

// "<hex size>\r\n"
void appendChunkSize(std::string& out, std::size_t n);

enum class BodySent {
    Ok,              // the whole body went up
    Answered,        // the upstream's final answer came first (its head is in `ex.rp`); the rest stays unsent
    ClientFailed,    // the client left or ran out of time: nothing to answer
    ClientBad,       // the client's framing broke a rule or a limit: answer 400
    WriteFailed,     // writing to the upstream failed (`cause`); its answer may still be there
    UpstreamFailed,  // the upstream's answer could not be read; `cause` says why
};

// Streams the request body up as it arrives, listening for an answer while it goes.
asio::awaitable<BodySent> sendBody(ClientConn& c, Exchange& ex, RequestParser& p, bool isHead, std::string& cause);

// Reads one answer head into `ex.rp`; interim answers (100, 102, 103) are skipped unless
// `interim` asks for them.
asio::awaitable<boost::system::error_code> readAnswerHead(Exchange& ex, bool isHead, bool interim);

// Answers 502 (empty body) and logs the cause. Returns whether the connection may go on.
asio::awaitable<bool> badGateway(ClientConn& c, const std::string& cause, bool keep);

// Answers 400 and closes: the client's request body could not be read.
asio::awaitable<void> badRequest(ClientConn& c);

// Streams the answer whose head `ex.rp` holds to the client. Returns whether the client
// connection may carry another request.
asio::awaitable<bool> relayAnswer(ClientConn& c, HttpServer* srv, const ReverseProxy& px, Exchange& ex,
                                  bool isHead, bool http10, bool keep);

// A 101 answer: joins the two connections when it switches to the protocol asked for.
asio::awaitable<void> switchProtocols(std::shared_ptr<ClientConn> c, HttpServer* srv, UpstreamConn* u,
                                      const AnswerHeader& res, std::string_view upType);

}  // namespace fnosgw
