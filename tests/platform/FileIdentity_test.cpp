/*
 * Tests ReadFileIdentity, which yields either a FileIdentity or a FileIdentityFailure carrying a
 * reason. Only reading a file must leave its identity unchanged. Same-size writes, writes with the
 * modification time put back, replacement by rename and truncation must each change it. IdentityOf
 * unwraps a reading and reports a failure in the test.
 */
#include "platform/FileIdentity.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "DevServerProcess.h"

namespace orlo::platform {
namespace {

namespace fs = std::filesystem;

// On failure this returns a default FileIdentity so the caller's comparison still runs; the reason
// has already been reported.
FileIdentity IdentityOf(const fs::path& path) {
    const FileIdentityReading reading = ReadFileIdentity(path.string());
    const auto* identity = std::get_if<FileIdentity>(&reading);
    EXPECT_NE(identity, nullptr) << std::get<FileIdentityFailure>(reading).reason;
    return identity ? *identity : FileIdentity{};
}

// Opening with in|out keeps the existing bytes and writes from offset zero. For example, "xx" over
// "twelve bytes" still leaves twelve bytes.
void Overwrite(const fs::path& path, const char* text) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file << text;
}

TEST(FileIdentityTest, StaysWhileTheFileIsOnlyRead) {
    const testing::TemporaryDirectory directory;
    const fs::path file = directory.Path() / "game.zip";
    std::ofstream(file) << "twelve bytes";
    const FileIdentity first = IdentityOf(file);
    std::ifstream(file).get();
    EXPECT_EQ(IdentityOf(file), first);
    EXPECT_EQ(first.size, 12u);
    EXPECT_NE(first.fileId, 0u);
}

// Every way the bytes under a name can change without the size telling.
TEST(FileIdentityTest, ChangesWithEveryKindOfWrite) {
    const testing::TemporaryDirectory directory;
    const fs::path file = directory.Path() / "game.zip";
    const struct {
        const char* name;
        void (*change)(const fs::path&);
    } cases[] = {
        {"same-size write", [](const fs::path& path) { Overwrite(path, "TWELVE"); }},
        {"write with the modification time set back",
         [](const fs::path& path) {
             const auto modified = fs::last_write_time(path);
             Overwrite(path, "xx");
             fs::last_write_time(path, modified);
         }},
        {"replaced by another file",
         [](const fs::path& path) {
             // The new file has the same twelve bytes and takes the old modification time, so size
             // and time both match and the change must show in another member.
             const fs::path other = path.string() + ".new";
             std::ofstream(other) << "twelve bytes";
             fs::last_write_time(other, fs::last_write_time(path));
             fs::rename(other, path);
         }},
        {"truncated", [](const fs::path& path) { fs::resize_file(path, 4); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same twelve-byte content, so the changes do not pile up from
        // one case to the next.
        std::ofstream(file, std::ios::trunc) << "twelve bytes";
        const FileIdentity before = IdentityOf(file);
        // File times may move in clock ticks of a few milliseconds: let one pass.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c.change(file);
        EXPECT_NE(IdentityOf(file), before);
    }
}

TEST(FileIdentityTest, MissingFileIsAFailureWithItsReason) {
    const FileIdentityReading reading = ReadFileIdentity("/nonexistent/game.zip");
    ASSERT_TRUE(std::holds_alternative<FileIdentityFailure>(reading));
    EXPECT_FALSE(std::get<FileIdentityFailure>(reading).reason.empty());
}

}  // namespace
}  // namespace orlo::platform
