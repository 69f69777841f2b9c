// Test harness: the real fnos-gateway as a child process, a fake upstream on loopback,
// and a raw HTTP client with bounded waits.
#pragma once

#include <boost/beast/http/fields.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fnostest {

// A fresh temporary directory, removed with its contents on destruction.
struct TempDir {
    TempDir();
    ~TempDir();
    std::string path;
    std::string file(const std::string& name) const { return path + "/" + name; }
};

struct ChildResult {
    int status = -1;  // exit status, or -1 when it did not end in time (then it was killed)
    std::string out;
    std::string err;
};

// Fails the current test when `err` holds a sanitizer report (leaks included).
void expectNoSanitizerReport(const std::string& err);

class GatewayProcess {
public:
    // Starts the executable with exactly `env` (plus PATH and TZ) and `args`.
    GatewayProcess(const std::map<std::string, std::string>& env, const std::vector<std::string>& args = {});
    // Ends the process with SIGTERM unless it has ended, and fails the test on a sanitizer report.
    ~GatewayProcess();
    void signal(int sig);
    // Waits for the exit status (killing it after `seconds`).
    ChildResult wait(double seconds = 20);
    std::string out() const;  // standard output so far
    std::string err() const;
    // Waits until standard output contains `text`.
    bool waitForOutput(const std::string& text, double seconds = 10) const;
    int pid() const { return pid_; }

private:
    TempDir dir_;
    int pid_ = -1;
    bool reaped_ = false;
    int status_ = -1;
};

// Runs the executable to completion.
ChildResult runGateway(const std::map<std::string, std::string>& env, const std::vector<std::string>& args = {},
                       double seconds = 20);

struct Recorded {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // in order, names as sent
    std::string body;
    std::string header(const std::string& name) const;  // first value, "" when missing
    int count(const std::string& name) const;
};

// A loopback HTTP/1.1 server on an ephemeral port; each connection served on its own thread.
class FakeUpstream {
public:
    // Handles one request on a connected socket fd; returns false to close the connection.
    using Handler = std::function<bool(const Recorded&, int fd)>;
    // `port` 0: an ephemeral one. A given port that is taken leaves port() at 0.
    explicit FakeUpstream(Handler h = nullptr, int port = 0);
    ~FakeUpstream();
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<Recorded> requests() const;
    bool waitForRequests(std::size_t n, double seconds = 10) const;
    int connections() const { return connections_.load(); }

    // Writes `data` fully.
    static bool send(int fd, const std::string& data);
    // A complete answer with a body and Content-Length.
    static std::string answer(int status, const std::string& body, const std::string& extraHeaders = "");

private:
    void acceptLoop();
    void serveConn(int fd);
    Handler handler_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mu_;
    mutable std::condition_variable cv_;
    std::vector<Recorded> requests_;
    std::vector<int> fds_;
    std::thread acceptThread_;
    std::vector<std::thread> connThreads_;
};

struct Response {
    int status = 0;  // 0 when no answer head arrived
    boost::beast::http::fields headers;
    std::string body;
    bool complete = false;  // the whole answer arrived
};

// A client connection over a Unix socket path or to 127.0.0.1:port.
class Client {
public:
    static Client viaSocket(const std::string& path);
    static Client viaTcp(int port);
    Client(Client&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    ~Client();
    bool ok() const { return fd_ >= 0; }
    bool send(const std::string& raw);
    // Reads one answer (HEAD answers: pass head=true).
    Response read(bool head = false, double seconds = 10);
    // Reads whatever arrives until `needle` has been seen.
    std::string readUntil(const std::string& needle, double seconds = 10);
    // True when the peer has closed the connection (reads to end of stream).
    bool closedByPeer(double seconds = 10);
    Response exchange(const std::string& raw, bool head = false) {
        send(raw);
        return read(head);
    }
    void close();
    int fd() const { return fd_; }

private:
    explicit Client(int fd) : fd_(fd) {}
    int fd_ = -1;
    std::string pending_;  // bytes read past the last answer
};

// "GET <target> HTTP/1.1\r\nHost: x\r\n<extra>\r\n"
std::string get(const std::string& target, const std::string& extra = "");

// Waits until `path` exists.
bool waitForPath(const std::string& path, double seconds = 10);
bool pathExists(const std::string& path);

// A one-shot signal between threads.
class Latch {
public:
    void open();
    bool wait(double seconds = 10);

private:
    std::mutex mu_;
    std::condition_variable cv_;
    bool open_ = false;
};

}  // namespace fnostest

namespace fnostest {

// A TCP port on loopback that was free a moment ago.
int freePort();

// A gateway on a socket in its own temporary directory, optionally with a LAN listener.
struct RunningGateway {
    explicit RunningGateway(const std::string& upstreamURL, bool lan = true,
                            std::map<std::string, std::string> extraEnv = {});
    // Fails the test when the process reported a sanitizer finding.
    ~RunningGateway();
    TempDir dir;
    std::string socketPath;
    int lanPort = 0;
    std::unique_ptr<GatewayProcess> proc;
    bool started = false;  // the started events were written
    Client socket() const { return Client::viaSocket(socketPath); }
    Client lan() const { return Client::viaTcp(lanPort); }
};

}  // namespace fnostest
