/*
 * Converts between seconds since 1970 and two UTC text forms: the RFC 1123 date of HTTP headers
 * and an ISO 8601 time with zero milliseconds. Parsing checks the fixed shape, reads the fields
 * into a broken-down time, converts it with timegm, then formats the result again and accepts the
 * text only when it comes back identical.
 */
#include "storage/HttpDate.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace orlo::devserver {
namespace {

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Uses the reentrant gmtime_r, so threads formatting dates at the same time do not share a static
// result.
std::tm UtcTime(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm broken{};
    gmtime_r(&time, &broken);
    return broken;
}

}  // namespace

std::optional<std::int64_t> ParseHttpDate(const std::string& text) {
    // "Www, DD Mmm YYYY HH:MM:SS GMT" at fixed positions ('#' a digit, '?' any character, checked
    // below), nothing before or after.
    constexpr std::string_view kShape = "???, ## ??? #### ##:##:## GMT";
    if (text.size() != kShape.size())
        return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const char c = text[i];
        const bool matches =
            kShape[i] == '#' ? (c >= '0' && c <= '9') : (kShape[i] == '?' || c == kShape[i]);
        if (!matches)
            return std::nullopt;
    }
    // Only reads characters the shape check has already proven to be digits; for example "1970" at
    // offset 12 gives 1970.
    const auto number = [&text](std::size_t at, std::size_t digits) {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    int monthIndex = -1;
    // Compares the three characters at offset 8, the month field; an unknown name leaves the index
    // at -1 and the date is refused.
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (text.compare(8, 3, kMonths[i]) == 0)
            monthIndex = static_cast<int>(i);
    }
    if (monthIndex < 0)
        return std::nullopt;
    std::tm broken{};
    broken.tm_mday = number(5, 2);
    broken.tm_mon = monthIndex;
    broken.tm_year = number(12, 4) - 1900;
    broken.tm_hour = number(17, 2);
    broken.tm_min = number(20, 2);
    broken.tm_sec = number(23, 2);
    // timegm normalises fields that are out of range instead of failing: 31 Feb 2021 becomes 3 Mar
    // 2021. That is why the round trip below is needed.
    const auto seconds = static_cast<std::int64_t>(timegm(&broken));
    // Written back, a date out of range (31 Feb, 24:00:00) or with another weekday differs.
    if (FormatHttpDate(seconds) != text)
        return std::nullopt;
    return seconds;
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
