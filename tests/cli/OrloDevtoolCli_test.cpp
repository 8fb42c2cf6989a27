// The command line as a pipeline sees it: exit codes, standard output and messages, run as a
// child process against a stand-in service of its own.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "StorageTestBed.h"
#include "TlsLoopbackServer.h"
#include "cli/BuildState.h"
#include "cli/CatalogueCommands.h"
#include "cli/UploadProgressPrinter.h"
#include "core/BuildConfig.h"
#include "service/PasswordCredential.h"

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
        {"log file impossible", "games --log-file /nonexistent-folder/x.log", "", 2,
         "cannot write the log file"},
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

// The services' addresses of `server` as environment settings for Run.
std::string AddressesOf(const DevServerProcess& server) {
    return "ORLO_ACCOUNT_SERVICE_URL=" + server.PlatformUrl() +
           " ORLO_DEVELOPER_SERVICE_URL=" + server.PlatformUrl() +
           " ORLO_STORAGE_ENDPOINT=" + server.StorageEndpoint();
}

TEST_F(CliTest, TheWholeRoadRunsOverHttpsWithTheStandInsCa) {
    DevServerProcess secure({"--tls", "--build-step-seconds", "0.05"});
    const std::string environment = AddressesOf(secure) + " ORLO_CA_FILE=" + secure.CaFile();
    TemporaryDirectory directory;
    const auto file = directory.Path() / "secure.zip";
    orlo::testing::WriteTestFile(file, 2 * 1024 * 1024 + 5, 3);  // three parts: multipart

    const RunResult games = Run("games", environment);
    EXPECT_EQ(games.exitCode, 0) << games.output;
    EXPECT_NE(games.output.find("1001"), std::string::npos);
    const RunResult upload =
        Run("upload --game 1002 --name over-https --json " + file.string(), environment);
    ASSERT_EQ(upload.exitCode, 0) << upload.output;
    EXPECT_NE(upload.output.find("3 parts"), std::string::npos) << upload.output;
    const RunResult packages = Run("packages --game 1002 --json", environment);
    EXPECT_EQ(packages.exitCode, 0) << packages.output;
    EXPECT_NE(packages.output.find(orlo::testing::FileMd5(file)), std::string::npos);
}

TEST_F(CliTest, ARefusedCertificateExitsWith4AndNothingIsSent) {
    using orlo::testing::IssueTestCertificate;
    using orlo::testing::TlsLoopbackServer;
    TemporaryDirectory directory;
    const auto trusted = orlo::testing::MakeTestAuthority();
    const std::string caFile =
        orlo::testing::WriteTextFile(directory.Path() / "ca.pem", trusted.certificatePem);
    const auto zip = directory.Path() / "refused.zip";
    orlo::testing::WriteTestFile(zip, 5000, 4);

    const struct {
        const char* name;
        orlo::devserver::TlsIdentity certificate;
        std::string serverVariable;  // which address points at the refused server
        std::string arguments;
        std::string message;
    } cases[] = {
        {"unknown authority",
         IssueTestCertificate(orlo::testing::MakeTestAuthority(), {"127.0.0.1"}),
         "ORLO_ACCOUNT_SERVICE_URL", "games",
         "sign-in: the server's certificate is not trusted: 127.0.0.1"},
        {"another host", IssueTestCertificate(trusted, {"orlo.example"}),
         "ORLO_ACCOUNT_SERVICE_URL", "games",
         "sign-in: the certificate does not match the host: 127.0.0.1"},
        {"expired", IssueTestCertificate(trusted, {"127.0.0.1"}, true),
         "ORLO_DEVELOPER_SERVICE_URL", "packages --game 1001",
         "listing the packages of game 1001: the server's certificate is not trusted: 127.0.0.1 "
         "(certificate has expired)"},
        {"storage of an unknown authority",
         IssueTestCertificate(orlo::testing::MakeTestAuthority(), {"127.0.0.1"}),
         "ORLO_STORAGE_ENDPOINT", "upload --game 1001 --name refused " + zip.string(),
         "uploading to storage: the server's certificate is not trusted: 127.0.0.1"},
    };
    for (const auto& c : cases) {
        TlsLoopbackServer refused(c.certificate, "HTTP/1.1 500 Unexpected\r\n\r\n");
        const RunResult result = Run(
            c.arguments, "ORLO_CA_FILE=" + caFile + " " + c.serverVariable + "=" + refused.Url());
        EXPECT_EQ(result.exitCode, 4) << c.name << "\n" << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.name << "\n"
                                                                    << result.output;
        EXPECT_GE(refused.Connections(), 1) << c.name;
        EXPECT_EQ(refused.Received(), "") << c.name;
    }
}

TEST_F(CliTest, HelpDocumentsTheExitCodesAndTheLog) {
    const RunResult result = Run("--help");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("130"), std::string::npos);
    EXPECT_NE(result.output.find("build failed"), std::string::npos);
    EXPECT_NE(result.output.find("--log-file"), std::string::npos);
    const RunResult version = Run("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, std::string("orlo-devtool-cli ") + build::kVersion + "\n");
}

TEST_F(CliTest, LogFileTellsTheRunsButHoldsNoPassword) {
    TemporaryDirectory directory;
    const auto log = directory.Path() / "cli.log";
    const auto zip = directory.Path() / "small.zip";
    orlo::testing::WriteTestFile(zip, 150 * 1024, 4);
    const RunResult refused =
        Run("games --log-file " + log.string(), "ORLO_PASSWORD=wrong-password-1");
    EXPECT_EQ(refused.exitCode, 3) << refused.output;
    const RunResult uploaded =
        Run("upload --game 1001 --name logged " + zip.string() + " --log-file " + log.string(),
            "ORLO_LOG_LEVEL=debug");
    ASSERT_EQ(uploaded.exitCode, 0) << uploaded.output;

    std::ifstream file(log);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    for (const std::string& expected :
         {std::string("[INFO][Cli]["), std::string("orlo-devtool-cli ") + build::kVersion,
          std::string("\"games\""), std::string("(rejected)"), std::string("exit code 3"),
          std::string("digest: ") + zip.string(), std::string("put: one request"),
          std::string("complete: "), std::string("registration: game 1001, package \"logged\""),
          std::string("[DEBUG][OssClientImpl]"), std::string("exit code 0")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    for (const std::string& secret :
         {std::string("wrong-password-1"), service::MakePasswordCredential("wrong-password-1"),
          std::string("demo1234"), service::MakePasswordCredential("demo1234")}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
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
