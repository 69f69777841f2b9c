// Raw bytes into a real connection of the gateway's server (socket route and LAN
// route, in-process, loopback only) with a fake upstream that answers every head.
#include "fuzz_world.hpp"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fnosfuzz::World& world = fnosfuzz::World::get();
    if (size < 1) return 0;
    const bool lan = data[0] & 1;
    world.exchange(lan, reinterpret_cast<const char*>(data + 1), size - 1);
    return 0;
}
