#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace orlo::platform {

// Broken-down local time of `secondsSinceEpoch` in the process's time zone, or nothing when the
// system rejects the time (out of range for its calendar). Thread-safe.
std::optional<std::tm> LocalCalendarTime(std::int64_t secondsSinceEpoch);

}  // namespace orlo::platform
