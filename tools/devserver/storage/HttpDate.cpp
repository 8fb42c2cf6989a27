#include "storage/HttpDate.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace orlo::devserver {
namespace {

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::tm UtcTime(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm broken{};
    gmtime_r(&time, &broken);
    return broken;
}

}  // namespace

std::optional<std::int64_t> ParseHttpDate(const std::string& text) {
    char day[4] = {};
    char month[4] = {};
    std::tm broken{};
    int year = 0;
    if (std::sscanf(text.c_str(), "%3s, %d %3s %d %d:%d:%d GMT", day, &broken.tm_mday, month, &year,
                    &broken.tm_hour, &broken.tm_min, &broken.tm_sec) != 7) {
        return std::nullopt;
    }
    int monthIndex = -1;
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (std::strcmp(kMonths[i], month) == 0)
            monthIndex = static_cast<int>(i);
    }
    if (monthIndex < 0)
        return std::nullopt;
    broken.tm_mon = monthIndex;
    broken.tm_year = year - 1900;
    return static_cast<std::int64_t>(timegm(&broken));
}

std::string FormatHttpDate(std::int64_t seconds) {
    const std::tm broken = UtcTime(seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[broken.tm_wday],
                  broken.tm_mday, kMonths[broken.tm_mon], broken.tm_year + 1900, broken.tm_hour,
                  broken.tm_min, broken.tm_sec);
    return text;
}

std::string FormatIsoTime(std::int64_t seconds) {
    const std::tm broken = UtcTime(seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.000Z", broken.tm_year + 1900,
                  broken.tm_mon + 1, broken.tm_mday, broken.tm_hour, broken.tm_min, broken.tm_sec);
    return text;
}

}  // namespace orlo::devserver
