// Static-file traversal and prefix escapes: nothing outside the built-in files is ever
// served, and nothing escapes the prefix on the socket.
#include "hostile_support.hpp"

namespace fnostest {
namespace {

using namespace std::string_literals;

TEST(HostileTraversal, NothingOutsideTheBuiltInFiles) {
    // What each path cleans to decides: under the prefix on the socket, from the root on the
    // LAN. Outside the prefix is 404; a name without an extension is the page shell (200);
    // with one, or under /assets, 404.
    struct Case {
        std::string path;
        int socket, lan;
    } cases[] = {
        {"/../../../../etc/passwd", 404, 200},
        {"/%2e%2e/%2e%2e/%2e%2e/etc/passwd", 404, 200},
        {"/%2E%2E%2F%2E%2E%2F%2E%2E%2Fetc%2Fpasswd", 404, 200},
        {"/assets/%2e%2e%2f%2e%2e%2f%2e%2e%2fetc%2fpasswd", 404, 200},
        {"/..%5c..%5c..%5cetc%5cpasswd", 404, 404},  // one segment, with a dot in it
        {"/..\\..\\..\\etc\\passwd", 404, 404},
        {"/%252e%252e/%252e%252e/etc/passwd", 200, 200},  // decoded once only: "%2e%2e" names
        {"/%c0%ae%c0%ae/%c0%ae%c0%ae/etc/passwd", 200, 200},  // overlong UTF-8 is no dot
        {"/assets/..;/..;/etc/passwd", 404, 404},
        {"/./././../etc/passwd", 404, 200},
        {"//etc/passwd", 200, 200},
        {"/favicon.ico%00.png", 404, 404},
        {"/assets/%00/../../etc/passwd", 200, 200},
        {"/index.html%00", 404, 404},
        {"/%2fetc%2fpasswd", 200, 200},
        {"/proc/self/environ", 200, 200},
        {"/assets/../../../proc/self/cmdline", 404, 200},
    };
    FakeUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    for (const auto& l : kListeners) {
        auto shellClient = connect(g, l);
        auto shell = shellClient.exchange(get(std::string(l.base) + "/"));
        ASSERT_EQ(shell.status, 200) << l.name;
        for (const auto& [path, onSocket, onLan] : cases) {
            SCOPED_TRACE(path + " on " + l.name);
            auto c = connect(g, l);
            auto r = c.exchange(get(std::string(l.base) + path));
            EXPECT_EQ(r.status, l.viaSocket ? onSocket : onLan);
            if (r.status == 200) {
                EXPECT_EQ(r.body, shell.body);  // only the page shell, for extension-less names
            }
            EXPECT_EQ(r.body.find("root:"), std::string::npos);
            EXPECT_EQ(r.body.find("FNOS_SOCKET_PATH"), std::string::npos);
            expectStillServing(g, l, path);
        }
    }
    // The upstream saw only the still-serving probes.
    for (const auto& r : up.requests()) EXPECT_EQ(r.target, "/api/still-serving");
}

TEST(HostileTraversal, NothingEscapesThePrefixOnTheSocket) {
    FakeUpstream up;
    RunningGateway g(up.url(), false);
    ASSERT_TRUE(g.started) << g.proc->err();
    for (const char* target : {"/app/tunebarn/../../api/x", "/app/tunebarn/%2e%2e/%2e%2e/api/x",
                               "/app/tunebarn/..%2f..%2fapi/x", "/app/tunebarn/%2E%2E/tunebarnx/api/x",
                               "/app/tunebarn/../tunebarn2/api/x", "/app/./tunebarn/../../healthz"}) {
        SCOPED_TRACE(target);
        auto c = g.socket();
        auto r = c.exchange(get(target));
        EXPECT_EQ(r.status, 404);  // each cleans to a path outside the prefix
    }
    EXPECT_TRUE(up.requests().empty());
}

TEST(HostileUpgrade, NonPrintableProtocolNamesAreRefused) {
    struct Case {
        const char* name;
        std::string protocol;
        bool controlByte;  // a field value with a control byte is refused with the head (400)
    } cases[] = {
        {"tab inside", "web\tsocket", false},
        {"high byte", "websocket\xff", false},
        {"UTF-8 name", "\xe4\xb8\xad\xe6\x96\x87", false},
        {"control byte", "web\x01socket", true},
        {"DEL", "web\x7fsocket", true},
        {"escape sequence", "\x1b[31mwebsocket", true},
    };
    FakeUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started) << g.proc->err();
    for (const auto& l : kListeners) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + l.name);
            auto client = connect(g, l);
            auto r = client.exchange("GET "s + l.base + "/api/ws HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: " +
                                     c.protocol + "\r\n\r\n");
            if (c.controlByte) {
                EXPECT_EQ(r.status, 400);
            } else {
                EXPECT_EQ(r.status, 502);
                EXPECT_EQ(r.body, "");
            }
            expectStillServing(g, l, c.name);
        }
    }
    EXPECT_FALSE(upstreamSaw(up, "/api/ws"));
}

}  // namespace
}  // namespace fnostest
