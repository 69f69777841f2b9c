// The parser of client requests: Beast's, with every field length checked before the
// header set sees it.
#pragma once

#include "limits.hpp"

#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>

namespace fnosgw {

// A header set cannot hold a name or value over 64 KiB: it throws `std::length_error` from
// inside the parser, which for a composed read means from outside the connection's coroutine.
// Heads and trailers go through this one check instead, so an oversized field is
// `error::header_limit` on its own connection.
class RequestParser final : public boost::beast::http::request_parser<boost::beast::http::buffer_body> {
private:
    void on_field_impl(boost::beast::http::field name, boost::beast::string_view nameText,
                       boost::beast::string_view value, boost::beast::error_code& ec) override {
        if (nameText.size() > kMaxFieldSize || value.size() > kMaxFieldSize) {
            ec = boost::beast::http::error::header_limit;
            return;
        }
        get().insert(name, nameText, value);
    }
};

}  // namespace fnosgw
