// How a directory is laid out in the executable: identical files stored once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fnoswebui::embed {

struct SourceFile {
    std::string name;     // name inside the tree, e.g. "dist/index.html"
    std::string content;  // its bytes
};

struct Plan {
    struct FileEntry {
        std::string name;
        std::size_t blob;  // index into `blobs`
    };
    std::vector<std::size_t> blobs;  // per unique content: index of its first file in the input
    std::vector<FileEntry> files;    // one per input file, in input order
};

Plan planBlobs(const std::vector<SourceFile>& files);

// A C++ string literal (quotes included) holding exactly `bytes`.
std::string cppStringLiteral(const std::string& bytes);

// Source text of the generated translation unit. `paths` gives each input
// file's location on disk (same order as `files`); `directories` every directory name.
std::string generateSource(const std::vector<SourceFile>& files, const std::vector<std::string>& paths,
                           const std::vector<std::string>& directories);

}  // namespace fnoswebui::embed
