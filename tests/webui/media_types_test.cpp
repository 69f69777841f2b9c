/*
 * Checks how file extensions map to media types: the built-in table, extra entries parsed from
 * mime.types-style text, the host's own database when there is one, and how an extension is split
 * off a name. A default MediaTypes knows no ".webmanifest", so any such entry must come from added
 * text or the host file. Lookups return an empty string when nothing matches, never a guess.
 */
#include "media_types.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace fnoswebui {
namespace {

TEST(MediaTypes, BuiltIns) {
    const MediaTypes t;
    // Upper-case ".JPG" still finds "image/jpeg" because a miss on the exact letters is retried in
    // lower case; an empty extension matches nothing.
    const std::pair<const char*, const char*> cases[] = {
        {".avif", "image/avif"},       {".css", "text/css; charset=utf-8"},
        {".gif", "image/gif"},         {".htm", "text/html; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".ico", "image/vnd.microsoft.icon"},
        {".jpeg", "image/jpeg"},       {".jpg", "image/jpeg"},
        {".js", "text/javascript; charset=utf-8"},
        {".json", "application/json"}, {".mjs", "text/javascript; charset=utf-8"},
        {".pdf", "application/pdf"},   {".png", "image/png"},
        {".svg", "image/svg+xml"},     {".txt", "text/plain; charset=utf-8"},
        {".wasm", "application/wasm"}, {".webp", "image/webp"},
        {".xml", "text/xml; charset=utf-8"},
        {".JPG", "image/jpeg"},  // lower-case fallback
        {".webmanifest", ""},    // no built-in entry
        {"", ""},
        {".unknownext", ""},
    };
    for (const auto& [ext, want] : cases) EXPECT_EQ(t.byExtension(ext), want) << ext;
}

TEST(MediaTypes, MimeTypesText) {
    MediaTypes t;
    // Text after '#' is ignored, a type without a slash or with a stray '(' is skipped, and a type
    // with no extensions adds nothing. A built-in entry such as ".ico" is kept rather than
    // replaced. Types starting with "text/" gain "; charset=utf-8", while "Application/X-Case" is
    // returned exactly as written.
    t.addMimeTypesText(
        "# comment line\n"
        "application/manifest+json\t\twebmanifest\n"
        "text/x-lyrics  lrc LRCX # trailing comment ext\n"
        "image/x-icon ico\n"            // built-in wins
        "not-a-type foo\n"              // malformed: skipped
        "bad/t(y bar\n"                 // malformed: skipped
        "\n"
        "application/x-only-type\n"
        "Application/X-Case Weird\n");
    // Added extensions are found under their own letters and in lower case, so ".LRCX", ".lrcx"
    // and ".Lrc" all reach the same type.
    const std::pair<const char*, const char*> cases[] = {
        {".webmanifest", "application/manifest+json"},
        {".lrc", "text/x-lyrics; charset=utf-8"},
        {".LRCX", "text/x-lyrics; charset=utf-8"},  // exact letters
        {".lrcx", "text/x-lyrics; charset=utf-8"},  // lower-case table
        {".Lrc", "text/x-lyrics; charset=utf-8"},   // lower-cased lookup
        {".comment", ""},
        {".ext", ""},
        {".ico", "image/vnd.microsoft.icon"},
        {".foo", ""},
        {".bar", ""},
        {".Weird", "Application/X-Case"},
        {".weird", "Application/X-Case"},
    };
    for (const auto& [ext, want] : cases) EXPECT_EQ(t.byExtension(ext), want) << ext;
}

TEST(MediaTypes, HostDatabaseIsLoaded) {
    // MediaTypes::general() is the shared instance that reads the host database, so this test
    // skips rather than fails where that file is absent.
    if (!std::filesystem::exists("/etc/mime.types")) GTEST_SKIP() << "no /etc/mime.types on this host";
    EXPECT_EQ(MediaTypes::general().byExtension(".webmanifest"), "application/manifest+json");
    EXPECT_EQ(MediaTypes::general().byExtension(".png"), "image/png");
}

TEST(FileExtension, LastSegmentOnly) {
    // The extension starts at the last dot of the last path segment and includes that dot:
    // "dir.v1/file" has none, because its only dot is in a directory, and "trailing." gives ".".
    const std::pair<const char*, const char*> cases[] = {
        {"a.js", ".js"}, {"dir.v1/file", ""}, {"x/y.tar.gz", ".gz"}, {"noext", ""}, {"trailing.", "."},
        {".hidden", ".hidden"},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(fileExtension(name), want) << name;
}

}  // namespace
}  // namespace fnoswebui
