// URL path helpers shared by routing and proxying: decoding, lexical cleaning, escaping.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fnosgw {

// Decodes %XX escapes of a URL path ("+" stays "+"). nullopt when an escape is malformed.
std::optional<std::string> percentDecodePath(std::string_view raw);

// Lexical cleaning of a slash-separated path: repeated slashes collapsed, "." and ".."
// resolved, trailing slash dropped; an empty result becomes "." (relative) or "/" (rooted).
std::string cleanPath(std::string_view p);

// "/" put in front of a decoded path, then cleaned: the form routing compares against.
std::string cleanRequestPath(std::string_view decoded);

// Escapes a decoded path for the wire; "/" and the path-safe sub-delimiters stay as they are.
std::string escapePath(std::string_view decoded);

// True when `raw` is an acceptable escaped form of a path (escapes well formed, no byte
// that must be escaped).
bool validEncodedPath(std::string_view raw);

// The escaped form to send: `raw` when it is a valid encoding that decodes to `decoded`,
// otherwise `decoded` escaped afresh.
std::string escapedPathOf(std::string_view decoded, std::string_view raw);

// Double-quoted with backslash escapes, for quoting values in error texts.
std::string quote(std::string_view s);

}  // namespace fnosgw
