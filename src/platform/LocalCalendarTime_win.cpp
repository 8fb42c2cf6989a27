/*
 * Converts seconds to local broken-down time with localtime_s, which writes into the caller's
 * struct rather than shared storage.
 */
#include "platform/LocalCalendarTime.h"

#include <limits>

namespace orlo::platform {

std::optional<std::tm> LocalCalendarTime(std::int64_t secondsSinceEpoch) {
    // Values that time_t cannot hold are refused before the cast.
    if (secondsSinceEpoch < std::numeric_limits<std::time_t>::min() ||
        secondsSinceEpoch > std::numeric_limits<std::time_t>::max())
        return std::nullopt;
    const auto time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm calendar{};
    if (localtime_s(&calendar, &time) != 0)
        return std::nullopt;
    return calendar;
}

}  // namespace orlo::platform
