#include "oss/utils/Log.h"

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "core/LogLine.h"

namespace CloudStorage::OSS {
namespace {

// The storage client keeps its own level type; its lines are laid out by the diagnostics log's
// formatter, which takes the same levels.
static_assert(static_cast<int>(LogLevel::Fatal) == static_cast<int>(orlo::core::LogLevel::Fatal) &&
              static_cast<int>(LogLevel::All) == static_cast<int>(orlo::core::LogLevel::All));

// The message buffer holds 2048 characters and the terminator.
constexpr std::size_t kMessageBufferBytes = 2049;

// The sink is shared so a line in flight keeps it alive while another thread replaces it,
// and is called outside the lock so a sink may itself log.
class LogState {
public:
    void SetLevel(LogLevel level) { level_.store(level, std::memory_order_relaxed); }
    LogLevel Level() const { return level_.load(std::memory_order_relaxed); }

    void SetSink(LogSink sink) {
        std::shared_ptr<const LogSink> shared;
        if (sink) {
            shared = std::make_shared<const LogSink>(std::move(sink));
        }
        const std::lock_guard lock(mutex_);
        hasSink_.store(shared != nullptr, std::memory_order_relaxed);
        sink_ = std::move(shared);
    }

    bool HasSink() const { return hasSink_.load(std::memory_order_relaxed); }

    std::shared_ptr<const LogSink> Sink() const {
        const std::lock_guard lock(mutex_);
        return sink_;
    }

private:
    std::atomic<LogLevel> level_{LogLevel::Off};
    std::atomic<bool> hasSink_{false};
    mutable std::mutex mutex_;
    std::shared_ptr<const LogSink> sink_;
};

LogState& State() {
    static LogState state;
    return state;
}

std::string FormatMessage(const char* format, std::va_list arguments) {
    std::array<char, kMessageBufferBytes> buffer{};
    if (std::vsnprintf(buffer.data(), buffer.size(), format, arguments) < 0) {
        return {};
    }
    std::string message(buffer.data());
    while (!message.empty() && message.back() == '\n') {
        message.pop_back();
    }
    return message;
}

}  // namespace

void SetLogLevel(LogLevel level) {
    State().SetLevel(level);
}

LogLevel GetLogLevel() {
    return State().Level();
}

void SetLogSink(LogSink sink) {
    State().SetSink(std::move(sink));
}

void ResetLogging() {
    State().SetLevel(LogLevel::Off);
    State().SetSink(nullptr);
}

bool LogEnabled(LogLevel level) {
    const LogState& state = State();
    return state.HasSink() && static_cast<int>(state.Level()) >= static_cast<int>(level);
}

void Log(LogLevel level, const char* tag, const char* format, ...) {
    if (!LogEnabled(level)) {
        return;
    }
    const std::shared_ptr<const LogSink> sink = State().Sink();
    if (!sink) {
        return;
    }
    std::va_list arguments;
    va_start(arguments, format);
    const std::string message = FormatMessage(format, arguments);
    va_end(arguments);

    // The diagnostics log lays its own lines out the same way.
    const std::string line = orlo::core::FormatLogLine(static_cast<orlo::core::LogLevel>(level),
                                                       tag ? tag : "", message);
    (*sink)(level, line);
}

}  // namespace CloudStorage::OSS
