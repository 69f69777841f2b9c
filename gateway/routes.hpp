// Request routing: pure decisions over a parsed request target and its headers.
#pragma once

#include "config.hpp"
#include "identity.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fnosgw {

class WebUI;
class ReverseProxy;

// The request-target of a request line, split and decoded.
struct RequestTarget {
    std::string_view rawPath;   // escaped path as received
    std::string path;           // its decoded form
    std::string_view rawQuery;  // without "?"
};

// Origin form ("/p?q") or absolute form ("http://h/p?q"); nullopt for anything else
// or a malformed escape.
std::optional<RequestTarget> parseRequestTarget(std::string_view target);

struct Route {
    enum class Kind { NotFound, WebUI, Proxy };
    Kind kind = Kind::NotFound;
    std::string path;               // decoded path handed on (web UI or upstream)
    std::string escapedPath;        // Proxy: wire form of `path`
    bool hasRawPath = false;        // Proxy: `escapedPath` is not simply `path` escaped afresh
    std::optional<Fields> headers;  // a changed copy; nullopt means the request's own
    const ReverseProxy* proxy = nullptr;
};

// The cleaned path without the prefix ("/" when nothing remains), or nullopt on a miss.
std::optional<std::string> stripGatewayPrefix(std::string_view decodedPath, std::string_view prefix);

bool isBackendPath(std::string_view path);

// Request target sent upstream: base path and request path joined with one slash,
// base query and request query joined with "&".
std::string upstreamTarget(const UpstreamURL& base, const Route& route, std::string_view rawQuery);

class RequestHandler {
public:
    virtual ~RequestHandler() = default;
    virtual Route route(const RequestTarget& target, const Fields& headers) const = 0;
    const WebUI* webui() const { return webui_; }

protected:
    explicit RequestHandler(const WebUI* webui) : webui_(webui) {}

private:
    const WebUI* webui_;
};

class UpstreamPool;

std::shared_ptr<const RequestHandler> newGatewayHandler(std::string prefix,
                                                        std::shared_ptr<const ReverseProxy> proxy,
                                                        const WebUI* webui);

// Builds its own gateway route and root proxy, both onto `upstream` through `pool`.
std::shared_ptr<const RequestHandler> newDirectHandler(std::string prefix, const UpstreamURL& upstream,
                                                       const WebUI* webui,
                                                       UpstreamPool* pool);

}  // namespace fnosgw
