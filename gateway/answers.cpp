// Answers written by the gateway itself: fixed error answers and the web UI's replies.
#include "awaitable.hpp"
#include "http_text.hpp"
#include "session.hpp"
#include "webui/handler.hpp"
#include "webui/reply_writer.hpp"

#include <boost/asio/write.hpp>

namespace fnosgw {

namespace http = boost::beast::http;

namespace {

asio::awaitable<bool> writeGather(ClientConn& c) {
    auto [ec, n] = co_await asio::async_write(c.sock, c.gathered(), use_tuple);
    co_return !ec;
}

}  // namespace

asio::awaitable<bool> writeSimple(ClientConn& c, unsigned code, std::string_view contentType,
                                  std::string_view body, bool close, bool nosniff, bool headOnly) {
    c.head.clear();
    appendSimpleHead(c.head, code, contentType, body.size(), close, nosniff);
    c.gather.clear();
    c.gather.emplace_back(c.head.data(), c.head.size());
    if (!headOnly && !body.empty()) c.gather.emplace_back(body.data(), body.size());
    co_return co_await writeGather(c);
}

asio::awaitable<bool> writeReply(ClientConn& c, const fnoswebui::Reply& reply, bool keep, bool http10) {
    c.head.clear();
    appendStatusLine(c.head, static_cast<unsigned>(reply.status));
    for (const auto& f : reply.headers) appendField(c.head, f.name_string(), f.value());
    if (reply.headers.find(http::field::date) == reply.headers.end()) appendField(c.head, "Date", httpDateNow());
    if (!keep) {
        appendField(c.head, "Connection", "close");
    } else if (http10) {
        appendField(c.head, "Connection", "keep-alive");
    }
    c.head.append("\r\n");
    // One sendmsg for head and body (async_write stops each call at 64 KiB), and large
    // built-in files by sendfile from the executable's page cache.
    co_return co_await fnoswebui::writeReply(c.sock, c.head, reply);
}

}  // namespace fnosgw
