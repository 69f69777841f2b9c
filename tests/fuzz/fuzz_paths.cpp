// Path decoding, cleaning and prefix stripping: the gateway and the web UI agree, and
// a cleaned path is rooted, stable and free of dot segments.
#include "paths.hpp"
#include "routes.hpp"
#include "webui/paths.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view raw(reinterpret_cast<const char*>(data), size);
    auto decoded = fnosgw::percentDecodePath(raw);
    if (!decoded) return 0;
    std::string clean = fnosgw::cleanRequestPath(*decoded);
    if (clean.empty() || clean[0] != '/' || fnosgw::cleanRequestPath(clean) != clean) std::abort();
    if (clean.find("/../") != std::string::npos || clean.ends_with("/..") || clean.find("//") != std::string::npos)
        std::abort();
    if (fnoswebui::cleanRequestPath(*decoded) != clean) std::abort();  // one notion of "clean" everywhere
    if (fnosgw::percentDecodePath(fnosgw::escapePath(*decoded)) != *decoded) std::abort();
    if (auto rest = fnosgw::stripGatewayPrefix(*decoded, "/app/tunebarn")) {
        if (rest->empty() || (*rest)[0] != '/' || fnosgw::cleanRequestPath(*rest) != *rest) std::abort();
        if (clean != "/app/tunebarn" + (*rest == "/" ? std::string() : *rest)) std::abort();
    }
    return 0;
}
