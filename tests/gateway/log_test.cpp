#include "log.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fnosgw {
namespace {

TEST(Rfc3339Local, FractionTrimmedAndZone) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    struct Case {
        long nsec;
        const char* want;
    } cases[] = {
        {0, "2024-03-01T12:34:56Z"},
        {500000000, "2024-03-01T12:34:56.5Z"},
        {123456789, "2024-03-01T12:34:56.123456789Z"},
        {120000, "2024-03-01T12:34:56.00012Z"},
    };
    for (const auto& c : cases) {
        timespec ts{1709296496, c.nsec};
        EXPECT_EQ(rfc3339Local(ts), c.want);
    }
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    timespec ts{1709296496, 0};
    EXPECT_EQ(rfc3339Local(ts), "2024-03-01T20:34:56+08:00");
    ::setenv("TZ", "America/St_Johns", 1);  // negative offset with minutes
    ::tzset();
    EXPECT_EQ(rfc3339Local(ts), "2024-03-01T09:04:56-03:30");
    ::setenv("TZ", "UTC", 1);
    ::tzset();
}

TEST(JsonLog, KeyOrderAndEscaping) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    JsonLog log(f);
    log.info("fnOS gateway started", {{"socket_path", "/run/a \"b\".sock"}, {"gateway_prefix", "/app/x"}});
    log.error("fnOS gateway failed", {{"error", "accept: bad\nthing"}});
    std::rewind(f);
    char buf[1024];
    std::string all;
    while (std::size_t n = std::fread(buf, 1, sizeof buf, f)) all.append(buf, n);
    std::fclose(f);
    auto first = all.substr(0, all.find('\n'));
    auto second = all.substr(all.find('\n') + 1);
    EXPECT_EQ(first.rfind("{\"time\":\"", 0), 0u) << first;
    EXPECT_NE(first.find("\",\"level\":\"INFO\",\"msg\":\"fnOS gateway started\",\"socket_path\":\"/run/a "
                         "\\\"b\\\".sock\",\"gateway_prefix\":\"/app/x\"}"),
              std::string::npos)
        << first;
    EXPECT_NE(second.find("\"level\":\"ERROR\",\"msg\":\"fnOS gateway failed\",\"error\":\"accept: bad\\nthing\"}\n"),
              std::string::npos)
        << second;
}

TEST(TextLogLine, DateStamp) {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 2;
    tm.tm_hour = 3;
    tm.tm_min = 4;
    tm.tm_sec = 5;
    EXPECT_EQ(textLogLine(tm, "http: proxy error: EOF"), "2026/01/02 03:04:05 http: proxy error: EOF\n");
}

}  // namespace
}  // namespace fnosgw
