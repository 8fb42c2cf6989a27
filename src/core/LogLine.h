#pragma once

#include <string>
#include <string_view>

#include "core/LogLevel.h"

namespace orlo::core {

// One line of the diagnostics log, laid out as the storage client lays out its own:
// "[2024-05-01 13:45:07.042][INFO][tag][thread id]message\n" with the local time, the calling
// thread's id in decimal and the message without its trailing line feeds.
std::string FormatLogLine(LogLevel level, std::string_view tag, std::string_view message);

}  // namespace orlo::core
