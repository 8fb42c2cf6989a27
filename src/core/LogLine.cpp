/*
 * Builds one log line from a millisecond local timestamp, the level label, the tag, the calling
 * thread's id and the message.
 */
#include "core/LogLine.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/LocalCalendarTime.h"

namespace orlo::core {
namespace {

std::string Timestamp() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // Flooring, unlike truncation, keeps the remainder between 0 and 999 even for times before the
    // epoch, so it always fits "%03d".
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count();
    std::array<char, 48> text{};
    std::size_t length = 0;
    // If the local-time conversion fails, length stays 0 and the stamp holds only the
    // milliseconds, such as "[042]".
    if (const std::optional<std::tm> local = platform::LocalCalendarTime(seconds.count()))
        length = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S.", &*local);
    std::snprintf(text.data() + length, text.size() - length, "%03d",
                  static_cast<int>(milliseconds));
    return "[" + std::string(text.data()) + "]";
}

std::string CurrentThreadId() {
    std::ostringstream id;
    id << std::this_thread::get_id();
    return id.str();
}

}  // namespace

std::string FormatLogLine(LogLevel level, std::string_view tag, std::string_view message) {
    // All trailing line feeds are dropped here and exactly one is added at the end.
    while (!message.empty() && message.back() == '\n')
        message.remove_suffix(1);
    std::string line = Timestamp();
    line += LogLevelLabel(level);
    line += '[';
    line += tag;
    line += "][";
    line += CurrentThreadId();
    line += ']';
    line += message;
    line += '\n';
    return line;
}

}  // namespace orlo::core
