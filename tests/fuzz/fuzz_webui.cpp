// The web UI handler over the built-in files with hostile paths, ranges and If-Range:
// every answer's Content-Length matches the bytes it carries.
#include "webui/handler.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace http = boost::beast::http;

// The first byte picks the method, including the lowercase "get"; the rest is split at the first
// two newlines into path, Range and If-Range, so "/index.html\nbytes=0-1\n" sends path
// "/index.html" with Range "bytes=0-1" and no If-Range header.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fnoswebui::Handler handler = fnoswebui::NewHandler();
    if (size < 1) return 0;
    static const char* const kMethods[] = {"GET", "HEAD", "POST", "get"};
    std::string_view method = kMethods[data[0] % 4];
    std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string_view part[3];
    for (auto& p : part) {
        auto nl = in.find('\n');
        p = in.substr(0, nl);
        in = nl == std::string_view::npos ? std::string_view() : in.substr(nl + 1);
    }
    http::fields headers;
    if (!part[1].empty()) headers.set(http::field::range, part[1]);
    if (!part[2].empty()) headers.set(http::field::if_range, part[2]);
    fnoswebui::Reply r = handler.ServeHTTP(method, part[0], headers);
    std::size_t bytes = 0;
    for (const auto& b : r.body) bytes += b.size();
    auto cl = r.headers.find(http::field::content_length);
    // Only a 304 may leave out Content-Length; a HEAD answer may declare a length but must carry
    // no body bytes.
    if (r.status != http::status::not_modified && cl == r.headers.end()) std::abort();
    if (cl != r.headers.end() && method != "HEAD" && std::to_string(bytes) != cl->value()) std::abort();
    if (method == "HEAD" && bytes != 0) std::abort();
    return 0;
}
