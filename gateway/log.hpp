// The JSON event log on standard output and the date-stamped text log on standard error.
#pragma once

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fnosgw {

// Local time in RFC 3339 form with up to nine fractional digits, trailing zeros dropped.
std::string rfc3339Local(const timespec& ts);

// One JSON object per line: time, level, msg, then the attributes in the given order.
class JsonLog {
public:
    explicit JsonLog(std::FILE* out) : out_(out) {}
    using Attrs = std::vector<std::pair<std::string_view, std::string_view>>;
    void info(std::string_view msg, const Attrs& attrs) { write("INFO", msg, attrs); }
    void error(std::string_view msg, const Attrs& attrs) { write("ERROR", msg, attrs); }

private:
    void write(std::string_view level, std::string_view msg, const Attrs& attrs);
    std::FILE* out_;
    std::mutex mu_;  // lines never interleave
};

// The diagnostic line format: "YYYY/MM/DD HH:MM:SS " + text.
std::string textLogLine(const std::tm& local, std::string_view text);

// Writes one diagnostic line on standard error.
void textLog(std::string_view text);

}  // namespace fnosgw
