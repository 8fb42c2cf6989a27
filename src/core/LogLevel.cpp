/*
 * Maps LogLevel to its label and its name by using the enum's number as an index into two
 * eight-entry tables, whose order must match the enum's.
 */
#include "core/LogLevel.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

namespace orlo::core {
namespace {

constexpr std::array<const char*, 8> kLabels = {
    "[OFF]", "[FATAL]", "[ERROR]", "[WARN]", "[INFO]", "[DEBUG]", "[TRACE]", "[ALL]",
};
constexpr std::array<const char*, 8> kNames = {
    "off", "fatal", "error", "warn", "info", "debug", "trace", "all",
};

}  // namespace

const char* LogLevelLabel(LogLevel level) {
    const auto index = static_cast<std::size_t>(level);
    // A value outside the enum yields an empty label instead of an index past the table.
    return index < kLabels.size() ? kLabels[index] : "";
}

std::optional<LogLevel> ParseLogLevel(std::string_view text) {
    // A single digit maps straight to the enum, e.g. "3" gives Warn; "8" falls through and matches
    // no name.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '7')
        return static_cast<LogLevel>(text[0] - '0');
    std::string lowered;
    for (const char character : text)
        lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    if (lowered == "warning")
        return LogLevel::Warn;
    for (std::size_t index = 0; index < kNames.size(); ++index) {
        if (lowered == kNames[index])
            return static_cast<LogLevel>(index);
    }
    return std::nullopt;
}

LogLevel LogLevelFromEnvironment() {
    const char* value = std::getenv("ORLO_LOG_LEVEL");
    return value ? ParseLogLevel(value).value_or(LogLevel::Warn) : LogLevel::Warn;
}

}  // namespace orlo::core
