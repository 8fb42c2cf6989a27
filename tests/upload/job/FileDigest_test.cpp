/*
 * Tests ComputeFileDigest and ComputeFileFingerprint on a three-byte file, an empty file and a
 * file several read blocks long. The large file is compared against an independent MD5 and a
 * single-call CRC-64 of all its bytes. A missing file, a directory or a stop requested in advance
 * gives an empty digest or no fingerprint.
 */
#include "upload/job/FileDigest.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "StorageTestBed.h"
#include "crc64/Crc64.h"

namespace orlo::upload {
namespace {

using orlo::testing::TemporaryDirectory;

TEST(FileDigestTest, UpperCaseHexOfTheWholeFile) {
    TemporaryDirectory directory;
    const auto small = directory.Path() / "abc.zip";
    std::ofstream(small) << "abc";
    EXPECT_EQ(ComputeFileDigest(small.string()), "900150983CD24FB0D6963F7D28E17F72");

    const auto empty = directory.Path() / "empty.zip";
    std::ofstream{empty};
    // An empty file still gets a full 32-character digest, so the empty string is left to mean
    // failure.
    EXPECT_EQ(ComputeFileDigest(empty.string()), "D41D8CD98F00B204E9800998ECF8427E");

    // Several read blocks and a ragged end.
    const auto large = directory.Path() / "large.zip";
    orlo::testing::WriteTestFile(large, 9 * 1024 * 1024 + 17);
    EXPECT_EQ(ComputeFileDigest(large.string()), orlo::testing::FileMd5(large));
}

// The one reading the upload's checks rest on: MD5, CRC-64 and size from the same bytes.
TEST(FileDigestTest, FingerprintHoldsMd5Crc64AndSizeOfTheSameBytes) {
    TemporaryDirectory directory;
    const auto small = directory.Path() / "abc.zip";
    std::ofstream(small) << "abc";
    const std::optional<FileFingerprint> abc = ComputeFileFingerprint(small.string());
    ASSERT_TRUE(abc);
    EXPECT_EQ(abc->md5, "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(abc->crc64, 0x2CD8094A1A277627u);
    EXPECT_EQ(abc->size, 3u);

    const auto large = directory.Path() / "large.zip";
    orlo::testing::WriteTestFile(large, 9 * 1024 * 1024 + 17);
    std::ifstream file(large, std::ios::binary);
    // Reads the whole file into memory to compute the expected values independently.
    const std::string bytes(std::istreambuf_iterator<char>(file), {});
    const std::optional<FileFingerprint> whole = ComputeFileFingerprint(large.string());
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->md5, orlo::testing::FileMd5(large));
    // The CRC over all bytes is computed in one call starting from 0, so a block-by-block
    // computation must chain to the same value.
    EXPECT_EQ(whole->crc64, crc64::Crc64Update(0, bytes.data(), bytes.size()));
    EXPECT_EQ(whole->size, bytes.size());
    EXPECT_FALSE(ComputeFileFingerprint((directory.Path() / "missing.zip").string()));
}

TEST(FileDigestTest, EmptyWhenTheFileCannotBeReadOrTheStopIsRequested) {
    TemporaryDirectory directory;
    EXPECT_EQ(ComputeFileDigest((directory.Path() / "missing.zip").string()), "");
    // A directory exists but cannot be digested, so it gives an empty string like a missing file.
    EXPECT_EQ(ComputeFileDigest(directory.Path().string()), "");

    const auto file = directory.Path() / "game.zip";
    orlo::testing::WriteTestFile(file, 1024);
    std::stop_source stop;
    stop.request_stop();
    // A stop already requested before the call gives an empty string even for a readable file.
    EXPECT_EQ(ComputeFileDigest(file.string(), stop.get_token()), "");
}

}  // namespace
}  // namespace orlo::upload
