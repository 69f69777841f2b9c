// Building blocks of HTTP/1.1 heads written by hand: the gateway writes heads itself so
// that request headers pass through without being copied into a new header set.
#pragma once

#include "spare_blocks.hpp"

#include <boost/beast/http/fields.hpp>

#include <array>
#include <string>
#include <string_view>

namespace fnosgw {

// The current time in IMF-fixdate form, recomputed at most once a second.
std::string_view httpDateNow();

// "Name: value\r\n"
inline void appendField(std::string& out, std::string_view name, std::string_view value) {
    out.reserve(out.size() + name.size() + value.size() + 4);
    out.append(name);
    out.append(": ", 2);
    out.append(value);
    out.append("\r\n", 2);
}

// "HTTP/1.1 <code> <reason>\r\n"
void appendStatusLine(std::string& out, unsigned code);

// True when any comma-separated element of any `name` line equals `token` (case-insensitive).
// For request header sets (`http::fields`) and upstream answers' (`AnswerFields`).
bool headerHasToken(const boost::beast::http::fields& f, std::string_view name, std::string_view token);
bool headerHasToken(const AnswerFields& f, std::string_view name, std::string_view token);

// Hop-by-hop per connection: the fixed set plus every header named in `Connection`.
bool isHopByHop(const boost::beast::http::fields& f, std::string_view name);

// The same rule for every field of one message, reading its `Connection` lines once.
// `F`: `http::fields` (requests) or `AnswerFields` (upstream answers), named at the use.
template <class F>
class HopByHop {
public:
    explicit HopByHop(const F& f);
    bool operator()(const typename F::value_type& field) const;

private:
    const F& fields_;
    std::array<std::string_view, 8> named_{};  // tokens of `Connection`
    std::size_t count_ = 0;
    bool overflow_ = false;  // more tokens than fit: look them up per field
};

// Bytes 0x20-0x7e only.
bool isPrintableAscii(std::string_view s);

// Head violations the parser lets through: bare CR, NUL, obsolete line folding.
// `atLineStart`: the bytes before `head` ended a line.
bool headHasForbiddenBytes(std::string_view head, bool atLineStart = false);

// The response head for a fixed small answer from the gateway itself.
void appendSimpleHead(std::string& out, unsigned code, std::string_view contentType, std::size_t length,
                      bool close, bool nosniff);

}  // namespace fnosgw
