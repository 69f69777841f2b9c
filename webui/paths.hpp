// Lexical URL path handling for the web UI handler.
#pragma once

#include <string>
#include <string_view>

namespace fnoswebui {

// "/" in front of the decoded path, then lexical cleaning: repeated slashes
// collapsed, "." and ".." resolved, trailing slash dropped; never empty.
std::string cleanRequestPath(std::string_view decoded_path);

// Lexical cleaning of a slash-separated path (rooted or not); "" becomes ".".
std::string cleanPath(std::string_view path);

// A file-tree name: unrooted, slash-separated, no empty, "." or ".." element
// ("." alone names the root).
bool isValidTreeName(std::string_view name);

}  // namespace fnoswebui
