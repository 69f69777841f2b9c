/*
 * Builds an immutable map from canonical slash-separated names to nodes, each either a directory
 * or a view of file bytes that a shared owner keeps alive. The constructor validates every name,
 * registers every ancestor as a directory, and rejects a name used as both a file and a directory.
 * After that, find, sub and readFile only read the map. sub copies the entries under a prefix with
 * that prefix stripped and shares the same owner, so the views stay valid while any derived tree
 * lives.
 */
#include "assets.hpp"

#include "paths.hpp"

namespace fnoswebui {

FileTree::FileTree(std::vector<File> files, std::vector<std::string> directories,
                   std::shared_ptr<const void> owner)
    : owner_(std::move(owner)) {
    // The root "." always exists, so even an empty tree has a root directory that find and sub can
    // reach.
    nodes_.emplace(".", Node{true, {}});
    for (const std::string& dir : directories) {
        if (!isValidTreeName(dir)) throw std::invalid_argument("invalid directory name \"" + dir + "\"");
        addDirectory(dir);
    }
    for (File& f : files) {
        if (!isValidTreeName(f.name) || f.name == ".")
            throw std::invalid_argument("invalid file name \"" + f.name + "\"");
        // Only the parent is registered here, e.g. "assets/js/x.js" adds "assets" and "assets/js";
        // a clash is caught whichever of a file and a directory is listed first.
        const std::size_t slash = f.name.rfind('/');
        if (slash != std::string::npos) addDirectory(std::string_view(f.name).substr(0, slash));
        auto [it, inserted] = nodes_.emplace(std::move(f.name), Node{false, f.data});
        if (!inserted && it->second.directory)
            throw std::invalid_argument("\"" + it->first + "\" is both a file and a directory");
        // When the name was already a file, the later entry's bytes replace the earlier ones, so
        // the last duplicate wins.
        it->second.data = f.data;
    }
}

void FileTree::addDirectory(std::string_view name) {
    // Every ancestor is a directory too.
    for (std::size_t pos = 0;;) {
        const std::size_t slash = name.find('/', pos);
        const std::string_view prefix = name.substr(0, slash);
        auto [it, inserted] = nodes_.emplace(std::string(prefix), Node{true, {}});
        if (!inserted && !it->second.directory)
            throw std::invalid_argument("\"" + it->first + "\" is both a file and a directory");
        if (slash == std::string_view::npos) return;
        pos = slash + 1;
    }
}

FileTree FileTree::fromContents(const std::vector<std::pair<std::string, std::string>>& files,
                                const std::vector<std::string>& directories) {
    auto storage = std::make_shared<std::vector<std::string>>();
    storage->reserve(files.size());
    for (const auto& f : files) storage->push_back(f.second);
    std::vector<File> list;
    list.reserve(files.size());
    // The views are taken only after every copy has been pushed, so no later growth of the vector
    // can move the bytes they point to.
    for (std::size_t i = 0; i < files.size(); ++i) list.push_back({files[i].first, (*storage)[i]});
    return FileTree(std::move(list), directories, std::move(storage));
}

const FileTree::Node* FileTree::find(std::string_view name) const {
    // A non-canonical name such as "./a" or "a/" returns null instead of being normalised.
    if (!isValidTreeName(name)) return nullptr;
    const auto it = nodes_.find(name);
    return it == nodes_.end() ? nullptr : &it->second;
}

FileTree FileTree::sub(std::string_view dir) const {
    if (!isValidTreeName(dir)) throw TreeError("sub " + std::string(dir) + ": invalid name");
    const Node* node = find(dir);
    if (!node) throw TreeError("open " + std::string(dir) + ": file does not exist");
    if (!node->directory) throw TreeError("open " + std::string(dir) + ": not a directory");
    // The root gives back a copy of the whole tree.
    if (dir == ".") return *this;

    FileTree out;
    out.owner_ = owner_;
    out.nodes_.emplace(".", Node{true, {}});
    const std::string prefix = std::string(dir) + "/";
    // Keys beginning with "dir/" are contiguous in the ordered map, so the scan starts at
    // lower_bound and stops at the first key without that prefix. For example, sub("assets") turns
    // "assets/x.js" into "x.js", and the key "assets" itself is skipped because it lacks the
    // slash.
    for (auto it = nodes_.lower_bound(prefix); it != nodes_.end() && it->first.starts_with(prefix); ++it) {
        out.nodes_.emplace(it->first.substr(prefix.size()), it->second);
    }
    return out;
}

std::string_view FileTree::readFile(std::string_view name) const {
    // An invalid or absent name is reported as not existing, and a directory is reported
    // separately as one.
    const Node* node = find(name);
    if (!node) throw TreeError("open " + std::string(name) + ": file does not exist");
    if (node->directory) throw TreeError("read " + std::string(name) + ": is a directory");
    return node->data;
}

}  // namespace fnoswebui
