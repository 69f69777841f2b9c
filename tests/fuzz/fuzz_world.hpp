// The in-process gateway the request fuzzer talks to: both routes' servers on one
// io_context thread, and a fake upstream that answers "200 ok" to every head it sees.
#pragma once

#include <cstddef>

namespace fnosfuzz {

class World {
public:
    static World& get();
    // Sends `data` on a fresh connection, half-closes it and reads until the gateway is done.
    void exchange(bool lan, const char* data, std::size_t size);

private:
    World();
    struct Impl;
    Impl* impl_;
};

}  // namespace fnosfuzz
