// Content sniffing: always a media type, and only the first 512 bytes decide it.
#include "webui/sniff.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string_view type = fnoswebui::detectContentType(in);
    if (type.empty()) std::abort();
    if (size > fnoswebui::kSniffLen && fnoswebui::detectContentType(in.substr(0, fnoswebui::kSniffLen)) != type)
        std::abort();
    return 0;
}
