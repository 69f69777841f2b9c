#include "config.hpp"

#include "paths.hpp"
#include "text.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

#include <algorithm>
#include <cstdlib>

namespace fnosgw {

std::string envOrDefault(const char* key, std::string_view fallback) {
    const char* v = std::getenv(key);
    std::string_view t = v ? trimSpace(v) : std::string_view{};
    return std::string(t.empty() ? fallback : t);
}

Result<UpstreamURL> parseUpstreamURL(std::string_view text) {
    Result<UpstreamURL> r;
    r.error = "FNOS_UPSTREAM_URL must be an absolute HTTP URL";
    auto parsed = boost::urls::parse_uri(trimSpace(text));
    if (!parsed) return r;
    boost::urls::url_view u = *parsed;
    if (!equalsFold(u.scheme(), "http") || !u.has_authority()) return r;
    std::string_view hostPort = u.encoded_host_and_port();
    if (hostPort.empty()) return r;
    // The URL grammar here is lenient: a port must still be a number and a path rooted,
    // or requests would be written onto a mangled target.
    std::string_view port = u.port();
    if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) return r;
    if (!u.encoded_path().empty() && u.encoded_path().front() != '/') return r;

    UpstreamURL out;
    out.hostPort = std::string(hostPort);
    out.host = u.host_address();
    if (out.host.empty()) out.host = "127.0.0.1";  // ":port" dials the local host
    out.port = u.has_port() && !u.port().empty() ? std::string(u.port()) : "80";
    out.path = u.path();
    out.escapedPath = escapedPathOf(out.path, u.encoded_path());
    out.hasRawPath = out.escapedPath != escapePath(out.path);
    if (u.has_query()) out.rawQuery = std::string(u.encoded_query());
    // Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) on "literal" + std::string&&.
    out.text.append("http://").append(out.hostPort).append(out.escapedPath);
    if (u.has_query()) out.text.append("?").append(out.rawQuery);
    if (u.has_fragment()) out.text.append("#").append(u.encoded_fragment());
    r.value = std::move(out);
    r.error.clear();
    return r;
}

Result<std::string> normalizeGatewayPrefix(std::string_view text) {
    Result<std::string> r;
    std::string cleaned = cleanRequestPath(trimSpace(text));
    if (cleaned.size() > 5 && cleaned.compare(0, 5, "/app/") == 0) {
        r.value = std::move(cleaned);
    } else {
        r.error = "FNOS_GATEWAY_PREFIX must use /app/<name>";
    }
    return r;
}

}  // namespace fnosgw
