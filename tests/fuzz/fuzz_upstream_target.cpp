// Joining a request onto the upstream base URL: whatever the inputs, the result is a
// single request-target with nothing that could end the request line or a header.
#include "paths.hpp"
#include "routes.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const auto nl = in.find('\n');
    if (nl == std::string_view::npos) return 0;
    // The head parser lets no control byte or space into a request-target.
    for (unsigned char ch : in.substr(nl + 1))
        if (ch <= 0x20 || ch == 0x7f) return 0;
    auto base = fnosgw::parseUpstreamURL(in.substr(0, nl));
    auto target = fnosgw::parseRequestTarget(in.substr(nl + 1));
    if (!base || !target) return 0;
    fnosgw::Route route;
    route.kind = fnosgw::Route::Kind::Proxy;
    route.path = target->path;
    route.escapedPath = fnosgw::escapedPathOf(target->path, target->rawPath);
    route.hasRawPath = route.escapedPath != fnosgw::escapePath(target->path);
    std::string out = fnosgw::upstreamTarget(*base.value, route, target->rawQuery);
    bool bad = out.empty() || out[0] != '/';
    for (unsigned char ch : out) bad = bad || ch <= 0x20 || ch == 0x7f;  // would split the request line
    if (bad) {
        std::fprintf(stderr, "upstream target %s\n", fnosgw::quote(out).c_str());
        std::abort();
    }
    return 0;
}
