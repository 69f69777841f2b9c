// Every limit and deadline of the gateway's client side in one place, each with its reason.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace fnosgw {

// --- Reading requests ---------------------------------------------------------------------

// Request line and header fields together; a larger head gets 431.
inline constexpr std::size_t kMaxHead = 1 << 20;
// One field name or value, in the head or the trailers: the most a header set can hold.
inline constexpr std::size_t kMaxFieldSize = 0xffff - 2;
// The most unconsumed client bytes a connection holds while a body is read. Bodies are
// consumed a piece at a time, so this bounds one chunk-size line with its extensions and the
// whole trailer section (the parser wants it complete); either one that does not fit gets 400.
// While a head is read the bound is kMaxHead: a request line may be long.
inline constexpr std::size_t kClientBufferMax = 80 * 1024;
// One read from the client while a head is expected: most heads fit in one.
inline constexpr std::size_t kHeadRead = 4 * 1024;

// Time allowed for the request head, the whole request, and an idle keep-alive wait.
inline constexpr std::chrono::milliseconds kReadHeadTimeout{5000};
inline constexpr std::chrono::milliseconds kReadRequestTimeout{15000};
inline constexpr std::chrono::milliseconds kIdleTimeout{60000};

// Body bytes a request answered by the gateway itself may carry and still leave the
// connection reusable; past this, closing is cheaper than reading.
inline constexpr std::size_t kMaxDrain = 256 * 1024;

// --- Closing -----------------------------------------------------------------------------

// Lingering close after an error answer: how long, and how much, of what the client still
// sends is read and dropped so that the kernel does not reset the answer away.
inline constexpr std::chrono::milliseconds kLingerTime{500};
inline constexpr std::size_t kLingerMax = 256 * 1024;

// How often connection deadlines and client watches are checked: deadlines fire up to this
// late, and an exchange gets its client watch after one to two of these.
inline constexpr std::chrono::milliseconds kSweepInterval{100};

// One budget for the graceful shutdown of every server together.
inline constexpr std::chrono::seconds kShutdownBudget{10};

// --- Accepting -----------------------------------------------------------------------------

// Pending connections the kernel queues for each listener: bursts of page loads open many at once.
inline constexpr int kBacklog = 4096;
// Back-off after a temporary accept failure (out of descriptors): doubling from the first to the last.
inline constexpr std::chrono::milliseconds kAcceptBackoffFirst{5};
inline constexpr std::chrono::milliseconds kAcceptBackoffMax{1000};

// Reactor records (about 170 bytes each) made at start-up for sockets open at once: a thousand
// clients, each with an upstream connection, and then some. See reserveSocketRecords.
inline constexpr std::size_t kReservedSocketRecords = 3072;

// --- Buffers -------------------------------------------------------------------------------

// Bulk relay buffer: one large read per system call for downloads.
inline constexpr std::size_t kRelayChunk = 64 * 1024;
// Event streams and small answers relay through a small buffer: a thousand open streams
// must not each pin a bulk-transfer buffer.
inline constexpr std::size_t kSmallChunk = 4 * 1024;
// Connection buffers (reads and relays, both sides) kept per thread for the next connection,
// in bytes; the rest go back to the system at once. Enough for a busy hundred connections to
// swap buffers without a mapping each, little enough to count for nothing when idle.
inline constexpr std::size_t kSpareBufferBytes = 512 * 1024;
// Per-connection text buffers that grew past this for one large exchange are let go.
inline constexpr std::size_t kKeepCapacity = 64 * 1024;

// --- Upstream ------------------------------------------------------------------------------

// Connect attempts give up after this: an upstream that accepts nothing is down.
inline constexpr std::chrono::seconds kDialTimeout{30};
// Field bytes of one upstream answer, head and trailers together; more is a 502 (or a cut answer).
inline constexpr std::size_t kMaxUpstreamHead = 1 << 20;
// The most unparsed upstream bytes a connection holds: a relay piece plus one chunk-size line
// with its extensions, a trailer section or a head field line. Past it the answer fails.
inline constexpr std::size_t kUpstreamBufferMax = kRelayChunk + 16 * 1024;
// One read from the client while its body goes up.
inline constexpr std::size_t kBodyRead = 16 * 1024;
// After a request goes up with `Expect: 100-continue`, how long the upstream may stay silent
// before the body is sent anyway (as curl waits).
inline constexpr std::chrono::seconds kExpectWait{1};
// Idle pooled connections kept per upstream, and for how long: above any client's own reuse.
// As many as nginx keeps by its usual `keepalive 128`: a burst of a thousand clients leaves
// no more than these behind, and a busy hundred still find one waiting.
inline constexpr std::size_t kPoolMaxIdle = 128;
inline constexpr std::chrono::seconds kPoolIdleTimeout{90};
// No server's idle limit is this short: a connection back in the pool for less has not been
// let go, so a request that may be retried takes it without a look.
inline constexpr std::chrono::milliseconds kJustReturned{2};

}  // namespace fnosgw
