/*
 * Checks how byte counts become progress in thousandths, and when UploadProgress reports a change.
 * PercentMille truncates the value, caps it at 1000, and gives 0 for a total that is zero or
 * negative. Update remembers the last value it reported. It returns a report only when the
 * thousandths change to a nonzero value.
 */
#include "upload/job/UploadProgress.h"

#include <vector>

#include <gtest/gtest.h>

namespace orlo::upload {
namespace {

constexpr std::int64_t kMiB = 1024 * 1024;

// 1/3 gives 333, not 334: the value is truncated, never rounded. A transfer past the total is
// shown as exactly 1000.
TEST(UploadProgressTest, PercentMilleIsTruncatedSinglePrecision) {
    const struct {
        std::int64_t transferred;
        std::int64_t total;
        std::int32_t expected;
    } cases[] = {
        {0, 100, 0},        {1, 1000, 1}, {523, 1000, 523}, {999, 1000, 999}, {1000, 1000, 1000},
        {2000, 1000, 1000}, {1, 3, 333},  {5, 0, 0},        {5, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PercentMille(c.transferred, c.total), c.expected)
            << c.transferred << "/" << c.total;
}

TEST(UploadProgressTest, ReportsOnlyChangesAndNeverZero) {
    UploadProgress progress;
    // Zero thousandths is never reported, even on the first call, and an unchanged value is never
    // reported twice.
    EXPECT_FALSE(progress.Update(0, 1000));
    EXPECT_FALSE(progress.Update(0, 1000));
    const auto first = progress.Update(5, 1000);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->percentMille, 5);
    EXPECT_FALSE(progress.Update(5, 1000));
    EXPECT_EQ(progress.LastPercentMille(), 5);
    // A total the request does not know gives nothing to show.
    EXPECT_FALSE(progress.Update(10, -1));
}

TEST(UploadProgressTest, OverrunIsShownAsTheTotal) {
    UploadProgress progress;
    // When the bytes sent overrun the total, they are clamped to it. Here 300 MiB of 250 MiB is
    // reported as 1000 thousandths and 250 MiB transferred.
    const auto report = progress.Update(300 * kMiB, 250 * kMiB);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->percentMille, 1000);
    EXPECT_EQ(report->transferredMiB, 250);
    EXPECT_EQ(progress.TotalBytes(), 250 * kMiB);
}

// One thousandth of 250 MiB is 262144 bytes, which is sixteen 16 KiB steps. Sending up to 1 MiB
// therefore crosses 1, 2, 3 and 4 thousandths, giving four reports. The bounds leave one report of
// slack on either side.
TEST(UploadProgressTest, OneMebibytePartOfALargeFileGivesAFewReports) {
    UploadProgress progress;
    const std::int64_t total = 250 * kMiB;
    int reports = 0;
    for (std::int64_t sent = 0; sent <= kMiB; sent += 16 * 1024)
        reports += progress.Update(sent, total) ? 1 : 0;
    EXPECT_GE(reports, 3);
    EXPECT_LE(reports, 5);
}

}  // namespace
}  // namespace orlo::upload
