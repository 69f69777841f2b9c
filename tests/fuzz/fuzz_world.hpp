// The in-process gateway the fuzzers talk to: both routes' servers on one io_context thread,
// and a fake upstream that answers "200 ok" to every head it sees, or what it is told to.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fnosfuzz {

class World {
public:
    static World& get();
    // Sends `data` on a fresh connection, half-closes it and reads until the gateway closes it
    // (true) or nothing has come for 5 s (false: the exchange is left).
    bool exchange(bool lan, const char* data, std::size_t size);
    // The first bytes the last exchange received.
    const std::string& answer() const { return answer_; }
    // From now on the upstream answers each new connection's first request head with `bytes`
    // and then ends its side of that connection.
    void answerWith(std::string_view bytes);

private:
    World();
    static constexpr std::size_t kKeptAnswer = 64;
    struct Impl;
    Impl* impl_;
    std::string answer_;
};

}  // namespace fnosfuzz
