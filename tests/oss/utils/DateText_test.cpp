/*
 * Checks GmtDateString, which writes seconds since 1970 as an RFC 1123-style GMT date, and
 * ParseIsoTime, which reads ISO 8601 UTC text back into seconds and returns -1 for any text it
 * refuses.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {
namespace {

TEST(GmtDateString, Cases) {
    // The cases cover the epoch, the leap day of 2000 and the last second of 2099.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
        {1577836800, "Wed, 01 Jan 2020 00:00:00 GMT"},
        {951782400, "Tue, 29 Feb 2000 00:00:00 GMT"},
        {1700000000, "Tue, 14 Nov 2023 22:13:20 GMT"},
        {4102444799, "Thu, 31 Dec 2099 23:59:59 GMT"},
    };
    for (const auto& [seconds, expected] : cases) {
        EXPECT_EQ(GmtDateString(seconds), expected) << seconds;
    }
}

TEST(ParseIsoTime, Cases) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"2020-01-01T00:00:00.000Z", 1577836800},
        {"2023-11-14T22:13:20.5Z", 1700000000},
        {"2023-11-14T22:13:20.123456789012345678901234567890Z", 1700000000},
        {"2020-1-1T0:0:0.0Z", 1577836800},
        // The fraction is required, and so is the closing "Z".
        {"2020-01-01T00:00:00Z", -1},
        {"2020-01-01T00:00:00.Z", -1},
        {"2020-01-01T00:00:00.000", -1},
        {"2020-01-01 00:00:00.000Z", -1},
        {"", -1},
        {"not a time", -1},
        // Before 1970.
        {"1969-12-31T23:59:58.000Z", -1},
    };
    // A time before 1970 is refused as well, so the only negative result is the failure value.
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseIsoTime(text), expected) << text;
    }
}

}  // namespace
}  // namespace CloudStorage::OSS
