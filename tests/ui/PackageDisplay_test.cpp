/*
 * Tests the text shown for package rows. It covers the build-state label and tone for every listed
 * state, plus the fallback for unknown ones. It also checks that upload times are formatted as
 * local time with a two-digit year, and the display record built from a service
 * PackageInformation. Time tests pin TZ through ScopedTimeZone, so results do not depend on the
 * machine's zone.
 */
#include "ui/PackageDisplay.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "core/TextConversion.h"

namespace orlo::ui {
namespace {

std::u16string StateText(std::int32_t state) {
    // PackageStateText returns narrow text, converted here so it compares directly with the UTF-16
    // table.
    return core::AnsiToWide(PackageStateText(state));
}

TEST(PackageDisplayTest, EveryBuildStateHasItsText) {
    const struct {
        std::int32_t state;
        const char16_t* text;
        const char* tone;
    } states[] = {
        {0, u"准备构建", "waiting"},
        {1, u"同步中", "progress"},
        {2, u"同步完成.", "progress"},
        {3, u"构建中", "progress"},
        {4, u"构建中", "progress"},
        {5, u"构建中", "progress"},
        {6, u"构建中", "progress"},
        {7, u"构建成功", "success"},
        {8, u"构建中", "progress"},
        {9, u"构建中", "progress"},
        {100, u"构建全部完成", "success"},
        {101, u"同步失败", "failure"},
        {102, u"构建失败1", "failure"},
        {103, u"构建失败2", "failure"},
        {104, u"构建包失败1", "failure"},
        {105, u"构建包失败2", "failure"},
        {106, u"构建差异文件错误1", "failure"},
        {107, u"构建差异文件错误2", "failure"},
        // Unknown states read as waiting.
        {10, u"准备构建", "waiting"},
        {42, u"准备构建", "waiting"},
        {99, u"准备构建", "waiting"},
        {108, u"准备构建", "waiting"},
        {-1, u"准备构建", "waiting"},
    };
    // States 4, 5, 6, 8 and 9 share the text of 3; only 7 and 100 carry the success tone, and 101
    // to 107 are failures.
    for (const auto& entry : states) {
        EXPECT_EQ(StateText(entry.state), entry.text) << entry.state;
        EXPECT_STREQ(PackageStateTone(entry.state), entry.tone) << entry.state;
    }
}

// Runs with the local time zone set to `zone`, restoring the previous one afterwards.
class ScopedTimeZone final {
public:
    explicit ScopedTimeZone(const char* zone) {
        // An unset TZ and an empty one both leave previous_ empty, so the destructor unsets TZ in
        // either case.
        if (const char* previous = std::getenv("TZ"))
            previous_ = previous;
        setenv("TZ", zone, 1);
        // tzset makes the C library re-read TZ; without it local time conversion may keep using
        // the old zone.
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", previous_.c_str(), 1);
        tzset();
    }

private:
    std::string previous_;
};

TEST(PackageDisplayTest, UploadTimesAreLocalTimesWithATwoDigitYear) {
    ScopedTimeZone utc("UTC");
    // In UTC, 1500000000 formats as 17-07-14 02:40:00, and 0 is the epoch itself.
    EXPECT_EQ(UploadTimeText(1500000000), "17-07-14 02:40:00");
    EXPECT_EQ(UploadTimeText(0), "70-01-01 00:00:00");
    // The signed value is widened, so times before 1970 stay before 1970.
    EXPECT_EQ(UploadTimeText(-86400), "69-12-31 00:00:00");
    // Nested scopes: this one is destroyed first and restores UTC, then utc restores the original
    // TZ; Shanghai is 8 hours ahead, so 02:40 becomes 10:40.
    ScopedTimeZone shanghai("Asia/Shanghai");
    EXPECT_EQ(UploadTimeText(1500000000), "17-07-14 10:40:00");
}

TEST(PackageDisplayTest, ADisplayRecordCarriesWhatTheRowShows) {
    ScopedTimeZone utc("UTC");
    service::PackageInformation package;
    package.packageId = 31;
    package.packageName = "harbor-1.2";
    package.md5 = "0123456789ABCDEF0123456789ABCDEF";
    package.size = 35;
    package.torrentFileName = "harbor.torrent";
    package.uploadTime = 1500000000;
    package.packageState = 102;
    const PackageDisplayRecord record = MakePackageDisplayRecord(package);
    EXPECT_EQ(record.packageId, 31);
    EXPECT_EQ(record.name, "harbor-1.2");
    // The size passes into sizeMiB unchanged here, 35 in and 35 out.
    EXPECT_EQ(record.sizeMiB, 35);
    EXPECT_EQ(record.uploadTime, "17-07-14 02:40:00");
    EXPECT_EQ(record.digest, package.md5);
    EXPECT_EQ(record.torrentFileName, "harbor.torrent");
    // State 102 maps to the first build-failure text and the failure tone, as in the state table
    // above.
    EXPECT_EQ(core::AnsiToWide(record.stateText), u"构建失败1");
    EXPECT_EQ(record.stateTone, "failure");
}

}  // namespace
}  // namespace orlo::ui
