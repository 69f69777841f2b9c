/*
 * Exercises the gateway's routing layer through tables: request targets are split into a raw path,
 * a decoded path and a raw query, the fixed prefix is stripped from cleaned paths, and backend
 * paths are told apart from web files. The route tables for the prefix-only gateway handler and
 * for the direct handler, which serves both the prefix and the root, all go through runTable.
 * runTable parses each target, routes it with empty Fields, compares the kind, and for proxy
 * routes compares the target built by upstreamTarget. Separate tests check that identity headers
 * are removed or translated, and that a header copy is returned only when something changed.
 */
#include "proxy.hpp"
#include "routes.hpp"

#include <gtest/gtest.h>

namespace fnosgw {
namespace {

// Maps each Route::Kind to a short label so a failed comparison prints readable text instead of an
// enum value; "?" covers any value outside the three cases.
const char* kindName(Route::Kind k) {
    switch (k) {
        case Route::Kind::NotFound: return "404";
        case Route::Kind::WebUI: return "webui";
        case Route::Kind::Proxy: return "proxy";
    }
    return "?";
}

UpstreamURL upstream(const char* text) { return *parseUpstreamURL(text).value; }

TEST(ParseRequestTarget, Table) {
    struct Case {
        const char* in;
        bool ok;
        const char* rawPath;
        const char* path;
        const char* query;
    } cases[] = {
        {"/api/v1/tracks?page=1&page=2", true, "/api/v1/tracks", "/api/v1/tracks", "page=1&page=2"},
        {"/a%2Fb", true, "/a%2Fb", "/a/b", ""},
        {"/q?", true, "/q", "/q", ""},
        {"http://example.com/x?y=1", true, "/x", "/x", "y=1"},
        {"/bad%zz", false, "", "", ""},
        {"/bad%", false, "", "", ""},
        {"relative/path", false, "", "", ""},
        {"example.com:443", false, "", "", ""},
    };
    for (const auto& c : cases) {
        auto t = parseRequestTarget(c.in);
        // ASSERT returns from the whole test on a mismatch, so no field is ever read from a result
        // whose acceptance was wrong.
        ASSERT_EQ(t.has_value(), c.ok) << c.in;
        // Refused rows carry empty strings that are never compared.
        if (!t) continue;
        EXPECT_EQ(t->rawPath, c.rawPath) << c.in;
        EXPECT_EQ(t->path, c.path) << c.in;
        EXPECT_EQ(t->rawQuery, c.query) << c.in;
    }
}

// The path is cleaned before matching: slashes are collapsed, dot segments resolved, a trailing
// slash dropped and a missing leading slash added. The prefix must then match as a whole,
// case-sensitive segment, and the bare prefix yields "/". "/app/tunebarn/../tunebarnx" cleans to
// "/app/tunebarnx" and misses, so the check runs on the cleaned path.
TEST(StripGatewayPrefix, Table) {
    struct Case {
        const char* path;
        const char* want;  // nullptr: miss
    } cases[] = {
        {"/app/tunebarn", "/"},
        {"/app/tunebarn/", "/"},
        {"/app/tunebarn/library", "/library"},
        {"/app/tunebarn/api/v1/tracks/", "/api/v1/tracks"},
        {"/app/tunebarn/x/../api/v1/me", "/api/v1/me"},
        {"//app//tunebarn//api", "/api"},
        {"app/tunebarn/api", "/api"},
        {"/app/tunebarnx", nullptr},
        {"/App/tunebarn/api", nullptr},
        {"/app", nullptr},
        {"/", nullptr},
        {"/api/v1/tracks", nullptr},
        {"/app/tunebarn/../tunebarnx", nullptr},
    };
    for (const auto& c : cases) {
        auto r = stripGatewayPrefix(c.path, "/app/tunebarn");
        if (c.want) {
            ASSERT_TRUE(r.has_value()) << c.path;
            EXPECT_EQ(*r, c.want) << c.path;
        } else {
            EXPECT_FALSE(r.has_value()) << c.path;
        }
    }
}

// A path counts as backend only when it is exactly "/api" or "/healthz", or one of them followed
// by "/". Matching is case-sensitive, so "/apix", "/api.json", "/Api", a nested "/x/api" and the
// empty string all fall outside.
TEST(IsBackendPath, Table) {
    struct Case {
        const char* path;
        bool want;
    } cases[] = {
        {"/api", true},        {"/api/", true},      {"/api/v1/tracks", true}, {"/healthz", true},
        {"/healthz/x", true},  {"/apix", false},     {"/api.json", false},     {"/healthzz", false},
        {"/Api", false},       {"/", false},         {"", false},              {"/x/api", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isBackendPath(c.path), c.want) << c.path;
}

// One row per target; path and upstream are compared only for the kinds runTable checks them on.
struct RouteCase {
    const char* target;
    Route::Kind kind;
    const char* path;      // path handed on
    const char* upstream;  // target sent upstream (proxy only), base http://u
};

// Every target must parse and is routed with empty Fields. NotFound rows stop after the kind
// check. Proxy rows must carry a proxy and produce the expected upstream target from base, route
// and raw query.
void runTable(const RequestHandler& h, const RouteCase* begin, const RouteCase* end, const UpstreamURL& base) {
    for (auto c = begin; c != end; ++c) {
        auto t = parseRequestTarget(c->target);
        ASSERT_TRUE(t) << c->target;
        Fields f;
        Route r = h.route(*t, f);
        // Both sides are labels; wrapping one in std::string makes EXPECT_EQ compare text rather
        // than char pointers.
        EXPECT_EQ(kindName(r.kind), std::string(kindName(c->kind))) << c->target;
        if (r.kind == Route::Kind::NotFound) continue;
        EXPECT_EQ(r.path, c->path) << c->target;
        if (r.kind == Route::Kind::Proxy) {
            EXPECT_NE(r.proxy, nullptr);
            EXPECT_EQ(upstreamTarget(base, r, t->rawQuery), c->upstream) << c->target;
        }
    }
}

// The path handed on is the cleaned, decoded one, and the upstream target is re-encoded from it.
// So "a%2Fb" reaches the upstream as a real slash, and the decoded UTF-8 path goes out again as
// "%E4%B8%AD%20x". The query passes as received, including repeated keys and the invalid "%zz".
// "/apix" under the prefix is a web file, while anything outside the prefix, or with a different
// case, is NotFound.
TEST(GatewayRoute, Table) {
    auto base = upstream("http://u:1");
    auto proxy = std::make_shared<ReverseProxy>(base, nullptr);
    auto h = newGatewayHandler("/app/tunebarn", proxy, nullptr);
    const RouteCase cases[] = {
        {"/app/tunebarn", Route::Kind::WebUI, "/", ""},
        {"/app/tunebarn/library", Route::Kind::WebUI, "/library", ""},
        {"/app/tunebarn/assets/index-CA2V3rrN.js", Route::Kind::WebUI, "/assets/index-CA2V3rrN.js", ""},
        {"/app/tunebarn/api", Route::Kind::Proxy, "/api", "/api"},
        {"/app/tunebarn/api/v1/tracks?page=1", Route::Kind::Proxy, "/api/v1/tracks", "/api/v1/tracks?page=1"},
        {"/app/tunebarn/api/v1/tracks/", Route::Kind::Proxy, "/api/v1/tracks", "/api/v1/tracks"},
        {"/app/tunebarn/api/v1/a%2Fb", Route::Kind::Proxy, "/api/v1/a/b", "/api/v1/a/b"},
        {"/app/tunebarn/x/../api/v1/me", Route::Kind::Proxy, "/api/v1/me", "/api/v1/me"},
        {"/app/tunebarn/api/v1/search?q=a%20b&q=c&x=%zz", Route::Kind::Proxy, "/api/v1/search",
         "/api/v1/search?q=a%20b&q=c&x=%zz"},
        {"/app/tunebarn/api/v1/%E4%B8%AD%20x", Route::Kind::Proxy, "/api/v1/\xe4\xb8\xad x",
         "/api/v1/%E4%B8%AD%20x"},
        {"/app/tunebarn/healthz", Route::Kind::Proxy, "/healthz", "/healthz"},
        {"/app/tunebarn/apix", Route::Kind::WebUI, "/apix", ""},
        {"/app/tunebarnx", Route::Kind::NotFound, "", ""},
        {"/app", Route::Kind::NotFound, "", ""},
        {"/", Route::Kind::NotFound, "", ""},
        {"/api/v1/tracks", Route::Kind::NotFound, "", ""},
        {"/App/tunebarn/api", Route::Kind::NotFound, "", ""},
    };
    runTable(*h, std::begin(cases), std::end(cases), base);
}

// Under the prefix the direct handler drops the trailing slash like the gateway does. Root-level
// backend paths go upstream as received: escapes, doubled slashes, dot segments, trailing slash
// and query order are all kept, while r.path holds the decoded form. Every other path,
// "/app/tunebarnx" included, is a web file rather than NotFound.
TEST(DirectRoute, Table) {
    auto base = upstream("http://u:1");
    auto h = newDirectHandler("/app/tunebarn", base, nullptr, nullptr);
    const RouteCase cases[] = {
        {"/app/tunebarn/api/v1/tracks/", Route::Kind::Proxy, "/api/v1/tracks", "/api/v1/tracks"},
        {"/app/tunebarn/library", Route::Kind::WebUI, "/library", ""},
        {"/api/v1/tracks/", Route::Kind::Proxy, "/api/v1/tracks/", "/api/v1/tracks/"},
        {"/api/v1/a%2Fb", Route::Kind::Proxy, "/api/v1/a/b", "/api/v1/a%2Fb"},
        {"/api//v1/./x?b=2&a=1", Route::Kind::Proxy, "/api//v1/./x", "/api//v1/./x?b=2&a=1"},
        {"/healthz", Route::Kind::Proxy, "/healthz", "/healthz"},
        {"/", Route::Kind::WebUI, "/", ""},
        {"/library/albums", Route::Kind::WebUI, "/library/albums", ""},
        {"/apix", Route::Kind::WebUI, "/apix", ""},
        {"/app/tunebarnx", Route::Kind::WebUI, "/app/tunebarnx", ""},
    };
    runTable(*h, std::begin(cases), std::end(cases), base);
}

// Whether reached via the prefix, the root, or as a web-file route ("/"), the direct handler
// returns a header copy without the platform id or any app identity header, and adds no admin
// flag.
TEST(DirectRoute, IdentityHeadersNeverReachTheUpstream) {
    auto h = newDirectHandler("/app/tunebarn", upstream("http://u:1"), nullptr, nullptr);
    for (const char* target : {"/api/v1/me", "/app/tunebarn/api/v1/me", "/"}) {
        Fields f;
        f.insert("X-Trim-Userid", "1000");
        f.insert("X-Tunebarn-Fnos-Userid", "1");
        auto r = h->route(*parseRequestTarget(target), f);
        // A present copy means the handler changed the headers; asserting it first keeps the
        // dereferences below valid.
        ASSERT_TRUE(r.headers.has_value()) << target;
        EXPECT_EQ(r.headers->count("X-Trim-Userid"), 0u) << target;
        EXPECT_EQ(r.headers->count("X-Tunebarn-Fnos-Userid"), 0u) << target;
        EXPECT_EQ(r.headers->count("X-Tunebarn-Fnos-Isadmin"), 0u) << target;
    }
}

// A request without identity fields yields no copy, so the original headers stand. A platform user
// id yields a copy in which the value reappears under the app's header name.
TEST(GatewayRoute, HeadersCopiedOnlyWhenChanged) {
    auto h = newGatewayHandler("/app/tunebarn", std::make_shared<ReverseProxy>(upstream("http://u"), nullptr), nullptr);
    Fields plain;
    plain.insert("Accept", "*/*");
    EXPECT_FALSE(h->route(*parseRequestTarget("/app/tunebarn/api"), plain).headers.has_value());
    Fields platform;
    platform.insert("X-Trim-Userid", "1");
    auto r = h->route(*parseRequestTarget("/app/tunebarn/api"), platform);
    ASSERT_TRUE(r.headers.has_value());
    EXPECT_EQ((*r.headers)["X-Tunebarn-Fnos-Userid"], "1");
}

// The base path and the route path are joined with one slash whether or not the base ends in one.
// The base query comes first, then the client's query after '&'. Escapes in either path are kept
// as written, e.g. "/m%2Fx/" plus "/api/a%2Fb" gives "/m%2Fx/api/a%2Fb".
TEST(UpstreamTarget, JoinsBasePathAndQuery) {
    struct Case {
        const char* base;
        const char* target;  // on the direct root route (URL as received)
        const char* want;
    } cases[] = {
        {"http://u", "/healthz", "/healthz"},
        {"http://u/media", "/healthz", "/media/healthz"},
        {"http://u/media/", "/api/v1/tracks", "/media/api/v1/tracks"},
        {"http://u/media?k=v", "/api?x=1&x=2", "/media/api?k=v&x=1&x=2"},
        {"http://u/media?k=v", "/api", "/media/api?k=v"},
        {"http://u/media", "/api/a%2Fb", "/media/api/a%2Fb"},
        {"http://u/m%2Fx", "/api/a", "/m%2Fx/api/a"},
        {"http://u/m%2Fx/", "/api/a%2Fb", "/m%2Fx/api/a%2Fb"},
    };
    for (const auto& c : cases) {
        auto base = upstream(c.base);
        auto h = newDirectHandler("/app/tunebarn", base, nullptr, nullptr);
        auto t = parseRequestTarget(c.target);
        Fields f;
        Route r = h->route(*t, f);
        // Every row is a root-level backend path, which the direct handler proxies; the join below
        // is checked only on that route.
        ASSERT_EQ(r.kind, Route::Kind::Proxy) << c.target;
        EXPECT_EQ(upstreamTarget(base, r, t->rawQuery), c.want) << c.base << " + " << c.target;
    }
    // Through the prefix the base path joins the same way.
    auto base = upstream("http://u/media");
    auto gw = newGatewayHandler("/app/tunebarn", std::make_shared<ReverseProxy>(base, nullptr), nullptr);
    auto t = parseRequestTarget("/app/tunebarn/healthz");
    Fields f;
    // Through the gateway the cleaned "/healthz" gets the same "/media" base in front.
    EXPECT_EQ(upstreamTarget(base, gw->route(*t, f), t->rawQuery), "/media/healthz");
}

}  // namespace
}  // namespace fnosgw
