// When a failed upstream exchange may be sent again on a fresh connection.
#pragma once

#include <string_view>

namespace fnosgw {

// What was known when an exchange on an upstream connection failed.
struct ExchangeFailure {
    bool reusedConnection = false;  // taken from the pool, not dialed for this request
    bool firstAttempt = true;
    bool connectionClosed = false;  // the upstream closed or reset the connection
    bool clientGone = false;
    bool requestBytesWritten = false;  // any byte of the request reached the connection
    bool bodyConsumed = false;         // body bytes were taken from the client: they cannot be sent again
    bool answerBytesSeen = false;      // any byte of an answer arrived
    bool idempotentMethod = false;
};

// GET, HEAD, OPTIONS, TRACE, PUT and DELETE: repeating them changes nothing (RFC 9110 §9.2.2).
bool isIdempotentMethod(std::string_view method);

// A pooled connection the upstream closed while it sat idle fails the request sent on it.
// That request is sent once more on a fresh connection when the upstream cannot have acted
// on it: nothing of it was written, or the method may be repeated and no answer began.
// A body already streamed from the client cannot be sent again.
bool mayRetryOnFreshConnection(const ExchangeFailure& f);

}  // namespace fnosgw
