/*
 * Splits a request-target into an escaped path, a decoded path and a query, then decides for each
 * request whether it goes to the web UI, to a proxy, or nowhere. The gateway handler serves only
 * paths under its prefix. The direct handler first passes headers through
 * stripUntrustedIdentityHeaders, hands prefixed paths to an embedded gateway handler, and also
 * proxies backend paths at the root. upstreamTarget later turns a proxy route back into the target
 * sent upstream.
 */
#include "routes.hpp"

#include "paths.hpp"
#include "proxy.hpp"

#include <boost/url/parse.hpp>

namespace fnosgw {

// Origin form splits at the first '?', so '/a%2Fb?x=1' gives rawPath '/a%2Fb' and rawQuery 'x=1'.
// Any other form must parse as an absolute URI with an authority, so '*' or an empty target yields
// nullopt.
std::optional<RequestTarget> parseRequestTarget(std::string_view target) {
    RequestTarget t;
    if (!target.empty() && target.front() == '/') {
        auto q = target.find('?');
        t.rawPath = target.substr(0, q);
        if (q != std::string_view::npos) t.rawQuery = target.substr(q + 1);
    } else {
        auto u = boost::urls::parse_absolute_uri(target);
        if (!u || !u->has_authority()) return std::nullopt;
        std::string_view whole = target;
        std::string_view path = u->encoded_path();
        // Views into `target` itself, so they live as long as the request does.
        t.rawPath = whole.substr(static_cast<std::size_t>(path.data() - whole.data()), path.size());
        if (u->has_query()) {
            std::string_view q = u->encoded_query();
            t.rawQuery = whole.substr(static_cast<std::size_t>(q.data() - whole.data()), q.size());
        }
    }
    // A path that percentDecodePath rejects makes the whole target invalid rather than passing the
    // escaped form on.
    auto decoded = percentDecodePath(t.rawPath);
    if (!decoded) return std::nullopt;
    t.path = std::move(*decoded);
    return t;
}

// With prefix '/gw', '/gw' gives '/' and '/gw/api/x' gives '/api/x' with its leading slash kept.
// '/gwx' misses because the character after the prefix must be '/'.
std::optional<std::string> stripGatewayPrefix(std::string_view decodedPath, std::string_view prefix) {
    std::string cleaned = cleanRequestPath(decodedPath);
    if (cleaned == prefix) return std::string("/");
    if (cleaned.size() > prefix.size() && cleaned.compare(0, prefix.size(), prefix) == 0 &&
        cleaned[prefix.size()] == '/') {
        cleaned.erase(0, prefix.size());
        return cleaned;
    }
    return std::nullopt;
}

bool isBackendPath(std::string_view path) {
    // A root matches exactly or when followed by '/', so '/api' and '/api/v1' are backend paths
    // but '/apis' is not.
    for (std::string_view root : {std::string_view("/api"), std::string_view("/healthz")}) {
        if (path.substr(0, root.size()) == root && (path.size() == root.size() || path[root.size()] == '/'))
            return true;
    }
    return false;
}

namespace {

// Joins with exactly one slash: '/b/' + '/api' and '/b' + 'api' both give '/b/api', and two empty
// inputs give '/'.
std::string singleJoiningSlash(std::string_view a, std::string_view b) {
    bool aslash = !a.empty() && a.back() == '/';
    bool bslash = !b.empty() && b.front() == '/';
    std::string out(a);
    if (aslash && bslash) {
        out.append(b.substr(1));
    } else if (!aslash && !bslash) {
        out.push_back('/');
        out.append(b);
    } else {
        out.append(b);
    }
    return out;
}

}  // namespace

std::string upstreamTarget(const UpstreamURL& base, const Route& route, std::string_view rawQuery) {
    std::string out;
    // When either side carries a raw escaped form, the escaped strings are joined as they stand,
    // so the upstream gets the escapes as received instead of a fresh escaping of the decoded
    // join.
    if (base.hasRawPath || route.hasRawPath) {
        out = singleJoiningSlash(base.escapedPath, route.escapedPath);
    } else if (base.path.empty() && !route.path.empty() && route.path.front() == '/' && !route.escapedPath.empty()) {
        out = route.escapedPath;  // nothing to join: the route's own escaped form, already made
    } else {
        out = escapePath(singleJoiningSlash(base.path, route.path));
    }
    if (out.empty()) out.push_back('/');
    // The base query comes first, so base 'k=1' and request 'a=2' give '?k=1&a=2'. With neither
    // query, no '?' is added.
    if (!base.rawQuery.empty() && !rawQuery.empty()) {
        out.push_back('?');
        out += base.rawQuery;
        out.push_back('&');
        out += rawQuery;
    } else if (!base.rawQuery.empty()) {
        out.push_back('?');
        out += base.rawQuery;
    } else if (!rawQuery.empty()) {
        out.push_back('?');
        out += rawQuery;
    }
    return out;
}

namespace {

class GatewayHandler final : public RequestHandler {
public:
    GatewayHandler(std::string prefix, std::shared_ptr<const ReverseProxy> proxy, const WebUI* webui)
        : RequestHandler(webui), prefix_(std::move(prefix)), proxy_(std::move(proxy)) {}

    // A path outside the prefix yields the default Route: NotFound, with no header copy.
    Route route(const RequestTarget& target, const Fields& headers) const override {
        auto rest = stripGatewayPrefix(target.path, prefix_);
        if (!rest) return Route{};
        return routeBelowPrefix(std::move(*rest), headers);
    }

    // `rest`: the cleaned path with the prefix already removed.
    Route routeBelowPrefix(std::string rest, const Fields& headers) const {
        Route r;
        // This is set before the kind is chosen, so web UI routes carry translateTrimIdentity's
        // result too.
        r.headers = translateTrimIdentity(headers);
        r.path = std::move(rest);
        if (isBackendPath(r.path)) {
            r.kind = Route::Kind::Proxy;
            r.proxy = proxy_.get();
            r.escapedPath = escapePath(r.path);  // the incoming escaped form no longer applies
        } else {
            r.kind = Route::Kind::WebUI;
        }
        return r;
    }

private:
    std::string prefix_;
    std::shared_ptr<const ReverseProxy> proxy_;
};

class DirectHandler final : public RequestHandler {
public:
    // prefix_ is declared before gateway_, so it copies prefix before gateway_ takes the moved
    // string. Reordering those members would leave prefix_ holding a moved-from value.
    DirectHandler(std::string prefix, std::shared_ptr<const ReverseProxy> gatewayProxy,
                  std::shared_ptr<const ReverseProxy> rootProxy, const WebUI* webui)
        : RequestHandler(webui),
          prefix_(prefix),
          gateway_(std::move(prefix), std::move(gatewayProxy), webui),
          root_(std::move(rootProxy)) {}

    Route route(const RequestTarget& target, const Fields& headers) const override {
        // Headers are stripped once, and every branch routes on that result. When the strip
        // returns nullopt, the request's own headers are used.
        std::optional<Fields> stripped = stripUntrustedIdentityHeaders(headers);
        const Fields& h = stripped ? *stripped : headers;
        Route r;
        if (auto rest = stripGatewayPrefix(target.path, prefix_)) {
            r = gateway_.routeBelowPrefix(std::move(*rest), h);
        } else if (isBackendPath(cleanRequestPath(target.path))) {
            r.kind = Route::Kind::Proxy;
            r.proxy = root_.get();
            r.path = target.path;  // as received: not cleaned
            r.escapedPath = escapedPathOf(target.path, target.rawPath);
            // This is true when the received escaping differs from a fresh escape of the decoded
            // path, which makes upstreamTarget join the escaped strings as they stand.
            r.hasRawPath = r.escapedPath != escapePath(target.path);
        } else {
            r.kind = Route::Kind::WebUI;
            r.path = target.path;  // the web UI cleans it itself
        }
        // A branch that set no header copy still gets the stripped one, so root-proxy and web UI
        // routes hand on the stripped headers too.
        if (!r.headers && stripped) r.headers = std::move(stripped);
        return r;
    }

private:
    std::string prefix_;
    GatewayHandler gateway_;
    std::shared_ptr<const ReverseProxy> root_;
};

}  // namespace

std::shared_ptr<const RequestHandler> newGatewayHandler(std::string prefix,
                                                        std::shared_ptr<const ReverseProxy> proxy,
                                                        const WebUI* webui) {
    return std::make_shared<GatewayHandler>(std::move(prefix), std::move(proxy), webui);
}

std::shared_ptr<const RequestHandler> newDirectHandler(std::string prefix, const UpstreamURL& upstream,
                                                       const WebUI* webui, UpstreamPool* pool) {
    // These are two separate ReverseProxy objects on the same upstream and pool: one behind the
    // prefix, one for root backend paths.
    return std::make_shared<DirectHandler>(std::move(prefix), std::make_shared<ReverseProxy>(upstream, pool),
                                           std::make_shared<ReverseProxy>(upstream, pool), webui);
}

}  // namespace fnosgw
