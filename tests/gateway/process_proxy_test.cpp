// Requests through the real executable's two listeners to a fake upstream.
#include "harness.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace fnostest {
namespace {

using namespace std::string_literals;

// The upstream base is "/media". Via the socket listener the app prefix is stripped and the path
// is cleaned: a trailing slash is dropped, "%2F" is decoded to "/", and ".." is resolved. The
// query is kept byte for byte, including repeats and empty pairs. Via the LAN listener a root path
// passes as sent, so "/api/v1/a%2Fb" stays encoded. A LAN target under the prefix is cleaned like
// a socket one, as in "/app/tunebarn/api/v1/tracks/?x=1" becoming "/media/api/v1/tracks?x=1".
TEST(GatewayProxy, PathsAndQueriesReachTheUpstream) {
    FakeUpstream up;
    RunningGateway g(up.url() + "/media");
    ASSERT_TRUE(g.started) << g.proc->err();
    struct Case {
        bool viaSocket;
        const char* target;
        const char* want;
    } cases[] = {
        {true, "/app/tunebarn/api/v1/tracks?page=1", "/media/api/v1/tracks?page=1"},
        {true, "/app/tunebarn/api/v1/tracks/", "/media/api/v1/tracks"},
        {true, "/app/tunebarn/api/v1/a%2Fb", "/media/api/v1/a/b"},
        {true, "/app/tunebarn/x/../api/v1/me", "/media/api/v1/me"},
        {true, "/app/tunebarn/api/v1/s?q=%E4%B8%AD&q=b&a=1&&z", "/media/api/v1/s?q=%E4%B8%AD&q=b&a=1&&z"},
        {true, "/app/tunebarn/healthz", "/media/healthz"},
        {false, "/api/v1/tracks/", "/media/api/v1/tracks/"},
        {false, "/api/v1/a%2Fb", "/media/api/v1/a%2Fb"},
        {false, "/app/tunebarn/api/v1/tracks/?x=1", "/media/api/v1/tracks?x=1"},
        {false, "/healthz", "/media/healthz"},
    };
    std::size_t n = 0;
    for (const auto& c : cases) {
        // Each row opens a fresh connection to the chosen listener. Rows therefore do not share
        // keep-alive state on the client side.
        auto client = c.viaSocket ? g.socket() : g.lan();
        auto r = client.exchange(get(c.target));
        EXPECT_EQ(r.status, 200) << c.target;
        // n counts the requests expected so far. Waiting for ++n makes back() this row's request
        // and not the one before it.
        ASSERT_TRUE(up.waitForRequests(++n)) << c.target;
        EXPECT_EQ(up.requests().back().target, c.want) << c.target;
        // The Host that reaches the upstream must stay "x" and must not be rewritten to the
        // upstream's own address.
        EXPECT_EQ(up.requests().back().header("Host"), "x") << c.target;
    }
}

TEST(GatewayProxy, NotFoundOutsideThePrefix) {
    FakeUpstream up;
    RunningGateway g(up.url(), false);
    ASSERT_TRUE(g.started);
    // These are near misses of the prefix: a different letter case, a longer segment with no slash
    // boundary ("tunebarnx"), a partial prefix, the root, and an API path without the prefix. Each
    // must get the plain 404 text and none may reach the upstream.
    for (const char* target : {"/App/tunebarn/api", "/app/tunebarnx", "/app", "/", "/api/v1/tracks"}) {
        auto c = g.socket();
        auto r = c.exchange(get(target));
        EXPECT_EQ(r.status, 404) << target;
        EXPECT_EQ(r.body, "404 page not found\n") << target;
        EXPECT_EQ(r.headers["Content-Type"], "text/plain; charset=utf-8");
        EXPECT_EQ(r.headers["X-Content-Type-Options"], "nosniff");
    }
    EXPECT_TRUE(up.requests().empty());
    // An empty stderr shows that a miss writes no log line.
    EXPECT_EQ(g.proc->err(), "");  // nothing is logged for a miss
}

// Via the socket listener, the platform's X-Trim-* values are copied, trimmed, into
// X-Tunebarn-Fnos-* headers, and the originals are kept. App headers sent by a client that has no
// platform user are removed. Via the LAN listener all six names are removed, both at the root and
// under the prefix. The only exception is an empty X-Trim-Isadmin, which passes and is not copied.
TEST(GatewayProxy, IdentityHeadersPerListener) {
    FakeUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started);
    // The user id is padded with spaces, so the expected "1000" proves the value is trimmed when
    // copied.
    const std::string platform = "X-Trim-Userid:  1000 \r\nX-Trim-Username: alice\r\nX-Trim-Isadmin: 1\r\n";
    struct Case {
        const char* name;
        bool viaSocket;
        std::string target;
        std::string headers;
        std::vector<std::pair<std::string, std::string>> want;  // "" value with count 0 means absent
        std::vector<std::string> absent;
    } cases[] = {
        {"platform user",
         true,
         "/app/tunebarn/api/v1/me",
         platform,
         {{"X-Tunebarn-Fnos-Userid", "1000"},
          {"X-Tunebarn-Fnos-Username", "alice"},
          {"X-Tunebarn-Fnos-Isadmin", "1"},
          {"X-Trim-Userid", "1000"},
          {"X-Trim-Username", "alice"}},
         {}},
        {"forged app headers without platform user",
         true,
         "/app/tunebarn/api/v1/me",
         "X-Tunebarn-Fnos-Userid: 1\r\nX-Tunebarn-Fnos-Isadmin: 1\r\n",
         {},
         {"X-Tunebarn-Fnos-Userid", "X-Tunebarn-Fnos-Isadmin", "X-Tunebarn-Fnos-Username"}},
        {"LAN root strips all six",
         false,
         "/api/v1/me",
         platform + "X-Tunebarn-Fnos-Userid: 1\r\n",
         {},
         {"X-Trim-Userid", "X-Trim-Username", "X-Trim-Isadmin", "X-Tunebarn-Fnos-Userid"}},
        {"LAN under the prefix strips too",
         false,
         "/app/tunebarn/api/v1/me",
         platform,
         {},
         {"X-Trim-Userid", "X-Tunebarn-Fnos-Userid", "X-Tunebarn-Fnos-Isadmin"}},
        {"LAN: a value behind an empty line is caught",
         false,
         "/api/v1/me",
         "X-Trim-Userid:\r\nX-Trim-Userid: 1000\r\n",
         {},
         {"X-Trim-Userid"}},
        {"LAN: only an empty admin flag passes",
         false,
         "/api/v1/me",
         "X-Trim-Isadmin:\r\n",
         {{"X-Trim-Isadmin", ""}},
         {"X-Tunebarn-Fnos-Isadmin"}},
    };
    std::size_t n = 0;
    for (const auto& c : cases) {
        auto client = c.viaSocket ? g.socket() : g.lan();
        // get(target, headers) adds the extra header lines to a simple GET request.
        EXPECT_EQ(client.exchange(get(c.target, c.headers)).status, 200) << c.name;
        ASSERT_TRUE(up.waitForRequests(++n)) << c.name;
        auto rec = up.requests().back();
        for (const auto& [k, v] : c.want) {
            // A count of exactly 1 shows that a copied header was neither duplicated nor merged
            // with a client-sent line of the same name.
            EXPECT_EQ(rec.count(k), 1) << c.name << ": " << k;
            EXPECT_EQ(rec.header(k), v) << c.name << ": " << k;
        }
        for (const auto& k : c.absent) EXPECT_EQ(rec.count(k), 0) << c.name << ": " << k;
    }
}

TEST(GatewayProxy, ForwardedForAndHopByHop) {
    FakeUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started);
    struct Case {
        const char* name;
        bool viaSocket;
        std::string headers;
        std::string xff;  // expected; "-" means absent
    } cases[] = {
        {"LAN, prior value", false, "X-Forwarded-For: 10.0.0.9\r\n", "10.0.0.9, 127.0.0.1"},
        {"LAN, two lines folded", false, "X-Forwarded-For: 10.0.0.9\r\nX-Forwarded-For: 10.0.0.8\r\n",
         "10.0.0.9, 10.0.0.8, 127.0.0.1"},
        {"LAN, none", false, "", "127.0.0.1"},
        {"socket passes it as sent", true, "X-Forwarded-For: 10.0.0.9\r\n", "10.0.0.9"},
        {"socket adds none", true, "", "-"},
    };
    std::size_t n = 0;
    for (const auto& c : cases) {
        auto client = c.viaSocket ? g.socket() : g.lan();
        auto target = c.viaSocket ? "/app/tunebarn/api/x" : "/api/x";
        EXPECT_EQ(client.exchange(get(target, c.headers)).status, 200) << c.name;
        ASSERT_TRUE(up.waitForRequests(++n));
        auto rec = up.requests().back();
        if (c.xff == "-") {
            EXPECT_EQ(rec.count("X-Forwarded-For"), 0) << c.name;
        } else {
            EXPECT_EQ(rec.count("X-Forwarded-For"), 1) << c.name;
            EXPECT_EQ(rec.header("X-Forwarded-For"), c.xff) << c.name;
        }
        EXPECT_EQ(rec.count("User-Agent"), 0) << c.name;
        EXPECT_EQ(rec.count("X-Forwarded-Host"), 0) << c.name;
    }

    auto client = g.lan();
    // Hop-by-hop handling. X-Secret (named in Connection), Keep-Alive and Proxy-Authorization must
    // not reach the upstream, and Te is cut down to "trailers". User-Agent and Forwarded are
    // end-to-end headers and pass as sent.
    auto r = client.exchange(get("/api/hop", "Connection: keep-alive, X-Secret\r\nX-Secret: s\r\nKeep-Alive: 5\r\n"
                                             "Te: trailers, deflate\r\nProxy-Authorization: p\r\nUser-Agent: ua\r\n"
                                             "Forwarded: for=1.2.3.4\r\n"));
    EXPECT_EQ(r.status, 200);
    ASSERT_TRUE(up.waitForRequests(++n));
    auto rec = up.requests().back();
    for (const char* k : {"X-Secret", "Keep-Alive", "Proxy-Authorization"}) EXPECT_EQ(rec.count(k), 0) << k;
    EXPECT_EQ(rec.header("Te"), "trailers");
    EXPECT_EQ(rec.header("User-Agent"), "ua");
    EXPECT_EQ(rec.header("Forwarded"), "for=1.2.3.4");
}

TEST(GatewayProxy, BodiesUpAndAnswersDown) {
    FakeUpstream up([](const Recorded& r, int fd) {
        // Echoes the Content-Length the upstream saw, or an empty value when none came. It also
        // sends a Connection header that names X-Drop, so the gateway must strip X-Drop on the way
        // down.
        std::string extra = "X-Echo-Length: " + r.header("Content-Length") + "\r\nConnection: x-drop\r\nX-Drop: 1\r\n";
        return FakeUpstream::send(fd, FakeUpstream::answer(201, "got:" + r.body, extra));
    });
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started);
    struct Case {
        const char* name;
        std::string request;
        std::string wantBody;
        std::string upstreamLength;  // Content-Length the upstream saw
    } cases[] = {
        {"fixed length", "POST /api/p HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", "got:hello", "5"},
        {"chunked", "POST /api/p HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n",
         "got:abcde", ""},
        {"zero length POST", "POST /api/p HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "got:", "0"},
        {"zero length DELETE", "DELETE /api/p HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "got:", ""},
    };
    for (const auto& c : cases) {
        auto client = g.lan();
        auto r = client.exchange(c.request);
        EXPECT_EQ(r.status, 201) << c.name;
        EXPECT_EQ(r.body, c.wantBody) << c.name;
        EXPECT_EQ(r.headers["X-Echo-Length"], c.upstreamLength) << c.name;
        EXPECT_EQ(r.headers.count("X-Drop"), 0u) << c.name;
    }
    // A large body streams through intact.
    std::string big(3 * 1024 * 1024 + 7, 'z');
    // Every 1000th byte becomes a letter cycling a to z, so a shifted, lost or repeated block
    // breaks the comparison. For example, i = 26000 gives (26000 / 1000) % 26 = 0, which is 'a'
    // again.
    for (std::size_t i = 0; i < big.size(); i += 1000) big[i] = static_cast<char>('a' + (i / 1000) % 26);
    auto client = g.socket();
    auto r = client.exchange("PUT /app/tunebarn/api/upload HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                             std::to_string(big.size()) + "\r\n\r\n" + big);
    EXPECT_EQ(r.status, 201);
    // EXPECT_TRUE on == keeps a failure from printing more than 3 MiB of body.
    EXPECT_TRUE(r.body == "got:" + big);
}

TEST(GatewayProxy, KeepAliveReusesUpstreamConnections) {
    FakeUpstream up;
    RunningGateway g(up.url(), false);
    ASSERT_TRUE(g.started);
    auto client = g.socket();
    for (int i = 0; i < 20; ++i) {
        auto r = client.exchange(get("/app/tunebarn/api/n"));
        ASSERT_EQ(r.status, 200) << i;
        EXPECT_EQ(r.body, "ok");
    }
    // Twenty requests over one client connection must use a single pooled upstream connection.
    EXPECT_EQ(up.connections(), 1);
}

TEST(GatewayProxy, UpstreamClosingIdleConnectionsNeverCauses502) {
    // Answers as if keeping the connection, then closes it at once.
    FakeUpstream up([](const Recorded&, int fd) {
        // The answer says nothing about closing, but returning false drops the connection. The
        // gateway must notice the dead pooled connection and dial again rather than answer 502.
        FakeUpstream::send(fd, FakeUpstream::answer(200, "once"));
        return false;
    });
    RunningGateway g(up.url(), false);
    ASSERT_TRUE(g.started);
    auto client = g.socket();
    for (int i = 0; i < 30; ++i) {
        auto r = client.exchange(get("/app/tunebarn/api/n"));
        ASSERT_EQ(r.status, 200) << "request " << i << " " << g.proc->err();
    }
    EXPECT_EQ(g.proc->err().find("proxy error"), std::string::npos) << g.proc->err();
}

TEST(GatewayProxy, UpstreamDownGives502AndWebStillServed) {
    const int deadPort = freePort();
    // The upstream is a port with no listener, so every proxied path fails to connect, including
    // the upstream healthz under the prefix.
    RunningGateway g("http://127.0.0.1:" + std::to_string(deadPort), true);
    ASSERT_TRUE(g.started);
    for (const char* target : {"/app/tunebarn/api/v1/tracks", "/app/tunebarn/healthz"}) {
        auto c = g.socket();
        auto r = c.exchange(get(target));
        EXPECT_EQ(r.status, 502) << target;
        EXPECT_EQ(r.body, "") << target;
        EXPECT_EQ(r.headers["Content-Length"], "0");
        // The connection stays usable.
        EXPECT_EQ(c.exchange(get(target)).status, 502);
    }
    // The dial failure must be logged to stderr as an "http: proxy error" line that names the
    // address.
    EXPECT_NE(g.proc->err().find(" http: proxy error: dial tcp 127.0.0.1:" + std::to_string(deadPort) + ": "),
              std::string::npos)
        << g.proc->err();
    // The web UI does not depend on the upstream.
    auto c = g.socket();
    // This non-API path under the prefix is served by the gateway itself, as HTML that must not be
    // cached, while the upstream is down.
    auto r = c.exchange(get("/app/tunebarn/library"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.headers["Content-Type"], "text/html; charset=utf-8");
    EXPECT_EQ(r.headers["Cache-Control"], "no-store");
    EXPECT_NE(r.body.find("<html"), std::string::npos) << r.body.substr(0, 200);
}

TEST(GatewayProxy, EventStreamArrivesEventByEvent) {
    // One latch per listener: each stream's second event is only sent once its client holds the first.
    Latch socketSaw, lanSaw;
    FakeUpstream up([&](const Recorded& r, int fd) {
        // Each listener's request carries its own query suffix, so the handler waits on that
        // stream's own latch.
        Latch& firstSeen = r.target.ends_with("via=lan") ? lanSaw : socketSaw;
        FakeUpstream::send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream; charset=utf-8\r\n"
                               "Transfer-Encoding: chunked\r\n\r\n");
        FakeUpstream::send(fd, "d\r\ndata: first\n\n\r\n");
        // A false return from wait() is a timeout. The handler then gives up without the second
        // event.
        if (!firstSeen.wait(20)) return false;
        FakeUpstream::send(fd, "e\r\ndata: second\n\n\r\n0\r\n\r\n");
        return true;
    });
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started);
    for (bool viaSocket : {true, false}) {
        auto c = viaSocket ? g.socket() : g.lan();
        c.send(get(viaSocket ? "/app/tunebarn/api/v1/events?via=socket" : "/api/v1/events?via=lan"));
        std::string got = c.readUntil("data: first");
        EXPECT_NE(got.find("data: first"), std::string::npos) << viaSocket << got;
        EXPECT_NE(got.find("Transfer-Encoding: chunked"), std::string::npos) << viaSocket << got;
        // The upstream has not yet sent the second event, so its absence here proves the first
        // event was passed on alone and not buffered.
        EXPECT_EQ(got.find("data: second"), std::string::npos) << viaSocket << got;
        (viaSocket ? socketSaw : lanSaw).open();
        got = c.readUntil("\r\n0\r\n\r\n");
        EXPECT_NE(got.find("data: second"), std::string::npos) << viaSocket << got;
    }
    EXPECT_EQ(up.requests().size(), 2u);
}

TEST(GatewayProxy, UnknownLengthAnswersAreStreamed) {
    Latch firstSeen;
    FakeUpstream up([&](const Recorded&, int fd) {
        // No Content-Length and no chunking: the body ends only when the upstream closes.
        FakeUpstream::send(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
        FakeUpstream::send(fd, "part-one;");
        if (!firstSeen.wait(20)) return false;
        FakeUpstream::send(fd, "part-two");
        return false;  // the end of the connection ends the body
    });
    RunningGateway g(up.url(), false);
    ASSERT_TRUE(g.started);
    auto c = g.socket();
    c.send(get("/app/tunebarn/api/download"));
    std::string got = c.readUntil("part-one;");
    EXPECT_NE(got.find("part-one;"), std::string::npos) << got;
    firstSeen.open();
    // The HTTP/1.1 client receives this unknown-length answer re-framed as chunked, so reading
    // stops at the last chunk.
    got = c.readUntil("\r\n0\r\n\r\n");
    EXPECT_NE(got.find("part-two"), std::string::npos) << got;
}

TEST(GatewayProxy, TrailersPassThrough) {
    FakeUpstream up([](const Recorded&, int fd) {
        return FakeUpstream::send(fd, "HTTP/1.1 200 OK\r\nTrailer: X-Checksum\r\nTransfer-Encoding: chunked\r\n\r\n"
                                      "3\r\nabc\r\n0\r\nX-Checksum: 42\r\n\r\n");
    });
    RunningGateway g(up.url(), false);
    ASSERT_TRUE(g.started);
    auto c = g.socket();
    // The client sends "Te: trailers", and the Trailer header plus the trailer field after the
    // final chunk must both reach it.
    c.send(get("/app/tunebarn/api/t", "Te: trailers\r\n"));
    std::string raw = c.readUntil("X-Checksum: 42\r\n\r\n");
    EXPECT_NE(raw.find("Trailer: X-Checksum\r\n"), std::string::npos) << raw;
    EXPECT_NE(raw.find("0\r\nX-Checksum: 42\r\n\r\n"), std::string::npos) << raw;
}

// They were dropped: the upstream saw the body end with an empty last chunk.
TEST(GatewayProxy, RequestTrailersGoUpAfterTheBody) {
    FakeUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started);
    for (bool viaSocket : {true, false}) {
        // SCOPED_TRACE tags any failure in this iteration with the listener it used.
        SCOPED_TRACE(viaSocket ? "socket" : "lan");
        auto c = viaSocket ? g.socket() : g.lan();
        const std::string base = viaSocket ? "/app/tunebarn" : "";
        auto r = c.exchange("POST " + base + "/api/sum HTTP/1.1\r\nHost: x\r\nTrailer: X-Sum\r\n"
                            "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\nX-Sum: 294\r\n\r\n");
        EXPECT_EQ(r.status, 200);
    }
    ASSERT_TRUE(up.waitForRequests(2));
    for (const auto& rec : up.requests()) {
        // Both requests must show the body "abc" and the X-Sum trailer field, read through the
        // recorder's header().
        EXPECT_EQ(rec.body, "abc");
        EXPECT_EQ(rec.header("Trailer"), "X-Sum");
        EXPECT_EQ(rec.header("X-Sum"), "294");
    }
}

TEST(GatewayProxy, HeadAndNoBodyAnswers) {
    FakeUpstream up([](const Recorded& r, int fd) {
        if (r.target == "/api/204") return FakeUpstream::send(fd, "HTTP/1.1 204 No Content\r\n\r\n");
        if (r.target == "/api/304") return FakeUpstream::send(fd, "HTTP/1.1 304 Not Modified\r\nETag: \"a\"\r\n\r\n");
        // HEAD: the length of the GET body, no body.
        return FakeUpstream::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1234\r\n\r\n");
    });
    RunningGateway g(up.url(), false);
    ASSERT_TRUE(g.started);
    auto c = g.socket();
    auto head = c.exchange("HEAD /app/tunebarn/api/h HTTP/1.1\r\nHost: x\r\n\r\n", true);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers["Content-Length"], "1234");
    EXPECT_EQ(c.exchange(get("/app/tunebarn/api/204")).status, 204);
    auto r304 = c.exchange(get("/app/tunebarn/api/304"));
    EXPECT_EQ(r304.status, 304);
    // A 304 must not gain chunked framing, because it can carry no body.
    EXPECT_EQ(r304.headers.count("Transfer-Encoding"), 0u);
    // Still in step after answers without bodies.
    EXPECT_EQ(c.exchange(get("/app/tunebarn/api/204")).status, 204);
}

TEST(GatewayProxy, UpgradeJoinsBothConnections) {
    FakeUpstream up([](const Recorded& r, int fd) {
        // Only a request that still carries both upgrade headers gets 101. Anything else gets 400,
        // so stripping these headers as hop-by-hop shows up as a failure.
        if (r.header("Upgrade") != "websocket" || r.header("Connection") != "Upgrade") {
            return FakeUpstream::send(fd, FakeUpstream::answer(400, "no upgrade"));
        }
        FakeUpstream::send(fd, "HTTP/1.1 101 Switching Protocols\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n");
        char buf[256];
        for (;;) {  // echo until the peer closes
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // The echo loop ends once recv reports a close or an error.
            if (n <= 0) return false;
            FakeUpstream::send(fd, "echo:" + std::string(buf, static_cast<std::size_t>(n)));
        }
    });
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started);
    auto c = g.lan();
    c.send("GET /api/ws HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n");
    std::string head = c.readUntil("\r\n\r\n");
    EXPECT_EQ(head.rfind("HTTP/1.1 101 ", 0), 0u) << head;
    EXPECT_NE(head.find("Upgrade: websocket"), std::string::npos) << head;
    c.send("ping");
    EXPECT_NE(c.readUntil("echo:ping").find("echo:ping"), std::string::npos);

    // A control byte is no field value at all: the head is refused before routing. A byte past
    // ASCII is a valid field value but no printable protocol name: the proxy refuses to pass it on.
    struct Case {
        const char* name;
        std::string protocol;
        int status;
        const char* body;
    } cases[] = {
        {"control byte", "web\x01socket", 400, "400 Bad Request"},
        {"byte past ASCII", "web\xc3\xa9socket", 502, ""},
    };
    // Each bad protocol name uses a new connection. Neither case may reach the upstream, as the
    // count of one below shows.
    for (const auto& k : cases) {
        auto bad = g.lan();
        auto r = bad.exchange("GET /api/ws HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: " + k.protocol + "\r\n\r\n");
        EXPECT_EQ(r.status, k.status) << k.name;
        EXPECT_EQ(r.body, k.body) << k.name;
    }
    EXPECT_EQ(up.requests().size(), 1u);  // only the good upgrade reached the upstream
}

TEST(GatewayProxy, ClientGoingAwayCancelsTheUpstreamRequest) {
    Latch upstreamSawClose;
    FakeUpstream up([&](const Recorded&, int fd) {
        // Never answers; waits for the gateway to give up the connection.
        char b;
        // A single recv returns 0 or less only when the gateway closes or fails the upstream
        // connection.
        if (::recv(fd, &b, 1, 0) <= 0) upstreamSawClose.open();
        return false;
    });
    RunningGateway g(up.url(), false);
    ASSERT_TRUE(g.started);
    {
        auto c = g.socket();
        c.send(get("/app/tunebarn/api/slow"));
        // The wait ensures the request reached the upstream before the block ends and the client
        // connection goes away.
        ASSERT_TRUE(up.waitForRequests(1));
    }
    EXPECT_TRUE(upstreamSawClose.wait(10));
}

TEST(GatewayServer, MalformedRequestsAreRefused) {
    FakeUpstream up;
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started);
    struct Case {
        const char* name;
        std::string raw;
        int status;
    } cases[] = {
        {"length with chunked", "POST /api/x HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
        {"two differing lengths", "POST /api/x HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", 400},
        {"last coding not chunked", "POST /api/x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, gzip\r\n\r\n", 400},
        {"obsolete line folding", "GET /api/x HTTP/1.1\r\nHost: x\r\nX-A: a\r\n b\r\n\r\n", 400},
        {"bare CR in a header", "GET /api/x HTTP/1.1\r\nHost: x\r\nX-A: a\rb\r\n\r\n", 400},
        {"NUL in a header", "GET /api/x HTTP/1.1\r\nHost: x\r\nX-A: a\0b\r\n\r\n"s, 400},
        {"bad escape in the path", "GET /api/%zz HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"relative target", "GET api/x HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"missing Host", "GET /api/x HTTP/1.1\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        auto client = g.lan();
        auto r = client.exchange(c.raw);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_TRUE(client.closedByPeer()) << c.name;
    }
    EXPECT_TRUE(up.requests().empty());
    // The server keeps serving others.
    auto client = g.lan();
    EXPECT_EQ(client.exchange(get("/api/fine")).status, 200);
}

TEST(GatewayServer, OversizedHeadGets431) {
    FakeUpstream up;
    RunningGateway g(up.url(), false);
    ASSERT_TRUE(g.started);
    auto c = g.socket();
    std::string big(1100 * 1024, 'a');
    auto r = c.exchange(get("/app/tunebarn/api/x", "X-Big: " + big + "\r\n"));
    EXPECT_EQ(r.status, 431);
    // One line larger than a header set can hold is refused the same way.
    auto one = g.socket();
    // A single 100 KiB line is refused with 431 even though it is far below the 1100 KiB total
    // above.
    EXPECT_EQ(one.exchange(get("/app/tunebarn/api/x", "X-Big: " + std::string(100 * 1024, 'c') + "\r\n")).status, 431);
    // Half a mebibyte of ordinary headers passes.
    std::string many;
    // 64 lines of 8 KiB each make 524288 bytes, which must pass. The limit therefore counts the
    // whole head and not a per-line share.
    for (int i = 0; i < 64; ++i) many += "X-Fine-" + std::to_string(i) + ": " + std::string(8 * 1024, 'b') + "\r\n";
    auto ok = g.socket();
    EXPECT_EQ(ok.exchange(get("/app/tunebarn/api/x", many)).status, 200);
}

TEST(GatewayServer, PipelinedRequestsAnsweredInOrder) {
    // The upstream echoes the target it received, which has the prefix already stripped, as the
    // body.
    FakeUpstream up([](const Recorded& r, int fd) { return FakeUpstream::send(fd, FakeUpstream::answer(200, r.target)); });
    RunningGateway g(up.url(), false);
    ASSERT_TRUE(g.started);
    auto c = g.socket();
    // All three requests go out in one write. The middle one is a static miss the gateway answers
    // itself, and its 404 must still come between the two upstream answers.
    c.send(get("/app/tunebarn/api/1") + get("/app/tunebarn/nope-404.txt") + get("/app/tunebarn/api/3"));
    EXPECT_EQ(c.read().body, "/api/1");
    EXPECT_EQ(c.read().status, 404);
    EXPECT_EQ(c.read().body, "/api/3");
}

}  // namespace
}  // namespace fnostest

namespace fnostest {
namespace {

TEST(GatewayProxy, ProtocolVariants) {
    FakeUpstream up([](const Recorded& r, int fd) {
        if (r.target == "/api/stream") {
            FakeUpstream::send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil-the-end");
            return false;
        }
        return FakeUpstream::send(fd, FakeUpstream::answer(200, "body:" + r.body));
    });
    RunningGateway g(up.url());
    ASSERT_TRUE(g.started);

    // HTTP/1.0 client, answer of unknown length: no chunking, the close ends the body.
    auto old = g.lan();
    // An HTTP/1.0 request with no Host is accepted. The answer has unknown length, so it is sent
    // unchunked, ended by closing, and still has an HTTP/1.1 status line.
    old.send("GET /api/stream HTTP/1.0\r\n\r\n");
    std::string raw = old.readUntil("until-the-end");
    EXPECT_EQ(raw.rfind("HTTP/1.1 200 ", 0), 0u) << raw;
    EXPECT_EQ(raw.find("chunked"), std::string::npos) << raw;
    EXPECT_TRUE(old.closedByPeer());

    // Expect: 100-continue is answered before the body is sent.
    auto c = g.lan();
    c.send("POST /api/e HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\nExpect: 100-continue\r\n\r\n");
    // The interim 100 Continue must arrive before the client sends the four body bytes.
    EXPECT_NE(c.readUntil("\r\n\r\n").find("HTTP/1.1 100 Continue"), std::string::npos);
    c.send("data");
    auto r = c.read();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "body:data");

    // OPTIONS * is answered by the server itself.
    auto o = g.lan();
    // The asterisk form of OPTIONS has no path to route, so the server answers it itself.
    EXPECT_EQ(o.exchange("OPTIONS * HTTP/1.1\r\nHost: x\r\n\r\n").status, 200);
}

TEST(GatewayProxy, AllInterfacesListenerReportsPlainIPv4Peers) {
    FakeUpstream up;
    const int port = freePort();
    // The address has an empty host and spaces around it. It must be trimmed and then bound on all
    // interfaces.
    RunningGateway g(up.url(), false, {{"FNOS_LISTEN_ADDR", " :" + std::to_string(port) + " "}});
    // Readiness is taken from the log line that reports the trimmed ":port".
    ASSERT_TRUE(g.proc->waitForOutput("\"listen_address\":\":" + std::to_string(port) + "\"")) << g.proc->out();
    auto c = Client::viaTcp(port);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.exchange(get("/api/x")).status, 200);
    ASSERT_TRUE(up.waitForRequests(1));
    EXPECT_EQ(up.requests()[0].header("X-Forwarded-For"), "127.0.0.1");
}

TEST(GatewayProxy, LargeAnswersArriveWholeAndKeepTheUpstreamConnection) {
    // Large answers of known length take the zero-copy road; each must end exactly at its
    // length so that the pooled connection carries the next answer intact.
    FakeUpstream up([](const Recorded& r, int fd) {
        // The large bodies are 3 MiB plus 11 bytes. The pattern is offset by the target length, so
        // adjacent answers differ. For example, "/api/big1" has length 9, which makes byte 0 'a' +
        // 9 = 'j'.
        const std::size_t n = r.target.find("small") != std::string::npos ? 10 : 3 * 1024 * 1024 + 11;
        std::string body(n, '\0');
        for (std::size_t i = 0; i < n; ++i) body[i] = static_cast<char>('a' + (i * 7 + r.target.size()) % 26);
        return FakeUpstream::send(fd, FakeUpstream::answer(200, body));
    });
    RunningGateway g(up.url(), false);
    ASSERT_TRUE(g.started);
    auto client = g.socket();
    for (const char* path : {"/app/tunebarn/api/big1", "/app/tunebarn/api/small", "/app/tunebarn/api/big22"}) {
        auto r = client.exchange(get(path));
        ASSERT_EQ(r.status, 200) << path;
        // Stripping the 13-character prefix rebuilds the target the upstream saw, so the expected
        // pattern matches.
        const std::string target = std::string(path).substr(std::string("/app/tunebarn").size());
        const std::size_t n = target.find("small") != std::string::npos ? 10 : 3 * 1024 * 1024 + 11;
        ASSERT_EQ(r.body.size(), n) << path;
        bool same = true;
        // The loop stops at the first mismatching byte.
        for (std::size_t i = 0; i < n && same; ++i) same = r.body[i] == static_cast<char>('a' + (i * 7 + target.size()) % 26);
        EXPECT_TRUE(same) << path;
    }
    // One upstream connection means each large body ended exactly at its length. Extra or missing
    // bytes would corrupt the next answer or force a new connection.
    EXPECT_EQ(up.connections(), 1);
}

}  // namespace
}  // namespace fnostest
