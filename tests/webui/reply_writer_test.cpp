/*
 * Drives writeReply over a Unix socket pair and checks that the head and every body part arrive
 * intact and in order. The body bytes come either from memory or from a file that lies behind that
 * same memory. Each case runs its own io_context on the calling thread while a second thread
 * drains the peer end, so a small send buffer forces the writer to wait and resume. Further tests
 * cover a peer that is already closed, the ways the socket may have become non-blocking, and
 * whether the executable's embedded bytes match the file backing found for them.
 */
#include "embedded.hpp"
#include "handler_impl.hpp"
#include "reply_writer.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fnoswebui {
namespace {

namespace asio = boost::asio;
using Socket = asio::generic::stream_protocol::socket;

// Byte values stay below 251 and change with position; the seed shifts the whole sequence, e.g.
// seed 1 gives 1, 132, 12 for the first three bytes.
std::string pattern(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed) % 251);
    return s;
}

// A temporary file holding `bytes`, mapped read-only: memory that is also a file, as the
// executable's embedded tree is.
struct MappedFile {
    // With fileSize below bytes.size(), only that prefix is written to disk while mem holds every
    // byte. The name is unlinked at once, so the file disappears when fd is closed.
    explicit MappedFile(const std::string& bytes, std::size_t fileSize = std::string::npos) {
        char name[] = "/tmp/reply-writer-XXXXXX";
        fd = ::mkstemp(name);
        ::unlink(name);
        const std::size_t onDisk = std::min(fileSize, bytes.size());
        EXPECT_EQ(::write(fd, bytes.data(), onDisk), static_cast<ssize_t>(onDisk));
        // The memory always holds every byte; the file may hold fewer (a file that shrank).
        mem = bytes;
        // The backing spans mem with file offset 0, because mem's first byte corresponds to the
        // file's first byte.
        backing = FileBacking{fd, mem.data(), mem.data() + mem.size(), 0};
    }
    ~MappedFile() { ::close(fd); }
    int fd = -1;
    std::string mem;
    FileBacking backing;
};

// Sends `reply` over a socket pair while another thread reads everything; returns what
// arrived and whether the writer reported success.
struct Outcome {
    bool ok = false;
    std::string received;
};

// How the writer's socket came to be non-blocking: made so by Asio for an asynchronous
// operation, asked for by its user (as the accept loop does), or not at all.
enum class Mode { Native, User, Blocking };

// sndbuf 0 keeps the kernel default. peerClosed closes the reading end before the write starts, so
// the writer meets a broken pipe instead of a reader.
Outcome sendOverPair(std::string_view head, const Reply& reply, int sndbuf = 0, bool peerClosed = false,
                     Mode mode = Mode::Native) {
    int sv[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    // A small send buffer makes the kernel take only part of a large write, so the writer has to
    // wait for space and continue where it stopped.
    if (sndbuf) ::setsockopt(sv[0], SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
    asio::io_context ioc;
    Socket sock(ioc, asio::generic::stream_protocol(AF_UNIX, SOCK_STREAM), sv[0]);
    // Native sets the descriptor's mode the way Asio does for its own asynchronous operations,
    // User sets it through the public flag, and Blocking leaves the descriptor blocking.
    if (mode == Mode::Native) sock.native_non_blocking(true);
    if (mode == Mode::User) sock.non_blocking(true);
    Outcome out;
    std::thread reader;
    if (peerClosed) {
        ::close(sv[1]);
    } else {
        reader = std::thread([&out, fd = sv[1]] {
            char buf[8192];
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.received.append(buf, static_cast<std::size_t>(n));
            ::close(fd);
        });
    }
    // The completion handler gets either an exception or the writer's result. Closing the socket
    // there gives the reader end-of-file, which ends its loop so that join can return.
    asio::co_spawn(ioc, writeReply(sock, head, reply), [&](std::exception_ptr e, bool ok) {
        EXPECT_FALSE(e);
        out.ok = ok;
        sock.close();  // lets the reader see the end
    });
    // Returns once the coroutine and its handler have finished; the reader is joined only after
    // that, because it cannot end before the socket is closed.
    ioc.run();
    if (reader.joinable()) reader.join();
    return out;
}

// The body parts are views of the given strings, so those strings must outlive the reply. A null
// backing means every part is sent from memory.
Reply replyOf(std::vector<std::string_view> parts, const FileBacking* backing = nullptr) {
    Reply r;
    for (std::string_view p : parts) r.body.emplace_back(p.data(), p.size());
    r.backing = backing;
    return r;
}

TEST(ReplyWriter, EveryBodyShapeArrivesWholeAndInOrder) {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: x\r\n\r\n";
    const std::string big = pattern(700 * 1024, 1);
    const MappedFile file(big);
    const MappedFile shrunk(big, 100 * 1024);  // sendfile ends early: the rest comes from memory
    std::vector<std::string> many;
    for (int i = 0; i < 100; ++i) many.push_back(pattern(100 + i * 37, static_cast<unsigned>(i)));
    std::vector<std::string_view> manyViews(many.begin(), many.end());
    std::string manyJoined;
    for (const auto& m : many) manyJoined += m;

    struct Case {
        const char* name;
        Reply reply;
        std::string body;
        int sndbuf;
    };
    const std::string_view fileBytes(file.mem);
    // The 700 KiB bodies against a 16 KiB send buffer need many partial writes. The slice starts
    // 12345 bytes into the file, so its file offset is 12345. "Body outside the backing" passes
    // memory that is not in the backing's range, so it has to be copied. The hundred parts of 100
    // to 3763 bytes test a body split across many buffers.
    const Case cases[] = {
        {"head only (HEAD)", replyOf({}), "", 0},
        {"small body from memory", replyOf({"hello\n"}), "hello\n", 0},
        {"large body from memory, full socket", replyOf({big}), big, 16 * 1024},
        {"large body from the file", replyOf({fileBytes}, &file.backing), big, 0},
        {"large body from the file, full socket", replyOf({fileBytes}, &file.backing), big, 16 * 1024},
        {"slice inside the file", replyOf({fileBytes.substr(12345, 200 * 1024)}, &file.backing),
         big.substr(12345, 200 * 1024), 16 * 1024},
        {"file shorter than memory", replyOf({std::string_view(shrunk.mem)}, &shrunk.backing), big, 16 * 1024},
        {"body outside the backing", replyOf({big}, &file.backing), big, 16 * 1024},
        {"more parts than one call takes", replyOf(manyViews), manyJoined, 4 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = sendOverPair(head, c.reply, c.sndbuf);
        EXPECT_TRUE(out.ok);
        // The size is asserted first, and contents are compared with EXPECT_TRUE, so a mismatch
        // does not print hundreds of kilobytes.
        ASSERT_EQ(out.received.size(), head.size() + c.body.size());
        EXPECT_TRUE(out.received == head + c.body);
    }
}

// The file holds other bytes than the memory, so what arrives tells which one was sent.
TEST(ReplyWriter, LargeFilesGoBySendfileWheneverTheSocketIsNonBlocking) {
    MappedFile file(pattern(100 * 1024, 3));
    const std::string onDisk = file.mem;
    // XOR with 0x55 changes every byte in memory while the file keeps the originals, so receiving
    // onDisk shows the file was sent and receiving the flipped bytes shows memory was copied.
    for (char& ch : file.mem) ch = static_cast<char>(ch ^ 0x55);
    const std::string head = "HTTP/1.1 200 OK\r\n\r\n";
    const struct {
        const char* name;
        Mode mode;
        const std::string& body;
    } cases[] = {
        {"made non-blocking by Asio", Mode::Native, onDisk},
        {"made non-blocking by its user", Mode::User, onDisk},
        {"blocking: copied, never sendfile", Mode::Blocking, file.mem},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = sendOverPair(head, replyOf({std::string_view(file.mem)}, &file.backing), 0, false, c.mode);
        EXPECT_TRUE(out.ok);
        EXPECT_TRUE(out.received == head + c.body);
    }
}

TEST(ReplyWriter, PeerGoneFailsWithoutSignal) {
    const std::string big = pattern(300 * 1024, 7);
    const MappedFile file(big);
    // A body from memory and a body backed by a file must both report failure when the peer is
    // gone, and the process must survive the write.
    for (const Reply& r : {replyOf({big}), replyOf({std::string_view(file.mem)}, &file.backing)}) {
        EXPECT_FALSE(sendOverPair("HTTP/1.1 200 OK\r\n\r\n", r, 0, true).ok);
    }
}

TEST(ReplyWriter, BuiltinBackingHoldsEveryEmbeddedFile) {
    const FileBacking* fb = builtinBacking();
    ASSERT_NE(fb, nullptr) << "the embedded bytes were not found in the executable";
    for (const embedded::Entry& e : embedded::entries()) {
        if (e.directory || e.begin == e.end) continue;
        SCOPED_TRACE(e.name);
        const std::size_t n = static_cast<std::size_t>(e.end - e.begin);
        ASSERT_TRUE(fb->contains(e.begin, n));
        std::string onDisk(n, '\0');
        // The file position is the backing's offset plus the distance from its begin, e.g. bytes
        // 4096 past begin with offset 8192 are read at 12288.
        const auto off = static_cast<off_t>(fb->offset + (reinterpret_cast<const char*>(e.begin) - fb->begin));
        ASSERT_EQ(::pread(fb->fd, onDisk.data(), n, off), static_cast<ssize_t>(n));
        EXPECT_TRUE(onDisk == std::string_view(reinterpret_cast<const char*>(e.begin), n));
    }
}

TEST(ReplyWriter, BuiltinHandlerRepliesCarryTheBacking) {
    const Handler h = NewHandler();
    const boost::beast::http::fields none;
    // The reply to "/" must point at the same backing object, so replies from the built-in handler
    // can be sent from the executable file.
    EXPECT_EQ(h.ServeHTTP("GET", "/", none).backing, builtinBacking());
}

}  // namespace
}  // namespace fnoswebui
