// The command line as a pipeline sees it: exit codes, standard output and messages, run as a
// child process against a stand-in service of its own.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "StorageTestBed.h"
#include "cli/BuildState.h"
#include "cli/CatalogueCommands.h"
#include "cli/UploadProgressPrinter.h"

namespace orlo::cli {
namespace {

using orlo::testing::DevServerProcess;
using orlo::testing::TemporaryDirectory;

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

class CliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<DevServerProcess>(
            std::vector<std::string>{"--build-step-seconds", "0.05"});
        server_->ExportServiceAddresses();
        setenv("ORLO_ACCOUNT", "demo", 1);
        setenv("ORLO_PASSWORD", "demo1234", 1);
    }
    static void TearDownTestSuite() { server_.reset(); }

    // Runs the CLI with `arguments` (and `environment` as NAME=VALUE before it), stdin empty.
    static RunResult Run(const std::string& arguments, const std::string& environment = "") {
        const std::string command =
            environment + " " ORLO_CLI_PATH " " + arguments + " </dev/null 2>&1";
        RunResult result;
        FILE* pipe = popen(command.c_str(), "r");
        std::array<char, 4096> buffer{};
        while (const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe))
            result.output.append(buffer.data(), read);
        const int status = pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    static std::unique_ptr<DevServerProcess> server_;
};

std::unique_ptr<DevServerProcess> CliTest::server_;

TEST_F(CliTest, ListsGamesAndPackagesForPeopleAndScripts) {
    const RunResult games = Run("games");
    EXPECT_EQ(games.exitCode, 0) << games.output;
    EXPECT_NE(games.output.find("1001"), std::string::npos);

    const RunResult json = Run("packages --game 1001 --json");
    EXPECT_EQ(json.exitCode, 0) << json.output;
    EXPECT_EQ(json.output.front(), '[');
    EXPECT_NE(json.output.find("\"packageId\""), std::string::npos);
}

TEST_F(CliTest, UploadRegistersThePackageAndWaitsForItsBuild) {
    TemporaryDirectory directory;
    const auto file = directory.Path() / "nightly build.zip";
    orlo::testing::WriteTestFile(file, 3 * 1024 * 1024 + 11, 7);
    const RunResult result =
        Run("upload --game 1001 --name nightly-7 --wait --poll-interval 0.2 --json '" +
            file.string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("\"md5\":\"" + orlo::testing::FileMd5(file) + "\""),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("\"state\":100"), std::string::npos);
    // The checkpoint record is gone; its directory stays beside the zip file.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory.Path()))
        EXPECT_FALSE(entry.is_regular_file() && entry.path() != file) << entry.path();
}

TEST_F(CliTest, EachFailureClassHasItsExitCode) {
    TemporaryDirectory directory;
    const auto empty = directory.Path() / "empty.zip";
    std::ofstream{empty};
    const auto zip = directory.Path() / "ok.zip";
    orlo::testing::WriteTestFile(zip, 1000);

    const struct {
        const char* name;
        std::string arguments;
        std::string environment;
        int exitCode;
        const char* message;
    } cases[] = {
        {"unknown option", "games --colour", "", 2, "--colour"},
        {"missing file", "upload --game 1001 --name abc /nonexistent/x.zip", "", 2,
         "does not exist"},
        {"empty file", "upload --game 1001 --name abc " + empty.string(), "", 2, "is empty"},
        {"directory", "upload --game 1001 --name abc " + directory.Path().string(), "", 2,
         "is a directory"},
        {"short name", "upload --game 1001 --name ab " + zip.string(), "", 2, "3 to 64"},
        {"no password", "games", "ORLO_PASSWORD=", 2, "ORLO_PASSWORD"},
        {"wrong password", "games", "ORLO_PASSWORD=wrong", 3, "sign-in refused"},
        {"service down", "games", "ORLO_ACCOUNT_SERVICE_URL=http://127.0.0.1:1", 4,
         "did not answer"},
        {"refused request", "delete-version --version 987654", "", 5, "refused"},
        {"checkpoint directory impossible",
         "upload --game 1001 --name abc --checkpoint-dir " + zip.string() + "/sub " + zip.string(),
         "", 6, "Checkpoint directory is not exist."},
    };
    for (const auto& c : cases) {
        const RunResult result = Run(c.arguments, c.environment);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.name << "\n"
                                                                    << result.output;
    }
}

TEST_F(CliTest, FailedBuildEndsWithItsOwnExitCode) {
    DevServerProcess failing({"--build-step-seconds", "0.05", "--fail-builds"});
    TemporaryDirectory directory;
    const auto zip = directory.Path() / "broken.zip";
    orlo::testing::WriteTestFile(zip, 2000, 9);
    const std::string environment = "ORLO_ACCOUNT_SERVICE_URL=" + failing.PlatformUrl() +
                                    " ORLO_DEVELOPER_SERVICE_URL=" + failing.PlatformUrl() +
                                    " ORLO_STORAGE_ENDPOINT=" + failing.StorageEndpoint();
    const RunResult result = Run(
        "upload --game 1001 --name broken --wait --poll-interval 0.2 " + zip.string(), environment);
    EXPECT_EQ(result.exitCode, 7) << result.output;
    EXPECT_NE(result.output.find("failed"), std::string::npos);
}

TEST_F(CliTest, HelpDocumentsTheExitCodes) {
    const RunResult result = Run("--help");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("130"), std::string::npos);
    EXPECT_NE(result.output.find("build failed"), std::string::npos);
}

TEST(CliFormatTest, ProgressLineShowsPercentSizesSpeedAndTimeLeft) {
    const upload::UploadProgressReport report{.percentMille = 523,
                                              .transferredMiB = 12,
                                              .transferredBytes = 12 * 1024 * 1024,
                                              .totalBytes = 24 * 1024 * 1024};
    const std::string line = FormatProgressLine(report, 4.0 * 1024 * 1024, true);
    EXPECT_NE(line.find(" 52.3%"), std::string::npos) << line;
    EXPECT_NE(line.find("12.0/24.0 MiB"), std::string::npos) << line;
    EXPECT_NE(line.find("4.0 MiB/s"), std::string::npos) << line;
    EXPECT_NE(line.find("ETA 0:03"), std::string::npos) << line;
    EXPECT_EQ(FormatDuration(3725), "1:02:05");
    EXPECT_EQ(FormatDuration(-1), "--:--");
}

TEST(CliFormatTest, BranchesAndFinalBuildStates) {
    EXPECT_EQ(BranchNumber("Release"), 0);
    EXPECT_EQ(BranchNumber("developer"), 1);
    EXPECT_EQ(BranchNumber("QA"), 2);
    EXPECT_EQ(BranchNumber("beta"), -1);
    EXPECT_TRUE(IsFinalBuildState(100));
    EXPECT_TRUE(IsFailedBuildState(102));
    EXPECT_FALSE(IsFinalBuildState(7));
}

}  // namespace
}  // namespace orlo::cli
