#pragma once

#include <cstdint>
#include <string>

namespace orlo::core {

// strftime of the local time of `secondsSinceEpoch`; empty for a null pointer or a time the
// local-time conversion rejects.
std::string FormatLocalTime(const char* format, const std::int64_t* secondsSinceEpoch);

}  // namespace orlo::core
