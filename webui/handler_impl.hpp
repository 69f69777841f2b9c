// Internals of the web UI handler, shared by its sources and its tests.
#pragma once

#include "assets.hpp"
#include "handler.hpp"

#include <memory>
#include <string_view>

namespace fnoswebui {

struct Handler::Impl {
    std::shared_ptr<const FileTree> assets;  // re-rooted at dist
    std::string_view index;                  // bytes of index.html, inside `assets`
    const FileBacking* backing = nullptr;    // the file holding the tree's bytes, if known
};

// Builds the handler over any tree whose top level holds index.html.
// Throws std::runtime_error("read fnOS web index: ...").
// `backing`, when given, must hold the tree's bytes for the life of the handler.
Handler newHandler(std::shared_ptr<const FileTree> assets, const FileBacking* backing = nullptr);

// Re-roots `root` at its dist directory, then newHandler. Throws
// std::runtime_error("open fnOS web assets: ...") or ("read fnOS web index: ...").
Handler newDistHandler(const FileTree& root, const FileBacking* backing = nullptr);

// Answers with the page shell (never stored by browsers).
void serveIndex(const Handler::Impl& h, Reply& reply, const boost::beast::http::fields& request_headers);

// Content-Type (when known) and the cache policy for a file about to be served.
void setAssetHeaders(boost::beast::http::fields& headers, std::string_view name);

// Media type for a file name; "" lets the content step decide.
std::string_view assetContentType(std::string_view name);

// The whole executable's embedded tree (dist/... names), built on first use.
const FileTree& builtinTree();

// The running executable as the file behind builtinTree(); null when its bytes cannot be
// found in it (then bodies are copied from memory as usual).
const FileBacking* builtinBacking();

}  // namespace fnoswebui
