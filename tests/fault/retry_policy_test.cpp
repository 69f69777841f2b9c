// When a request that failed on a pooled connection may go out again.
#include "retry_policy.hpp"

#include <gtest/gtest.h>

namespace fnosgw {
namespace {

// The table starts from one failure (a reused connection closed after the head was written) and
// changes one or two fields per row. The two rows that may retry are the idempotent GET and the
// POST of which nothing was written. Each false row shows a single condition that alone rules out
// a retry.
TEST(RetryPolicy, OnlyRequestsTheUpstreamCannotHaveActedOn) {
    ExchangeFailure closedAfterHead;  // a reused connection closed after the head went up
    closedAfterHead.reusedConnection = true;
    closedAfterHead.connectionClosed = true;
    closedAfterHead.requestBytesWritten = true;

    struct Case {
        const char* name;
        ExchangeFailure f;
        bool retry;
    } cases[] = {
        {"idempotent GET", [&] { auto f = closedAfterHead; f.idempotentMethod = true; return f; }(), true},
        {"POST whose head went up", closedAfterHead, false},
        {"POST of which nothing was written", [&] { auto f = closedAfterHead; f.requestBytesWritten = false; return f; }(), true},
        {"PUT whose body was streamed", [&] { auto f = closedAfterHead; f.idempotentMethod = true; f.bodyConsumed = true; return f; }(), false},
        {"GET after answer bytes", [&] { auto f = closedAfterHead; f.idempotentMethod = true; f.answerBytesSeen = true; return f; }(), false},
        {"GET on a fresh connection", [&] { auto f = closedAfterHead; f.idempotentMethod = true; f.reusedConnection = false; return f; }(), false},
        {"GET on the second attempt", [&] { auto f = closedAfterHead; f.idempotentMethod = true; f.firstAttempt = false; return f; }(), false},
        {"GET failing otherwise than by a close", [&] { auto f = closedAfterHead; f.idempotentMethod = true; f.connectionClosed = false; return f; }(), false},
        {"GET whose client left", [&] { auto f = closedAfterHead; f.idempotentMethod = true; f.clientGone = true; return f; }(), false},
    };
    // Each row's name is streamed into the expectation, so a failure points to the row that broke.
    for (const auto& c : cases) EXPECT_EQ(mayRetryOnFreshConnection(c.f), c.retry) << c.name;
}

TEST(RetryPolicy, IdempotentMethods) {
    // PUT and DELETE count as idempotent even though they carry bodies. The bodyConsumed row above
    // is what still blocks retrying them.
    for (const char* m : {"GET", "HEAD", "OPTIONS", "TRACE", "PUT", "DELETE"}) EXPECT_TRUE(isIdempotentMethod(m)) << m;
    // Lowercase "get" is rejected, so the method match is case-sensitive.
    for (const char* m : {"POST", "PATCH", "CONNECT", "get", "PROPFIND"}) EXPECT_FALSE(isIdempotentMethod(m)) << m;
}

}  // namespace
}  // namespace fnosgw
