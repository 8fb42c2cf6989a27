/*
 * Converts between seconds since 1970 and broken-down UTC time, through gmtime_s and _mkgmtime on
 * Windows and gmtime_r and timegm elsewhere, and reports failure as an empty optional.
 */
#include "oss/utils/CalendarTime.h"

namespace CloudStorage::OSS::detail {
namespace {

std::optional<std::time_t> ToTimeT(std::int64_t seconds) {
    const auto converted = static_cast<std::time_t>(seconds);
    // A round trip that changes the value means time_t is too narrow, as with a 32-bit time_t
    // given 2^31.
    if (static_cast<std::int64_t>(converted) != seconds) {
        return std::nullopt;
    }
    return converted;
}

}  // namespace

std::optional<std::tm> ToUtcTime(std::int64_t secondsSinceEpoch) {
    const std::optional<std::time_t> seconds = ToTimeT(secondsSinceEpoch);
    std::tm utc{};
#if defined(_WIN32)
    if (!seconds || gmtime_s(&utc, &*seconds) != 0) {
        return std::nullopt;
    }
#else
    if (!seconds || gmtime_r(&*seconds, &utc) == nullptr) {
        return std::nullopt;
    }
#endif
    return utc;
}

// Taken by value, so the normalisation done by the conversion does not alter the caller's struct.
std::optional<std::int64_t> FromUtcTime(std::tm utc) {
#if defined(_WIN32)
    const std::time_t seconds = _mkgmtime(&utc);
#else
    const std::time_t seconds = timegm(&utc);
#endif
    // -1 is also a valid instant, but one second before 1970 is never a storage timestamp.
    if (seconds == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(seconds);
}

}  // namespace CloudStorage::OSS::detail
