// Build tool: turns the web client's build output into a C++ source file.
// Usage: fnos_webui_embed <dist directory> <output .cpp>
// A missing directory yields an empty tree (the gateway then refuses to start).
#include "embed_plan.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;
using fnoswebui::embed::SourceFile;

int main(int argc, char** argv) {
    // A wrong argument count returns 2; failures inside the try block return 1.
    if (argc != 3) {
        std::cerr << "usage: fnos_webui_embed <dist directory> <output .cpp>\n";
        return 2;
    }
    const fs::path root = argv[1];
    std::vector<SourceFile> files;
    std::vector<std::string> paths;
    std::vector<std::string> directories;
    try {
        if (fs::is_directory(root)) {
            // The root itself is always listed first, as "dist".
            directories.push_back("dist");
            std::vector<fs::path> found;
            for (const auto& entry : fs::recursive_directory_iterator(root)) found.push_back(entry.path());
            // Sorting makes the generated source the same for the same tree, whatever order the
            // directory walk returns.
            std::sort(found.begin(), found.end());
            for (const fs::path& p : found) {
                // For example, root/assets/app.js becomes "dist/assets/app.js", with forward
                // slashes on every platform.
                const std::string name = "dist/" + p.lexically_relative(root).generic_string();
                if (fs::is_directory(p)) {
                    directories.push_back(name);
                } else if (fs::is_regular_file(p)) {
                    std::ifstream in(p, std::ios::binary);
                    std::ostringstream bytes;
                    bytes << in.rdbuf();
                    if (!in) throw std::runtime_error("read " + p.string() + " failed");
                    files.push_back({name, bytes.str()});
                    paths.push_back(fs::absolute(p).string());
                }
            }
        } else {
            std::cerr << "fnos_webui_embed: warning: " << root << " is not a directory; embedding nothing\n";
        }
        const std::string source = fnoswebui::embed::generateSource(files, paths, directories);
        const fs::path out = argv[2];
        // Writing to a side file and then renaming means a failed run never leaves a half-written
        // output in place.
        const fs::path tmp = out.string() + ".tmp";
        {
            std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
            o << source;
            if (!o) throw std::runtime_error("write " + tmp.string() + " failed");
        }
        fs::rename(tmp, out);
    } catch (const std::exception& e) {
        std::cerr << "fnos_webui_embed: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
