/*
 * Tests PreparePackage. It turns the given path into the one canonical path, fills in the MD5
 * digest, the size in whole mebibytes and the digested file's identity, and refuses bad paths with
 * a message naming the problem. With a DigestCache it reuses a digest only for an unchanged file
 * and replaces stale entries. An unusable cache is treated as absent, and a requested stop ends in
 * Cancelled. The helpers wait out the cache's settle time and change bytes in place.
 */
#include "upload/job/PackagePreparation.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <thread>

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
    // 3 MiB minus one byte is 3145727 bytes, which is 2.99 MiB, so sizeMiB rounds down to 2.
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
    // The recorded identity must still match the file on disk right after preparation.
    EXPECT_TRUE(platform::HasFileIdentity(path.string(), package.digestedFile->identity));
}

TEST(PackagePreparationTest, BadFilesFailWithAMessageNamingTheProblem) {
    TemporaryDirectory directory;
    const auto empty = directory.Path() / "empty.zip";
    std::ofstream{empty};
    const auto locked = directory.Path() / "locked.zip";
    orlo::testing::WriteTestFile(locked, 100);
    // With no permission bits the file cannot be opened, except by root.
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
        // Every bad-file failure carries the Interrupted index, and the digest stays empty.
        EXPECT_EQ(failure->index, FailureIndex::Interrupted);
        EXPECT_NE(failure->message.find(c.words), std::string::npos) << failure->message;
        EXPECT_EQ(package.digest, "");
    }
    // A failed preparation leaves the unreadable file in place.
    EXPECT_TRUE(std::filesystem::exists(locked));
}

// Waits until files written before are older than the cache's settle time.
void LetFilesSettle() {
    std::this_thread::sleep_for(DigestCache::kSettleTime + std::chrono::milliseconds(50));
}

// Opening with in and out together does not truncate, so only the 8 bytes at offset change and the
// size stays the same.
void OverwriteBytes(const std::filesystem::path& path, std::uint64_t offset) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write("CHANGED!", 8);
}

// Each change keeps the size and all but one or two fields of the file's identity.
TEST(PackagePreparationTest, DigestCacheServesOnlyTheVersionItsDigestWasTakenOf) {
    namespace fs = std::filesystem;
    TemporaryDirectory directory;
    const DigestCache cache((directory.Path() / "cache" / "digests.txt").string());
    // 300 KiB for every case, so size alone never tells the versions apart.
    constexpr std::uint64_t kSize = 300 * 1024;
    const struct {
        const char* name;
        void (*change)(const fs::path& path);
    } cases[] = {
        {"unchanged", nullptr},
        {"rewritten in place, modification time set back",
         [](const fs::path& path) {
             const fs::file_time_type before = fs::last_write_time(path);
             OverwriteBytes(path, 1000);
             fs::last_write_time(path, before);
         }},
        {"touched",
         [](const fs::path& path) { fs::last_write_time(path, fs::file_time_type::clock::now()); }},
        {"replaced by rename",
         [](const fs::path& path) {
             // Different bytes of the same size and modification time arrive under a new file id.
             const fs::path other = path.string() + ".new";
             orlo::testing::WriteTestFile(other, kSize, 99);
             fs::last_write_time(other, fs::last_write_time(path));
             fs::rename(other, path);
         }},
    };
    std::vector<PendingPackage> packages;
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto path = directory.Path() / (std::to_string(index) + ".zip");
        orlo::testing::WriteTestFile(path, kSize, static_cast<std::uint32_t>(index));
        packages.push_back({.gameId = 1001, .filePath = path.string()});
    }
    // Waiting past the settle time before the first reading lets each digest be recorded.
    LetFilesSettle();
    for (PendingPackage& package : packages) {
        // The cache starts empty, so every file is read.
        ASSERT_FALSE(PreparePackage(package, {}, &cache));
        EXPECT_FALSE(package.digestedFile->fromCache);
    }
    ASSERT_EQ(cache.Entries().size(), packages.size());

    for (std::size_t index = 0; index < packages.size(); ++index) {
        if (cases[index].change)
            cases[index].change(packages[index].filePath);
    }
    // Settling again lets the new readings of the changed files be recorded.
    LetFilesSettle();
    for (std::size_t index = 0; index < packages.size(); ++index) {
        SCOPED_TRACE(cases[index].name);
        const PendingPackage first = packages[index];
        PendingPackage again{.gameId = 1001, .filePath = first.filePath};
        ASSERT_FALSE(PreparePackage(again, {}, &cache));
        const bool unchanged = cases[index].change == nullptr;
        // Only the unchanged file is served from the cache; every change is caught by its
        // identity.
        EXPECT_EQ(again.digestedFile->fromCache, unchanged);
        EXPECT_EQ(again.digest, orlo::testing::FileMd5(again.filePath));
        EXPECT_EQ(again.sizeMiB, first.sizeMiB);
        EXPECT_EQ(again.digestedFile->identity == first.digestedFile->identity, unchanged);
        // The CRC stays equal only where the bytes did: for the unchanged file and the touched
        // one.
        EXPECT_EQ(again.digestedFile->crc64 == first.digestedFile->crc64,
                  unchanged || std::string(cases[index].name) == "touched");
        // The new version's entry took the old one's place.
        PendingPackage third{.gameId = 1001, .filePath = first.filePath};
        // A third preparation is served from the entry the second one wrote, with the same digest
        // and CRC.
        ASSERT_FALSE(PreparePackage(third, {}, &cache));
        EXPECT_TRUE(third.digestedFile->fromCache);
        EXPECT_EQ(third.digest, again.digest);
        EXPECT_EQ(third.digestedFile->crc64, again.digestedFile->crc64);
    }
    // Still one entry per file, because new versions replaced old entries rather than adding to
    // them.
    EXPECT_EQ(cache.Entries().size(), packages.size());
}

// The cache is a help, never a condition: without a usable one the file is read.
TEST(PackagePreparationTest, AnUnusableDigestCacheLeavesThePreparationAsItWas) {
    TemporaryDirectory directory;
    const auto blocker = directory.Path() / "not-a-folder";
    std::ofstream(blocker) << "x";
    // The cache file would lie beneath a regular file, so it can never be written.
    const DigestCache cache((blocker / "digests.txt").string());
    const auto path = directory.Path() / "game.zip";
    orlo::testing::WriteTestFile(path, 1024);
    LetFilesSettle();
    // A second attempt would hit the cache if the first had recorded anything; it must read the
    // file again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        PendingPackage package{.gameId = 1001, .filePath = path.string()};
        ASSERT_FALSE(PreparePackage(package, {}, &cache));
        EXPECT_EQ(package.digest, orlo::testing::FileMd5(path));
        EXPECT_FALSE(package.digestedFile->fromCache);
    }
}

TEST(PackagePreparationTest, StopEndsAsCancelled) {
    TemporaryDirectory directory;
    const auto path = directory.Path() / "game.zip";
    orlo::testing::WriteTestFile(path, 1024);
    std::stop_source stop;
    stop.request_stop();
    PendingPackage package{.gameId = 1001, .filePath = path.string()};
    // A stop requested before preparation gives Cancelled, not the Interrupted index used for bad
    // files.
    const std::optional<UploadFailure> failure = PreparePackage(package, stop.get_token());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->index, FailureIndex::Cancelled);
}

}  // namespace
}  // namespace orlo::upload
