// Helpers for the fault and load tests: process resource readings and an upstream
// that can be killed and restarted on the same port.
#pragma once

#include "harness.hpp"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fnostest {

// Open descriptors of a process (/proc/PID/fd), -1 when unreadable.
int openFds(int pid);
// Resident set size in KiB (/proc/PID/status VmRSS), -1 when unreadable.
long rssKiB(int pid);
// Raises this process's soft open-file limit towards `want` (bounded by the hard limit).
void raiseOpenFiles(long want);

// Answers every request "200 ok" (a little HTTP: heads only, no request bodies).
// kill() drops the listener and resets every connection, as a crashed process would;
// start() listens again on the same port.
class RestartableUpstream {
public:
    RestartableUpstream();
    ~RestartableUpstream();
    void start();
    void kill();
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int accepted() const { return accepted_.load(); }

private:
    void acceptLoop(int listenFd);
    void serve(int fd, int generation);
    int port_ = 0;
    int listenFd_ = -1;
    std::atomic<int> accepted_{0};
    std::atomic<int> generation_{0};  // bumped by kill(): older connections answer nothing more
    std::mutex mu_;
    std::vector<int> fds_;
    std::vector<std::thread> threads_;
};

// A loopback listener whose every connection runs `script(fd, index)` on a thread of its
// own (index counts connections from 0): for upstreams that misbehave where a request-answer
// handler cannot, such as not reading a body, answering before it, or closing between requests.
class ScriptedUpstream {
public:
    using Script = std::function<void(int fd, int index)>;
    explicit ScriptedUpstream(Script script);
    ~ScriptedUpstream();  // shuts every connection down and joins its thread
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int connections() const { return accepted_.load(); }

private:
    Script script_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<int> accepted_{0};
    std::mutex mu_;
    std::vector<int> fds_;
    std::vector<std::thread> threads_;
    std::thread acceptThread_;
};

// Reads up to the end of a message head ("\r\n\r\n") and returns it; "" when the peer closed or
// `seconds` passed first. Bytes read past the head are left in `rest` (and read from it first).
std::string readHeadFrom(int fd, std::string& rest, double seconds = 10);
// Reads and drops what arrives until the peer closes (true) or `seconds` pass (false).
bool drainUntilClosed(int fd, double seconds);
// Sends `data` until all of it went, the peer stopped the connection, or `seconds` passed.
// Returns the bytes sent.
std::size_t sendFor(int fd, const std::string& data, double seconds);

}  // namespace fnostest
