// The heads the relay writes by hand: the request head toward the upstream and the answer
// head toward the client. Request headers pass through without a copy into a new header set.
#include "http_text.hpp"
#include "relay_parts.hpp"
#include "routes.hpp"
#include "text.hpp"

namespace fnosgw {

namespace http = boost::beast::http;

// Writes the request line with the upstream target, then Host (the client's, or else the
// upstream's host:port), then the client's fields minus framing and hop-by-hop ones, and finally
// the fields the relay sets itself.
void buildUpstreamHead(std::string& h, const ReverseProxy& px, const RequestParser& p, const Fields& hdr,
                       const Route& route, const RequestTarget& target, const std::string& peerIp,
                       std::string_view upgrade, bool expectContinue) {
    const auto& req = p.get();
    h.clear();
    h.append(req.method_string());
    h.push_back(' ');
    h.append(upstreamTarget(px.base(), route, target.rawQuery));
    h.append(" HTTP/1.1\r\n", 11);
    auto host = hdr.find(http::field::host);
    appendField(h, "Host", host != hdr.end() ? std::string_view(host->value()) : std::string_view(px.base().hostPort));

    const HopByHop<boost::beast::http::fields> hopByHop(hdr);
    std::string xff;
    bool hadXff = false;
    for (const auto& f : hdr) {
        std::string_view name = f.name_string();
        switch (f.name()) {
            case http::field::host:
            case http::field::content_length:
            case http::field::transfer_encoding:
            // Host, Content-Length and Transfer-Encoding are also skipped here; Host was written
            // above, and the body framing is written at the end of this function.
            case http::field::expect:  // sent below when the relay waits for the upstream's word
                continue;
            default:
                break;
        }
        if (hopByHop(f)) continue;
        // With a peer address known, every client X-Forwarded-For field is merged into one list
        // with the peer appended: fields "a, b" and "c" from peer p give "a, b, c, p".
        if (!peerIp.empty() && f.name() == http::field::unknown && equalsFold(name, "X-Forwarded-For")) {
            if (hadXff) xff.append(", ");
            xff.append(f.value());
            hadXff = true;
            continue;
        }
        appendField(h, name, f.value());
    }
    // Te goes up only as the trailers token, and only when the client listed that token.
    if (headerHasToken(hdr, "Te", "trailers")) appendField(h, "Te", "trailers");
    if (!upgrade.empty()) {
        appendField(h, "Connection", "Upgrade");
        appendField(h, "Upgrade", upgrade);
    }
    if (!peerIp.empty()) {
        if (hadXff) xff.append(", ");
        xff.append(peerIp);
        appendField(h, "X-Forwarded-For", xff);
    }
    if (expectContinue) appendField(h, "Expect", "100-continue");
    // A chunked body stays chunked, and a known length above zero is repeated. Otherwise only
    // POST, PUT and PATCH get an explicit Content-Length: 0.
    if (p.chunked()) {
        appendField(h, "Transfer-Encoding", "chunked");
        // Trailers go up after the body: announce them as the client did.
        for (auto [b, e] = hdr.equal_range(http::field::trailer); b != e; ++b) appendField(h, "Trailer", b->value());
    } else if (auto len = p.content_length(); len && *len > 0) {
        appendField(h, "Content-Length", std::to_string(*len));
    } else {
        std::string_view m = req.method_string();
        if (m == "POST" || m == "PUT" || m == "PATCH") appendField(h, "Content-Length", "0");
    }
    h.append("\r\n");
}

// Writes only the first fieldCount answer fields, dropping hop-by-hop ones, and adds Date when the
// upstream sent none.
void buildClientHead(std::string& h, const AnswerHeader& res, std::size_t fieldCount, bool chunkOut,
                     bool keep, bool http10, std::string_view upgrade) {
    h.clear();
    appendStatusLine(h, res.result_int());
    bool hasDate = false;
    bool hasTrailer = false;
    const HopByHop<AnswerFields> hopByHop(res);
    std::size_t i = 0;
    for (const auto& f : res) {
        if (i++ >= fieldCount) break;
        if (f.name() == http::field::date) hasDate = true;
        // hasTrailer is noted before the hop-by-hop filter, so Trailer fields are written again
        // below even if that filter drops them; equal_range there scans every field, not just the
        // first fieldCount.
        if (f.name() == http::field::trailer) hasTrailer = true;
        if (hopByHop(f)) continue;
        appendField(h, f.name_string(), f.value());
    }
    // Announced trailers follow the body.
    if (hasTrailer) {
        for (auto [b, e] = res.equal_range(http::field::trailer); b != e; ++b) appendField(h, "Trailer", b->value());
    }
    if (!hasDate) appendField(h, "Date", httpDateNow());
    if (!upgrade.empty()) {
        appendField(h, "Connection", "Upgrade");
        appendField(h, "Upgrade", upgrade);
    } else {
        if (chunkOut) appendField(h, "Transfer-Encoding", "chunked");
        // An HTTP/1.0 client needs an explicit keep-alive to keep the connection open; for
        // HTTP/1.1, keeping it is the default.
        if (!keep) {
            appendField(h, "Connection", "close");
        } else if (http10) {
            appendField(h, "Connection", "keep-alive");
        }
    }
    h.append("\r\n");
}

}  // namespace fnosgw
