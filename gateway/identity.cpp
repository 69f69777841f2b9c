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

// Which of kAllHeaders `f` is, or -1. Beast knows none of these names, so every other
// field is passed over without a look at its name.
int identityIndex(const Fields::value_type& f) {
    if (f.name() != boost::beast::http::field::unknown) return -1;
    std::string_view name = f.name_string();
    for (std::size_t i = 0; i < kAllHeaders.size(); ++i) {
        if (equalsFold(name, kAllHeaders[i])) return static_cast<int>(i);
    }
    return -1;
}

constexpr int kTrimUseridAt = 0, kTrimUsernameAt = 1, kTrimIsadminAt = 2, kFirstAppAt = 3;

}  // namespace

// One pass over the fields: most requests carry none of these and are not copied.
std::optional<Fields> translateTrimIdentity(const Fields& in) {
    bool hasApp = false;
    // First value as received; a missing header reads as empty.
    std::array<std::optional<std::string_view>, 3> trim;
    for (const auto& f : in) {
        int i = identityIndex(f);
        if (i < 0) continue;
        if (i >= kFirstAppAt) {
            hasApp = true;
        } else if (!trim[static_cast<std::size_t>(i)]) {
            trim[static_cast<std::size_t>(i)] = std::string_view(f.value());
        }
    }
    std::optional<Fields> copy;
    if (hasApp) {
        copy.emplace(in);
        for (auto n : kAppHeaders) copy->erase(n);
    }
    std::string_view userid = trimSpace(trim[kTrimUseridAt].value_or(std::string_view{}));
    if (userid.empty()) return copy;

    if (!copy) copy.emplace(in);
    copy->set(kAppUserid, userid);
    copy->set(kAppIsadmin, trim[kTrimIsadminAt].value_or(std::string_view{}));
    std::string_view username = trimSpace(trim[kTrimUsernameAt].value_or(std::string_view{}));
    if (!username.empty()) copy->set(kAppUsername, username);
    return copy;
}

std::optional<Fields> stripUntrustedIdentityHeaders(const Fields& in) {
    // Every line counts, not only the first: a value hidden behind an empty line must not pass.
    bool carries = false;
    for (const auto& f : in) {
        if (!f.value().empty() && identityIndex(f) >= 0) {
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
