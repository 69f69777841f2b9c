#include "http_text.hpp"

#include "text.hpp"

#include <boost/beast/http/status.hpp>

#include <array>
#include <ctime>

namespace fnosgw {

std::string_view httpDateNow() {
    static thread_local time_t cached = 0;
    static thread_local char buf[40];
    static thread_local std::size_t len = 0;
    time_t now = std::time(nullptr);
    if (now != cached) {
        std::tm tm{};
        gmtime_r(&now, &tm);
        len = std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
        cached = now;
    }
    return {buf, len};
}

void appendStatusLine(std::string& out, unsigned code) {
    char num[8];
    int n = std::snprintf(num, sizeof num, "%03u", code % 1000);
    out.append("HTTP/1.1 ");
    out.append(num, static_cast<std::size_t>(n));
    out.push_back(' ');
    auto reason = boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(code));
    if (reason.empty() || reason == "<unknown-status>") {
        out.append("status code ");
        out.append(num, static_cast<std::size_t>(n));
    } else {
        out.append(reason.data(), reason.size());
    }
    out.append("\r\n");
}

namespace {

template <class F>
void forEachToken(std::string_view v, F&& f) {
    while (!v.empty()) {
        auto comma = v.find(',');
        std::string_view tok = trimSpace(v.substr(0, comma));
        if (!tok.empty()) f(tok);
        if (comma == std::string_view::npos) break;
        v.remove_prefix(comma + 1);
    }
}

constexpr std::array<std::string_view, 9> kHopByHop = {
    "Connection", "Proxy-Connection", "Keep-Alive", "Proxy-Authenticate", "Proxy-Authorization",
    "Te", "Trailer", "Transfer-Encoding", "Upgrade"};

}  // namespace

bool headerHasToken(const boost::beast::http::fields& f, std::string_view name, std::string_view token) {
    auto [b, e] = f.equal_range(name);
    bool found = false;
    for (auto it = b; it != e && !found; ++it) {
        forEachToken(std::string_view(it->value()), [&](std::string_view t) {
            if (equalsFold(t, token)) found = true;
        });
    }
    return found;
}

bool isHopByHop(const boost::beast::http::fields& f, std::string_view name) {
    for (auto h : kHopByHop) {
        if (equalsFold(h, name)) return true;
    }
    return headerHasToken(f, "Connection", name);
}

bool isPrintableAscii(std::string_view s) {
    for (unsigned char c : s) {
        if (c < 0x20 || c > 0x7e) return false;
    }
    return true;
}

bool headHasForbiddenBytes(std::string_view head, bool atLineStart) {
    if (atLineStart && !head.empty() && (head[0] == ' ' || head[0] == '\t')) return true;
    for (std::size_t i = 0; i < head.size(); ++i) {
        char c = head[i];
        if (c == '\0') return true;
        if (c == '\r' && (i + 1 >= head.size() || head[i + 1] != '\n')) return true;
        // A line that starts with white space continues the previous one (obsolete folding).
        if (c == '\n' && i + 1 < head.size() && (head[i + 1] == ' ' || head[i + 1] == '\t')) return true;
    }
    return false;
}

void appendSimpleHead(std::string& out, unsigned code, std::string_view contentType, std::size_t length,
                      bool close, bool nosniff) {
    appendStatusLine(out, code);
    if (!contentType.empty()) appendField(out, "Content-Type", contentType);
    if (nosniff) appendField(out, "X-Content-Type-Options", "nosniff");
    appendField(out, "Date", httpDateNow());
    appendField(out, "Content-Length", std::to_string(length));
    if (close) appendField(out, "Connection", "close");
    out.append("\r\n");
}

}  // namespace fnosgw
