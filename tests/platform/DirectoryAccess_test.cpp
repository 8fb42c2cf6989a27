/*
 * Checks that IsWritableDirectory accepts a temporary directory with or without a trailing slash,
 * and refuses a regular file, a missing entry and an empty path. It then drops write permission
 * and expects refusal.
 */
#include "platform/DirectoryAccess.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "DevServerProcess.h"

namespace orlo::platform {
namespace {

TEST(DirectoryAccessTest, OnlyDirectoriesTheUserMayWriteCount) {
    testing::TemporaryDirectory directory;
    const std::filesystem::path file = directory.Path() / "file";
    std::ofstream(file) << "x";
    EXPECT_TRUE(IsWritableDirectory(directory.Path().string()));
    EXPECT_TRUE(IsWritableDirectory(directory.Path().string() + "/"));
    EXPECT_FALSE(IsWritableDirectory(file.string()));
    EXPECT_FALSE(IsWritableDirectory((directory.Path() / "missing").string()));
    EXPECT_FALSE(IsWritableDirectory(""));
    // Root ignores permission bits, so the read-only check cannot hold there. Mode 0700 hands
    // write access back afterwards.
    if (::geteuid() == 0)
        GTEST_SKIP() << "an administrator may write everywhere";
    ::chmod(directory.Path().c_str(), 0555);
    EXPECT_FALSE(IsWritableDirectory(directory.Path().string()));
    ::chmod(directory.Path().c_str(), 0700);
}

}  // namespace
}  // namespace orlo::platform
