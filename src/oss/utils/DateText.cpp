// The two date formats of the storage protocol.

#include <array>
#include <cstdio>
#include <optional>

#include "oss/utils/CalendarTime.h"
#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {
namespace {

// English names of the "C" locale, spelled out so a changed process locale cannot alter them.
constexpr std::array<const char*, 7> kDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Indexed by tm_mon from 0 to 11, which GmtDateString checks before indexing, as it checks tm_wday
// for the day names.
constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Reads 1 to maxDigits decimal digits into `value`.
bool ReadNumber(std::string_view& text, std::size_t maxDigits, int& value) {
    // value is reset even when no digit follows, and at most four digits are ever read here, so it
    // cannot overflow an int.
    value = 0;
    std::size_t digits = 0;
    while (digits < maxDigits && digits < text.size() && text[digits] >= '0' &&
           text[digits] <= '9') {
        value = value * 10 + (text[digits] - '0');
        ++digits;
    }
    // Digits are consumed even when the next literal then fails; a false result ends the whole &&
    // chain in ParseIsoTime.
    text.remove_prefix(digits);
    return digits > 0;
}

bool ReadLiteral(std::string_view& text, char expected) {
    if (text.empty() || text.front() != expected) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

// Any number of digits, value ignored (and so never overflowing).
bool SkipDigits(std::string_view& text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    text.remove_prefix(digits);
    return digits > 0;
}

}  // namespace

std::string GmtDateString(std::int64_t secondsSinceEpoch) {
    const std::optional<std::tm> utc = detail::ToUtcTime(secondsSinceEpoch);
    // Guards the array indexes below in case the C library returns fields outside their usual
    // ranges.
    if (!utc || utc->tm_wday < 0 || utc->tm_wday > 6 || utc->tm_mon < 0 || utc->tm_mon > 11) {
        return {};
    }
    std::array<char, 64> text{};
    // The year is stored as years since 1900 and gets that offset back; day, hour, minute and
    // second are padded to two digits.
    std::snprintf(text.data(), text.size(), "%s, %02d %s %d %02d:%02d:%02d GMT",
                  kDayNames[static_cast<std::size_t>(utc->tm_wday)], utc->tm_mday,
                  kMonthNames[static_cast<std::size_t>(utc->tm_mon)], utc->tm_year + 1900,
                  utc->tm_hour, utc->tm_min, utc->tm_sec);
    return text.data();
}

// "YYYY-MM-DDThh:mm:ss.fffZ": field widths as "%4d-%2d-%2dT%2d:%2d:%2d.%dZ"; the fraction must
// be present and is ignored.
std::int64_t ParseIsoTime(const std::string& text) {
    std::string_view rest = text;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Each field reads up to its width, so a five-digit year fails at the "-" check, while a
    // one-digit month is accepted.
    const bool matches =
        ReadNumber(rest, 4, year) && ReadLiteral(rest, '-') && ReadNumber(rest, 2, month) &&
        ReadLiteral(rest, '-') && ReadNumber(rest, 2, day) && ReadLiteral(rest, 'T') &&
        ReadNumber(rest, 2, hour) && ReadLiteral(rest, ':') && ReadNumber(rest, 2, minute) &&
        ReadLiteral(rest, ':') && ReadNumber(rest, 2, second) && ReadLiteral(rest, '.') &&
        SkipDigits(rest) && ReadLiteral(rest, 'Z');
    if (!matches) {
        return -1;
    }
    std::tm utc{};
    utc.tm_year = year - 1900;
    // tm_mon counts from 0, so month 12 becomes 11.
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    const std::optional<std::int64_t> seconds = detail::FromUtcTime(utc);
    // -1 stands both for a mismatch and for any instant before 1970, so callers cannot tell the
    // two apart.
    return seconds && *seconds >= 0 ? *seconds : -1;
}

}  // namespace CloudStorage::OSS
