// The completion token of every gateway coroutine.
#pragma once

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace fnosgw {

// Errors come back as values (`auto [ec, n] = co_await ...`): an ended connection or a
// cancelled wait is an expected outcome, not an exception.
inline constexpr auto use_tuple = boost::asio::as_tuple(boost::asio::use_awaitable);

}  // namespace fnosgw
