/*
 * Tests the executable-folder helpers and CreateDirectoryPath. CreateDirectoryPath takes a UTF-16
 * path, treats both '/' and '\\' as separators, and creates each prefix that ends at a separator.
 * The fixture gives each test its own temporary root and turns relative UTF-8 paths under it into
 * UTF-16.
 */
#include "core/AppPaths.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "core/TextConversion.h"
#include "platform/ExecutablePath.h"

namespace orlo::core {
namespace {

namespace fs = std::filesystem;

TEST(AppPaths, ExeDirectoryEndsWithASeparator) {
    const std::string directory = GetExeDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '/');
    // Joining the directory with the executable's file name gives back the full path, so the
    // directory is exactly its parent plus '/'.
    EXPECT_EQ(directory + fs::path(platform::ExecutablePath()).filename().string(),
              platform::ExecutablePath());
    EXPECT_EQ(EnsureExeDirectory(), directory);
}

TEST(AppPaths, UserDataDirectoryIsCreatedBesideTheExecutable) {
    const std::string directory = GetUserDataDirectory();
    // With the build-tree folders, user data is "userdata/" beside the executable and exists after
    // the first call.
    EXPECT_EQ(directory, GetExeDirectory() + "userdata/");
    EXPECT_TRUE(fs::is_directory(directory));
    EXPECT_EQ(GetUserDataDirectory(), directory) << "later calls find it in place";
}

class CreateDirectoryPathTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory root_;

    // Joins with '/' and converts to UTF-16, the form CreateDirectoryPath takes.
    std::u16string Under(const std::string& relative) const {
        return Utf8ToWide(root_.Path().string() + "/" + relative);
    }
    bool Exists(const std::string& relative) const {
        std::error_code error;
        // The error_code overload makes a missing or unreachable path yield false instead of
        // throwing.
        return fs::is_directory(root_.Path() / relative, error);
    }
};

TEST_F(CreateDirectoryPathTest, CreatesPrefixesEndingAtASeparator) {
    // Only text up to the last separator is created, so "a\\b\\c" makes a/b but not a/b/c. Doubled
    // separators collapse, as in "p//q\\\\r/" giving p/q/r.
    const struct {
        const char* path;
        const char* lastCreated;
        const char* notCreated;
    } cases[] = {
        {"a\\b\\c", "a/b", "a/b/c"},    {"d\\e\\f\\", "d/e/f", nullptr},
        {"g/h/i", "g/h", "g/h/i"},      {"j/k/l/", "j/k/l", nullptr},
        {"m\\n/o\\", "m/n/o", nullptr}, {"p//q\\\\r/", "p/q/r", nullptr},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        EXPECT_TRUE(CreateDirectoryPath(Under(testCase.path)));
        EXPECT_TRUE(Exists(testCase.lastCreated));
        if (testCase.notCreated) {
            EXPECT_FALSE(fs::exists(root_.Path() / testCase.notCreated));
        }
    }
    // The backslash acts as a separator, so no single folder named "a\\b" appears.
    EXPECT_FALSE(fs::exists(root_.Path() / "a\\b")) << "no backslash ends up in a name";
}

TEST_F(CreateDirectoryPathTest, ExistingDirectoriesAreNoFailure) {
    ASSERT_TRUE(CreateDirectoryPath(Under("x/y/")));
    EXPECT_TRUE(CreateDirectoryPath(Under("x/y/z/")));
    EXPECT_TRUE(Exists("x/y/z"));
}

TEST_F(CreateDirectoryPathTest, UnusablePathIsRefused) {
    EXPECT_FALSE(CreateDirectoryPath(u""));
    // A lone high surrogate (U+D800) cannot be converted, so the path is refused.
    EXPECT_FALSE(CreateDirectoryPath(Under("bad") + std::u16string(1, u'\xD800') + u"/"));
}

TEST_F(CreateDirectoryPathTest, PathsLongerThanOldBuffersWork) {
    std::string relative;
    // "long-name/" has 10 characters, so the loop stops at 200 levels and exactly 2000 characters.
    while (relative.size() < 2000)
        relative += "long-name/";
    EXPECT_TRUE(CreateDirectoryPath(Under(relative)));
    EXPECT_TRUE(Exists(relative));
}

// 2000 levels of "component/" (20000 characters) pass the system's path limit. The result is not
// checked, only what exists afterwards.
TEST_F(CreateDirectoryPathTest, PathsBeyondTheSystemLimitFailCleanly) {
    std::string deep;
    while (deep.size() < 20000)
        deep += "component/";
    CreateDirectoryPath(Under(deep));
    EXPECT_FALSE(Exists(deep));
    EXPECT_TRUE(Exists("component")) << "the prefixes the system accepts are still made";

    // A single 1000-character name is longer than common file systems allow for one name.
    const std::string tooLongName(1000, 'n');
    CreateDirectoryPath(Under(tooLongName + "/"));
    EXPECT_FALSE(Exists(tooLongName));
}

}  // namespace
}  // namespace orlo::core
