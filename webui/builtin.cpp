// The executable's own tree and the handler over it.
#include "embedded.hpp"
#include "handler_impl.hpp"

#include <string>
#include <vector>

namespace fnoswebui {

const FileTree& builtinTree() {
    static const FileTree tree = [] {
        std::vector<FileTree::File> files;
        std::vector<std::string> directories;
        for (const embedded::Entry& e : embedded::entries()) {
            if (e.directory) {
                directories.emplace_back(e.name);
            } else {
                files.push_back({e.name, std::string_view(reinterpret_cast<const char*>(e.begin),
                                                          static_cast<std::size_t>(e.end - e.begin))});
            }
        }
        return FileTree(std::move(files), std::move(directories));
    }();
    return tree;
}

Handler NewHandler() { return newDistHandler(builtinTree()); }

}  // namespace fnoswebui
