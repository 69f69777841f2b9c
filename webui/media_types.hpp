// The general extension → media type table: built-in entries plus the host's
// media-type database (/etc/mime.types).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace fnoswebui {

class MediaTypes {
public:
    // Built-in entries only.
    MediaTypes();

    // Adds the entries of a mime.types text ("type ext ext..." lines, '#' comments).
    // Extensions the built-in table names keep their built-in type; malformed
    // lines are skipped. "text/*" types without a charset get "; charset=utf-8".
    void addMimeTypesText(std::string_view text);

    // `ext` includes the leading dot. Exact letters first, then lower case; "" when unknown.
    std::string_view byExtension(std::string_view ext) const;

    // The process-wide table: built-ins plus /etc/mime.types, loaded on first use.
    static const MediaTypes& general();

private:
    // Lets lookups take a string_view without building a std::string.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, std::string, Hash, std::equal_to<>>;

    void set(std::string_view ext, std::string type, bool builtin);

    Map exact_;
    Map lower_;
    Map builtin_;  // lower-case extensions fixed by the built-ins
};

// ASCII lower-casing.
std::string asciiLower(std::string_view s);

// The extension of the last path segment, dot included ("" when it has no dot).
std::string_view fileExtension(std::string_view name);

}  // namespace fnoswebui
