/*
 * Checks how a pending package maps to its storage object key and to the directory that holds its
 * upload checkpoints. The checkpoint directory is either beside the zip file or under a given base
 * directory, and it keeps a trailing platform separator.
 */
#include "upload/job/UploadDestination.h"

#include <gtest/gtest.h>

namespace orlo::upload {
namespace {

constexpr const char* kDigest = "0123456789ABCDEF0123456789ABCDEF";

TEST(UploadDestinationTest, KeyNamesGameDigestAndExtension) {
    PendingPackage package{.gameId = 1001, .digest = kDigest, .filePath = "/out/game.zip"};
    EXPECT_EQ(ObjectKeyFor(package), std::string("1001/app/1001_") + kDigest + ".zip");
    package.digest.clear();
    // An empty digest is not special-cased: the key still carries the "1001_" prefix, so only the
    // digest part is empty.
    EXPECT_EQ(ObjectKeyFor(package), "1001/app/1001_.zip");
}

TEST(UploadDestinationTest, CheckpointDirectoryIsNamedAfterTheZipFile) {
    const PendingPackage package{.gameId = 1001, .digest = kDigest, .filePath = "/out/game.zip"};
    const std::string beside = CheckpointDirectoryFor(package);
    // The directory is the zip path itself with "1001_" and the digest appended, not a sibling
    // folder. Only the last character depends on the platform, so it is cut off before comparing.
    EXPECT_EQ(beside.substr(0, beside.size() - 1), std::string("/out/game.zip1001_") + kDigest);
    EXPECT_TRUE(beside.back() == '/' || beside.back() == '\\');

    const std::string elsewhere = CheckpointDirectoryFor(package, "/var/cp");
    // With a base of "/var/cp", only the zip's file name is kept. Dropping the five characters of
    // "/out/" from the default path gives the same "game.zip1001_<digest>" tail under the new
    // base.
    EXPECT_EQ(elsewhere.substr(0, 8), "/var/cp" + std::string(1, beside.back()));
    EXPECT_EQ(elsewhere.substr(8), beside.substr(5));
}

}  // namespace
}  // namespace orlo::upload
