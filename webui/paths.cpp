/*
 * Normalizes slash-separated paths purely as strings, without touching the file system. cleanPath
 * splits on '/', drops empty and "." elements, lets ".." remove the last kept element, and then
 * rebuilds the path. cleanRequestPath puts '/' in front first, so ".." can never climb above the
 * root, and returns the input unchanged when it is already clean and rooted. isValidTreeName only
 * checks a name and never rewrites it.
 */
#include "paths.hpp"

#include <vector>

namespace fnoswebui {

std::string cleanPath(std::string_view path) {
    if (path.empty()) return ".";
    const bool rooted = path.front() == '/';
    std::vector<std::string_view> kept;
    std::size_t leading_dotdots = 0;  // ".." that cannot be resolved in an unrooted path
    std::size_t pos = 0;
    // Using <= also visits the element after the last slash; "a/" yields "a" and then an empty
    // element that is skipped.
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view elem = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (elem.empty() || elem == ".") continue;
        if (elem == "..") {
            // A rooted path drops ".." at the top ("/../a" becomes "/a"), while an unrooted one
            // keeps it: "../a/../.." pops "a" and ends with leading_dotdots 2, giving "../..".
            if (!kept.empty()) {
                kept.pop_back();
            } else if (!rooted) {
                ++leading_dotdots;
            }
            continue;
        }
        kept.push_back(elem);
    }
    std::string out;
    out.reserve(path.size() + 1);
    if (rooted) out.push_back('/');
    for (std::size_t i = 0; i < leading_dotdots; ++i) {
        if (i) out.push_back('/');
        out += "..";
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // The kept elements need a slash after the ".." run, giving "../b" rather than "..b".
        if (i || leading_dotdots) out.push_back('/');
        out += kept[i];
    }
    // A rooted result is at least "/", so only unrooted paths that cancel out, such as "a/..",
    // reach this.
    if (out.empty()) return ".";
    return out;
}

namespace {

// A rooted path that cleaning would leave unchanged (the usual request).
bool isCleanRooted(std::string_view p) {
    if (p.empty() || p.front() != '/') return false;
    if (p.size() == 1) return true;
    if (p.back() == '/') return false;
    std::size_t start = 1;
    while (start <= p.size()) {
        std::size_t slash = p.find('/', start);
        if (slash == std::string_view::npos) slash = p.size();
        const std::string_view elem = p.substr(start, slash - start);
        if (elem.empty() || elem == "." || elem == "..") return false;
        start = slash + 1;
    }
    return true;
}

}  // namespace

std::string cleanRequestPath(std::string_view decoded_path) {
    // This avoids the rebuild for the common case, such as "/app/main.js".
    if (isCleanRooted(decoded_path)) return std::string(decoded_path);
    std::string rooted;
    rooted.reserve(decoded_path.size() + 1);
    rooted.push_back('/');
    rooted += decoded_path;
    return cleanPath(rooted);
}

bool isValidTreeName(std::string_view name) {
    // "." alone is tested first because the loop rejects any "." element.
    if (name == ".") return true;
    if (name.empty()) return false;
    std::size_t pos = 0;
    while (true) {
        std::size_t slash = name.find('/', pos);
        // For the last element the substring runs to the end of the name; a trailing slash leaves
        // an empty element, which is rejected.
        std::string_view elem = name.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        if (elem.empty() || elem == "." || elem == "..") return false;
        if (slash == std::string_view::npos) return true;
        pos = slash + 1;
    }
}

}  // namespace fnoswebui
