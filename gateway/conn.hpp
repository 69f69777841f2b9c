// One accepted client connection and the state reused across its requests.
#pragma once

#include "limits.hpp"
#include "page_blocks.hpp"

#include <boost/asio/generic/stream_protocol.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <array>
#include <chrono>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fnosgw {

namespace asio = boost::asio;
using ClientSocket = asio::generic::stream_protocol::socket;
using Clock = std::chrono::steady_clock;
// Read buffers of both sides: in pages of their own, so that closed connections give them back.
using ConnBuffer = boost::beast::basic_flat_buffer<PageAllocator<char>>;


struct ClientConn : std::enable_shared_from_this<ClientConn> {
    explicit ClientConn(ClientSocket s) : sock(std::move(s)) {}

    ClientSocket sock;
    // Checked by the server's periodic sweep rather than a timer per connection: arming and
    // disarming happen several times per request and cost no system call this way.
    Clock::time_point deadlineAt = Clock::time_point::max();
    // Bytes read from the client, kept across requests. Its maximum is the head limit while
    // a head is read and kClientBufferMax otherwise, so no request can grow it without bound.
    ConnBuffer buf{kClientBufferMax};
    std::string peerIp;             // set for TCP peers only
    std::string head;               // response heads, reused
    std::string upHead;             // upstream request heads, reused
    std::vector<asio::const_buffer> gather;  // write lists, reused
    // `gather` for a write: async_write keeps its buffer sequence by value, and a vector would be copied.
    std::span<const asio::const_buffer> gathered() const { return {gather.data(), gather.size()}; }
    char* chunk = nullptr;          // relay buffer (page blocks), taken on first use
    std::size_t chunkSize = 0;      // kSmallChunk or kRelayChunk

    bool idle = true;     // between requests: a shutdown may close it at once
    unsigned idleSweeps = 0;  // sweeps seen while idle
    bool parkIdle = false;    // the idle read was cancelled so that the read buffer can go
    bool tracked = false; // counted by its server until it ends or is upgraded
    std::list<ClientConn*>::iterator pos;
    bool live = false;    // on its server's sweep list
    std::list<ClientConn*>::iterator livePos;

    // Watch for the client going away while an upstream exchange is in flight. Most exchanges
    // end within a sweep or two; only those still running then get a real watch.
    unsigned watchGen = 0;
    asio::ip::tcp::socket* watchUpstream = nullptr;
    unsigned watchSweeps = 0;  // sweeps seen since the exchange began waiting
    bool watchArmed = false;
    bool clientGone = false;
    // The upstream half of the exchange under way: closing this connection closes it too,
    // so an upstream that stops reading cannot outlive the client's deadline.
    asio::ip::tcp::socket* exchangeUpstream = nullptr;

    ~ClientConn() { releaseBuffers(); }

    // Relay buffers are lent per exchange, so idle keep-alive connections hold none.
    // `size` is kSmallChunk or kRelayChunk.
    char* relayBuffer(std::size_t size = kRelayChunk);
    // Gives back what only an exchange needs; called when the connection goes idle.
    void releaseBuffers();

    // Closes the connection when `when` passes (per-request read limits), give or take a sweep.
    void armDeadline(Clock::time_point when) { deadlineAt = when; }
    void disarmDeadline() { deadlineAt = Clock::time_point::max(); }

    // Watches for the client's end of stream from the next sweep but one on; closes
    // `upstream` when it comes.
    void watchLater(asio::ip::tcp::socket* upstream);
    // Starts the watch now.
    void watchClient(asio::ip::tcp::socket* upstream);
    void stopWatching();

    // One periodic check: an expired deadline closes the connection; a long exchange gets its watch.
    void sweep(Clock::time_point now);

    void close();
};

}  // namespace fnosgw
