/*
 * Maps file extensions to media types, seeded from a fixed built-in list and extended by
 * mime.types text. set stores each entry under its exact spelling and its lower-cased form, and
 * records built-in extensions so database lines never replace them. byExtension tries the exact
 * spelling first, then the lower-cased one. general builds one such table per process, from
 * /etc/mime.types, on its first call.
 */
#include "media_types.hpp"

#include <array>
#include <fstream>
#include <sstream>
#include <utility>

namespace fnoswebui {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kBuiltin{{
    {".avif", "image/avif"},
    {".css", "text/css; charset=utf-8"},
    {".gif", "image/gif"},
    {".htm", "text/html; charset=utf-8"},
    {".html", "text/html; charset=utf-8"},
    {".ico", "image/vnd.microsoft.icon"},
    {".jpeg", "image/jpeg"},
    {".jpg", "image/jpeg"},
    {".js", "text/javascript; charset=utf-8"},
    {".json", "application/json"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".pdf", "application/pdf"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".txt", "text/plain; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".webp", "image/webp"},
    {".xml", "text/xml; charset=utf-8"},
}};

bool isTokenChar(char c) {
    // Control characters, space and DEL fail; bytes from 0x80 up fail too, as negatives when char
    // is signed or through the second test otherwise.
    if (c <= ' ' || c >= 0x7f) return false;
    static constexpr std::string_view specials = "()<>@,;:\\\"/[]?=";
    return specials.find(c) == std::string_view::npos;
}

bool isToken(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (!isTokenChar(c)) return false;
    }
    return true;
}

// "type/subtype" made of tokens; the database has no parameters.
bool isMediaType(std::string_view s) {
    const std::size_t slash = s.find('/');
    return slash != std::string_view::npos && isToken(s.substr(0, slash)) && isToken(s.substr(slash + 1));
}

}  // namespace

std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string_view fileExtension(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    // "a.tar.gz" gives ".gz", "dir.v2/readme" gives "", and ".hidden" gives ".hidden".
    return dot == std::string_view::npos ? std::string_view{} : base.substr(dot);
}

MediaTypes::MediaTypes() {
    for (const auto& [ext, type] : kBuiltin) set(ext, std::string(type), true);
}

void MediaTypes::set(std::string_view ext, std::string type, bool builtin) {
    std::string lower = asciiLower(ext);
    // A database line for ".JS" is dropped because ".js" is built in; between database lines, a
    // later one replaces an earlier one.
    if (!builtin && builtin_.contains(lower)) return;
    if (builtin) builtin_[lower] = type;
    exact_[std::string(ext)] = type;
    lower_[std::move(lower)] = std::move(type);
}

void MediaTypes::addMimeTypesText(std::string_view text) {
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string type;
        // The first field is the type; blank lines, comments and types that are not token/token
        // are skipped.
        if (!(fields >> type) || type.front() == '#' || !isMediaType(type)) continue;
        // For example, "text/markdown md" stores "text/markdown; charset=utf-8" under ".md".
        if (type.compare(0, 5, "text/") == 0) type += "; charset=utf-8";
        std::string ext;
        while (fields >> ext) {
            // A '#' ends the extension list, so trailing comments are ignored.
            if (ext.front() == '#') break;
            set("." + ext, type, false);
        }
    }
}

std::string_view MediaTypes::byExtension(std::string_view ext) const {
    if (ext.empty()) return {};
    if (auto it = exact_.find(ext); it != exact_.end()) return it->second;
    // Extensions are short: lower-case on the stack when possible.
    char buf[32];
    // Longer extensions take the heap path through asciiLower and give the same result.
    if (ext.size() > sizeof buf) {
        const auto it = lower_.find(asciiLower(ext));
        return it == lower_.end() ? std::string_view{} : std::string_view(it->second);
    }
    for (std::size_t i = 0; i < ext.size(); ++i) {
        const char c = ext[i];
        buf[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const auto it = lower_.find(std::string_view(buf, ext.size()));
    return it == lower_.end() ? std::string_view{} : std::string_view(it->second);
}

const MediaTypes& MediaTypes::general() {
    // The static local is initialized once, even with concurrent first calls; a missing file
    // leaves only the built-ins.
    static const MediaTypes table = [] {
        MediaTypes t;
        std::ifstream in("/etc/mime.types", std::ios::binary);
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            t.addMimeTypesText(text.str());
        }
        return t;
    }();
    return table;
}

}  // namespace fnoswebui
