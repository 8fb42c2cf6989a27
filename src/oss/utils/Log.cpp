#include "oss/utils/Log.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

#include "oss/utils/CalendarTime.h"

namespace CloudStorage::OSS {
namespace {

// The message buffer holds 2048 characters and the terminator.
constexpr std::size_t kMessageBufferBytes = 2049;

constexpr std::array<const char*, 8> kLevelLabels = {
    "[OFF]", "[FATAL]", "[ERROR]", "[WARN]", "[INFO]", "[DEBUG]", "[TRACE]", "[ALL]",
};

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

const char* LabelOf(LogLevel level) {
    const auto index = static_cast<std::size_t>(level);
    return index < kLevelLabels.size() ? kLevelLabels[index] : "";
}

// "[2024-05-01 13:45:07.042]" in local time.
std::string Timestamp() {
    const auto now = std::chrono::system_clock::now();
    const auto sinceEpoch = now.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count();
    std::array<char, 48> text{};
    const std::optional<std::tm> local = detail::ToLocalTime(seconds.count());
    std::size_t length = 0;
    if (local) {
        length = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S.", &*local);
    }
    std::snprintf(text.data() + length, text.size() - length, "%03d",
                  static_cast<int>(milliseconds));
    return "[" + std::string(text.data()) + "]";
}

std::string CurrentThreadId() {
    std::ostringstream id;
    id << std::this_thread::get_id();
    return id.str();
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

    const std::string line = Timestamp() + LabelOf(level) + "[" + (tag ? tag : "") + "][" +
                             CurrentThreadId() + "]" + message + "\n";
    (*sink)(level, line);
}

}  // namespace CloudStorage::OSS
