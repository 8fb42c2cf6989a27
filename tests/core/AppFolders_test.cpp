/*
 * Tests how the program chooses its folders. It decides whether the program runs installed from
 * the executable's folder. It resolves XDG base folders from an injected environment lookup and a
 * home path. It checks which folders a build-tree or installed program gets, and that folders set
 * for the process feed the path helpers and are created owner-only. Every case except the
 * DetectAppFolders check passes its environment through the Environment helper, so the real
 * process environment cannot sway the results.
 */
#include "core/AppFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "core/AppPaths.h"

namespace orlo::core {
namespace {

namespace fs = std::filesystem;

// Fakes an EnvironmentLookup over a fixed map. A name missing from the map yields an empty string,
// which the XDG cases treat like an ignored empty value.
EnvironmentLookup Environment(std::map<std::string, std::string> values) {
    // The map is moved into the lambda, so the returned lookup owns its data after the argument is
    // gone.
    return [values = std::move(values)](const char* name) {
        const auto found = values.find(name);
        return found == values.end() ? std::string() : found->second;
    };
}

TEST(AppFoldersTest, InstalledMeansUnderUsrOrAUsrBinFolderOrNotWritable) {
    testing::TemporaryDirectory directory;
    // The trailing '/' matches the form of directory strings passed in. A writable temporary
    // folder not under /usr counts as a build tree.
    const std::string writable = directory.Path().string() + "/";
    EXPECT_FALSE(RunsInstalled(writable)) << "a build tree";
    EXPECT_TRUE(RunsInstalled("/usr/bin/"));
    // A /usr path without a trailing separator still counts.
    EXPECT_TRUE(RunsInstalled("/usr/local/bin"));
    fs::create_directories(directory.Path() / "root/usr/bin");
    // Under a writable root, a path ending in usr/bin counts as installed, as an unpacked package
    // would be.
    EXPECT_TRUE(RunsInstalled(writable + "root/usr/bin/")) << "an unpacked package";
    EXPECT_FALSE(RunsInstalled(writable + "root/usr/")) << "only its bin folder counts";

    // The administrator bypasses mode bits, so an unwritable folder cannot be made and the rest is
    // skipped.
    if (::geteuid() == 0)
        GTEST_SKIP() << "an administrator may write everywhere";
    // The folder is made read-only (0555) for the check and given its 0755 mode back afterwards.
    fs::create_directories(directory.Path() / "locked");
    ::chmod((directory.Path() / "locked").c_str(), 0555);
    EXPECT_TRUE(RunsInstalled(writable + "locked/"));
    ::chmod((directory.Path() / "locked").c_str(), 0755);
}

TEST(AppFoldersTest, FromTheBuildTreeEverythingIsBesideTheExecutable) {
    // From the build tree, every folder is a fixed subfolder of the executable's folder, and
    // installed is false.
    EXPECT_EQ(FoldersBesideExecutable("/work/build/bin/"),
              (AppFolders{.userData = "/work/build/bin/userdata/",
                          .gameIcons = "/work/build/bin/GameIcon/",
                          .cache = "/work/build/bin/cache/",
                          .logs = "/work/build/bin/log/",
                          .skin = "/work/build/bin/skin/",
                          .installed = false}));
    // This test runs from the build tree: the process's folders are those.
    EXPECT_EQ(DetectAppFolders(), FoldersBesideExecutable(GetExeDirectory()));
}

TEST(AppFoldersTest, XdgBaseFoldersFollowTheirVariablesElseTheHomeDefaults) {
    // Whether or not the variable or home had a trailing '/', the expected value always ends with
    // exactly one, for example "/x/conf" gives "/x/conf/" and "/x/cache/" stays as it is.
    const struct {
        XdgBase base;
        std::map<std::string, std::string> environment;
        std::string home;
        std::string expected;
    } cases[] = {
        {XdgBase::Config, {{"XDG_CONFIG_HOME", "/x/conf"}}, "/home/u", "/x/conf/"},
        {XdgBase::Config, {}, "/home/u", "/home/u/.config/"},
        {XdgBase::Cache, {{"XDG_CACHE_HOME", "/x/cache/"}}, "/home/u", "/x/cache/"},
        {XdgBase::Cache, {{"XDG_CONFIG_HOME", "/x/conf"}}, "/home/u/", "/home/u/.cache/"},
        {XdgBase::State, {{"XDG_STATE_HOME", "/x/state"}}, "/home/u", "/x/state/"},
        {XdgBase::State, {}, "/home/u", "/home/u/.local/state/"},
        // Relative or empty values are invalid and ignored.
        {XdgBase::State, {{"XDG_STATE_HOME", "state"}}, "/home/u", "/home/u/.local/state/"},
        {XdgBase::Config, {{"XDG_CONFIG_HOME", ""}}, "/home/u", "/home/u/.config/"},
        // No usable base at all.
        {XdgBase::Cache, {}, "", ""},
        {XdgBase::Cache, {}, "relative/home", ""},
    };
    for (const auto& testCase : cases) {
        // Failures are labelled by the expected value. An empty label marks the no-base cases.
        SCOPED_TRACE(testCase.expected);
        EXPECT_EQ(XdgBaseDirectory(testCase.base, Environment(testCase.environment), testCase.home),
                  testCase.expected);
    }
}

TEST(AppFoldersTest, InstalledProgramsUseTheXdgFoldersAndTheirSharedSkin) {
    // XDG_CACHE_HOME is unset, so the cache and icon folders come from the home default. The skin
    // comes from share beside bin, so "/usr/bin/" gives "/usr/share/orlo-devtool/skin/".
    const AppFolders installed = InstalledFolders(
        "/usr/bin/", Environment({{"XDG_CONFIG_HOME", "/h/conf"}, {"XDG_STATE_HOME", "/h/st"}}),
        "/home/u");
    EXPECT_EQ(installed, (AppFolders{.userData = "/h/conf/orlo-devtool/",
                                     .gameIcons = "/home/u/.cache/orlo-devtool/GameIcon/",
                                     .cache = "/home/u/.cache/orlo-devtool/",
                                     .logs = "/h/st/orlo-devtool/",
                                     .skin = "/usr/share/orlo-devtool/skin/",
                                     .installed = true}));
    // Unpacked elsewhere, the skin is still found relative to the executable.
    EXPECT_EQ(InstalledFolders("/tmp/root/usr/bin/", Environment({}), "/home/u").skin,
              "/tmp/root/usr/share/orlo-devtool/skin/");
    // Without a home, files stay beside the executable rather than nowhere.
    EXPECT_EQ(InstalledFolders("/opt/x/bin/", Environment({}), "").userData,
              "/opt/x/bin/userdata/");
}

TEST(AppFoldersTest, SetFoldersServeThePathHelpers) {
    testing::TemporaryDirectory directory;
    const std::string base = directory.Path().string();
    ::chmod(base.c_str(), 0755);
    // The folders are process-wide, so they are saved and restored before the checks. Later tests
    // then see the build-tree folders again.
    const AppFolders before = GetAppFolders();
    // cache is left out and so stays an empty string.
    SetAppFolders({.userData = base + "/conf/orlo-devtool/",
                   .gameIcons = base + "/cache/orlo-devtool/GameIcon/",
                   .logs = base + "/state/orlo-devtool/",
                   .skin = "/usr/share/orlo-devtool/skin/",
                   .installed = true});
    EXPECT_EQ(GetUserDataDirectory(), base + "/conf/orlo-devtool/");
    SetAppFolders(before);

    // Folders made for the program are its owner's only, as XDG asks of base folders.
    struct stat status {};
    // Both the base's conf folder and the program's folder under it were created by the calls
    // above, each with mode 0700.
    ASSERT_EQ(::stat((base + "/conf").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((base + "/conf/orlo-devtool").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(base.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0755u) << "an existing parent keeps its mode";
}

}  // namespace
}  // namespace orlo::core
