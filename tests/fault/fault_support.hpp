// Helpers for the fault and load tests: process resource readings and an upstream
// that can be killed and restarted on the same port.
#pragma once

#include "harness.hpp"

#include <atomic>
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

}  // namespace fnostest
