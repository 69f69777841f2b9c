/*
 * Routes GET and HEAD requests for the web client's file tree: the page shell, existing files with
 * cache headers, the shell as fallback for client-side routes, and 404 otherwise. newHandler and
 * newDistHandler build the shared Impl once and read index.html eagerly; ServeHTTP only reads Impl
 * afterwards. Ranges and conditionals go to serveContent, after setAssetHeaders or serveIndex has
 * placed Content-Type and Cache-Control, which serveContent keeps.
 */
#include "handler_impl.hpp"

#include "content.hpp"
#include "hashed_name.hpp"
#include "media_types.hpp"
#include "paths.hpp"
#include "replies.hpp"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace fnoswebui {

namespace http = boost::beast::http;

namespace {

// These types take precedence over the general table for their extensions and are matched
// regardless of case; ".json" and ".map" get a charset here.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kOwnTypes{{
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".html", "text/html; charset=utf-8"},
    {".json", "application/json; charset=utf-8"},
    {".map", "application/json; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".wasm", "application/wasm"},
}};

bool isUnderAssets(std::string_view cleaned) {
    return cleaned == "/assets" || cleaned.starts_with("/assets/");
}

// Returns true for "/assets/app.js" and false for "/a.b/c", because only the last segment counts.
bool lastSegmentHasDot(std::string_view cleaned) {
    const std::size_t slash = cleaned.rfind('/');
    return cleaned.find('.', slash == std::string_view::npos ? 0 : slash + 1) != std::string_view::npos;
}

}  // namespace

std::string_view assetContentType(std::string_view name) {
    const std::string_view ext = fileExtension(name);
    const auto same = [](std::string_view a, std::string_view lower) {
        if (a.size() != lower.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Only ASCII letters are lowered, which is enough for the lower-case keys in
            // kOwnTypes.
            const char c = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
            if (c != lower[i]) return false;
        }
        return true;
    };
    for (const auto& [e, type] : kOwnTypes) {
        if (same(ext, e)) return type;
    }
    return MediaTypes::general().byExtension(ext);
}

void setAssetHeaders(http::fields& headers, std::string_view name) {
    if (const auto type = assetContentType(name); !type.empty()) headers.set(http::field::content_type, type);
    const std::size_t slash = name.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    // Names carrying a build hash can be cached for a year as immutable; all other names are
    // cached for an hour.
    headers.set(http::field::cache_control,
                isHashedAssetName(base) ? "public, max-age=31536000, immutable" : "public, max-age=3600");
}

void serveIndex(const Handler::Impl& h, Reply& reply, const http::fields& request_headers) {
    // These are set before serveContent, which keeps an existing Content-Type and Cache-Control.
    reply.headers.set(http::field::cache_control, "no-store");
    reply.headers.set(http::field::content_type, "text/html; charset=utf-8");
    serveContent(reply, request_headers, "index.html", h.index, MediaTypes::general());
}

Handler newHandler(std::shared_ptr<const FileTree> assets, const FileBacking* backing) {
    if (!assets) throw std::invalid_argument("newHandler: no file tree");
    auto impl = std::make_shared<Handler::Impl>();
    try {
        // Reading here makes a tree without index.html fail at construction instead of on a
        // request.
        impl->index = assets->readFile("index.html");
    } catch (const TreeError& e) {
        throw std::runtime_error(std::string("read fnOS web index: ") + e.what());
    }
    impl->assets = std::move(assets);
    impl->backing = backing;
    // Load the media-type database now rather than on the first request.
    (void)MediaTypes::general();
    return Handler(std::move(impl));
}

Handler newDistHandler(const FileTree& root, const FileBacking* backing) {
    std::shared_ptr<const FileTree> dist;
    try {
        dist = std::make_shared<const FileTree>(root.sub("dist"));
    } catch (const TreeError& e) {
        throw std::runtime_error(std::string("open fnOS web assets: ") + e.what());
    }
    return newHandler(std::move(dist), backing);
}

Reply Handler::ServeHTTP(std::string_view method, std::string_view path,
                         const http::fields& request_headers) const {
    Reply reply;
    // Any other method gets 405 with Allow listing the two methods.
    if (method != "GET" && method != "HEAD") {
        reply.headers.set(http::field::allow, "GET, HEAD");
        plainError(reply, http::status::method_not_allowed, "Method Not Allowed\n");
        return reply;
    }

    const Impl& h = *impl_;
    const std::string cleaned = cleanRequestPath(path);
    // The name is the cleaned path without its leading slash, matching the form of the tree's
    // names.
    const std::string_view name = std::string_view(cleaned).substr(1);
    const FileTree::Node* node = nullptr;

    if (cleaned == "/" || cleaned == "/index.html") {
        serveIndex(h, reply, request_headers);
    } else if ((node = h.assets->find(name)) && !node->directory) {
        setAssetHeaders(reply.headers, name);
        serveContent(reply, request_headers, name, node->data, MediaTypes::general());
    } else if (!isUnderAssets(cleaned) && !lastSegmentHasDot(cleaned)) {
        // A deep link of the single-page client.
        serveIndex(h, reply, request_headers);
    } else {
        plainError(reply, http::status::not_found, "404 page not found\n");
    }

    // The body is dropped only after serving, so HEAD carries the same status and headers as GET,
    // Content-Length included.
    if (method == "HEAD") {
        reply.body.clear();
        reply.storage.reset();
    }
    reply.backing = h.backing;
    return reply;
}

}  // namespace fnoswebui
