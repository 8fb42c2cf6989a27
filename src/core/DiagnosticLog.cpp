/*
 * Holds one process-wide log state, built on first use in State(): LogEvent formats a message,
 * WriteDiagnosticLine masks and flattens it, and the current RotatingLogFile appends it. Start and
 * Stop change the file and the level together under one mutex, while the level is also read
 * without the lock. Writers copy the shared pointer under the lock and write outside it, so Stop
 * only drops the state's reference and never cuts off a line in flight.
 */
#include "core/DiagnosticLog.h"

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

#include "core/LogLine.h"
#include "core/LogRedaction.h"

namespace orlo::core {
namespace {

// 2048 bytes of message text plus the terminating NUL that vsnprintf always writes.
constexpr std::size_t kMessageBufferBytes = 2049;

// The file is shared so a line in flight keeps it alive while another thread stops the log.
class LogState {
public:
    bool Start(const DiagnosticLogSettings& settings) {
        // Stopping first means a failed start below leaves the log stopped, not still writing to
        // the earlier file.
        Stop();
        if (settings.level == LogLevel::Off)
            return false;
        auto file = std::make_shared<RotatingLogFile>(settings.filePath, settings.maxFileBytes,
                                                      settings.keptFiles);
        if (!file->Open())
            return false;
        const std::lock_guard lock(mutex_);
        file_ = std::move(file);
        level_.store(settings.level, std::memory_order_relaxed);
        return true;
    }

    void Stop() {
        const std::lock_guard lock(mutex_);
        file_.reset();
        level_.store(LogLevel::Off, std::memory_order_relaxed);
    }

    LogLevel Level() const { return level_.load(std::memory_order_relaxed); }

    std::shared_ptr<RotatingLogFile> File() const {
        const std::lock_guard lock(mutex_);
        return file_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<RotatingLogFile> file_;
    std::atomic<LogLevel> level_{LogLevel::Off};
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

bool StartDiagnosticLog(const DiagnosticLogSettings& settings) {
    return State().Start(settings);
}

void StopDiagnosticLog() {
    State().Stop();
}

bool DiagnosticLogRunning() {
    return State().Level() != LogLevel::Off;
}

LogLevel DiagnosticLogLevel() {
    return State().Level();
}

std::string DiagnosticLogPath() {
    const std::shared_ptr<RotatingLogFile> file = State().File();
    return file ? file->Path() : std::string();
}

std::string OnePhysicalLine(std::string_view line) {
    const bool endsLine = !line.empty() && line.back() == '\n';
    if (endsLine)
        line.remove_suffix(1);
    std::string result;
    result.reserve(line.size() + 1);
    for (const char character : line) {
        const auto byte = static_cast<unsigned char>(character);
        if (character == '\n') {
            result += "\\n";
        } else if (character == '\r') {
            result += "\\r";
        } else if (character == '\t') {
            result += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            std::array<char, 5> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\x%02X", byte);
            result += escaped.data();
        } else {
            result += character;
        }
    }
    if (endsLine)
        result += '\n';
    return result;
}

void WriteDiagnosticLine(std::string_view line) {
    const std::shared_ptr<RotatingLogFile> file = State().File();
    if (!file)
        return;
    // Masking runs before escaping so that the header patterns still find the real CR or LF that
    // ends a header value; an empty result still gets a line feed of its own.
    std::string safe = OnePhysicalLine(RedactSecrets(line));
    if (safe.empty() || safe.back() != '\n')
        safe += '\n';
    file->Append(safe);
}

void LogEvent(LogLevel level, const char* tag, const char* format, ...) {
    if (!DiagnosticLogRunning())
        return;
    std::array<char, kMessageBufferBytes> buffer{};
    std::va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    va_end(arguments);
    // A negative length is an encoding error and drops the line; a longer message was already cut
    // to fit the buffer.
    if (length < 0)
        return;
    WriteDiagnosticLine(FormatLogLine(level, tag ? tag : "", buffer.data()));
}

}  // namespace orlo::core
