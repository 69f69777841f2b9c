/*
 * Formats and writes the two logs. JsonLog::write builds one JSON object per event, timestamped by
 * rfc3339Local, and writes it whole under a lock; textLogLine and textLog prefix a local date and
 * time to diagnostic text for standard error.
 */
#include "log.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

#include <cstdlib>

namespace fnosgw {

std::string rfc3339Local(const timespec& ts) {
    std::tm tm{};
    time_t secs = ts.tv_sec;
    localtime_r(&secs, &tm);
    char buf[64];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::string out(buf, n);
    // The fraction is printed with nine digits, then trailing zeros dropped: 120000000 ns gives
    // ".12"; zero nanoseconds prints no fraction.
    if (ts.tv_nsec != 0) {
        char frac[16];
        std::snprintf(frac, sizeof frac, ".%09ld", static_cast<long>(ts.tv_nsec));
        std::string f(frac);
        while (f.back() == '0') f.pop_back();
        out += f;
    }
    // tm_gmtoff is seconds east of UTC: 19800 gives "+05:30", -3600 gives "-01:00", and zero gives
    // "Z".
    long off = tm.tm_gmtoff;
    if (off == 0) {
        out += 'Z';
    } else {
        char z[40];
        char sign = off < 0 ? '-' : '+';
        if (off < 0) off = -off;
        std::snprintf(z, sizeof z, "%c%02ld:%02ld", sign, off / 3600, (off / 60) % 60);
        out += z;
    }
    return out;
}

void JsonLog::write(std::string_view level, std::string_view msg, const Attrs& attrs) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // Serializing through a JSON string adds the quotes and escapes any text needs.
    auto q = [](std::string_view s) { return boost::json::serialize(boost::json::string(s)); };
    std::string line;
    line.append("{\"time\":").append(q(rfc3339Local(ts)));
    line.append(",\"level\":").append(q(level));
    line.append(",\"msg\":").append(q(msg));
    for (const auto& [k, v] : attrs) line.append(",").append(q(k)).append(":").append(q(v));
    line.append("}\n");
    // The line is built before locking, so the lock covers only the write and the flush; flushing
    // each line lets readers see events at once.
    std::lock_guard lock(mu_);
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
}

std::string textLogLine(const std::tm& local, std::string_view text) {
    char buf[32];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S ", &local);
    std::string line(buf, n);
    line += text;
    // A newline is added only when missing, so text that ends in one is not doubled.
    if (line.empty() || line.back() != '\n') line.push_back('\n');
    return line;
}

void textLog(std::string_view text) {
    std::tm tm{};
    time_t now = std::time(nullptr);
    localtime_r(&now, &tm);
    std::string line = textLogLine(tm, text);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace fnosgw
