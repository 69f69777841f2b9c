#include "identity.hpp"

#include "text.hpp"

#include <array>
#include <string_view>

namespace fnosgw {
namespace {

constexpr std::string_view kTrimUserid = "X-Trim-Userid";
constexpr std::string_view kTrimUsername = "X-Trim-Username";
constexpr std::string_view kTrimIsadmin = "X-Trim-Isadmin";
constexpr std::string_view kAppUserid = "X-Tunebarn-Fnos-Userid";
constexpr std::string_view kAppUsername = "X-Tunebarn-Fnos-Username";
constexpr std::string_view kAppIsadmin = "X-Tunebarn-Fnos-Isadmin";

constexpr std::array<std::string_view, 3> kAppHeaders = {kAppUserid, kAppUsername, kAppIsadmin};
constexpr std::array<std::string_view, 6> kAllHeaders = {kTrimUserid, kTrimUsername, kTrimIsadmin,
                                                         kAppUserid, kAppUsername, kAppIsadmin};

// First value as received; a missing header reads as empty.
std::string_view firstValue(const Fields& f, std::string_view name) {
    auto it = f.find(name);
    return it == f.end() ? std::string_view{} : std::string_view(it->value());
}

bool anyNonEmptyLine(const Fields& f, std::string_view name) {
    auto [b, e] = f.equal_range(name);
    for (auto it = b; it != e; ++it) {
        if (!it->value().empty()) return true;
    }
    return false;
}

}  // namespace

std::optional<Fields> translateTrimIdentity(const Fields& in) {
    std::optional<Fields> copy;
    for (auto name : kAppHeaders) {
        if (in.count(name) != 0) {
            copy.emplace(in);
            for (auto n : kAppHeaders) copy->erase(n);
            break;
        }
    }
    std::string_view userid = trimSpace(firstValue(in, kTrimUserid));
    if (userid.empty()) return copy;

    if (!copy) copy.emplace(in);
    copy->set(kAppUserid, userid);
    copy->set(kAppIsadmin, firstValue(in, kTrimIsadmin));
    std::string_view username = trimSpace(firstValue(in, kTrimUsername));
    if (!username.empty()) copy->set(kAppUsername, username);
    return copy;
}

std::optional<Fields> stripUntrustedIdentityHeaders(const Fields& in) {
    // Every line counts, not only the first: a value hidden behind an empty line must not pass.
    bool carries = false;
    for (auto name : kAllHeaders) {
        if (anyNonEmptyLine(in, name)) {
            carries = true;
            break;
        }
    }
    if (!carries) return std::nullopt;
    std::optional<Fields> copy(in);
    for (auto name : kAllHeaders) copy->erase(name);
    return copy;
}

}  // namespace fnosgw
