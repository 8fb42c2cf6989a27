/*
 * Turns a catalogue package into a list row. A table maps each build state number to its text and
 * a skin tone, and the upload time is formatted as local time. Both state lookups share one search
 * that falls back to the first table entry, so an unknown state shows as state 0 with the tone
 * "waiting".
 */
#include "ui/PackageDisplay.h"

#include "core/LocalTime.h"
#include "core/TextConversion.h"

namespace orlo::ui {
namespace {

struct StateEntry {
    std::int32_t state;
    const char16_t* text;
    const char* tone;
};

constexpr char kWaiting[] = "waiting";
constexpr char kProgress[] = "progress";
constexpr char kSuccess[] = "success";
constexpr char kFailure[] = "failure";

constexpr StateEntry kStates[] = {
    {0, u"准备构建", kWaiting},
    {1, u"同步中", kProgress},
    {2, u"同步完成.", kProgress},
    {3, u"构建中", kProgress},
    {4, u"构建中", kProgress},
    {5, u"构建中", kProgress},
    {6, u"构建中", kProgress},
    {7, u"构建成功", kSuccess},
    {8, u"构建中", kProgress},
    {9, u"构建中", kProgress},
    {100, u"构建全部完成", kSuccess},
    {101, u"同步失败", kFailure},
    {102, u"构建失败1", kFailure},
    {103, u"构建失败2", kFailure},
    {104, u"构建包失败1", kFailure},
    {105, u"构建包失败2", kFailure},
    {106, u"构建差异文件错误1", kFailure},
    {107, u"构建差异文件错误2", kFailure},
};

// Linear search, first match wins; a state such as 42 matches nothing and gets entry 0.
const StateEntry& EntryOf(std::int32_t packageState) {
    for (const StateEntry& entry : kStates) {
        if (entry.state == packageState)
            return entry;
    }
    return kStates[0];
}

}  // namespace

std::string PackageStateText(std::int32_t packageState) {
    return core::WideToAnsi(EntryOf(packageState).text);
}

const char* PackageStateTone(std::int32_t packageState) {
    return EntryOf(packageState).tone;
}

std::string UploadTimeText(std::int32_t uploadServerTime) {
    // Widened to 64 bits because the formatter takes a pointer to a 64-bit seconds value.
    const std::int64_t seconds = uploadServerTime;
    return core::FormatLocalTime("%y-%m-%d %H:%M:%S", &seconds);
}

// The braces fill PackageDisplayRecord's members in declaration order, so this order must follow
// the struct; the package size lands in sizeMiB.
PackageDisplayRecord MakePackageDisplayRecord(const service::PackageInformation& package) {
    return {package.packageId,
            package.packageName,
            package.size,
            UploadTimeText(package.uploadTime),
            package.md5,
            package.torrentFileName,
            PackageStateText(package.packageState),
            PackageStateTone(package.packageState)};
}

}  // namespace orlo::ui
