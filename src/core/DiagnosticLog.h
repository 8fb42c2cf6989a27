#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/LogLevel.h"
#include "core/RotatingLogFile.h"

#if defined(__GNUC__) || defined(__clang__)
#define ORLO_LOG_PRINTF(formatIndex, firstArgument) \
    __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define ORLO_LOG_PRINTF(formatIndex, firstArgument)
#endif

// The program's diagnostics log: one rotating file per process that the front ends start, so
// that a failed upload leaves behind what happened. It holds the storage client's lines up to
// the level set, and the program's own lines (one per platform service call, one per upload
// phase, start-up facts), which are kept whenever the log runs. Nothing is written before
// `StartDiagnosticLog` or after `StopDiagnosticLog`.
//
// Every line is masked (`RedactSecrets`) and made one physical line (line breaks and other
// control characters inside it are written as "\n", "\r", "\xHH") before it reaches the file.
// Thread-safe.
namespace orlo::core {

struct DiagnosticLogSettings {
    std::string filePath;
    // Of the storage client's lines; Off leaves the log stopped.
    LogLevel level = LogLevel::Warn;
    std::uint64_t maxFileBytes = RotatingLogFile::kDefaultMaxFileBytes;
    int keptFiles = RotatingLogFile::kDefaultKeptFiles;
};

// Starts writing to the file (replacing a log started before). False, and the log stays
// stopped, when the level is Off or the file cannot be opened.
bool StartDiagnosticLog(const DiagnosticLogSettings& settings);
void StopDiagnosticLog();

bool DiagnosticLogRunning();
// Off while the log is stopped.
LogLevel DiagnosticLogLevel();
// Empty while the log is stopped.
std::string DiagnosticLogPath();

// Writes a finished line such as the storage client hands to its sink.
void WriteDiagnosticLine(std::string_view line);

// Formats one of the program's own lines (printf style, cut at 2048 bytes) and writes it.
void LogEvent(LogLevel level, const char* tag, const char* format, ...) ORLO_LOG_PRINTF(3, 4);

// Control characters inside `line` written out as "\n", "\r", "\t" or "\xHH"; the one line
// feed at its end, if any, stays.
std::string OnePhysicalLine(std::string_view line);

}  // namespace orlo::core
