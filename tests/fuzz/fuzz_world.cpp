/*
 * Builds one gateway for the whole fuzzing run: a Unix-socket server and a loopback TCP server
 * share a single io_context run by one detached thread, and both proxy to a fake upstream that
 * runs on its own detached thread and answers from a shared script. exchange opens a fresh client
 * connection per input, sends it, half-closes it and keeps at most kKeptAnswer bytes of what comes
 * back until the gateway closes or five quiet seconds pass. answerWith rewrites the script under
 * its mutex, so it has to be called before exchange to apply to that exchange's upstream
 * connection, and what it sets stays for every later connection.
 */
#include "fuzz_world.hpp"

#include "paths.hpp"
#include "proxy.hpp"
#include "routes.hpp"
#include "server.hpp"
#include "upstream_pool.hpp"
#include "webui_port.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace fnosfuzz {
namespace {

namespace asio = boost::asio;

// Adapts the built-in web UI handler to the gateway's WebUI interface so both servers serve its
// files in process.
class BuiltInWebUI final : public fnosgw::WebUI {
public:
    fnoswebui::Reply serve(std::string_view method, std::string_view path,
                           const boost::beast::http::fields& headers) const override {
        return h_.ServeHTTP(method, path, headers);
    }

private:
    fnoswebui::Handler h_ = fnoswebui::NewHandler();
};

// What the fake upstream answers to each request head.
struct UpstreamScript {
    // Guards answer and once, which the fuzzing thread writes and the upstream thread reads; heads
    // is atomic instead, so exchange reads it without the lock.
    std::mutex mu;
    // The default is a complete 200 with a two-byte body, so every head gets a framed answer until
    // answerWith replaces it.
    std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    bool once = false;  // answer the first head of a connection only, then end the connection's writing
    std::atomic<unsigned> heads{0};  // request heads seen, for reports on stalls
};

// A function-local static, so the upstream thread and World share one script whatever the order of
// initialization.
UpstreamScript& script() {
    static UpstreamScript s;
    return s;
}

// Waits up to `ms` for `events` on `fd`. libFuzzer's timeout alarm (SIGALRM) interrupts
// poll every few seconds: an interrupted wait goes on for the time that is left, or a
// quiet moment would pass for a stall.
bool waitFor(int fd, short events, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{fd, events, 0};
        // A negative remainder is clamped to 0, so a retry after the deadline polls once without
        // blocking and then returns false.
        const int r = ::poll(&p, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        if (r > 0) return true;
        // Any error other than EINTR counts as not ready.
        if (r == 0 || errno != EINTR) return false;
    }
}

// One thread, poll over every connection: answers each complete head it finds.
void fakeUpstream(int listenFd) {
    // buf holds bytes not yet ending in a blank line, so a head split over several recv calls is
    // answered once it is complete.
    struct Conn {
        std::string buf;
        bool done = false;  // answered once and shut for writing: what comes next is dropped
    };
    std::map<int, Conn> conns;
    for (;;) {
        // The pollfd list is rebuilt every round because conns changes as connections are accepted
        // and closed; index 0 is always the listener.
        std::vector<pollfd> fds{{listenFd, POLLIN, 0}};
        for (auto& [fd, c] : conns) fds.push_back({fd, POLLIN, 0});
        // A one-second timeout or a poll error just starts the next round; the loop never exits.
        if (::poll(fds.data(), fds.size(), 1000) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            // operator[] inserts a default Conn, so the new descriptor is polled from the next
            // round on.
            if (fd >= 0) conns[fd];
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            int fd = fds[i].fd;
            char b[8192];
            ssize_t n = ::recv(fd, b, sizeof b, 0);
            // End of stream or a read error closes and forgets the connection, a done one
            // included.
            if (n <= 0) {
                ::close(fd);
                conns.erase(fd);
                continue;
            }
            Conn& c = conns[fd];
            // A done connection is still read so its close is noticed, but its bytes are dropped.
            if (c.done) continue;
            c.buf.append(b, static_cast<std::size_t>(n));
            // Each pass consumes one head through its "\r\n\r\n"; bodies are not framed, so bytes
            // after a head up to the next blank line are taken as the next head, and with once set
            // only the first head is answered.
            for (std::size_t end; !c.done && (end = c.buf.find("\r\n\r\n")) != std::string::npos;) {
                c.buf.erase(0, end + 4);
                ++script().heads;
                std::string answer;
                {
                    // answer and once are copied under the lock so a concurrent answerWith cannot
                    // change them in the middle of a send.
                    std::lock_guard lock(script().mu);
                    answer = script().answer;
                    c.done = script().once;
                }
                // Bounded: a gateway that stops reading must not stall the one upstream thread.
                for (std::size_t off = 0; off < answer.size();) {
                    // MSG_DONTWAIT keeps the thread from blocking on a full socket buffer, and
                    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
                    ssize_t w = ::send(fd, answer.data() + off, answer.size() - off, MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (w < 0 && errno == EINTR) continue;
                    if (w < 0 && errno == EAGAIN) {
                        // On EAGAIN it waits up to one second for room; if none comes it logs the
                        // offset and falls through to the break, dropping the rest of this answer.
                        if (waitFor(fd, POLLOUT, 1000)) continue;
                        std::fprintf(stderr, "fuzz: the gateway stopped reading the upstream answer at byte %zu\n", off);
                    }
                    if (w <= 0) break;
                    off += static_cast<std::size_t>(w);
                }
                // Half-closing gives the gateway end of stream right after the scripted bytes,
                // which is what ends a truncated or unframed answer.
                if (c.done) ::shutdown(fd, SHUT_WR);
            }
            // A connection that sends more than 1 MiB without a blank line has its buffer dropped,
            // which bounds memory per connection.
            if (c.buf.size() > (1 << 20)) c.buf.clear();
        }
    }
}

}  // namespace

// The io_context gets concurrency hint 1; the paths and port record where the two listeners are
// for exchange.
struct World::Impl {
    asio::io_context ioc{1};
    BuiltInWebUI webui;
    fnosgw::UpstreamPool pool;
    std::string socketPath;
    int lanPort = 0;
};

World& World::get() {
    static World* w = new World();  // lives for the whole fuzzing run
    return *w;
}

World::World() : impl_(new Impl) {
    // Ignored for the whole process so a write to a peer that has gone returns an error instead of
    // ending the fuzzer.
    std::signal(SIGPIPE, SIG_IGN);
    // Port 0 in the zeroed sockaddr_in lets the kernel choose; getsockname then writes the chosen
    // port back into a.
    int up = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(up, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(up, 128) != 0 ||
        ::getsockname(up, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        std::abort();
    std::thread(fakeUpstream, up).detach();

    fnosgw::UpstreamURL base;
    base.host = "127.0.0.1";
    base.port = std::to_string(ntohs(a.sin_port));
    // The base URL is built from the chosen port and given a path and a query, so proxied targets
    // are formed against a non-empty base path and query.
    auto parsed = fnosgw::parseUpstreamURL("http://127.0.0.1:" + base.port + "/media?k=v");
    if (!parsed) std::abort();

    char dir[] = "/tmp/fnos-fuzz-XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    impl_->socketPath = std::string(dir) + "/gateway.sock";
    // Static so the captureless atexit lambda can reach the directory name.
    static std::string made;  // removed when the fuzzer exits
    made = dir;
    std::atexit([] {
        ::unlink((made + "/gateway.sock").c_str());
        ::rmdir(made.c_str());
    });
    auto unixL = fnosgw::listenUnixSocket(impl_->ioc, impl_->socketPath);
    // Port 0 again; the port actually bound is read back from the acceptor below and kept for
    // exchange.
    auto tcpL = fnosgw::listenTCP(impl_->ioc, "127.0.0.1:0");
    if (!unixL || !tcpL) std::abort();
    boost::system::error_code ec;
    auto ep = (*tcpL.value)->acceptor.local_endpoint(ec);
    impl_->lanPort = ntohs(reinterpret_cast<const sockaddr_in*>(ep.data())->sin_port);

    // Short limits: a stalled input must not stall the fuzzer.
    fnosgw::ServerLimits lim;
    // Both read limits, 300 ms and 600 ms, are far below the 5-second wait in exchange, so a slow
    // request is closed by the gateway before exchange gives up on it.
    lim.readHead = std::chrono::milliseconds(300);
    lim.readRequest = std::chrono::milliseconds(600);
    lim.idle = std::chrono::milliseconds(300);
    auto proxy = std::make_shared<fnosgw::ReverseProxy>(*parsed.value, &impl_->pool);
    auto gw = std::make_shared<fnosgw::HttpServer>(
        impl_->ioc, std::move(*unixL.value),
        fnosgw::newGatewayHandler("/app/tunebarn", proxy, &impl_->webui), lim);
    auto direct = std::make_shared<fnosgw::HttpServer>(
        impl_->ioc, std::move(*tcpL.value),
        fnosgw::newDirectHandler("/app/tunebarn", *parsed.value, &impl_->webui, &impl_->pool), lim);
    // Both accept loops run as detached coroutines; only the thread started next runs the
    // io_context, so all server work happens on that one thread.
    asio::co_spawn(impl_->ioc, fnosgw::serve(gw), asio::detached);
    asio::co_spawn(impl_->ioc, fnosgw::serve(direct), asio::detached);
    // Captures this; World is never destroyed, so the pointer stays valid for the thread's life.
    std::thread([this] { impl_->ioc.run(); }).detach();
}

void World::answerWith(std::string_view bytes) {
    std::lock_guard lock(script().mu);
    script().answer.assign(bytes);
    // Nothing here clears once, so every later upstream connection answers only its first head,
    // and with these bytes.
    script().once = true;
}

bool World::exchange(bool lan, const char* data, std::size_t size) {
    int fd;
    // lan picks the TCP listener on lanPort; otherwise the Unix socket at socketPath.
    if (lan) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(impl_->lanPort));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
    } else {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // strncpy leaves the last byte of sun_path alone, and the zeroed sockaddr_un already holds
        // the terminator there.
        std::strncpy(a.sun_path, impl_->socketPath.c_str(), sizeof a.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
    }
    // A send that fails stops sending early, but the exchange still half-closes and reads, so the
    // gateway sees a truncated request.
    for (std::size_t off = 0; off < size;) {
        ssize_t n = ::send(fd, data + off, size - off, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        off += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    // Bounded. Waiting on the upstream has no limit of its own, so a stall is not by itself
    // a fault: leave (which must cancel the upstream exchange) and go on.
    char b[65536];
    bool ended = false;
    answer_.clear();
    // Sampled before reading so a stall report gives how many heads this exchange got to the
    // upstream.
    const unsigned headsBefore = script().heads;
    // At most 10000 reads of up to 64 KiB each; if they run out without a close, ended stays false
    // just as for a stall.
    for (int i = 0; i < 10000; ++i) {
        if (!waitFor(fd, POLLIN, 5000)) {
            std::fprintf(stderr, "fuzz: an exchange stalled for 5 s (%u request heads reached the upstream, %zu answer bytes arrived); leaving it: %s%s\n",
                         script().heads - headsBefore, answer_.size(), lan ? "lan " : "socket ",
                         fnosgw::quote(std::string_view(data, size)).c_str());
            break;
        }
        ssize_t n = ::recv(fd, b, sizeof b, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended = true;
            break;
        }
        // Only the first kKeptAnswer bytes (64) are kept; later bytes are still read so the
        // gateway does not block on a full socket.
        if (answer_.size() < kKeptAnswer) answer_.append(b, std::min<std::size_t>(static_cast<std::size_t>(n), kKeptAnswer - answer_.size()));
    }
    ::close(fd);
    return ended;
}

}  // namespace fnosfuzz
