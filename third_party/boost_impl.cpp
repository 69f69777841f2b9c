// The one translation unit that compiles Asio, Beast, Boost.URL and Boost.JSON;
// everything else includes their headers with separate compilation enabled.
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
#include <boost/json/src.hpp>
#include <boost/url/src.hpp>
