#pragma once

#include <optional>
#include <string_view>

namespace orlo::core {

// How much the diagnostics log holds, numbered as the storage client numbers its levels: a line
// of level L is kept when L is at most the level set. Off keeps nothing.
enum class LogLevel : int { Off = 0, Fatal, Error, Warn, Info, Debug, Trace, All };

// The label written into each line: "[OFF]", "[FATAL]", "[ERROR]", "[WARN]", "[INFO]",
// "[DEBUG]", "[TRACE]", "[ALL]".
const char* LogLevelLabel(LogLevel level);

// "off", "fatal", "error", "warn" (or "warning"), "info", "debug", "trace", "all" in any letter
// case, or a digit 0 to 7; nothing for any other text.
std::optional<LogLevel> ParseLogLevel(std::string_view text);

// The level named by $ORLO_LOG_LEVEL; Warn when it is unset, empty or not a level.
LogLevel LogLevelFromEnvironment();

}  // namespace orlo::core
