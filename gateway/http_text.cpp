/*
 * Writes HTTP/1.1 response heads as text and inspects header tokens. appendStatusLine and
 * appendField build heads; appendSimpleHead combines them with a per-thread cached date. hasToken
 * splits comma lists for single lookups. HopByHop reads a message's Connection tokens once, so
 * checking each field needs no rescan. headHasForbiddenBytes scans raw head chunks for bytes the
 * parser accepts but the gateway rejects.
 */
#include "http_text.hpp"

#include "text.hpp"

#include <boost/beast/http/status.hpp>

#include <array>
#include <cstring>
#include <ctime>

namespace fnosgw {

// Cached per thread and per second; the returned view points into this thread's buffer and changes
// when a later second is formatted.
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
    // Keeps exactly three digits: 404 gives "404", 1200 gives "200", and 99 gives "099".
    code %= 1000;
    const char num[3] = {static_cast<char>('0' + code / 100), static_cast<char>('0' + code / 10 % 10),
                         static_cast<char>('0' + code % 10)};
    const std::size_t n = sizeof num;
    out.append("HTTP/1.1 ", 9);
    out.append(num, n);
    out.push_back(' ');
    auto reason = boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(code));
    // Codes without a known reason, such as 599, get "status code 599".
    if (reason.empty() || reason == "<unknown-status>") {
        out.append("status code ");
        out.append(num, n);
    } else {
        out.append(reason.data(), reason.size());
    }
    out.append("\r\n", 2);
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

template <class F>
static bool hasToken(const F& f, std::string_view name, std::string_view token) {
    auto [b, e] = f.equal_range(name);
    bool found = false;
    for (auto it = b; it != e && !found; ++it) {
        forEachToken(std::string_view(it->value()), [&](std::string_view t) {
            if (equalsFold(t, token)) found = true;
        });
    }
    return found;
}

bool headerHasToken(const boost::beast::http::fields& f, std::string_view name, std::string_view token) {
    return hasToken(f, name, token);
}

bool headerHasToken(const AnswerFields& f, std::string_view name, std::string_view token) {
    return hasToken(f, name, token);
}

bool isHopByHop(const boost::beast::http::fields& f, std::string_view name) {
    for (auto h : kHopByHop) {
        if (equalsFold(h, name)) return true;
    }
    return headerHasToken(f, "Connection", name);
}

template <class F>
HopByHop<F>::HopByHop(const F& f) : fields_(f) {
    auto [b, e] = f.equal_range(boost::beast::http::field::connection);
    for (auto it = b; it != e; ++it) {
        forEachToken(std::string_view(it->value()), [&](std::string_view t) {
            // Up to eight tokens are kept as views into f's values, so f must outlive this object;
            // a ninth token sets overflow_.
            if (count_ < named_.size()) {
                named_[count_++] = t;
            } else {
                overflow_ = true;
            }
        });
    }
}

template <class F>
bool HopByHop<F>::operator()(const typename F::value_type& f) const {
    using boost::beast::http::field;
    switch (f.name()) {
        case field::connection:
        case field::proxy_connection:
        case field::keep_alive:
        case field::proxy_authenticate:
        case field::proxy_authorization:
        case field::te:
        case field::trailer:
        case field::transfer_encoding:
        case field::upgrade:
            return true;
        default:
            break;
    }
    // Without Connection tokens, only the fixed set above is hop-by-hop.
    if (count_ == 0) return false;
    std::string_view name = f.name_string();
    if (overflow_) return hasToken(fields_, "Connection", name);
    for (std::size_t i = 0; i < count_; ++i) {
        if (equalsFold(named_[i], name)) return true;
    }
    return false;
}

// Explicit instantiations, because the member definitions live in this file only.
template class HopByHop<boost::beast::http::fields>;
template class HopByHop<AnswerFields>;

bool isPrintableAscii(std::string_view s) {
    for (unsigned char c : s) {
        if (c < 0x20 || c > 0x7e) return false;
    }
    return true;
}

bool headHasForbiddenBytes(std::string_view head, bool atLineStart) {
    // Space or tab right after a previous chunk's line end is a folded continuation line.
    if (atLineStart && !head.empty() && (head[0] == ' ' || head[0] == '\t')) return true;
    // memchr passes: every request head goes through here.
    const char* d = head.data();
    const std::size_t n = head.size();
    if (n == 0) return false;
    if (std::memchr(d, '\0', n)) return true;
    // Every CR must be followed by LF in the same chunk; a CR that is the chunk's last byte is
    // rejected.
    for (const char* p = d; (p = static_cast<const char*>(std::memchr(p, '\r', n - (p - d)))); ++p) {
        if (p + 1 == d + n || p[1] != '\n') return true;
    }
    // An LF that ends the chunk is checked through atLineStart on the next call.
    for (const char* p = d; (p = static_cast<const char*>(std::memchr(p, '\n', n - (p - d)))); ++p) {
        // A line that starts with white space continues the previous one (obsolete folding).
        if (p + 1 < d + n && (p[1] == ' ' || p[1] == '\t')) return true;
    }
    return false;
}

// Content-Length is always written, including 0, so the client knows where the answer ends even on
// a kept-alive connection.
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
