#include "core/LocalTime.h"

#include <ctime>

#include "platform/LocalCalendarTime.h"

namespace orlo::core {

std::string FormatLocalTime(const char* format, const std::int64_t* secondsSinceEpoch) {
    if (format == nullptr || secondsSinceEpoch == nullptr)
        return {};
    const std::optional<std::tm> calendar = platform::LocalCalendarTime(*secondsSinceEpoch);
    if (!calendar)
        return {};

    // strftime returns 0 both for a buffer too small and for an empty result; a trailing space
    // in the format makes every fitting result non-empty, so 0 can only mean "grow".
    const std::string paddedFormat = std::string(format) + ' ';
    std::string text(64 + paddedFormat.size() * 4, '\0');
    constexpr std::size_t kLimit = std::size_t{1} << 20;
    for (;;) {
        const std::size_t length =
            std::strftime(text.data(), text.size(), paddedFormat.c_str(), &*calendar);
        if (length > 0) {
            text.resize(length - 1);
            return text;
        }
        if (text.size() >= kLimit)
            return {};
        text.resize(text.size() * 2);
    }
}

}  // namespace orlo::core
