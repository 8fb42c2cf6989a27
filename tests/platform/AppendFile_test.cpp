/*
 * Checks AppendFile. Writes land at the current end of the file even after another handle has
 * appended, and a new file gets permissions 0600. Size reports the whole file's length, and
 * IsStillAt tells whether a path still names the open file. A file that is not open, or failed to
 * open, refuses writes.
 */
#include "platform/AppendFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "DevServerProcess.h"

namespace orlo::platform {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(AppendFileTest, AppendsAtTheEndAlsoAfterOtherWriters) {
    testing::TemporaryDirectory directory;
    const fs::path path = directory.Path() / "a.log";
    AppendFile first;
    AppendFile second;
    ASSERT_TRUE(first.Open(path.string()));
    ASSERT_TRUE(second.Open(path.string()));
    EXPECT_TRUE(first.Append("one\n"));
    EXPECT_TRUE(second.Append("two\n"));
    EXPECT_TRUE(first.Append("three\n"));
    EXPECT_EQ(Read(path), "one\ntwo\nthree\n");
    // Size covers the whole file, including the second handle's write: 4 + 4 + 6 = 14 bytes.
    EXPECT_EQ(first.Size(), 14u);

    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // Only the permission bits are compared; 0600 is read and write for the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(AppendFileTest, KnowsWhenItsFileWasMovedAway) {
    testing::TemporaryDirectory directory;
    const fs::path path = directory.Path() / "a.log";
    AppendFile file;
    ASSERT_TRUE(file.Open(path.string()));
    EXPECT_TRUE(file.IsStillAt(path.string()));
    fs::rename(path, directory.Path() / "a.log.1");
    EXPECT_FALSE(file.IsStillAt(path.string()));
    std::ofstream(path) << "new";
    // A new file under the old name still gives false, so the check compares file identity, not
    // just whether the path exists.
    EXPECT_FALSE(file.IsStillAt(path.string())) << "another file now has the name";
    // The new name given by the rename still refers to the open file.
    EXPECT_TRUE(file.IsStillAt((directory.Path() / "a.log.1").string()));
}

TEST(AppendFileTest, ClosedOrUnopenableFilesRefuseWrites) {
    AppendFile file;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Append("x"));
    EXPECT_EQ(file.Size(), 0u);
    // Open does not create missing directories, so it fails and leaves the file closed.
    EXPECT_FALSE(file.Open("/nonexistent-folder/a.log"));
    EXPECT_FALSE(file.IsOpen());
}

}  // namespace
}  // namespace orlo::platform
