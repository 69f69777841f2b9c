// Identity headers: the platform's X-Trim-* statement and the app's own headers.
#pragma once

#include <boost/beast/http/fields.hpp>

#include <optional>

namespace fnosgw {

using Fields = boost::beast::http::fields;

// Gateway route: drops any app identity header and sets them from the platform's.
// Returns a changed copy, or nullopt when the request passes untouched.
std::optional<Fields> translateTrimIdentity(const Fields& in);

// LAN route: removes all six identity headers when any of them carries a value.
// Returns a changed copy, or nullopt when the request passes untouched.
std::optional<Fields> stripUntrustedIdentityHeaders(const Fields& in);

}  // namespace fnosgw
