/*
 * Tests the in-memory FileTree, the embed planner that stores identical file contents once before
 * generating embedding source, and the built-in tree. The FileTree tests cover lookup of files and
 * of directories implied by file paths, re-rooting with sub(), and the exact error texts. The
 * EmbedPlan tests check blob numbering, the generated source and the escaping of C++ string
 * literals. The last test walks every built-in file and requires equal contents to share one
 * address.
 */
#include "assets.hpp"
#include "embed_plan.hpp"
#include "handler_impl.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace fnoswebui {
namespace {

// Four files plus one directory given explicitly; dist/assets and dist/brand exist only because
// files live under them, which the lookup test relies on.
FileTree sampleTree() {
    return FileTree::fromContents({{"dist/index.html", "<html>"},
                                   {"dist/assets/index-CA2V3rrN.js", "js"},
                                   {"dist/brand/logo.png", "png"},
                                   {"other.txt", "x"}},
                                  {"dist/empty"});
}

TEST(FileTree, FindsFilesAndImpliedDirectories) {
    const FileTree t = sampleTree();
    struct Case {
        const char* name;
        bool exists;
        bool directory;
    };
    // Names must be exact, clean relative paths: a trailing slash, a leading slash, a .. segment
    // or the empty string all fail, while "." names the root.
    const Case cases[] = {
        {".", true, true},         {"dist", true, true},           {"dist/assets", true, true},
        {"dist/empty", true, true}, {"dist/index.html", true, false}, {"other.txt", true, false},
        {"dist/missing", false, false}, {"dist/", false, false},    {"/dist", false, false},
        {"dist/../other.txt", false, false}, {"", false, false},
    };
    for (const auto& c : cases) {
        const FileTree::Node* n = t.find(c.name);
        EXPECT_EQ(n != nullptr, c.exists) << c.name;
        if (n) {
            EXPECT_EQ(n->directory, c.directory) << c.name;
        }
    }
    EXPECT_EQ(t.readFile("dist/index.html"), "<html>");
}

TEST(FileTree, SubReRootsAndSharesBytes) {
    const FileTree t = sampleTree();
    // sub re-roots at dist, so names lose their dist/ prefix, and anything outside dist, such as
    // other.txt or dist itself, can no longer be reached.
    const FileTree dist = t.sub("dist");
    EXPECT_EQ(dist.readFile("index.html"), "<html>");
    // Equal data() pointers show that the re-rooted tree reads the same stored bytes as the
    // original.
    EXPECT_EQ(dist.readFile("index.html").data(), t.readFile("dist/index.html").data());
    ASSERT_NE(dist.find("assets"), nullptr);
    EXPECT_TRUE(dist.find("assets")->directory);
    EXPECT_NE(dist.find("empty"), nullptr);
    EXPECT_EQ(dist.find("other.txt"), nullptr);
    EXPECT_EQ(dist.find("dist"), nullptr);
}

TEST(FileTree, Errors) {
    const FileTree t = sampleTree();
    struct Case {
        std::function<void()> op;
        const char* message;
    };
    // Error texts take the form "op name: reason": sub reports open failures, and readFile reports
    // open when the name is absent and read when it names a directory.
    const Case cases[] = {
        {[&] { (void)t.sub("web"); }, "open web: file does not exist"},
        {[&] { (void)t.sub("other.txt"); }, "open other.txt: not a directory"},
        {[&] { (void)t.readFile("dist/missing.js"); }, "open dist/missing.js: file does not exist"},
        {[&] { (void)t.readFile("dist"); }, "read dist: is a directory"},
    };
    for (const auto& c : cases) {
        try {
            c.op();
            // Reached only when op returns normally; a TreeError skips this line, and any other
            // exception type escapes and fails the test.
            ADD_FAILURE() << "no error, expected " << c.message;
        } catch (const TreeError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Bad input to fromContents throws invalid_argument rather than TreeError: a file that must
    // also be a directory, a .. segment, or an empty segment between slashes.
    EXPECT_THROW(FileTree::fromContents({{"a", "1"}, {"a/b", "2"}}), std::invalid_argument);
    EXPECT_THROW(FileTree::fromContents({{"../a", "1"}}), std::invalid_argument);
    EXPECT_THROW(FileTree::fromContents({{"a//b", "1"}}), std::invalid_argument);
}

TEST(EmbedPlan, IdenticalFilesAreStoredOnce) {
    const std::vector<embed::SourceFile> files = {
        {"dist/logo.png", "PNGDATA"},
        {"dist/brand/tunebarn-logo-512.png", "PNGDATA"},
        {"dist/index.html", "<html>"},
        {"dist/support/a.jpg", "JPEG"},
        {"dist/support/b.jpg", "JPEG"},
        {"dist/empty.txt", ""},
        {"dist/empty2.txt", ""},
    };
    // plan.blobs holds, for each distinct content, the index of the first file that has it, in
    // order of first appearance. Here 7 files with 4 distinct contents give {0, 2, 3, 5}, and each
    // file's blob is the position of its content in that list.
    const embed::Plan plan = embed::planBlobs(files);
    ASSERT_EQ(plan.blobs, (std::vector<std::size_t>{0, 2, 3, 5}));
    std::vector<std::size_t> blob_of;
    for (const auto& f : plan.files) blob_of.push_back(f.blob);
    EXPECT_EQ(blob_of, (std::vector<std::size_t>{0, 0, 1, 2, 2, 3, 3}));
    // File order is kept; deduplication only changes which blob a file points at.
    EXPECT_EQ(plan.files[1].name, "dist/brand/tunebarn-logo-512.png");
}

TEST(EmbedPlan, GeneratedSourceNamesEachBlobOnce) {
    const std::vector<embed::SourceFile> files = {{"dist/a.png", "same"}, {"dist/b.png", "same"}};
    // The second argument gives the paths that .incbin embeds; the second path contains quotes,
    // but b.png duplicates a.png, so that path should never be emitted.
    const std::string src = embed::generateSource(files, {"/x/a.png", "/x/b \"q\".png"}, {"dist"});
    EXPECT_NE(src.find(".incbin \\\"/x/a.png\\\""), std::string::npos) << src;
    EXPECT_EQ(src.find("b \\\\\\\"q"), std::string::npos) << "duplicate content must not be embedded again";
    // Both entries point at blob 0's start and end symbols.
    EXPECT_NE(src.find("{\"dist/b.png\", false, fnos_webui_blob_0, fnos_webui_blob_0_end}"), std::string::npos)
        << src;
    // The count 3 is the two files plus the one name passed as the third argument.
    EXPECT_NE(src.find("{kEntries, 3}"), std::string::npos);
}

TEST(EmbedPlan, StringLiterals) {
    // Plain ASCII passes through, quote and backslash get a backslash, newline becomes \n, and
    // other bytes, each byte of a UTF-8 character included, become three-digit octal escapes.
    const std::pair<std::string, std::string> cases[] = {
        {"dist/a-b_c.js", "\"dist/a-b_c.js\""},
        {"q\"b\\", "\"q\\\"b\\\\\""},
        {"line\n", "\"line\\n\""},
        {"\x01" "7", "\"\\0017\""},  // octal escape cannot swallow the digit after it
        {"琴", "\"\\347\\220\\264\""},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(embed::cppStringLiteral(in), want);
}

TEST(BuiltinTree, IdenticalFilesShareTheirBytes) {
    // Maps each content to the address of the first copy seen; a later equal content at a
    // different address means the embedding stored it twice.
    std::map<std::string_view, const char*> first_by_content;
    for (const auto& [name, node] : builtinTree().nodes()) {
        if (node.directory) continue;
        const auto [it, inserted] = first_by_content.emplace(node.data, node.data.data());
        if (!inserted) {
            EXPECT_EQ(it->second, node.data.data()) << name << " is stored twice";
        }
    }
}

}  // namespace
}  // namespace fnoswebui
