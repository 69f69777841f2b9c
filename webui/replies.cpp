/*
 * Fills in parts of a Reply. It reads one request header as a view, sets a single-buffer body over
 * bytes the caller keeps alive together with a matching Content-Length, and builds a plain-text
 * error reply on top of that body setter.
 */
#include "replies.hpp"

#include <string>

namespace fnoswebui {

namespace http = boost::beast::http;

std::string_view headerValue(const http::fields& headers, http::field name) {
    const auto it = headers.find(name);
    if (it == headers.end()) return {};
    const auto v = it->value();
    return {v.data(), v.size()};
}

void setStaticBody(Reply& reply, std::string_view bytes) {
    reply.body.clear();
    // An empty body gets no buffer, yet Content-Length is still set to 0.
    if (!bytes.empty()) reply.body.emplace_back(bytes.data(), bytes.size());
    reply.headers.set(http::field::content_length, std::to_string(bytes.size()));
}

void plainError(Reply& reply, http::status status, std::string_view text) {
    reply.status = status;
    reply.headers.set(http::field::content_type, "text/plain; charset=utf-8");
    reply.headers.set("X-Content-Type-Options", "nosniff");
    setStaticBody(reply, text);
}

}  // namespace fnoswebui
