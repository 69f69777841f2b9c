// The reverse proxy onto the upstream base URL.
#pragma once

#include "config.hpp"

#include <string>

namespace fnosgw {

class UpstreamPool;

// Built once; holds only the base URL and the shared connection pool.
class ReverseProxy {
public:
    ReverseProxy(UpstreamURL base, UpstreamPool* pool)
        : base_(std::move(base)), pool_(pool), key_(base_.host + "|" + base_.port) {}
    const UpstreamURL& base() const { return base_; }
    UpstreamPool* pool() const { return pool_; }
    const std::string& poolKey() const { return key_; }

private:
    UpstreamURL base_;
    UpstreamPool* pool_;
    std::string key_;
};

}  // namespace fnosgw
