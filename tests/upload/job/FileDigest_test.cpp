#include "upload/job/FileDigest.h"

#include <fstream>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "StorageTestBed.h"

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
    EXPECT_EQ(ComputeFileDigest(empty.string()), "D41D8CD98F00B204E9800998ECF8427E");

    // Several read blocks and a ragged end.
    const auto large = directory.Path() / "large.zip";
    orlo::testing::WriteTestFile(large, 9 * 1024 * 1024 + 17);
    EXPECT_EQ(ComputeFileDigest(large.string()), orlo::testing::FileMd5(large));
}

TEST(FileDigestTest, EmptyWhenTheFileCannotBeReadOrTheStopIsRequested) {
    TemporaryDirectory directory;
    EXPECT_EQ(ComputeFileDigest((directory.Path() / "missing.zip").string()), "");
    EXPECT_EQ(ComputeFileDigest(directory.Path().string()), "");

    const auto file = directory.Path() / "game.zip";
    orlo::testing::WriteTestFile(file, 1024);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(ComputeFileDigest(file.string(), stop.get_token()), "");
}

}  // namespace
}  // namespace orlo::upload
