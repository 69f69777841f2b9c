// Start-up of the real executable: configuration errors, the socket path, exit statuses.
#include "harness.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>

namespace fnostest {
namespace {

// Leaves a socket file behind, as a crashed earlier run would.
void makeStaleSocket(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
}

TEST(GatewayConfig, FatalErrorsTable) {
    TempDir dir;
    const std::string sock = dir.file("g.sock");
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {"socket unset", {}, {}, "FNOS_SOCKET_PATH is required\n"},
        {"socket blank", {{"FNOS_SOCKET_PATH", "   "}}, {}, "FNOS_SOCKET_PATH is required\n"},
        {"upper-case command runs the service", {}, {"HEALTHCHECK"}, "FNOS_SOCKET_PATH is required\n"},
        {"other command runs the service", {}, {"check"}, "FNOS_SOCKET_PATH is required\n"},
        {"https upstream",
         {{"FNOS_SOCKET_PATH", sock}, {"FNOS_UPSTREAM_URL", "https://127.0.0.1:1"}},
         {},
         "FNOS_UPSTREAM_URL must be an absolute HTTP URL\n"},
        {"upstream without scheme",
         {{"FNOS_SOCKET_PATH", sock}, {"FNOS_UPSTREAM_URL", "127.0.0.1:39217"}},
         {},
         "FNOS_UPSTREAM_URL must be an absolute HTTP URL\n"},
        {"prefix outside /app",
         {{"FNOS_SOCKET_PATH", sock}, {"FNOS_GATEWAY_PREFIX", "/apps/x"}},
         {},
         "FNOS_GATEWAY_PREFIX must use /app/<name>\n"},
        {"prefix /app/x/..",
         {{"FNOS_SOCKET_PATH", sock}, {"FNOS_GATEWAY_PREFIX", "/app/x/.."}},
         {},
         "FNOS_GATEWAY_PREFIX must use /app/<name>\n"},
    };
    for (const auto& c : cases) {
        auto r = runGateway(c.env, c.args);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, c.line) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_FALSE(pathExists(sock)) << c.name;
    }
}

TEST(GatewayConfig, NonSocketPathsAreRefusedAndLeftAlone) {
    TempDir dir;
    const std::string file = dir.file("regular");
    std::ofstream(file) << "keep me";
    const std::string target = dir.file("real.sock");
    makeStaleSocket(target);
    const std::string link = dir.file("link.sock");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const std::string sub = dir.file("dir");
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);

    for (const auto& path : {file, link, sub}) {
        auto r = runGateway({{"FNOS_SOCKET_PATH", path}});
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_EQ(r.err, "refusing to replace non-socket path \"" + path + "\"\n") << path;
        EXPECT_TRUE(pathExists(path)) << path;
    }
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "keep me");
    EXPECT_TRUE(pathExists(target));
}

TEST(GatewayConfig, ListenErrorsQuoteTheirValue) {
    TempDir dir;
    auto r = runGateway({{"FNOS_SOCKET_PATH", dir.file("missing/dir/g.sock")}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("listen on socket \"" + dir.file("missing/dir/g.sock") + "\": ", 0), 0u) << r.err;

    const std::string sock = dir.file("g.sock");
    auto lan = runGateway({{"FNOS_SOCKET_PATH", sock}, {"FNOS_LISTEN_ADDR", "no-port-here"}});
    EXPECT_EQ(lan.status, 1);
    EXPECT_EQ(lan.err.rfind("listen on TCP address \"no-port-here\": ", 0), 0u) << lan.err;
    EXPECT_EQ(std::count(lan.err.begin(), lan.err.end(), '\n'), 1) << lan.err;
    // A LAN listen failure ends the process without its clean-ups: the socket stays.
    EXPECT_TRUE(pathExists(sock));

    // ...and is replaced as a stale socket at the next start.
    RunningGateway g("http://127.0.0.1:1", false, {{"FNOS_SOCKET_PATH", sock}});
    EXPECT_TRUE(g.started) << g.proc->err();
}

TEST(GatewayConfig, StaleSocketIsReplaced) {
    TempDir dir;
    const std::string sock = dir.file("g.sock");
    makeStaleSocket(sock);
    GatewayProcess p({{"FNOS_SOCKET_PATH", sock}});
    ASSERT_TRUE(p.waitForOutput("fnOS gateway started")) << p.err();
    auto c = Client::viaSocket(sock);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.exchange(get("/nothing-here")).status, 404);
}

TEST(GatewayConfig, StartedEventCarriesNormalisedValues) {
    TempDir dir;
    const std::string sock = dir.file("g.sock");
    GatewayProcess p({{"FNOS_SOCKET_PATH", "  " + sock + "  "},
                      {"FNOS_UPSTREAM_URL", " HTTP://user:secret@127.0.0.1:9/media?x=1 "},
                      {"FNOS_GATEWAY_PREFIX", "app//music/"}});
    ASSERT_TRUE(p.waitForOutput("fnOS gateway started")) << p.err();
    std::string out = p.out();
    EXPECT_NE(out.find("\"level\":\"INFO\",\"msg\":\"fnOS gateway started\",\"socket_path\":\"" + sock +
                       "\",\"gateway_prefix\":\"/app/music\",\"upstream\":\"http://127.0.0.1:9/media?x=1\"}\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("secret"), std::string::npos);
}

TEST(GatewayConfig, EmptyPrefixFallsBackToDefault) {
    TempDir dir;
    GatewayProcess p({{"FNOS_SOCKET_PATH", dir.file("g.sock")}, {"FNOS_GATEWAY_PREFIX", "  "}});
    ASSERT_TRUE(p.waitForOutput("\"gateway_prefix\":\"/app/tunebarn\"")) << p.out() << p.err();
}

}  // namespace
}  // namespace fnostest
