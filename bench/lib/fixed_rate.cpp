// Open-loop load at a fixed request rate over keep-alive connections, with latency in
// microseconds. Each request has a scheduled start (start + i / rate); its latency runs from
// that moment to the end of its answer, so a stall delays the requests queued behind it and
// shows in the figures (no coordinated omission). Answers must carry Content-Length.
//
//   fixed_rate HOST PORT PATH RATE SECONDS [CONNECTIONS=64] [WARMUP_SECONDS=1]
// prints one JSON object: rate, sent, errors (answers other than 200), reconnects (keep-alive
// connections the server closed between answers), p50, p90, p99, p999, max (microseconds).
#include <boost/asio.hpp>

#include <strings.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace asio = boost::asio;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

struct Conn {
    explicit Conn(asio::io_context& ioc) : sock(ioc) {}
    tcp::socket sock;
    std::string in;
    std::array<char, 16 * 1024> buf{};
    Clock::time_point scheduled{};
    bool busy = false;
    unsigned gen = 0;  // bumped by a reconnect
};

struct Load {
    asio::io_context ioc;
    asio::steady_timer pacer{ioc};
    std::vector<std::unique_ptr<Conn>> conns;
    std::deque<Conn*> idle;  // first in, first out: every connection stays in use
    std::deque<Clock::time_point> queued;  // due, waiting for a free connection
    std::string request;
    double rate = 0;
    Clock::time_point start, measureFrom, end;
    tcp::endpoint endpoint;
    std::uint64_t scheduled = 0, total = 0, errors = 0, reconnects = 0;
    std::vector<std::uint32_t> latencies;  // microseconds, measured requests only

    Clock::time_point slot(std::uint64_t i) const {
        return start + std::chrono::nanoseconds(static_cast<std::int64_t>(static_cast<double>(i) * 1e9 / rate));
    }

    void send(Conn& c, Clock::time_point when) {
        c.busy = true;
        c.scheduled = when;
        const unsigned gen = c.gen;
        asio::async_write(c.sock, asio::buffer(request), [this, &c, gen](boost::system::error_code ec, std::size_t) {
            if (ec) fail(c, gen);
        });
        read(c);
    }

    void read(Conn& c) {
        const unsigned gen = c.gen;
        c.sock.async_read_some(asio::buffer(c.buf), [this, &c, gen](boost::system::error_code ec, std::size_t n) {
            if (gen != c.gen) return;  // from before a reconnect
            if (ec) return fail(c, gen);
            c.in.append(c.buf.data(), n);
            if (!answerComplete(c)) return read(c);
            finished(c);
        });
    }

    // Consumes one whole answer from c.in when it is there.
    bool answerComplete(Conn& c) {
        auto headEnd = c.in.find("\r\n\r\n");
        if (headEnd == std::string::npos) return false;
        std::string_view head(c.in.data(), headEnd);
        std::size_t length = 0;
        bool found = false;
        for (std::size_t pos = head.find("\r\n"); pos != std::string_view::npos;) {
            std::size_t next = head.find("\r\n", pos + 2);
            std::string_view line = head.substr(pos + 2, next == std::string_view::npos ? head.npos : next - pos - 2);
            if (line.size() > 15 && strncasecmp(line.data(), "content-length:", 15) == 0) {
                std::string_view v = line.substr(15);
                while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
                std::from_chars(v.data(), v.data() + v.size(), length);
                found = true;
            }
            pos = next;
        }
        if (!found) {
            std::fprintf(stderr, "fixed_rate: an answer without Content-Length\n");
            std::exit(1);
        }
        if (c.in.size() < headEnd + 4 + length) return false;
        if (head.substr(9, 3) != "200") ++errors;
        c.in.erase(0, headEnd + 4 + length);
        return true;
    }

    void finished(Conn& c) {
        const auto now = Clock::now();
        if (c.scheduled >= measureFrom) {
            auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - c.scheduled).count();
            latencies.push_back(static_cast<std::uint32_t>(std::max<std::int64_t>(us, 0)));
        }
        ++total;
        c.busy = false;
        if (!queued.empty()) {
            auto when = queued.front();
            queued.pop_front();
            send(c, when);
        } else {
            idle.push_back(&c);
        }
    }

    // A server may close a keep-alive connection between answers: open it again and resend.
    // A connection lost part-way through an answer is a fault.
    void fail(Conn& c, unsigned gen) {
        if (!c.busy || gen != c.gen) return;
        ++c.gen;
        if (!c.in.empty()) {
            std::fprintf(stderr, "fixed_rate: a connection failed during an answer\n");
            std::exit(1);
        }
        boost::system::error_code ec;
        c.sock.close(ec);
        c.sock.connect(endpoint, ec);
        if (ec) {
            std::fprintf(stderr, "fixed_rate: reconnect: %s\n", ec.message().c_str());
            std::exit(1);
        }
        c.sock.set_option(tcp::no_delay(true), ec);
        ++reconnects;
        send(c, c.scheduled);
    }

    void pace() {
        const auto now = Clock::now();
        // Everything due goes out now; what finds no free connection waits its turn.
        for (auto when = slot(scheduled); when <= now && when < end; when = slot(scheduled)) {
            ++scheduled;
            if (!idle.empty()) {
                Conn* c = idle.front();
                idle.pop_front();
                send(*c, when);
            } else {
                queued.push_back(when);
            }
        }
        auto next = slot(scheduled);
        if (next >= end) return;
        pacer.expires_at(next);
        pacer.async_wait([this](boost::system::error_code ec) {
            if (!ec) pace();
        });
    }
};

std::uint32_t percentile(const std::vector<std::uint32_t>& sorted, double p) {
    if (sorted.empty()) return 0;
    auto i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: fixed_rate HOST PORT PATH RATE SECONDS [CONNECTIONS] [WARMUP_SECONDS]\n");
        return 2;
    }
    Load L;
    L.rate = std::stod(argv[4]);
    const double seconds = std::stod(argv[5]);
    const int n = argc > 6 ? std::stoi(argv[6]) : 64;
    const double warmup = argc > 7 ? std::stod(argv[7]) : 1.0;
    L.request = std::string("GET ") + argv[3] + " HTTP/1.1\r\nHost: " + argv[1] + ":" + argv[2] + "\r\n\r\n";
    L.endpoint = tcp::endpoint(asio::ip::make_address(argv[1]), static_cast<unsigned short>(std::stoi(argv[2])));
    for (int i = 0; i < n; ++i) {
        auto c = std::make_unique<Conn>(L.ioc);
        c->sock.connect(L.endpoint);
        c->sock.set_option(tcp::no_delay(true));
        L.idle.push_back(c.get());
        L.conns.push_back(std::move(c));
    }
    L.latencies.reserve(static_cast<std::size_t>(L.rate * seconds) + 16);
    L.start = Clock::now();
    L.measureFrom = L.start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(warmup));
    L.end = L.measureFrom + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    L.pace();
    // Runs until every scheduled request has its answer.
    while (L.ioc.run_one()) {
        if (Clock::now() >= L.end && L.queued.empty() && L.idle.size() == L.conns.size()) break;
    }
    std::sort(L.latencies.begin(), L.latencies.end());
    const auto& s = L.latencies;
    std::printf("{\"rate\":%.0f,\"sent\":%zu,\"errors\":%llu,\"reconnects\":%llu,\"p50\":%u,\"p90\":%u,\"p99\":%u,\"p999\":%u,\"max\":%u}\n",
                static_cast<double>(s.size()) / seconds, s.size(), static_cast<unsigned long long>(L.errors),
                static_cast<unsigned long long>(L.reconnects), percentile(s, 0.5), percentile(s, 0.9), percentile(s, 0.99), percentile(s, 0.999),
                s.empty() ? 0u : s.back());
    return 0;
}
