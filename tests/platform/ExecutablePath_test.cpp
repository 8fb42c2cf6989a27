/*
 * Checks that ExecutablePath names the running binary, platform_tests, as an absolute path to an
 * existing regular file.
 */
#include "platform/ExecutablePath.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace orlo::platform {
namespace {

TEST(ExecutablePath, NamesThisTestBinary) {
    const std::filesystem::path path = ExecutablePath();
    ASSERT_TRUE(path.is_absolute()) << path;
    EXPECT_EQ(path.filename(), "platform_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

}  // namespace
}  // namespace orlo::platform
