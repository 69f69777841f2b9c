/*
 * Test harness for the gateway executable: GatewayProcess forks and execs it with a trimmed
 * environment and captures stdout and stderr into files in its own temporary directory,
 * FakeUpstream is a threaded loopback HTTP server that records each request and answers through an
 * optional handler, and Client talks to the gateway over its Unix socket or TCP port. All reads go
 * through readMessage with absolute deadlines, so a gateway that never answers makes a call return
 * incomplete rather than hang. Destroying a GatewayProcess stops the child with SIGTERM, waits up
 * to 15 seconds and then checks its stderr for sanitizer reports; RunningGateway adds the
 * environment for the socket and an optional LAN listener.
 */
#include "harness.hpp"

#include <boost/beast/http/parser.hpp>

#include <gtest/gtest.h>
#include <boost/beast/http/string_body.hpp>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef FNOS_GATEWAY_BIN
#error "FNOS_GATEWAY_BIN must name the fnos-gateway executable"
#endif

namespace fnostest {

namespace http = boost::beast::http;
using Clock = std::chrono::steady_clock;

namespace {

// Converts fractional seconds to a deadline at millisecond resolution, so 0.25 gives now plus 250
// ms.
Clock::time_point after(double seconds) {
    return Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
}

// Clamped to 0 so a passed deadline makes poll return at once rather than get a negative,
// unbounded wait.
int msLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Reads more bytes into `pending`; false on end of stream, error or time-out.
bool readMore(int fd, std::string& pending, Clock::time_point deadline) {
    // One poll and at most one recv of up to 16 KiB; callers loop for more.
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, msLeft(deadline));
    if (r <= 0) return false;
    char buf[16384];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    pending.append(buf, static_cast<std::size_t>(n));
    return true;
}

// Feeds `pending` to the parser until the message is complete. Returns whether it is.
template <class Parser>
bool readMessage(int fd, Parser& parser, std::string& pending, Clock::time_point deadline) {
    for (;;) {
        if (!pending.empty()) {
            boost::system::error_code ec;
            // The parser may take only part of pending; the rest stays there for the next put or
            // for the next message on the same connection, which is how pipelined or back-to-back
            // messages are split.
            std::size_t used = parser.put(boost::asio::buffer(pending), ec);
            pending.erase(0, used);
            if (ec && ec != http::error::need_more) return false;
            if (parser.is_done()) return true;
            // Progress without an error means the parser can take more of what remains; need_more
            // or zero bytes used means more has to be read first.
            if (used != 0 && !ec) continue;
        }
        if (!readMore(fd, pending, deadline)) {
            // End of stream after the header can still complete a message whose body ends with the
            // close; before the header it is a failure.
            if (parser.is_header_done()) {
                boost::system::error_code ec;
                parser.put_eof(ec);
                return !ec && parser.is_done();
            }
            return false;
        }
    }
}

// Returns the whole file, or an empty string if it cannot be opened.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace

TempDir::TempDir() {
    char tmpl[] = "/tmp/fnosgw-test-XXXXXX";
    char* p = ::mkdtemp(tmpl);
    path = p ? p : "/tmp";
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

GatewayProcess::GatewayProcess(const std::map<std::string, std::string>& env, const std::vector<std::string>& args) {
    // Only these variables are passed on from the parent, so the child sees just them plus the
    // given env.
    std::vector<std::string> envStrings;
    for (const char* keep : {"PATH", "TZ", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* v = std::getenv(keep)) envStrings.push_back(std::string(keep) + "=" + v);
    }
    for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
    std::vector<std::string> argStrings{FNOS_GATEWAY_BIN};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    // The paths are built before fork so the child only opens files and execs.
    std::string outPath = dir_.file("out"), errPath = dir_.file("err");

    pid_ = ::fork();
    // In the child, stdout and stderr go to the files that out() and err() read; exit status 127
    // means execve failed.
    if (pid_ == 0) {
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> argv, envp;
        for (auto& a : argStrings) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : envStrings) envp.push_back(e.data());
        envp.push_back(nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

GatewayProcess::~GatewayProcess() {
    // A failed fork leaves pid_ at -1 and nothing to stop.
    if (pid_ <= 0) return;
    // Let it end by itself: the sanitized build checks for leaks on the way out, and a report is
    // only complete once the process has ended.
    if (!reaped_) {
        ::kill(pid_, SIGTERM);
        wait(15);
    }
    expectNoSanitizerReport(err());
}

void expectNoSanitizerReport(const std::string& err) {
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;  // AddressSanitizer, LeakSanitizer, ...
    EXPECT_EQ(err.find("runtime error:"), std::string::npos) << err;  // UndefinedBehaviorSanitizer
}

void GatewayProcess::signal(int sig) {
    if (pid_ > 0 && !reaped_) ::kill(pid_, sig);
}

// Polls every 10 ms without blocking until the child is reaped or the deadline passes, then kills
// it with SIGKILL; status is the exit code, 128 plus the signal for a signalled child (143 for
// SIGTERM), or -1 after a forced kill, and once reaped later calls return that status at once.
ChildResult GatewayProcess::wait(double seconds) {
    auto deadline = after(seconds);
    while (!reaped_) {
        int st = 0;
        pid_t r = ::waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            reaped_ = true;
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            break;
        }
        if (Clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            reaped_ = true;
            status_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ChildResult{status_, out(), err()};
}

std::string GatewayProcess::out() const { return slurp(dir_.file("out")); }
std::string GatewayProcess::err() const { return slurp(dir_.file("err")); }

// Rereads the whole stdout file every 10 ms, so the text may appear anywhere in what has been
// written so far.
bool GatewayProcess::waitForOutput(const std::string& text, double seconds) const {
    auto deadline = after(seconds);
    while (Clock::now() < deadline) {
        if (out().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

ChildResult runGateway(const std::map<std::string, std::string>& env, const std::vector<std::string>& args,
                       double seconds) {
    GatewayProcess p(env, args);
    return p.wait(seconds);
}

// Names compare case-insensitively and the first match wins; an absent header gives an empty
// string, which count can tell apart from an empty value.
std::string Recorded::header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    }
    return {};
}

int Recorded::count(const std::string& name) const {
    int n = 0;
    for (const auto& [k, v] : headers) n += strcasecmp(k.c_str(), name.c_str()) == 0;
    return n;
}

FakeUpstream::FakeUpstream(Handler h, int port) : handler_(std::move(h)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    // A given port that is taken leaves port() at 0 (the accept loop then ends at once).
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listenFd_, 128) == 0) {
        socklen_t len = sizeof a;
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

// stopping_ is set first so the accept error that follows shutting the listener is taken as a
// stop, and each open connection is shut down so its blocked read returns and its thread can be
// joined.
FakeUpstream::~FakeUpstream() {
    stopping_ = true;
    ::shutdown(listenFd_, SHUT_RDWR);
    ::close(listenFd_);
    {
        std::lock_guard lock(mu_);
        for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);
    }
    acceptThread_.join();
    // Connection threads are joined only after the accept thread, the one that adds to
    // connThreads_, has ended.
    for (auto& t : connThreads_) t.join();
}

void FakeUpstream::acceptLoop() {
    for (;;) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (stopping_) return;
            // Interrupted or aborted accepts are retried; any other error ends the loop.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        ++connections_;
        std::lock_guard lock(mu_);
        fds_.push_back(fd);
        // One thread per connection; the descriptor is listed first so the destructor can shut it
        // down.
        connThreads_.emplace_back([this, fd] { serveConn(fd); });
    }
}

void FakeUpstream::serveConn(int fd) {
    std::string pending;
    for (;;) {
        // A fresh parser for each request on the connection, with leftover bytes in pending
        // carried over to it; the raised limits let large test heads and bodies through.
        http::request_parser<http::string_body> p;
        p.header_limit(4 << 20);
        p.body_limit(boost::none);
        // A 60-second deadline per request; end of stream, a parse error or the deadline ends the
        // connection.
        if (!readMessage(fd, p, pending, after(60))) break;
        Recorded r;
        const auto& req = p.get();
        r.method = std::string(req.method_string());
        r.target = std::string(req.target());
        for (const auto& f : req) r.headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
        r.body = req.body();
        {
            std::lock_guard lock(mu_);
            requests_.push_back(r);
        }
        // waitForRequests waiters are woken once the request is recorded, before it is answered.
        cv_.notify_all();
        // Without a handler every request gets 200 "ok" and the connection stays open while sends
        // succeed; a handler writes its own answer on fd and returns whether to keep reading.
        bool keep = handler_ ? handler_(r, fd) : send(fd, answer(200, "ok"));
        if (!keep || stopping_) break;
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    std::lock_guard lock(mu_);
    // Removed under the lock so the destructor only shuts down descriptors still being served.
    std::erase(fds_, fd);
}

std::vector<Recorded> FakeUpstream::requests() const {
    std::lock_guard lock(mu_);
    return requests_;
}

// Returns at once if n requests are already recorded; false if the count is not reached in time.
bool FakeUpstream::waitForRequests(std::size_t n, double seconds) const {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, std::chrono::milliseconds(static_cast<long>(seconds * 1000)),
                        [&] { return requests_.size() >= n; });
}

// Loops over partial sends; an error or a zero-byte send returns false, and MSG_NOSIGNAL turns a
// closed peer into an error instead of SIGPIPE.
bool FakeUpstream::send(int fd, const std::string& data) {
    std::size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
        if (n <= 0) return false;
        off += static_cast<std::size_t>(n);
    }
    return true;
}

// Builds a fixed-length answer with reason phrase X, and extraHeaders must end each line with
// CRLF; answer(404, "no") gives "HTTP/1.1 404 X\r\nContent-Length: 2\r\n\r\nno".
std::string FakeUpstream::answer(int status, const std::string& body, const std::string& extraHeaders) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           extraHeaders + "\r\n" + body;
}

// A failed connect yields a Client holding -1, on which send returns false and reads return
// nothing.
Client Client::viaSocket(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        fd = -1;
    }
    return Client(fd);
}

Client Client::viaTcp(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        fd = -1;
    }
    int one = 1;
    // Nagle is switched off so small test writes go out at once.
    if (fd >= 0) ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return Client(fd);
}

Client::~Client() { close(); }

void Client::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool Client::send(const std::string& raw) { return fd_ >= 0 && FakeUpstream::send(fd_, raw); }

// head tells the parser that the answer to a HEAD request has no body whatever its Content-Length;
// status, headers and body are filled in whenever the header was parsed, even for an incomplete
// message, so a test can inspect a cut-off answer.
Response Client::read(bool head, double seconds) {
    Response r;
    http::response_parser<http::string_body> p;
    p.header_limit(4 << 20);
    p.body_limit(boost::none);
    if (head) p.skip(true);
    r.complete = readMessage(fd_, p, pending_, after(seconds));
    if (p.is_header_done()) {
        r.status = static_cast<int>(p.get().result_int());
        for (const auto& f : p.get()) r.headers.insert(f.name_string(), f.value());
        r.body = p.get().body();
    }
    return r;
}

// Returns everything buffered so far, bytes past the needle included, and empties pending; on
// time-out or close it returns what arrived without the needle.
std::string Client::readUntil(const std::string& needle, double seconds) {
    auto deadline = after(seconds);
    while (pending_.find(needle) == std::string::npos) {
        if (!readMore(fd_, pending_, deadline)) break;
    }
    std::string out;
    out.swap(pending_);
    return out;
}

// Reads and discards data until end of stream or an error (true); false if nothing arrives before
// the deadline.
bool Client::closedByPeer(double seconds) {
    auto deadline = after(seconds);
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, msLeft(deadline)) <= 0) return false;
        char buf[4096];
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) return true;
    }
}

// extra must be whole header lines ending in CRLF; the final CRLF ends the head.
std::string get(const std::string& target, const std::string& extra) {
    return "GET " + target + " HTTP/1.1\r\nHost: x\r\n" + extra + "\r\n";
}

bool pathExists(const std::string& path) {
    // lstat, so a dangling symlink counts as present.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool waitForPath(const std::string& path, double seconds) {
    auto deadline = after(seconds);
    while (Clock::now() < deadline) {
        if (pathExists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void Latch::open() {
    {
        std::lock_guard lock(mu_);
        open_ = true;
    }
    cv_.notify_all();
}

// Returns true at once if open has already been called.
bool Latch::wait(double seconds) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, std::chrono::milliseconds(static_cast<long>(seconds * 1000)), [&] { return open_; });
}

}  // namespace fnostest

namespace fnostest {

// Binds port 0 to have the kernel pick an unused loopback port, then closes the socket so the
// gateway can bind that port.
int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// The socket path is always set and FNOS_LISTEN_ADDR only for lan; started records whether the
// matching startup line showed up in stdout within waitForOutput's default time, the LAN
// listener's line when lan is set.
RunningGateway::RunningGateway(const std::string& upstreamURL, bool lan, std::map<std::string, std::string> env) {
    socketPath = dir.file("gateway.sock");
    env["FNOS_SOCKET_PATH"] = socketPath;
    env["FNOS_UPSTREAM_URL"] = upstreamURL;
    if (lan) {
        lanPort = freePort();
        env["FNOS_LISTEN_ADDR"] = "127.0.0.1:" + std::to_string(lanPort);
    }
    proc = std::make_unique<GatewayProcess>(env);
    started = proc->waitForOutput(lan ? "fnOS direct LAN listener started" : "fnOS gateway started");
}

}  // namespace fnostest

namespace fnostest {

RunningGateway::~RunningGateway() {
    // Sanitizer reports are checked when the process object goes.
    proc->signal(SIGTERM);
    std::string err = proc->wait(15).err;
    // Besides the sanitizer reports, stderr must not contain "panic serving".
    EXPECT_EQ(err.find("panic serving"), std::string::npos) << err;
}

}  // namespace fnostest
