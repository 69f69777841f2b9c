// The `healthcheck` command: one GET of the upstream's /healthz.
#pragma once

#include <chrono>
#include <string>

namespace fnosgw {

inline constexpr std::chrono::milliseconds kHealthcheckLimit{3000};

// "" when healthy, otherwise the error text to print.
std::string runHealthcheck(std::chrono::milliseconds limit = kHealthcheckLimit);

// The probe URL text for a base URL: "healthz" joined to its path, query kept.
std::string healthcheckURL(const struct UpstreamURL& base);

}  // namespace fnosgw
