// Routing a request onto the upstream base URL through the real handlers of both listeners:
// whatever the inputs, a proxied request gets a single request-target with nothing that
// could end the request line or a header.
#include "paths.hpp"
#include "proxy.hpp"
#include "routes.hpp"
#include "upstream_pool.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

void check(const fnosgw::RequestHandler& handler, const fnosgw::RequestTarget& target, const char* listener) {
    static const fnosgw::Fields kNoHeaders;
    fnosgw::Route route = handler.route(target, kNoHeaders);
    if (route.kind != fnosgw::Route::Kind::Proxy) return;
    std::string out = fnosgw::upstreamTarget(route.proxy->base(), route, target.rawQuery);
    bool bad = out.empty() || out[0] != '/';
    for (unsigned char ch : out) bad = bad || ch <= 0x20 || ch == 0x7f;  // would split the request line
    if (bad) {
        std::fprintf(stderr, "%s: upstream target %s\n", listener, fnosgw::quote(out).c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fnosgw::UpstreamPool pool;  // never dialled: routing only
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const auto nl = in.find('\n');
    if (nl == std::string_view::npos) return 0;
    // The head parser lets no control byte or space into a request-target.
    for (unsigned char ch : in.substr(nl + 1))
        if (ch <= 0x20 || ch == 0x7f) return 0;
    auto base = fnosgw::parseUpstreamURL(in.substr(0, nl));
    auto target = fnosgw::parseRequestTarget(in.substr(nl + 1));
    if (!base || !target) return 0;
    auto proxy = std::make_shared<const fnosgw::ReverseProxy>(*base.value, &pool);
    check(*fnosgw::newGatewayHandler("/app/tunebarn", proxy, nullptr), *target, "socket");
    check(*fnosgw::newDirectHandler("/app/tunebarn", *base.value, nullptr, &pool), *target, "lan");
    return 0;
}
