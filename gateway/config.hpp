// Start-up configuration from the environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fnosgw {

inline constexpr std::string_view kDefaultUpstream = "http://127.0.0.1:39217";
inline constexpr std::string_view kDefaultPrefix = "/app/tunebarn";

// A value or the text of what went wrong.
template <class T>
struct Result {
    std::optional<T> value;
    std::string error;
    explicit operator bool() const { return value.has_value(); }
};

// The upstream base URL, split into the parts the proxy and the healthcheck need.
struct UpstreamURL {
    std::string host;         // host name or address to dial (no brackets)
    std::string port;         // port to dial, "80" when the URL names none
    std::string hostPort;     // authority as written, without user information
    std::string path;         // decoded base path, possibly empty
    std::string escapedPath;  // its escaped form as it goes on the wire
    bool hasRawPath = false;  // the escaped form differs from escaping `path` afresh
    std::string rawQuery;     // base query without "?", possibly empty
    std::string text;         // canonical text, no user information
};

// The trimmed value of environment variable `key`, or `fallback` when that is empty.
std::string envOrDefault(const char* key, std::string_view fallback);

Result<UpstreamURL> parseUpstreamURL(std::string_view text);

Result<std::string> normalizeGatewayPrefix(std::string_view text);

}  // namespace fnosgw
