// Serving one in-memory file: media type, ranges, multipart byte ranges,
// conditional requests. Built-in files carry no validators (no ETag, no
// modification time).
#pragma once

#include "handler.hpp"

#include <string_view>

namespace fnoswebui {

class MediaTypes;

// Fills `reply` with the answer to a GET or HEAD for `data` served under `name`.
// Headers already in reply.headers (Content-Type, Cache-Control) are kept.
// The body always points into `data` or reply.storage; the caller drops it for HEAD.
void serveContent(Reply& reply, const boost::beast::http::fields& request_headers, std::string_view name,
                  std::string_view data, const MediaTypes& types);

}  // namespace fnoswebui
