#pragma once

#include <functional>
#include <string>

#if defined(__GNUC__) || defined(__clang__)
#define ORLO_PRINTF_FORMAT(formatIndex, firstArgument) \
    __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define ORLO_PRINTF_FORMAT(formatIndex, firstArgument)
#endif

// The storage client's diagnostic log: one process-wide level and sink, both unset by default.
namespace CloudStorage::OSS {

enum class LogLevel : int { Off = 0, Fatal, Error, Warn, Info, Debug, Trace, All };

// Receives each finished line. It may be called from several threads at once.
using LogSink = std::function<void(LogLevel, const std::string& line)>;

void SetLogLevel(LogLevel level);
LogLevel GetLogLevel();
void SetLogSink(LogSink sink);
// Resets level and sink to their unset state (what shutting the client library down does).
void ResetLogging();

// Formats one line ("[time.ms][LEVEL][tag][thread]message\n") and hands it to the sink when a
// sink is set and the level admits it. The message is cut at 2048 bytes. Thread-safe.
void Log(LogLevel level, const char* tag, const char* format, ...) ORLO_PRINTF_FORMAT(3, 4);

// True when a line of this level would reach a sink; callers test it before formatting.
bool LogEnabled(LogLevel level);

}  // namespace CloudStorage::OSS
