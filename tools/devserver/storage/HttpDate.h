#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orlo::devserver {

// "Thu, 01 Jan 1970 00:00:00 GMT" to seconds since 1970. Only the form of RFC 1123 as clients
// write it counts: English names, two-digit day, the weekday of that date, "GMT".
std::optional<std::int64_t> ParseHttpDate(const std::string& text);
std::string FormatHttpDate(std::int64_t seconds);
// "2020-01-01T00:00:00.000Z".
std::string FormatIsoTime(std::int64_t seconds);

}  // namespace orlo::devserver
