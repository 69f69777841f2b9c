/*
 * Reads process resource figures from /proc, raises the open-file limit, and runs two loopback
 * test upstreams, each on threads of its own. RestartableUpstream binds a port once. After that,
 * start() listens on it again and kill() shuts the listener and resets every accepted socket. Each
 * accepted connection gets a serving thread tagged with the generation current at accept, so a
 * head that arrives after kill() is reset rather than answered. ScriptedUpstream hands each
 * connection to a caller's script instead. Both keep descriptors and threads under one mutex, so
 * destruction can shut sockets down to wake blocked reads before joining. The free functions poll
 * against one deadline fixed at entry before each recv or send.
 */
#include "fault_support.hpp"

#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fnostest {

// Counts entries whose names do not start with a dot, which skips "." and "..". When pid is this
// process, the descriptor opendir itself holds is counted too.
int openFds(int pid) {
    DIR* d = ::opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (!d) return -1;
    int n = 0;
    while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
    ::closedir(d);
    return n;
}

// stol skips the whitespace after "VmRSS:" and stops at the " kB" unit, so "VmRSS:   12345 kB"
// gives 12345. It returns -1 when the file cannot be opened or has no such line.
long rssKiB(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Only the soft limit moves, and it is clipped to the hard limit: want 65536 with a hard limit of
// 4096 sets 4096. A want below the current soft limit lowers it. A failing getrlimit leaves the
// limit as it was.
void raiseOpenFiles(long want) {
    rlimit rl{};
    if (::getrlimit(RLIMIT_NOFILE, &rl) != 0) return;
    rl.rlim_cur = std::min<rlim_t>(rl.rlim_max, static_cast<rlim_t>(want));
    ::setrlimit(RLIMIT_NOFILE, &rl);
}

namespace {

// The listener accepts loopback connections only. SO_REUSEADDR lets a port just released by kill()
// be bound again while its old connections linger in TIME_WAIT. Returns -1 when bind or listen
// fails.
int listenOn(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 512) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

RestartableUpstream::RestartableUpstream() {
    // Bound once to learn a free port; start() binds it again after every kill().
    for (int attempt = 0; attempt < 20 && listenFd_ < 0; ++attempt) {
        port_ = freePort();
        listenFd_ = listenOn(port_);
    }
    ::close(listenFd_);
    // With the descriptor closed and set to -1, start() sees no listener and binds the same port
    // again. The first start and every restart therefore take the same path.
    listenFd_ = -1;
    start();
}

// kill() runs first, so no new answers are sent. Each round then swaps the thread list out under
// the lock and joins outside it, because a serving thread takes the same lock to remove its
// descriptor before it ends. Rounds stop at the first one with no threads, or after 100.
RestartableUpstream::~RestartableUpstream() {
    kill();
    // Threads may still be added by an accept that raced the kill: join until none are left.
    for (int round = 0; round < 100; ++round) {
        std::vector<std::thread> ts;
        {
            std::lock_guard lock(mu_);
            ts.swap(threads_);
            // shutdown wakes a thread still blocked in poll or recv, so the join does not wait out
            // its 30 s poll.
            for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);
        }
        if (ts.empty()) break;
        for (auto& t : ts) t.join();
    }
}

// Does nothing while a listener is up. The bind is retried up to 50 times, 20 ms apart, because
// the port may not be free again right after kill(). If every try fails, listenFd_ stays -1 and
// the accept loop ends at its first accept.
void RestartableUpstream::start() {
    std::lock_guard lock(mu_);
    if (listenFd_ >= 0) return;
    for (int attempt = 0; attempt < 50 && listenFd_ < 0; ++attempt) {
        listenFd_ = listenOn(port_);
        if (listenFd_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int fd = listenFd_;
    // The loop gets the descriptor by value because kill() sets listenFd_ to -1 while the loop
    // still needs the old number to close it.
    threads_.emplace_back([this, fd] { acceptLoop(fd); });
}

void RestartableUpstream::kill() {
    // The generation is bumped before anything else. From then on, a serving thread that completes
    // a head resets instead of answering.
    ++generation_;
    {
    std::lock_guard lock(mu_);
    if (listenFd_ >= 0) {
        ::shutdown(listenFd_, SHUT_RDWR);
        listenFd_ = -1;  // the accept loop closes it
    }
    for (int fd : fds_) {
        // Reset, as the kernel does for a killed process: no FIN first (that would be a
        // graceful close); waking the reader makes its thread close the socket.
        linger l{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::shutdown(fd, SHUT_RD);
    }
    }
    // Dead once every connection is closed (bounded: the threads wake at once).
    for (int i = 0; i < 500; ++i) {
        {
            // Waits up to 500 × 10 ms (5 s) for the serving threads to remove their descriptors,
            // and returns as soon as none remain.
            std::lock_guard lock(mu_);
            if (fds_.empty()) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Each accepted connection is recorded, under the lock, with a thread tagged with the generation
// current at accept. Once kill() shuts the listener down, accept fails, the loop ends and the
// descriptor is closed here.
void RestartableUpstream::acceptLoop(int listenFd) {
    for (;;) {
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            break;
        }
        ++accepted_;
        std::lock_guard lock(mu_);
        fds_.push_back(fd);
        threads_.emplace_back([this, fd, gen = generation_.load()] { serve(fd, gen); });
    }
    ::close(listenFd);
}

// Answers each complete head with 200 "ok" and ignores any body. Several pipelined heads in
// pending are answered one at a time. The connection ends on close, error, 30 s without input, or
// a changed generation.
void RestartableUpstream::serve(int fd, int generation) {
    std::string pending;
    char buf[8192];
    for (int served = 0; served < 1000000; ++served) {
        std::size_t end;
        while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 30000) <= 0) goto done;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) goto done;
            pending.append(buf, static_cast<std::size_t>(n));
        }
        pending.erase(0, end + 4);
        // SO_LINGER with a zero timeout makes the close at done send a reset instead of a FIN.
        if (generation != generation_.load()) {  // killed: reset instead of answering
            linger l{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            break;
        }
        if (!FakeUpstream::send(fd, FakeUpstream::answer(200, "ok"))) break;
    }
// Every exit reaches here. The descriptor leaves fds_ and is closed under the lock, so kill() and
// the destructors only shut down numbers still owned by a live connection.
done:
    std::lock_guard lock(mu_);
    std::erase(fds_, fd);
    ::close(fd);
}

}  // namespace fnostest

namespace fnostest {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Floored at 0 so that a passed deadline makes poll return at once; a negative timeout would make
// poll wait without end.
int msUntil(SteadyClock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Truncates to whole milliseconds, so 2.5 gives now + 2500 ms.
SteadyClock::time_point in(double seconds) {
    return SteadyClock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
}

}  // namespace

// Binds a free port with up to 20 tries and accepts at once. index is drawn from accepted_ in
// accept order, so scripts see 0, 1, 2 and so on. After the script returns, the socket is shut
// down both ways, and the peer sees a close even though the descriptor stays open until
// destruction.
ScriptedUpstream::ScriptedUpstream(Script script) : script_(std::move(script)) {
    for (int attempt = 0; attempt < 20 && listenFd_ < 0; ++attempt) {
        port_ = freePort();
        listenFd_ = listenOn(port_);
    }
    acceptThread_ = std::thread([this] {
        for (;;) {
            int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR) continue;
                return;
            }
            const int index = accepted_++;
            std::lock_guard lock(mu_);
            fds_.push_back(fd);
            threads_.emplace_back([this, fd, index] {
                script_(fd, index);
                ::shutdown(fd, SHUT_RDWR);
            });
        }
    });
}

// The order matters. Shutting the listener down ends the accept thread, so no thread is added
// after the list is swapped out. The connection shutdowns then wake any script blocked in a read,
// so every join returns.
ScriptedUpstream::~ScriptedUpstream() {
    ::shutdown(listenFd_, SHUT_RDWR);
    acceptThread_.join();
    ::close(listenFd_);
    std::vector<std::thread> ts;
    {
        std::lock_guard lock(mu_);
        for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);  // wakes scripts blocked in a read
        ts.swap(threads_);
    }
    for (auto& t : ts) t.join();
    // Descriptors are closed only after every script has ended, so no script is left using a
    // closed or reused number.
    for (int fd : fds_) ::close(fd);
}

// rest is checked before any read, so a second head that arrived together with the first is
// returned without a recv. One deadline covers every read. On timeout or close, the bytes gathered
// so far stay in rest.
std::string readHeadFrom(int fd, std::string& rest, double seconds) {
    const auto end = in(seconds);
    char buf[8192];
    for (;;) {
        if (auto at = rest.find("\r\n\r\n"); at != std::string::npos) {
            std::string head = rest.substr(0, at + 4);
            rest.erase(0, at + 4);
            return head;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, msUntil(end)) <= 0) return "";
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return "";
        rest.append(buf, static_cast<std::size_t>(n));
    }
}

// A recv of 0 (orderly close) and a recv error such as a reset both count as closed. Only the
// deadline passing gives false.
bool drainUntilClosed(int fd, double seconds) {
    const auto end = in(seconds);
    char buf[65536];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, msUntil(end)) <= 0) return false;
        if (::recv(fd, buf, sizeof buf, 0) <= 0) return true;
    }
}

// MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. MSG_DONTWAIT, together with polling for
// POLLOUT, keeps every wait within the deadline. EAGAIN and EINTR retry; any other failure or a
// zero-byte send stops and returns the count sent so far.
std::size_t sendFor(int fd, const std::string& data, double seconds) {
    const auto end = in(seconds);
    std::size_t off = 0;
    while (off < data.size()) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, msUntil(end)) <= 0) break;
        ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) break;
        off += static_cast<std::size_t>(n);
    }
    return off;
}

}  // namespace fnostest
