// Recognises build-hashed file names such as "index-CA2V3rrN.js".
#pragma once

#include <string_view>

namespace fnoswebui {

// True when "-[A-Za-z0-9_-]{8,}\.[^./]+$" occurs in `name`. Hand-written:
// it runs on every file request.
bool isHashedAssetName(std::string_view name) noexcept;

}  // namespace fnoswebui
