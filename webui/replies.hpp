// Small helpers for building Replies.
#pragma once

#include "handler.hpp"

#include <boost/beast/http/field.hpp>

#include <string_view>

namespace fnoswebui {

// First value of a request header field ("" when absent).
std::string_view headerValue(const boost::beast::http::fields& headers, boost::beast::http::field name);

// The standard plain-text error reply. `text` must have static storage
// duration; it is sent followed by a newline (callers pass it with the newline).
void plainError(Reply& reply, boost::beast::http::status status, std::string_view text);

// A body that points at bytes outliving the Reply.
void setStaticBody(Reply& reply, std::string_view bytes);

}  // namespace fnoswebui
