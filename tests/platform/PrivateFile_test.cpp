/*
 * Tests WritePrivateFile, which stores data at a path with owner read and write permission only,
 * replacing an older file and its looser mode. EntriesInDirectory counts entries in the test
 * folder to show that no temporary file remains after a success or a failure.
 */
#include "platform/PrivateFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "DevServerProcess.h"

namespace orlo::platform {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class PrivateFileTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory directory_;
    // Declared after directory_, so it is initialised from an already constructed directory.
    fs::path file_ = directory_.Path() / "record.json";

    std::size_t EntriesInDirectory() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(directory_.Path()), fs::directory_iterator()));
    }
};

TEST_F(PrivateFileTest, CreatesFileForItsOwnerOnly) {
    // The three bytes around an embedded NUL must all come back, so the data is handled by length.
    ASSERT_TRUE(WritePrivateFile(file_.string(), std::string("a\0b", 3)));
    EXPECT_EQ(ReadFile(file_), std::string("a\0b", 3));
    EXPECT_EQ(fs::status(file_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(EntriesInDirectory(), 1u) << "no temporary file left behind";
}

TEST_F(PrivateFileTest, ReplacesOlderFileAndItsLooserMode) {
    std::ofstream(file_) << "an older and much longer content";
    fs::permissions(file_, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(WritePrivateFile(file_.string(), "new"));
    EXPECT_EQ(ReadFile(file_), "new");
    EXPECT_EQ(fs::status(file_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(EntriesInDirectory(), 1u);
}

TEST_F(PrivateFileTest, FailureLeavesNothingBehind) {
    EXPECT_FALSE(WritePrivateFile((directory_.Path() / "missing" / "x.json").string(), "data"));

    fs::create_directory(file_);  // a directory cannot be replaced by a file
    EXPECT_FALSE(WritePrivateFile(file_.string(), "data"));
    EXPECT_TRUE(fs::is_directory(file_));
    // The single entry is the directory that blocked the write; the failed write left no stray
    // file beside it.
    EXPECT_EQ(EntriesInDirectory(), 1u);
}

}  // namespace
}  // namespace orlo::platform
