// Shared helpers for the web UI handler tests.
#pragma once

#include "handler_impl.hpp"

#include <boost/asio/buffer.hpp>

#include <initializer_list>
#include <string>
#include <utility>

namespace fnoswebui::testing {

namespace http = boost::beast::http;

// Joins the body buffers in order, giving the bytes a client would receive after the head.
inline std::string bodyOf(const Reply& r) {
    std::string out;
    for (const auto& b : r.body) out.append(static_cast<const char*>(b.data()), b.size());
    return out;
}

inline std::string headerOf(const Reply& r, std::string_view name) {
    const auto it = r.headers.find(boost::beast::string_view(name.data(), name.size()));
    if (it == r.headers.end()) return "<none>";
    return std::string(it->value());
}

// insert keeps duplicates, so a repeated name produces several fields.
inline http::fields makeHeaders(std::initializer_list<std::pair<std::string, std::string>> list) {
    http::fields f;
    for (const auto& [k, v] : list) f.insert(k, v);
    return f;
}

}  // namespace fnoswebui::testing
