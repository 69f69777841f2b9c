// Range header parsing: every range it returns lies inside the content.
#include "webui/byte_ranges.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    std::uint64_t contentSize;
    std::memcpy(&contentSize, data, 8);
    if (data[0] & 1) contentSize %= 4096;  // small sizes half the time: edges matter there
    std::string_view header(reinterpret_cast<const char*>(data + 8), size - 8);
    auto r = fnoswebui::parseRange(header, contentSize);
    for (const auto& br : r.ranges) {
        if (br.length == 0 || br.start >= contentSize || br.length > contentSize - br.start) std::abort();
    }
    if (r.outcome != fnoswebui::RangeParse::Outcome::ok && !r.ranges.empty()) std::abort();
    return 0;
}
