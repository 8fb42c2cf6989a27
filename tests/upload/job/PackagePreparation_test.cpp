#include "upload/job/PackagePreparation.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "StorageTestBed.h"

namespace orlo::upload {
namespace {

using orlo::testing::TemporaryDirectory;

TEST(PackagePreparationTest, FillsDigestAndWholeMebibytes) {
    TemporaryDirectory directory;
    // Paths are bytes in the file-API code page: UTF-8 here.
    const auto path = directory.Path() / "星海远征 build.zip";
    orlo::testing::WriteTestFile(path, 3 * 1024 * 1024 - 1);
    // However the path was given, the package goes by one name: its checkpoint record's.
    const auto roundabout = std::filesystem::relative(directory.Path()) / "." / ".." /
                            directory.Path().filename() / path.filename();
    PendingPackage package{.gameId = 1001, .filePath = roundabout.string()};
    EXPECT_FALSE(PreparePackage(package));
    EXPECT_EQ(package.filePath, path.string());
    EXPECT_EQ(package.digest, orlo::testing::FileMd5(path));
    EXPECT_EQ(package.sizeMiB, 2);
    ASSERT_TRUE(package.digestedFile);
    EXPECT_EQ(package.digestedFile->identity.size, 3u * 1024 * 1024 - 1);
    EXPECT_TRUE(platform::HasFileIdentity(path.string(), package.digestedFile->identity));
}

TEST(PackagePreparationTest, BadFilesFailWithAMessageNamingTheProblem) {
    TemporaryDirectory directory;
    const auto empty = directory.Path() / "empty.zip";
    std::ofstream{empty};
    const auto locked = directory.Path() / "locked.zip";
    orlo::testing::WriteTestFile(locked, 100);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const auto folder = directory.Path() / "folder.zip";
    std::filesystem::create_directory(folder);
    const auto tarball = directory.Path() / "build.tar.gz";
    orlo::testing::WriteTestFile(tarball, 100);

    const struct {
        std::string path;
        const char* words;
    } cases[] = {
        {"", "empty"},
        {(directory.Path() / "missing.zip").string(), "does not exist"},
        {folder.string(), "is a directory"},
        {tarball.string(), "must end in \".zip\""},
        {(directory.Path() / "BUILD.ZIP").string(), "must end in \".zip\""},
        {empty.string(), "is empty"},
        {locked.string(), "cannot be read"},
    };
    for (const auto& c : cases) {
        if (c.path == locked.string() && geteuid() == 0)
            continue;  // root reads everything
        PendingPackage package{.gameId = 1001, .filePath = c.path};
        const std::optional<UploadFailure> failure = PreparePackage(package);
        ASSERT_TRUE(failure) << c.path;
        EXPECT_EQ(failure->index, FailureIndex::Interrupted);
        EXPECT_NE(failure->message.find(c.words), std::string::npos) << failure->message;
        EXPECT_EQ(package.digest, "");
    }
    EXPECT_TRUE(std::filesystem::exists(locked));
}

TEST(PackagePreparationTest, StopEndsAsCancelled) {
    TemporaryDirectory directory;
    const auto path = directory.Path() / "game.zip";
    orlo::testing::WriteTestFile(path, 1024);
    std::stop_source stop;
    stop.request_stop();
    PendingPackage package{.gameId = 1001, .filePath = path.string()};
    const std::optional<UploadFailure> failure = PreparePackage(package, stop.get_token());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->index, FailureIndex::Cancelled);
}

}  // namespace
}  // namespace orlo::upload
