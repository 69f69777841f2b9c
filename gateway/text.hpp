// Small text helpers used across the gateway.
#pragma once

#include <string>
#include <string_view>

namespace fnosgw {

// Removes leading and trailing white space, Unicode white space included.
std::string_view trimSpace(std::string_view s);

// ASCII case-insensitive equality.
bool equalsFold(std::string_view a, std::string_view b);

// The OS error text for errno `e`, starting lower-case as network errors usually read.
std::string errnoText(int e);

}  // namespace fnosgw
