/*
 * Pure checks over the flags an exchange failure records, deciding whether the request may be
 * resent on a fresh connection.
 */
#include "retry_policy.hpp"

namespace fnosgw {

bool isIdempotentMethod(std::string_view m) {
    return m == "GET" || m == "HEAD" || m == "OPTIONS" || m == "TRACE" || m == "PUT" || m == "DELETE";
}

bool mayRetryOnFreshConnection(const ExchangeFailure& f) {
    if (!f.reusedConnection || !f.firstAttempt || !f.connectionClosed || f.clientGone) return false;
    if (f.answerBytesSeen || f.bodyConsumed) return false;
    // Past the checks above, a non-idempotent method qualifies only when no byte of its request
    // was written.
    return f.idempotentMethod || !f.requestBytesWritten;
}

}  // namespace fnosgw
