#include "service.hpp"

#include "awaitable.hpp"
#include "config.hpp"
#include "leak_check.hpp"
#include "limits.hpp"
#include "listeners.hpp"
#include "log.hpp"
#include "proxy.hpp"
#include "routes.hpp"
#include "server.hpp"
#include "text.hpp"
#include "upstream_pool.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sys/resource.h>
#include <vector>

namespace fnosgw {
namespace {

[[noreturn]] void exitNow(int status) {
    checkLeaksBeforeExit();
    std::fflush(nullptr);
    std::_Exit(status);
}

[[noreturn]] void fatal(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    exitNow(1);
}

// With the common soft limit of 1024 a proxy holding two descriptors per stream stops near 500 streams.
void raiseOpenFileLimit() {
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur < rl.rlim_max) {
        rl.rlim_cur = rl.rlim_max;
        setrlimit(RLIMIT_NOFILE, &rl);
    }
}

class CleanupStack {
public:
    void push(std::function<void()> f) { steps_.push_back(std::move(f)); }
    void run() {
        while (!steps_.empty()) {
            auto f = std::move(steps_.back());
            steps_.pop_back();
            f();
        }
    }

private:
    std::vector<std::function<void()>> steps_;
};

// Ends on SIGINT/SIGTERM or on stop(); stop() also gives the two signals back their default action.
struct SignalWait {
    explicit SignalWait(asio::io_context& ioc) : sigs(ioc, SIGINT, SIGTERM) {}
    asio::signal_set sigs;
    bool stopped = false;
    void stop() {
        if (stopped) return;
        stopped = true;
        boost::system::error_code ignored;
        sigs.cancel(ignored);
        sigs.clear(ignored);
    }
};

struct ServeEvents {
    std::string started;
    JsonLog::Attrs startedAttrs;
    std::string failed;
};

asio::awaitable<void> serveTask(std::shared_ptr<HttpServer> srv, JsonLog* log, ServeEvents ev, SignalWait* wait) {
    log->info(ev.started, ev.startedAttrs);
    std::string err = co_await serve(srv);
    if (srv->shuttingDown()) co_return;
    log->error(ev.failed, {{"error", err}});
    wait->stop();
}

struct Running {
    std::vector<std::shared_ptr<HttpServer>> servers;  // gateway first, LAN second
    JsonLog* log;
    SignalWait* wait;
    CleanupStack* cleanup;
    asio::io_context* ioc;
};

asio::awaitable<void> mainTask(std::shared_ptr<Running> r) {
    if (!r->wait->stopped) co_await r->wait->sigs.async_wait(use_tuple);
    // One deadline for all servers together.
    auto deadline = Clock::now() + kShutdownBudget;
    r->cleanup->push([] {});  // the deadline needs no release of its own here
    for (auto& srv : r->servers) {
        std::string err = co_await shutdownServer(srv, deadline);
        if (!err.empty()) {
            r->log->error("fnOS gateway shutdown failed", {{"error", err}});
            exitNow(1);
        }
    }
    r->ioc->stop();
}

// The reactor keeps one record per socket open at once, reuses it and never frees it. Made
// during a burst of connections, the records sit between that burst's state and keep its pages
// from going back to the system once it has ended; made early, before any burst, they sit
// together. A second after start-up, a batch per turn of the loop: several thousand sockets
// opened and closed at once would hold up the first answers by milliseconds.
// Long enough for start-up's first answers to go out first.
constexpr std::chrono::seconds kReserveRecordsAfter{1};

asio::awaitable<void> reserveSocketRecords() {
    auto ex = co_await asio::this_coro::executor;
    asio::steady_timer later(ex);
    later.expires_after(kReserveRecordsAfter);
    co_await later.async_wait(use_tuple);
    std::size_t n = kReservedSocketRecords;
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
        n = std::min<std::size_t>(n, static_cast<std::size_t>(rl.rlim_cur / 2));
    constexpr std::size_t kBatch = 128;
    std::vector<asio::ip::tcp::socket> socks;
    socks.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        asio::ip::tcp::socket s(ex);
        boost::system::error_code ec;
        s.open(asio::ip::tcp::v4(), ec);
        if (ec) break;
        socks.push_back(std::move(s));
        if (socks.size() % kBatch == 0) co_await asio::post(ex, use_tuple);
    }
    while (!socks.empty()) {
        const std::size_t keep = socks.size() > kBatch ? socks.size() - kBatch : 0;
        socks.erase(socks.begin() + static_cast<std::ptrdiff_t>(keep), socks.end());
        if (keep > 0) co_await asio::post(ex, use_tuple);
    }
}

// Serves until stopped. A handler that throws outside every coroutine (a library's composed
// operation) ends only what it was doing: the loop logs it and goes on serving.
void runLoop(asio::io_context& ioc) {
    for (;;) {
        try {
            ioc.run();
            return;
        } catch (const std::exception& e) {
            textLog(std::string("http: panic: ") + e.what());
        } catch (...) {
            textLog("http: panic: unknown exception");
        }
    }
}

}  // namespace

int runService(const WebUIFactory& makeWebUI) {
    std::signal(SIGPIPE, SIG_IGN);
    raiseOpenFileLimit();

    const char* rawSocket = std::getenv("FNOS_SOCKET_PATH");
    std::string socketPath(rawSocket ? trimSpace(rawSocket) : std::string_view{});
    if (socketPath.empty()) fatal("FNOS_SOCKET_PATH is required");
    auto upstream = parseUpstreamURL(envOrDefault("FNOS_UPSTREAM_URL", kDefaultUpstream));
    if (!upstream) fatal(upstream.error);
    auto prefix = normalizeGatewayPrefix(envOrDefault("FNOS_GATEWAY_PREFIX", kDefaultPrefix));
    if (!prefix) fatal(prefix.error);

    // This thread alone runs the context and touches its sockets and timers, so the reactor's
    // per-socket locks are dropped. The scheduler keeps its lock: the resolver's helper thread
    // posts completions into it.
    asio::io_context ioc(BOOST_ASIO_CONCURRENCY_HINT_UNSAFE_IO);
    CleanupStack cleanup;
    auto unixListener = listenUnixSocket(ioc, socketPath);
    if (!unixListener) fatal(unixListener.error);
    Listener* unixL = unixListener.value->get();
    cleanup.push([unixL] { unixL->close(); });

    JsonLog log(stdout);

    std::unique_ptr<WebUI> webui;
    try {
        webui = makeWebUI();
    } catch (const std::exception& e) {
        cleanup.run();
        std::fprintf(stderr, "%s\n\nfnos-gateway: start-up aborted: the built-in web files are unusable\n", e.what());
        exitNow(2);
    }

    UpstreamPool pool;
    auto proxy = std::make_shared<ReverseProxy>(*upstream.value, &pool);
    auto gatewayHandler = newGatewayHandler(*prefix.value, proxy, webui.get());
    auto gatewayServer = std::make_shared<HttpServer>(ioc, std::move(*unixListener.value), gatewayHandler);

    SignalWait wait(ioc);
    cleanup.push([&wait] { wait.stop(); });

    auto running = std::make_shared<Running>();
    running->servers.push_back(gatewayServer);
    running->log = &log;
    running->wait = &wait;
    running->cleanup = &cleanup;
    running->ioc = &ioc;

    asio::co_spawn(ioc,
                   serveTask(gatewayServer, &log,
                             ServeEvents{"fnOS gateway started",
                                         {{"socket_path", socketPath},
                                          {"gateway_prefix", *prefix.value},
                                          {"upstream", upstream.value->text}},
                                         "fnOS gateway failed"},
                             &wait),
                   asio::detached);

    const char* rawListen = std::getenv("FNOS_LISTEN_ADDR");
    std::string listenAddr(rawListen ? trimSpace(rawListen) : std::string_view{});
    if (!listenAddr.empty()) {
        auto tcpListener = listenTCP(ioc, listenAddr);
        if (!tcpListener) fatal(tcpListener.error);
        Listener* tcpL = tcpListener.value->get();
        cleanup.push([tcpL] { tcpL->close(); });
        auto directHandler = newDirectHandler(*prefix.value, *upstream.value, webui.get(), &pool);
        auto lanServer = std::make_shared<HttpServer>(ioc, std::move(*tcpListener.value), directHandler);
        running->servers.push_back(lanServer);
        asio::co_spawn(ioc,
                       serveTask(lanServer, &log,
                                 ServeEvents{"fnOS direct LAN listener started",
                                             {{"listen_address", listenAddr}},
                                             "fnOS direct LAN listener failed"},
                                 &wait),
                       asio::detached);
    }

    asio::co_spawn(ioc, mainTask(running), asio::detached);
    asio::co_spawn(ioc, reserveSocketRecords(), asio::detached);
    runLoop(ioc);

    cleanup.run();
    // Connections taken over by an upgrade may still be open; they end with the process.
    exitNow(0);
}

}  // namespace fnosgw
