// Immutable in-memory file tree: names → bytes, directories known.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fnoswebui {

// A failed tree operation; what() reads like "open dist: file does not exist".
class TreeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FileTree {
public:
    struct Node {
        bool directory = false;
        std::string_view data;  // file bytes; empty for directories
    };

    struct File {
        std::string name;
        std::string_view data;
    };

    // `files` by slash-separated names (every parent directory is implied);
    // `directories` adds directories that may be empty. `owner` keeps the bytes
    // alive (null for static data). Throws std::invalid_argument for a bad name
    // or a name used both as file and directory.
    FileTree(std::vector<File> files, std::vector<std::string> directories,
             std::shared_ptr<const void> owner = nullptr);

    // A tree owning copies of the given contents (tests, tools).
    static FileTree fromContents(const std::vector<std::pair<std::string, std::string>>& files,
                                 const std::vector<std::string>& directories = {});

    // nullptr when the name is invalid or absent; "." is the root directory.
    const Node* find(std::string_view name) const;

    // The subtree below directory `dir`, sharing the bytes. Throws TreeError.
    FileTree sub(std::string_view dir) const;

    // Bytes of a regular file. Throws TreeError ("open x: file does not exist",
    // "read x: is a directory").
    std::string_view readFile(std::string_view name) const;

    const std::map<std::string, Node, std::less<>>& nodes() const { return nodes_; }

private:
    FileTree() = default;
    void addDirectory(std::string_view name);

    std::map<std::string, Node, std::less<>> nodes_;
    std::shared_ptr<const void> owner_;
};

}  // namespace fnoswebui
