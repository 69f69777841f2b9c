// The parser of upstream answers: Beast's, with field lengths and the total size of the
// head and trailers checked before the header set sees them.
#pragma once

#include "limits.hpp"

#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>

#include <cstddef>

namespace fnosgw {

// A header set cannot hold a name or value over 64 KiB and throws `std::length_error` from
// inside the parser, which for a composed read is outside the exchange's coroutine. Here an
// oversized field, or more field bytes than `budget` in head and trailers together, is
// `error::header_limit` on that one exchange.
class AnswerParser final : public boost::beast::http::response_parser<boost::beast::http::buffer_body> {
public:
    explicit AnswerParser(std::size_t budget) : budget_(budget) {}

private:
    void on_field_impl(boost::beast::http::field name, boost::beast::string_view nameText,
                       boost::beast::string_view value, boost::beast::error_code& ec) override {
        const std::size_t size = nameText.size() + value.size();
        if (nameText.size() > kMaxFieldSize || value.size() > kMaxFieldSize || size > budget_) {
            ec = boost::beast::http::error::header_limit;
            return;
        }
        budget_ -= size;
        get().insert(name, nameText, value);
    }

    std::size_t budget_;
};

}  // namespace fnosgw
