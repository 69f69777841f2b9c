// The parser of upstream answers: Beast's, with field lengths and the total size of the
// head and trailers checked before the header set sees them.
#pragma once

#include "spare_blocks.hpp"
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
class AnswerParser final
    : public boost::beast::http::parser<false, boost::beast::http::buffer_body, FieldAlloc> {
public:
    explicit AnswerParser(std::size_t budget) : budget_(budget) {}

private:
    // The reason phrase is never relayed (the status line is written afresh): not storing it
    // saves an allocation per answer. Each parser reads one answer (the relay makes a new one).
    void on_response_impl(int code, boost::beast::string_view, int version, boost::beast::error_code&) override {
        get().result(static_cast<unsigned>(code));
        get().version(version);
    }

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

using AnswerHeader = boost::beast::http::response_header<AnswerFields>;

}  // namespace fnosgw
