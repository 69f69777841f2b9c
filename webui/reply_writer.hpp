// Sending a Reply: the head and the body in as few system calls as the socket allows, and file
// bodies straight from the page cache when the bytes are also an open file's contents.
#pragma once

#include "handler.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/generic/stream_protocol.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fnoswebui {

// Memory [begin, end) that holds the bytes of the file `fd` from `offset` on: the running
// executable for the built-in tree. Bodies inside it can go out with sendfile(2).
struct FileBacking {
    int fd = -1;
    const char* begin = nullptr;
    const char* end = nullptr;
    std::int64_t offset = 0;

    bool contains(const void* p, std::size_t n) const {
        const char* c = static_cast<const char*>(p);
        return fd >= 0 && c >= begin && c <= end && n <= static_cast<std::size_t>(end - c);
    }
};

// Bodies at least this large go out with sendfile; smaller ones are cheaper to copy in the
// same call as the head.
inline constexpr std::size_t kSendfileMin = 32 * 1024;

// Writes `head` then the reply's body. Asio's own write stops every system call at 64 KiB;
// this one hands the kernel everything at once (one sendmsg for head and body, or the head
// plus one sendfile), and waits for room only when the socket is full. The socket must have
// completed an asynchronous operation before (Asio then keeps it non-blocking): replies answer
// requests read that way. False when the connection failed.
boost::asio::awaitable<bool> writeReply(boost::asio::generic::stream_protocol::socket& sock, std::string_view head,
                                        const Reply& reply);

}  // namespace fnoswebui
