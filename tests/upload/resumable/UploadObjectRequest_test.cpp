/*
 * Checks what an UploadObjectRequest learns from its file when built, and how its arguments are
 * validated before any network traffic. The request records the file size and modification time,
 * with 0 and epoch text when the file cannot be read. A thread count of 0 becomes 1. UploadObject
 * returns a "ValidateError" with a specific message for each bad argument.
 */
#include "upload/resumable/UploadObjectRequest.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "StorageTestBed.h"
#include "oss/client/StorageClient.h"
#include "upload/resumable/UploadObject.h"

namespace CloudStorage::OSS {
namespace {

using orlo::testing::TemporaryDirectory;
using orlo::testing::WriteTestFile;

TEST(UploadObjectRequestTest, MeasuresTheFile) {
    TemporaryDirectory directory;
    const auto path = directory.Path() / "game.zip";
    WriteTestFile(path, 123456);
    // The file time is set from a fixed count of seconds, so the expected GMT text is
    // deterministic.
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::from_sys(
                  std::chrono::sys_seconds(std::chrono::seconds(1700000000))));

    const UploadObjectRequest request("b", "k", path.string(), "", 102400, 0);
    EXPECT_EQ(request.ObjectSize(), 123456u);
    EXPECT_EQ(request.ModificationTime(), "Tue, 14 Nov 2023 22:13:20 GMT");
    // The request was built with 0 threads, which is raised to 1.
    EXPECT_EQ(request.ThreadCount(), 1u);

    const UploadObjectRequest missing("b", "k", (directory.Path() / "none").string(), "", 102400,
                                      6);
    EXPECT_EQ(missing.ObjectSize(), 0u);
    EXPECT_EQ(missing.ModificationTime(), "Thu, 01 Jan 1970 00:00:00 GMT");
}

// Arguments are checked before anything is sent: the client points at a closed port.
TEST(UploadObjectRequestTest, InvalidArgumentsFailBeforeAnythingIsSent) {
    TemporaryDirectory directory;
    const std::string file = (directory.Path() / "game.zip").string();
    WriteTestFile(file, 200000);
    const std::string empty = (directory.Path() / "empty.zip").string();
    WriteTestFile(empty, 0);
    const std::string folder = directory.Path().string();

    struct Case {
        std::string filePath;
        std::string checkpointDirectory;
        std::uint64_t partSize;
        std::string message;
    };
    // The checks cover several cases. The part size must be at least 102400 bytes, so 102399
    // fails. A directory given as the file, or a missing file, both fail to open. A checkpoint
    // directory that is missing, or that is actually a regular file, is refused.
    const Case cases[] = {
        {file, folder, 102399, "The part size is less than 100KB."},
        {"", folder, 102400, "The path of file to upload is empty."},
        {folder + "/missing.zip", folder, 102400, "Open upload file failed."},
        {folder, folder, 102400, "Open upload file failed."},
        {file, folder + "/no/such/dir", 102400, "Checkpoint directory is not exist."},
        {file, file, 102400, "Checkpoint directory is not exist."},
    };
    // Port 9 on the loopback address has nothing listening. Any request actually sent would fail
    // with a client error instead of the expected "ValidateError".
    const StorageClient client("127.0.0.1:9", "id", "secret");
    for (const Case& c : cases) {
        const UploadObjectRequest request("bucket-qv-game", "k", c.filePath, c.checkpointDirectory,
                                          c.partSize, 6);
        const auto outcome = UploadObject(client, request);
        ASSERT_FALSE(outcome) << c.message;
        EXPECT_EQ(outcome.GetError().code, "ValidateError");
        EXPECT_EQ(outcome.GetError().message, c.message);
    }
    // An empty file that can be read is valid here: the upload job refuses it earlier.
    EXPECT_EQ(UploadObjectRequest("b", "k", empty, folder, 102400, 6).CheckArguments(), 0);
}

}  // namespace
}  // namespace CloudStorage::OSS
